"""``TopicModel``: topics of a corpus in the shape of the usual Python
tools (``fit``, ``labels_``, ``transform``, ``predict``)."""

from __future__ import annotations

import os
from typing import Any, Dict, Iterable, List, Optional, Tuple

from . import _backend
from ._cluster import Cluster
from ._defaults import DEFAULT_MAX_CLUSTERS, MAX_LIMIT, check_limit
from ._errors import KelvoClusterError
from ._locate import PathArg
from ._overview import Topic
from ._text import TextArg, refuse_single_text, signature_bytes, to_library_bytes

IdArg = Any  # str, bytes or a path


def _check_count(value: Optional[int], what: str) -> Optional[int]:
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int or None, not {type(value).__name__}")
    if not 1 <= value <= MAX_LIMIT:
        raise ValueError(f"{what} must be from 1 to {MAX_LIMIT} or None, got {value}")
    return value


def _table(rows: List[Dict[str, Any]], columns: List[str]) -> Any:
    """The rows as a pandas DataFrame, or as they are without pandas."""
    try:
        import pandas  # type: ignore[import]
    except ImportError:
        return rows
    return pandas.DataFrame(rows, columns=columns)


class TopicModel:
    """Groups a corpus into topics and places new texts onto them.

    ::

        model = TopicModel(n_topics=10).fit(texts)
        model.labels_            # one topic per document, -1 for Other
        model.topic_info()       # a pandas DataFrame (a list of dicts without pandas)
        model.predict(["新的文本"])

    ``n_topics`` is about how many topics to make (None: a number chosen
    from the data), ``min_topic_size`` the fewest documents of a topic
    (None: the default rule). ``progress`` is called with a stage name
    ("adding", "clustering", "reading", "topics", "done"), the work done and
    the total where known (0 and 0 otherwise); when it returns False the
    fit stops with KelvoClusterError("cancelled"). ``max_clusters``,
    ``library`` and ``lexicon`` are as for ``Clusterer``.

    ``user_words`` are own words that stay whole and can name topics,
    ``stop_words`` words that never do (a stop word wins): each a file of
    one word a line (UTF-8 or GB2312, ``#`` starts a comment) or a list of
    words. The fit then runs on a lexicon made from the default one with
    them (cached by content in ``$XDG_CACHE_HOME/kelvocluster``); each word
    it cannot hold is a warning and in ``left_out_words_``, as
    "WORD (FILE:LINE): reason".

    The library never sees the ids, so the same texts in the same order
    give the same topics whatever the ids are. Ids follow the rule of every
    client: kept as given; an empty id becomes ``#N`` (N the document's
    number from 1); a repeated one gets ``#2``, ``#3``, ... appended.
    """

    def __init__(self, n_topics: Optional[int] = None, *, min_topic_size: Optional[int] = None,
                 max_clusters: int = DEFAULT_MAX_CLUSTERS, library: Optional[PathArg] = None,
                 lexicon: Optional[PathArg] = None, threads: Optional[int] = None,
                 progress: Optional[_backend.Progress] = None,
                 user_words: Optional[_backend.WordsArg] = None,
                 stop_words: Optional[_backend.WordsArg] = None) -> None:
        self.user_words = _backend.check_words(user_words, "user_words")
        self.stop_words = _backend.check_words(stop_words, "stop_words")
        self.n_topics = _check_count(n_topics, "n_topics")
        self.min_topic_size = _check_count(min_topic_size, "min_topic_size")
        self.max_clusters = check_limit(max_clusters, "max_clusters")
        if threads is not None and (isinstance(threads, bool) or not isinstance(threads, int)
                                    or not 1 <= threads <= 256):
            raise ValueError(f"threads must be an int from 1 to 256 or None, got {threads!r}")
        self.threads = threads
        self.library = library
        self.lexicon = lexicon
        self.progress = progress
        self._run: Optional[_backend.Run] = None
        #: The id of each document of the fit, by position.
        self.ids_: List[str] = []
        #: The topics, largest first; a topic's number is its index here.
        self.topics_: List[Topic] = []
        #: For each document, the number of its topic, or -1 for Other.
        self.labels_: List[int] = []
        #: For each document, how well it fits its topic (0..1; 0 for Other).
        self.scores_: List[float] = []
        #: Every phrase cluster of the fit, each with its label and all members.
        self.clusters_: List[Cluster] = []
        self._loaded: Optional[_backend.LoadedModel] = None
        #: The own words and stop words of the fit that the lexicon could not hold.
        self.left_out_words_: List[str] = []

    def __repr__(self) -> str:
        state = f"{len(self.topics_)} topics, {len(self.ids_)} documents" if self._run else "unfitted"
        return f"<TopicModel {state}>"

    def fit(self, texts: Iterable[TextArg], ids: Optional[Iterable[Optional[IdArg]]] = None
            ) -> "TopicModel":
        """Clusters the texts (each a str, or GB2312 bytes) and groups them
        into topics; returns the model. ``ids``, one per text, name the
        documents (None: the position as text). A single str is refused
        (TypeError): it would be one document per character."""
        refuse_single_text(texts, "fit", "texts")
        data = [to_library_bytes(t, "text") for t in texts]
        if ids is None:
            wanted: List[Optional[bytes]] = [None] * len(data)
        else:
            refuse_single_text(ids, "fit", "ids")
            wanted = [None if i is None else signature_bytes(os.fspath(i) if isinstance(
                i, os.PathLike) else i) for i in ids]
            if len(wanted) != len(data):
                raise ValueError(f"fit got {len(data)} texts but {len(wanted)} ids")
        run = _backend.run(data, wanted, max_clusters=self.max_clusters, topics=self.n_topics,
                           min_topic_size=self.min_topic_size, threads=self.threads,
                           library=self.library, lexicon=self.lexicon, progress=self.progress,
                           user_words=self.user_words, stop_words=self.stop_words)
        self._run = run
        self.left_out_words_ = run.left_out_words

        self.ids_ = run.ids
        self.clusters_ = run.clusters
        self._group(self.n_topics, self.min_topic_size)
        return self

    def fit_predict(self, texts: Iterable[TextArg],
                    ids: Optional[Iterable[Optional[IdArg]]] = None) -> List[int]:
        """``fit``, then ``labels_``."""
        return self.fit(texts, ids).labels_

    def regroup(self, n_topics: Optional[int] = None,
                min_topic_size: Optional[int] = None) -> "TopicModel":
        """Groups the fitted documents again into about ``n_topics`` topics,
        without clustering again; returns the model."""
        self._fitted()
        n_topics = _check_count(n_topics, "n_topics")
        min_topic_size = _check_count(min_topic_size, "min_topic_size")
        self.n_topics, self.min_topic_size = n_topics, min_topic_size
        self._group(self.n_topics, self.min_topic_size)
        return self

    def _group(self, n_topics: Optional[int], min_topic_size: Optional[int]) -> None:
        run = self._fitted()
        overview = run.topics(n_topics, min_topic_size)
        labels = [-1] * len(run.ids)
        scores = [0.0] * len(run.ids)
        for number, topic in enumerate(overview.topics):
            for position, score in zip(topic.indices, topic.scores):
                labels[position] = number
                scores[position] = score
        self.topics_ = overview.topics
        self.labels_ = labels
        self.scores_ = scores

    def _fitted(self) -> _backend.Run:
        if self._run is None:
            raise KelvoClusterError("this TopicModel is not fitted yet: call fit() first")
        return self._run

    def transform(self, texts: Iterable[TextArg]) -> Tuple[List[int], List[float]]:
        """Places new texts onto ``topics_`` without clustering again,
        by the host's topic model (the one ``save`` writes and
        ``kelvocluster --assign`` reads): for each text its topic's number
        (-1 for Other) and its score (0..1), as two lists. Deterministic."""
        refuse_single_text(texts, "transform", "texts")
        data = [to_library_bytes(t, "text") for t in texts]
        if self._loaded is not None:
            placed = self._loaded.assign(data)
        else:
            placed = self._fitted().assign(data)
        return [topic for topic, _ in placed], [score for _, score in placed]

    def predict(self, texts: Iterable[TextArg]) -> List[int]:
        """For each text, the number of the topic it is placed on, or -1
        (Other): the first list of ``transform``."""
        return self.transform(texts)[0]

    def save(self, path: PathArg) -> None:
        """Writes the topic model of ``topics_`` to ``path``, a versioned file that
        ``TopicModel.load`` and ``kelvocluster --assign`` read."""
        self._fitted().save_model(os.fspath(path))

    @classmethod
    def load(cls, path: PathArg, *, library: Optional[PathArg] = None,
             lexicon: Optional[PathArg] = None) -> "TopicModel":
        """A model read from a file that ``save`` (or ``kelvocluster
        --save-model``) wrote, for ``transform`` and ``predict``; it has no
        fitted documents."""
        model = cls(library=library, lexicon=lexicon)
        model._loaded = _backend.LoadedModel(os.fspath(path), library, lexicon)
        model.topics_ = [Topic(id=int(t["id"]), label=list(t["label"]))
                         for t in model._loaded.topics]
        return model

    def topic_info(self) -> Any:
        """One row per topic, Other (-1) first: ``topic``, ``size``,
        ``label`` (its phrases joined by spaces), ``score`` and
        ``documents`` (the ids of its three best documents). A pandas
        DataFrame when pandas is installed, else a list of dicts."""
        self._fitted()
        other = [self.ids_[i] for i, label in enumerate(self.labels_) if label < 0]
        rows: List[Dict[str, Any]] = [
            {"topic": -1, "size": len(other), "label": "", "score": 0.0, "documents": other[:3]}]
        for number, topic in enumerate(self.topics_):
            rows.append({"topic": number, "size": topic.size, "label": " ".join(topic.label),
                         "score": topic.score, "documents": topic.documents[:3]})
        return _table(rows, ["topic", "size", "label", "score", "documents"])

    def document_info(self) -> Any:
        """One row per document: ``id``, ``topic`` (-1 for Other) and
        ``score``; a pandas DataFrame when pandas is installed, else a list
        of dicts."""
        self._fitted()
        rows = [{"id": i, "topic": t, "score": s}
                for i, t, s in zip(self.ids_, self.labels_, self.scores_)]
        return _table(rows, ["id", "topic", "score"])



