"""The private working directory in which every library call runs."""

from __future__ import annotations

import contextlib
import os
import shutil
import tempfile
from pathlib import Path
from typing import Iterator, Optional

from ._errors import KelvoClusterError
from ._locate import LEXICON_FILES

#: The library's log file, relative to its working directory.
LOG_NAME = "KelvoCluster.log"
#: Length of the log entry's time prefix, "[YYYY-MM-DD hh:mm:ss] ".
LOG_PREFIX_LENGTH = 22


class PrivateWorkdir:
    """A fresh temporary directory holding links to the lexicon files (none
    when ``lexicon_dir`` is None).

    The library reads its lexicon from, and writes its log, result and index
    block files to, the process's current directory; ``entered()`` makes
    this directory current for the length of one call and always restores
    the caller's. ``remove()`` deletes the directory with all it holds.
    """

    def __init__(self, lexicon_dir: Optional[Path]) -> None:
        #: Absolute path of the directory.
        self.path: Path = Path(tempfile.mkdtemp(prefix="kelvocluster-")).resolve()
        if lexicon_dir is None:
            return
        try:
            for name in LEXICON_FILES:
                source = lexicon_dir / name
                if not source.exists():
                    continue  # the library reports the missing file when it loads
                try:
                    os.symlink(source, self.path / name)
                except OSError:
                    shutil.copyfile(source, self.path / name)
        except BaseException:
            self.remove()
            raise

    @classmethod
    def empty(cls) -> "PrivateWorkdir":
        """A fresh directory without lexicon links."""
        return cls(None)

    @contextlib.contextmanager
    def entered(self, recreate: bool = False) -> Iterator[None]:
        """Makes this directory current; restores the caller's afterwards,
        also when an exception leaves the block.

        When the directory is gone (removed by a cleaner of temporary files)
        this raises KelvoClusterError, or with ``recreate`` makes it again,
        empty, so that the library can still be released.

        The caller's directory is held open by descriptor where the platform
        allows, so it is restored even if it was renamed meanwhile."""
        saved_fd: Optional[int] = None
        saved_path: Optional[str] = None
        if hasattr(os, "fchdir"):
            flags = getattr(os, "O_PATH", os.O_RDONLY) | getattr(os, "O_DIRECTORY", 0)
            try:
                saved_fd = os.open(".", flags)
            except OSError:
                saved_fd = None
        if saved_fd is None:
            saved_path = os.getcwd()
        try:
            self._change_into(recreate)
            yield
        finally:
            if saved_fd is not None:
                try:
                    os.fchdir(saved_fd)
                finally:
                    os.close(saved_fd)
            else:
                assert saved_path is not None
                os.chdir(saved_path)

    def _change_into(self, recreate: bool) -> None:
        try:
            os.chdir(self.path)
            return
        except (FileNotFoundError, NotADirectoryError):
            if not recreate:
                raise KelvoClusterError(
                    f"the private working directory {self.path} is gone (removed while the "
                    "Clusterer was open); the documents added are lost: close this Clusterer "
                    "and open a new one") from None
        os.makedirs(self.path, mode=0o700, exist_ok=True)
        os.chdir(self.path)

    @property
    def log_path(self) -> Path:
        """Where the library writes its log."""
        return self.path / LOG_NAME

    def discard_log(self) -> None:
        """Removes the log, so that a log present after a call was written by it."""
        with contextlib.suppress(FileNotFoundError):
            os.unlink(self.log_path)

    def log_message(self) -> Optional[bytes]:
        """The latest log entry without its time prefix, or None without a log."""
        try:
            entry = self.log_path.read_bytes()
        except OSError:
            return None
        if (len(entry) >= LOG_PREFIX_LENGTH and entry[:1] == b"["
                and entry[LOG_PREFIX_LENGTH - 2:LOG_PREFIX_LENGTH] == b"] "):
            return entry[LOG_PREFIX_LENGTH:]
        return entry

    def remove(self) -> None:
        """Deletes the directory and everything in it; errors are ignored."""
        shutil.rmtree(self.path, ignore_errors=True)
