"""``Clusterer``: one open session of the library."""

from __future__ import annotations

import codecs
import os
import threading
import weakref
from pathlib import Path
from types import TracebackType
from typing import Callable, List, Optional, Type, Union

from ._errors import KelvoClusterError
from ._locate import PathArg, find_lexicon, find_library
from ._native import NativeLibrary
from ._quiet import silenced_stdout
from ._result import Cluster, parse_result
from ._text import LIBRARY_ENCODING, TextArg, convert_file_bytes, signature_bytes, to_library_bytes
from ._workdir import PrivateWorkdir

#: The library's default listing limits.
DEFAULT_MAX_CLUSTERS = 2000
DEFAULT_MAX_DOCS = 2000
#: Name of the result file inside the private working directory.
RESULT_NAME = "ClusterResult.xml"

_INT32_MAX = 2**31 - 1
_INT32_MIN = -(2**31)

class _ProcessState:
    """What the binding knows of the library's one state in this process.

    The library keeps one global state per process and works in the current
    directory, so every call and every change of directory happens under
    ``lock``, and ``open`` allows one open Clusterer at a time.
    """

    lock = threading.RLock()
    open = False


_lock = _ProcessState.lock


def _shut_down(native: NativeLibrary, workdir: PrivateWorkdir, quiet: bool, owner: int) -> None:
    """Releases the library and removes the working directory (once per
    Clusterer, from ``close()``, garbage collection or interpreter exit).
    Does nothing in a forked child: the state and directory are the
    parent's."""
    if os.getpid() != owner:
        return
    with _lock:
        try:
            with workdir.entered(), silenced_stdout(quiet):
                native.exit()
        finally:
            workdir.remove()
            _ProcessState.open = False


def _check_limit(value: int, what: str) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    if not _INT32_MIN <= value <= _INT32_MAX:
        raise ValueError(f"{what} must fit in 32 bits, got {value}")
    return value


