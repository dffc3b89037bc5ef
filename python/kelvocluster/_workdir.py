"""The private working directory in which every library call runs."""

from __future__ import annotations

import contextlib
import errno
import fcntl
import os
import random
import re
import shutil
import stat
import string
import tempfile
import time
from pathlib import Path
from typing import Iterator, Optional

from ._errors import KelvoClusterError
from ._locate import LEXICON_FILES
from ._signals import TerminationCleanup

#: The library's log file, relative to its working directory.
LOG_NAME = "KelvoCluster.log"
#: Length of the log entry's time prefix, "[YYYY-MM-DD hh:mm:ss] ".
LOG_PREFIX_LENGTH = 22
#: A private directory is named for its owner: "kelvocluster-PID-XXXXXX"
#: (the rule of the command-line tool, whose runs clean up after ours too).
_NAME = re.compile(r"kelvocluster-([1-9][0-9]*)-[A-Za-z0-9_]{6}\Z")
#: A directory of a dead process is removed once untouched this long.
STALE_SECONDS = 60
_LETTERS = string.ascii_letters + string.digits


def _make_directory() -> Path:
    """A new directory "kelvocluster-PID-XXXXXX" in the temporary folder."""
    folder = tempfile.gettempdir()
    chooser = random.SystemRandom()
    for _ in range(100):
        suffix = "".join(chooser.choice(_LETTERS) for _ in range(6))
        path = os.path.join(folder, f"kelvocluster-{os.getpid()}-{suffix}")
        try:
            os.mkdir(path, 0o700)
        except FileExistsError:
            continue
        return Path(path).resolve()
    raise FileExistsError(errno.EEXIST, "no free name for a private directory", folder)


def _alive(pid: int) -> bool:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except OSError:
        return True  # another user's process
    return True


def remove_stale(folder: str) -> None:
    """Removes the private directories that dead processes of this user
    left in ``folder``: named for an owner process that no longer exists,
    untouched for STALE_SECONDS and not locked by a live library (which
    holds a lock on its working directory from CLUS_Init to CLUS_Exit)."""
    try:
        names = os.listdir(folder)
    except OSError:
        return
    now = time.time()
    for name in names:
        match = _NAME.match(name)
        if match is None or _alive(int(match.group(1))):
            continue
        path = os.path.join(folder, name)
        try:
            info = os.lstat(path)
            fd = os.open(path, os.O_RDONLY | getattr(os, "O_DIRECTORY", 0)
                         | getattr(os, "O_NOFOLLOW", 0))
        except OSError:
            continue
        try:
            if (not stat.S_ISDIR(info.st_mode) or info.st_uid != os.geteuid()
                    or now - info.st_mtime < STALE_SECONDS):
                continue
            try:
                fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                continue  # a live library holds it
            shutil.rmtree(path, ignore_errors=True)
        finally:
            os.close(fd)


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
        remove_stale(tempfile.gettempdir())
        self.path: Path = _make_directory()
        TerminationCleanup.add(str(self.path))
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
        TerminationCleanup.discard(str(self.path))
