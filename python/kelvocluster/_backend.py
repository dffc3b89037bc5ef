"""One clustering run from texts to clusters and topics, on the host layer
(``_host``): the native side of ``TopicModel``.

The host never gives the library the caller's ids, so the same texts in
the same order give the same clusters and topics whatever the ids are; it
makes ids unique by the rule of every client, which ``unique_id`` follows
here to know each document's position.
"""

from __future__ import annotations

import contextlib
import os
import tempfile
import warnings
import weakref
from typing import Any, Callable, Dict, Iterable, List, Optional, Sequence, Set, Tuple, Union

from ._cluster import Cluster
from ._defaults import MAX_LIMIT
from ._documents import unique_id
from ._errors import KelvoClusterError
from ._host import HostLibrary, HostRun
from ._locate import PathArg, find_lexicon, find_library
from ._overview import Overview, Topic
from ._process import ProcessState
from ._signals import TerminationCleanup

#: Told a stage ("adding", "clustering", "reading", "topics", "done"), the
#: work done and the total where known (0 and 0 otherwise); a return of
#: False stops the run.
Progress = Callable[[str, int, int], Optional[bool]]

#: Own words or stop words: a file of one word a line, or the words.
WordsArg = Union[PathArg, Iterable[str]]


#: Documents added between two reports of progress (the host tells the
#: stages of its run; the adding is done here, one call per document).
_REPORT_EVERY = 256


def _tell(progress: Optional[Progress], stage: str, done: int, total: int) -> None:
    if progress is not None and progress(stage, done, total) is False:
        raise KelvoClusterError("cancelled", stage)


class Run:
    """What one run made: every document's id (by position), every listed
    phrase cluster with its label and all members, and the topics, which
    can be grouped again for another number without clustering again."""

    def __init__(self, handle: HostRun, result: Dict[str, Any], ids: List[str],
                 asked: Sequence[int]) -> None:
        self.ids = ids
        #: The own words and stop words the lexicon could not hold, with why.
        self.left_out_words = handle.left_out_words()
        self._position = {doc_id: i for i, doc_id in enumerate(ids)}
        self.clusters = [Cluster(int(c["id"]), list(c["label"]), list(c["documents"]),
                                 size=int(c["size"]), rank=int(c["rank"]),
                                 indices=self._positions(c["documents"]))
                         for c in result["clusters"]]
        self._handle = handle
        self._asked = tuple(asked)
        self._overview = result.get("overview")
        self._model_file: Optional[str] = None
        self._regrouped = False
        self._files: List[str] = []  # the model file that ``assign`` reads, removed at the end
        self._finalizer = weakref.finalize(self, _release, handle, self._files)

    def save_model(self, path: str) -> None:
        """Writes the topic model of the topics grouped last."""
        with ProcessState.lock:
            self._handle.save_model(path)

    def assign(self, texts: Sequence[bytes]) -> List[Tuple[int, float]]:
        """The topic (-1 for Other) and score of each text, by the topic
        model of the topics grouped last, without clustering again."""
        with ProcessState.lock:
            if self._model_file is None:
                if self._files:
                    path = self._files[0]
                else:
                    fd, path = tempfile.mkstemp(prefix="kelvocluster-model-", suffix=".model")
                    os.close(fd)
                    self._files.append(path)
                self._handle.save_model(path)
                self._handle.load_model(path)
                self._model_file = path
            return placements(self._handle.assign(texts))

    def _positions(self, documents: Sequence[str]) -> List[int]:
        try:
            return [self._position[d] for d in documents]
        except KeyError as err:
            raise KelvoClusterError(f"the result names a document that was not added: {err}",
                                    "KH_ResultJson") from None

    def topics(self, topics: Optional[int], min_topic_size: Optional[int]) -> Overview:
        asked = (topics or 0, min_topic_size or 0)
        if asked == self._asked and self._overview is not None and not self._regrouped:
            data = self._overview
        else:  # the host's topic model follows the grouping it made last
            with ProcessState.lock:
                data = self._handle.topics(*asked)
            self._regrouped = True
            self._model_file = None
        overview = Overview()
        for entry in data["topics"]:
            documents = entry["documents"]
            ids = [d["signature"] for d in documents]
            overview.topics.append(Topic(
                id=int(entry["id"]), label=list(entry["label"]), score=float(entry["score"]),
                documents=ids, scores=[float(d["score"]) for d in documents],
                indices=self._positions(ids), clusters=[int(c) for c in entry["clusters"]],
                previews=[str(d.get("preview", "")) for d in documents]))
        overview.other = list(data["other"]["documents"])
        return overview


def _release(handle: HostRun, files: List[str]) -> None:
    handle.close()
    for path in files:
        with contextlib.suppress(OSError):
            os.unlink(path)


def placements(data: Dict[str, Any]) -> List[Tuple[int, float]]:
    """The (topic, score) of each document of an assignment's answer."""
    return [(int(d["topic"]), float(d["score"])) for d in data["documents"]]