class Clusterer:
    """Clusters documents with the KelvoCluster library.

    Use it as a context manager::

        with Clusterer(max_clusters=1000, max_docs=200) as c:
            c.add("...text...", "doc-1")
            clusters = c.result()

    Opening loads the library and the lexicon (``CLUS_Init``) and sets the
    listing limits; ``close()`` or leaving the ``with`` block releases them
    (``CLUS_Exit``). The library has one global state per process, so only
    one Clusterer may be open at a time: opening a second raises
    KelvoClusterError. After ``close()`` a new one may be opened.

    Every library call runs in a private temporary directory that holds links
    to the lexicon files; the library's log, result file and index block
    files land there, and it is removed on close. For each call the process's
    current directory is changed to it and changed back afterwards, also when
    the call fails. The current directory belongs to the whole process:
    another thread that uses relative paths while a call runs sees the
    private directory. Calls from several threads are serialised by a lock.

    With ``quiet`` (the default) the library's progress output to standard
    output is dropped by pointing descriptor 1 at the null device during
    each call; this too affects the whole process while a call runs.

    ``library`` (the shared library file, or a directory holding it) and
    ``lexicon`` (the directory holding Dict.pdat, Dict.wordlist and
    stop.ung) override the search described in the package documentation;
    so do the environment variables KELVO_LIBRARY and KELVO_LEXICON.

    Failures raise KelvoClusterError carrying the library's message.
    """

    def __init__(self, max_clusters: int = DEFAULT_MAX_CLUSTERS,
                 max_docs: int = DEFAULT_MAX_DOCS, *,
                 library: Optional[PathArg] = None, lexicon: Optional[PathArg] = None,
                 quiet: bool = True) -> None:
        _check_limit(max_clusters, "max_clusters")
        _check_limit(max_docs, "max_docs")
        library_path = find_library(library)
        lexicon_dir = find_lexicon(lexicon, library_path)
        native = NativeLibrary.load(library_path)
        #: The shared library file in use.
        self.library_path: str = library_path
        #: The lexicon directory in use.
        self.lexicon_dir: Path = lexicon_dir
        self._quiet = quiet
        with _lock:
            if _ProcessState.open:
                raise KelvoClusterError(
                    "another Clusterer is already open in this process; the KelvoCluster "
                    "library keeps one global state, so close that one first")
            workdir = PrivateWorkdir(lexicon_dir)
            self._native = native
            self._workdir = workdir
            try:
                self._run("CLUS_Init", native.init)
            except BaseException:
                try:
                    with workdir.entered(), silenced_stdout(quiet):
                        native.exit()  # an engine may have loaded before the other failed
                finally:
                    workdir.remove()
                raise
            _ProcessState.open = True
            self._finalizer = weakref.finalize(self, _shut_down, native, workdir, quiet,
                                               os.getpid())
            try:
                self.set_limits(max_clusters, max_docs)
            except BaseException:
                self.close()
                raise

    # -- lifecycle ---------------------------------------------------------

    def close(self) -> None:
        """Releases the library (``CLUS_Exit``) and removes the private
        directory. Calling it again does nothing."""
        self._finalizer()

    @property
    def closed(self) -> bool:
        """True once ``close()`` ran (or the block was left)."""
        return not self._finalizer.alive

    @property
    def workdir(self) -> Path:
        """The private working directory (removed on close)."""
        return self._workdir.path

    def __enter__(self) -> "Clusterer":
        return self

    def __exit__(self, exc_type: Optional[Type[BaseException]],
                 exc: Optional[BaseException], tb: Optional[TracebackType]) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if getattr(self, "_finalizer", None) is None or self.closed else "open"
        return f"<Clusterer {state} library={self.library_path!r} lexicon={str(self.lexicon_dir)!r}>"

    # -- calls -------------------------------------------------------------

    def _run(self, function: str, call: Callable[..., bool], *args: bytes) -> None:
        """Runs one library call in the private directory and raises
        KelvoClusterError when it reports failure. Caller holds ``_lock``."""
        native, workdir = self._native, self._workdir
        with workdir.entered(), silenced_stdout(self._quiet):
            before = native.last_error()
            workdir.discard_log()
            ok = call(*args)
            after = native.last_error()
        if ok:
            return
        # Interface failures set the last-error text and log it; engine
        # failures (and CLUS_Init's) reach the log only.
        logged = workdir.log_message()
        if after and (after != before or logged is None):
            message = after
        elif logged is not None:
            message = logged
        else:
            message = f"{function} failed".encode()
        raise KelvoClusterError(message.decode(LIBRARY_ENCODING, "replace"), function)

    def _call(self, function: str, call: Callable[..., bool], *args: bytes) -> None:
        """``_run`` under the lock, refused once the Clusterer is closed."""
        with _lock:
            if self.closed:
                raise KelvoClusterError("this Clusterer is closed")
            self._run(function, call, *args)

    def set_limits(self, max_clusters: int, max_docs: int) -> None:
        """Sets the most clusters listed in a result and the most documents
        listed per cluster (``CLUS_SetParameter``); both must be positive.
        Values above 2000 also raise the library's internal limits, which
        stay raised for the rest of the process."""
        _check_limit(max_clusters, "max_clusters")
        _check_limit(max_docs, "max_docs")
        native = self._native
        self._call("CLUS_SetParameter", lambda: native.set_parameter(max_clusters, max_docs))

    def add(self, text: TextArg, signature: Union[TextArg, "os.PathLike[str]"]) -> None:
        """Adds one document (``CLUS_AddContent``).

        ``text``: a str is encoded to GB18030; bytes are passed as they are
        and should be GB2312. The library reads the text as a C string, so
        it ends at its first NUL character. Texts of more than 720000 bytes
        are refused. ``signature`` names the document in the result (str
        encoded to GB18030, bytes as they are; it must not hold a NUL)."""
        data = to_library_bytes(text, "text")
        name = signature_bytes(signature)
        self._call("CLUS_AddContent", self._native.add_content, data, name)

    def add_file(self, path: PathArg, signature: Optional[Union[TextArg, "os.PathLike[str]"]] = None,
                 *, encoding: Optional[str] = "auto") -> None:
        """Adds the content of a file as one document.

        The file is read whole by Python (relative paths from the caller's
        current directory) and converted by the rules of the command-line
        tool's ``--encoding``: with ``"auto"`` a file that is valid UTF-8
        with non-ASCII bytes is converted to GB18030 (a leading byte-order
        mark dropped) and any other file, GB2312 text for one, is passed
        unchanged; ``None``, ``"gb2312"``, ``"gbk"`` and ``"gb18030"`` pass
        the bytes unchanged; any other codec name decodes the file with that
        codec and encodes it to GB18030. The bytes are then added as ``add``
        adds a text (``CLUS_AddContent``). ``signature`` defaults to ``path``
        exactly as given. A file that cannot be read raises
        KelvoClusterError with the library's wording ("file ... open
        failed!"), and so does a file that does not decode with the codec
        named."""
        if encoding not in (None, "auto"):
            codecs.lookup(encoding)  # an unknown codec is a LookupError before any work
        if signature is None:
            signature = os.fspath(path)
        name = signature_bytes(signature)
        try:
            with open(os.path.abspath(path), "rb") as handle:
                raw = handle.read()
        except OSError as err:
            raise KelvoClusterError(f"file {os.fsdecode(path)} open failed!", "CLUS_AddFile") from err
        try:
            data = convert_file_bytes(raw, encoding)
        except UnicodeDecodeError as err:
            raise KelvoClusterError(f"file {os.fsdecode(path)} is not {encoding} text: {err}",
                                    "CLUS_AddFile") from err
        self._call("CLUS_AddContent", self._native.add_content, data, name)

    def result_xml(self) -> bytes:
        """Clusters everything added since opening or the last ``clear()``
        (``CLUS_GetLatestResult``) and returns the result file's bytes
        (GB2312 XML, as the library writes it). Documents may be added after
        a result, and a new result asked for."""
        with _lock:
            self._call("CLUS_GetLatestResult", self._native.get_latest_result,
                       RESULT_NAME.encode())
            result = self._workdir.path / RESULT_NAME
            try:
                return result.read_bytes()
            finally:
                result.unlink()

    def result(self) -> List[Cluster]:
        """As ``result_xml()``, parsed into clusters in file order."""
        return parse_result(self.result_xml())

    def clear(self) -> None:
        """Drops every document and every kept cluster (``CLUS_CleanData``);
        the lexicon and the limits stay."""
        native = self._native

        def clean() -> bool:
            native.clean_data()
            return True
        self._call("CLUS_CleanData", clean)
