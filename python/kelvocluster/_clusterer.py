"""``Clusterer``: one open session of the library."""

from __future__ import annotations

import codecs
import os
import weakref
from pathlib import Path
from types import TracebackType
from typing import (Callable, Iterable, Iterator, List, Optional, Sized, Tuple, Type, Union,
                    cast)

from ._cluster import Cluster
from ._defaults import DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS, MAX_LIMIT, check_limit
from ._documents import DocumentRegistry
from ._errors import KelvoClusterError
from ._file_read import read_regular_file
from ._locate import PathArg, find_lexicon, find_library
from ._native import NativeLibrary
from ._process import ProcessState
from ._quiet import silenced_stdout
from ._result import Result
from ._result_file import read_result_file
from ._signals import deferred_interrupt
from ._text import (LIBRARY_ENCODING, TextArg, convert_file_bytes, decode_text, signature_bytes,
                    refuse_single_text, to_library_bytes)
from ._workdir import PrivateWorkdir

#: Name of the result file inside the private working directory.
RESULT_NAME = "ClusterResult.xml"

IdArg = Union[TextArg, "os.PathLike[str]"]
#: A document ready for the library: its bytes, the id wanted (None: its
#: position) and the signature the library is to know it by (None: its id).
_Prepared = Tuple[bytes, Optional[bytes], Optional[bytes]]
_MISSING = object()
#: Documents that ``add_many`` hands to the library per visit of the
#: private directory.
_BATCH = 256


def _release(native: NativeLibrary, workdir: PrivateWorkdir, quiet: bool) -> None:
    """CLUS_Exit in the private directory, made again if it was removed, or
    in a fresh temporary one if that fails; then the directory goes."""
    try:
        try:
            with workdir.entered(recreate=True), silenced_stdout(quiet):
                native.exit()
        except OSError:
            fallback = PrivateWorkdir.empty()
            try:
                with fallback.entered(), silenced_stdout(quiet):
                    native.exit()
            finally:
                fallback.remove()
    finally:
        workdir.remove()


def _shut_down(native: NativeLibrary, workdir: PrivateWorkdir, quiet: bool, owner: int) -> None:
    """Releases the library and removes the working directory (once per
    Clusterer, from ``close()``, garbage collection or interpreter exit).
    Does nothing in a forked child: the state and directory are the
    parent's."""
    if os.getpid() != owner:
        return
    with ProcessState.lock:
        try:
            _release(native, workdir, quiet)
        finally:
            ProcessState.open = None