class LoadedModel:
    """A topic model read from a file, for placing texts only."""

    def __init__(self, path: str, library: Optional[PathArg], lexicon: Optional[PathArg]) -> None:
        library_path = find_library(library)
        lexicon_dir = find_lexicon(lexicon, library_path)
        handle = HostRun(HostLibrary.load(library_path), [("lexicon", str(lexicon_dir))])
        try:
            with ProcessState.lock:
                handle.load_model(path)
                self.topics = list(handle.assign([])["topics"])
        except BaseException:
            handle.close()
            raise
        self._handle = handle
        self._finalizer = weakref.finalize(self, handle.close)

    def assign(self, texts: Sequence[bytes]) -> List[Tuple[int, float]]:
        with ProcessState.lock:
            return placements(self._handle.assign(texts))


def check_words(words: Optional[WordsArg], what: str) -> Optional[WordsArg]:
    """``words`` as given when it is None, a path, or words (str) in a list,
    tuple or set; TypeError otherwise."""
    if words is None or isinstance(words, (str, bytes, os.PathLike)):
        return words
    if isinstance(words, (list, tuple, set, frozenset)):
        for word in words:
            if not isinstance(word, str):
                raise TypeError(f"{what}: every word must be a str, not {type(word).__name__}")
        return words
    raise TypeError(f"{what} must be a path or a list of words, not {type(words).__name__}")


@contextlib.contextmanager
def _words_file(words: Optional[WordsArg]) -> Any:
    """The path of a file of ``words`` for the host: the path given, or a
    temporary UTF-8 file of the words given, one a line, removed after."""
    if words is None:
        yield ""
    elif isinstance(words, (str, bytes, os.PathLike)):
        yield os.path.abspath(os.fsdecode(words))
    else:
        fd, path = tempfile.mkstemp(prefix="kelvocluster-words-", suffix=".txt")
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as out:
                out.writelines(word.replace("\n", " ") + "\n" for word in words)
            yield path
        finally:
            with contextlib.suppress(OSError):
                os.unlink(path)


def run(texts: Sequence[bytes], ids: Sequence[Optional[bytes]], *, max_clusters: int,
        topics: Optional[int], min_topic_size: Optional[int], threads: Optional[int],
        library: Optional[PathArg], lexicon: Optional[PathArg],
        progress: Optional[Progress], user_words: Optional[WordsArg] = None,
        stop_words: Optional[WordsArg] = None) -> Run:
    """Clusters ``texts`` (library bytes) with ``ids`` (library bytes, None
    for the position) and groups topics, on the lexicon with ``user_words``
    and ``stop_words`` added when given (each word it cannot hold is a
    warning and in ``Run.left_out_words``); KelvoClusterError when the host
    refuses a text or ``progress`` cancels."""
    with _words_file(user_words) as own, _words_file(stop_words) as stop:
        result = _run(texts, ids, max_clusters=max_clusters, topics=topics,
                      min_topic_size=min_topic_size, threads=threads, library=library,
                      lexicon=lexicon, progress=progress, words=[("user-words", own),
                                                                 ("stop-words", stop)])
    for word in result.left_out_words:
        warnings.warn(f"word left out: {word}", stacklevel=3)
    return result


def _run(texts: Sequence[bytes], ids: Sequence[Optional[bytes]], *, max_clusters: int,
         topics: Optional[int], min_topic_size: Optional[int], threads: Optional[int],
         library: Optional[PathArg], lexicon: Optional[PathArg],
         progress: Optional[Progress], words: List[Tuple[str, str]]) -> Run:
    library_path = find_library(library)
    lexicon_dir = find_lexicon(lexicon, library_path)
    host = HostLibrary.load(library_path)
    asked = (topics or 0, min_topic_size or 0)
    options = [("lexicon", str(lexicon_dir)), ("max-clusters", str(max_clusters)),
               ("max-docs", str(MAX_LIMIT)), ("topics", str(asked[0])),
               ("min-topic-size", str(asked[1])), ("threads", str(threads or 0))] + words
    TerminationCleanup.arm()
    with ProcessState.lock:
        if ProcessState.open is not None:
            raise KelvoClusterError(
                "a Clusterer is open in this process; the KelvoCluster library keeps one "
                "global state, so close it before fitting a TopicModel")
        handle = HostRun(host, options)
        try:
            taken: Set[bytes] = set()
            made: List[str] = []
            _tell(progress, "adding", 0, len(texts))
            for position, (text, wanted) in enumerate(zip(texts, ids)):
                doc_id = str(position).encode() if wanted is None else wanted
                handle.add(doc_id, text)
                unique = unique_id(doc_id, position + 1, taken)
                taken.add(unique)
                made.append(unique.decode("gb18030", "replace"))
                if (position + 1) % _REPORT_EVERY == 0 or position + 1 == len(texts):
                    _tell(progress, "adding", position + 1, len(texts))
            result = handle.run(progress)
            return Run(handle, result, made, asked)
        except BaseException:
            handle.close()
            raise