class Clusterer:
    """Clusters documents with the KelvoCluster library.

    Use it as a context manager::

        with Clusterer() as c:
            c.add_many(["...text...", "...text..."])
            result = c.result()

    Opening loads the library and the lexicon (``CLUS_Init``) and sets the
    listing limits; ``close()`` or leaving the ``with`` block releases them
    (``CLUS_Exit``). The library has one global state per process, so only
    one Clusterer may be open at a time: opening a second raises
    KelvoClusterError. After ``close()`` a new one may be opened. A
    Clusterer belongs to the process that opened it: used in a child made
    by ``fork()`` (a ``multiprocessing`` worker) it raises KelvoClusterError;
    the child may open a Clusterer of its own.

    ``max_clusters`` is the most clusters a result lists, ``max_docs`` the
    most ids a cluster lists in ``documents``; both from 1 to 2**31-1, the
    defaults those of the command-line tool. The library is asked for every
    member of a listed cluster, so ``Cluster.size`` is the true size.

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

    Failures of the library raise KelvoClusterError carrying its message;
    bad arguments raise TypeError or ValueError.
    """

    def __init__(self, max_clusters: int = DEFAULT_MAX_CLUSTERS,
                 max_docs: int = DEFAULT_MAX_DOCS, *,
                 library: Optional[PathArg] = None, lexicon: Optional[PathArg] = None,
                 quiet: bool = True) -> None:
        check_limit(max_clusters, "max_clusters")
        check_limit(max_docs, "max_docs")
        library_path = find_library(library)
        lexicon_dir = find_lexicon(lexicon, library_path)
        native = NativeLibrary.load(library_path)
        #: The shared library file in use.
        self.library_path: str = library_path
        #: The lexicon directory in use.
        self.lexicon_dir: Path = lexicon_dir
        self._quiet = quiet
        self._owner = os.getpid()
        self._documents = DocumentRegistry()
        self._texts: List[bytes] = []  # each document's library bytes, for overviews
        self._max_clusters = max_clusters
        self._max_docs = max_docs
        with ProcessState.lock:
            if ProcessState.open is not None:
                raise KelvoClusterError(
                    "another Clusterer is already open in this process; the KelvoCluster "
                    "library keeps one global state, so close that one first")
            workdir = PrivateWorkdir(lexicon_dir)
            self._native = native
            self._workdir = workdir
            try:
                inherited, ProcessState.inherited = ProcessState.inherited, None
                if inherited is not None:  # the parent's state, copied by fork()
                    with workdir.entered(), silenced_stdout(quiet):
                        inherited.exit()
                self._run("CLUS_Init", native.init)
            except BaseException:
                _release(native, workdir, quiet)  # one engine may have loaded
                raise
            ProcessState.open = native
            self._finalizer = weakref.finalize(self, _shut_down, native, workdir, quiet,
                                               self._owner)
            try:
                self.set_limits(max_clusters, max_docs)
            except BaseException:
                self.close()
                raise

    # -- lifecycle ---------------------------------------------------------

    def close(self) -> None:
        """Releases the library (``CLUS_Exit``) and removes the private
        directory, also when that directory was removed meanwhile. Calling
        it again does nothing; in a forked child it only marks this
        Clusterer closed there."""
        self._finalizer()

    @property
    def closed(self) -> bool:
        """True once ``close()`` ran (or the block was left)."""
        return not self._finalizer.alive

    @property
    def workdir(self) -> Path:
        """The private working directory (removed on close)."""
        return self._workdir.path

    @property
    def max_clusters(self) -> int:
        """Most clusters a result lists."""
        return self._max_clusters

    @property
    def max_docs(self) -> int:
        """Most ids a cluster lists in ``Cluster.documents``."""
        return self._max_docs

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
        KelvoClusterError when it reports failure. Caller holds the lock."""
        native, workdir = self._native, self._workdir
        with workdir.entered(), silenced_stdout(self._quiet):
            before = native.last_error()
            workdir.discard_log()
            ok = call(*args)
            after = native.last_error()
        if not ok:
            raise self._failure(function, before, after)

    def _failure(self, function: str, before: bytes, after: bytes) -> KelvoClusterError:
        """The error of a failed call, given the last-error text before and
        after it: interface failures set the last-error text and log it;
        engine failures (and CLUS_Init's) reach the log only."""
        logged = self._workdir.log_message()
        if after and (after != before or logged is None):
            message = after
        elif logged is not None:
            message = logged
        else:
            message = f"{function} failed".encode()
        return KelvoClusterError(message.decode(LIBRARY_ENCODING, "replace"), function)

    def _check_usable(self) -> None:
        """Refuses a closed Clusterer, and one inherited by a forked child."""
        if os.getpid() != self._owner:
            raise KelvoClusterError(
                f"this Clusterer was opened in process {self._owner} and cannot be used in "
                f"process {os.getpid()} (a child made by fork, such as a multiprocessing "
                "worker); open a new Clusterer in this process")
        if self.closed:
            raise KelvoClusterError("this Clusterer is closed")

    def _call(self, function: str, call: Callable[..., bool], *args: bytes) -> None:
        """``_run`` under the lock, for a usable Clusterer only."""
        with ProcessState.lock:
            self._check_usable()
            self._run(function, call, *args)

    def set_limits(self, max_clusters: int, max_docs: int) -> None:
        """Sets the most clusters a result lists and the most ids a cluster
        lists in ``documents`` (each from 1 to 2**31-1). The library is
        told ``max_clusters`` and asked for every member of each cluster;
        the listing is cut here. A ``max_clusters`` above 2000 also raises
        the library's internal limit, which stays raised for the rest of
        the process."""
        check_limit(max_clusters, "max_clusters")
        check_limit(max_docs, "max_docs")
        native = self._native
        self._call("CLUS_SetParameter", lambda: native.set_parameter(max_clusters, MAX_LIMIT))
        self._max_clusters = max_clusters
        self._max_docs = max_docs

    def _add_batch(self, batch: List[_Prepared]) -> int:
        """Adds prepared documents in order, each under a signature of its
        own, in one visit of the private directory; returns the position of
        the first. A refusal raises KelvoClusterError, the documents before
        it staying added. An interrupt (SIGINT) waits for the batch to end,
        so that the library and the registry hold the same documents."""
        with deferred_interrupt(), ProcessState.lock:
            self._check_usable()
            native, workdir, documents = self._native, self._workdir, self._documents
            first = len(documents)
            failure: Optional[Tuple[bytes, bytes]] = None
            with workdir.entered(), silenced_stdout(self._quiet):
                for data, wanted, chosen in batch:
                    doc_id = documents.next_id(wanted)
                    signature = doc_id if chosen is None else chosen
                    before = native.last_error()
                    workdir.discard_log()
                    if not native.add_content(data, signature):
                        failure = (before, native.last_error())
                        break
                    documents.record(doc_id, signature)
                    self._texts.append(data)
            if failure is not None:
                raise self._failure("CLUS_AddContent", *failure)
            return first

    @staticmethod
    def _prepare(text: TextArg, signature: Optional[IdArg]) -> _Prepared:
        """A document as library bytes, the wanted signature and the id."""
        data = to_library_bytes(text, "text")
        if signature is None:
            return data, None, None
        return data, signature_bytes(signature), None

    def add(self, text: TextArg, signature: Optional[IdArg] = None) -> int:
        """Adds one document (``CLUS_AddContent``) and returns its position
        (in add order since opening or the last ``clear()``, from 0).

        ``text``: a str is encoded to GB18030; bytes are passed as they are
        and should be GB2312. The library reads the text as a C string, so
        it ends at its first NUL character. Texts of more than 720000 bytes
        are refused. ``signature`` is the document's id in the result (str
        encoded to GB18030 for the library, bytes as they are; no NUL); when
        None, the id is the position as text. The library always gets a
        signature no other document has (see the package README), so two
        documents with the same id stay two documents."""
        return self._add_batch([self._prepare(text, signature)])

    def add_many(self, texts: Iterable[TextArg],
                 ids: Optional[Iterable[Optional[IdArg]]] = None) -> range:
        """Adds every text of an iterable, as ``add`` does, and returns the
        range of their positions. ``ids``, when given, holds one id per
        text; without it each id is the document's position as text. A text
        the library refuses raises KelvoClusterError, the texts before it
        staying added; a different number of ids and texts is a ValueError
        (found before any is added when both have a length). The texts are
        handed to the library in batches, each in one visit of the private
        directory; the iterables themselves are read outside it."""
        refuse_single_text(texts, "add_many", "texts")
        if ids is not None:
            refuse_single_text(ids, "add_many", "ids")
        items = self._paired(texts, ids)
        first = len(self._documents)
        pending: List[_Prepared] = []
        while True:
            try:
                item = next(items)  # the caller's iterables run outside the private directory
            except StopIteration:
                break
            except BaseException:
                if pending:
                    self._add_batch(pending)
                raise
            pending.append(item)
            if len(pending) == _BATCH:
                self._add_batch(pending)
                pending = []
        if pending:
            self._add_batch(pending)
        return range(first, len(self._documents))

    def _paired(self, texts: Iterable[TextArg],
                ids: Optional[Iterable[Optional[IdArg]]]) -> Iterator[_Prepared]:
        """The prepared documents of ``add_many``, checking that ids pair
        with texts."""
        if ids is None:
            for text in texts:
                yield self._prepare(text, None)
            return
        if isinstance(texts, Sized) and isinstance(ids, Sized) and len(texts) != len(ids):
            raise ValueError(f"add_many got {len(texts)} texts but {len(ids)} ids")
        id_iter = iter(ids)
        for text in texts:
            doc_id = next(id_iter, _MISSING)
            if doc_id is _MISSING:
                raise ValueError("add_many got fewer ids than texts")
            yield self._prepare(text, cast(Optional[IdArg], doc_id))
        if next(id_iter, _MISSING) is not _MISSING:
            raise ValueError("add_many got more ids than texts")

    def add_file(self, path: PathArg, signature: Optional[IdArg] = None,
                 *, encoding: Optional[str] = "auto") -> int:
        """Adds the content of a file as one document; returns its position.

        The file is read whole by Python (relative paths from the caller's
        current directory) and converted by the rules of the command-line
        tool's ``--encoding``: with ``"auto"`` a file that is valid UTF-8
        with non-ASCII bytes is converted to GB18030 (a leading byte-order
        mark dropped) and any other file, GB2312 text for one, is passed
        unchanged; ``None``, ``"gb2312"``, ``"gbk"`` and ``"gb18030"`` pass
        the bytes unchanged; any other codec name decodes the file with that
        codec and encodes it to GB18030. The bytes are then added as ``add``
        adds a text. ``signature`` (the id) defaults to ``path`` exactly as
        given. A file that cannot be read raises KelvoClusterError with the
        library's wording ("file ... open failed!"), and so does a file that
        does not decode with the codec named."""
        if encoding is not None and encoding != "auto":
            codecs.lookup(encoding)  # an unknown codec is a LookupError before any work
        if signature is None:
            signature = os.fsdecode(path)
        wanted = signature_bytes(signature)
        raw = read_regular_file(os.path.abspath(path), os.fsdecode(path))
        try:
            data = convert_file_bytes(raw, encoding)
        except UnicodeDecodeError as err:
            raise KelvoClusterError(f"file {os.fsdecode(path)} is not {encoding} text: {err}",
                                    "CLUS_AddFile") from err
        return self._add_batch([(data, wanted, None)])

    def result_xml(self) -> bytes:
        """Clusters everything added since opening or the last ``clear()``
        (``CLUS_GetLatestResult``) and returns the result file's bytes
        (GB2312 XML, as the library writes it: at most ``max_clusters``
        clusters, each with every member, named by the signatures the
        library was given). Documents may be added after a result, and a
        new result asked for."""
        with ProcessState.lock:
            self._call("CLUS_GetLatestResult", self._native.get_latest_result,
                       RESULT_NAME.encode())
            result = self._workdir.path / RESULT_NAME
            try:
                return result.read_bytes()
            finally:
                result.unlink()

    def result(self) -> Result:
        """As ``result_xml()``, read into a Result: the listed clusters with
        true sizes and their first ``max_docs`` ids, every document's
        clusters (``labels_``) and the documents in none (``unclustered``).
        The library is asked for every cluster (which raises its internal
        limit) and the listing cut to ``max_clusters`` here; the overview
        is made from all of them."""
        with ProcessState.lock:
            # Every cluster, for the overview; the listing is cut below.
            native = self._native
            self._call("CLUS_SetParameter", lambda: native.set_parameter(MAX_LIMIT, MAX_LIMIT))
            try:
                data = self.result_xml()
            finally:
                max_clusters = self._max_clusters
                self._call("CLUS_SetParameter",
                           lambda: native.set_parameter(max_clusters, MAX_LIMIT))
            documents = self._documents
            ids = list(documents.ids)
            max_docs = self._max_docs
        clusters: List[Cluster] = []
        for rank, found in enumerate(read_result_file(data)):
            indices: List[int] = []
            for signature in found.signatures:
                position = documents.position(signature)
                if position is None:
                    raise KelvoClusterError("the result names a document that was not added: "
                                            + decode_text(signature), "CLUS_GetLatestResult")
                indices.append(position)
            clusters.append(Cluster(found.id, found.label, [ids[p] for p in indices[:max_docs]],
                                    size=len(indices), rank=rank, indices=indices))
        listed = clusters[:self._max_clusters]
        return Result(listed, ids, (self.library_path, self.lexicon_dir, list(self._texts),
                                    clusters))

    def clear(self) -> None:
        """Drops every document and every kept cluster (``CLUS_CleanData``);
        the lexicon and the limits stay, and positions start again at 0."""
        native = self._native

        def clean() -> bool:
            native.clean_data()
            return True
        with deferred_interrupt(), ProcessState.lock:
            self._call("CLUS_CleanData", clean)
            self._documents.clear()
            self._texts.clear()
