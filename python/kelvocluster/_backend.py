"""One clustering run from texts to clusters and topics: the native layer
under ``TopicModel``.

A run hands the library every text under a signature of its own that does
not depend on the caller's ids (the document's position, zero-padded, so
that signatures sort in add order): the library breaks ties by signature,
so the same texts in the same order give the same clusters and topics
whatever the ids are. The ids follow the rule for repeated and empty ids
(``unique_id``).
"""

from __future__ import annotations

from typing import Callable, List, Optional, Sequence, Set, Tuple

from ._cluster import Cluster
from ._clusterer import Clusterer
from ._documents import unique_id
from ._errors import KelvoClusterError
from ._locate import PathArg
from ._overview import Overview
from ._result import Result

#: Told a stage ("adding", "clustering", "reading", "topics", "done"), the
#: work done and the total where known (0 and 0 otherwise); a return of
#: False stops the run.
Progress = Callable[[str, int, int], Optional[bool]]

#: Documents handed to the library between two reports of progress.
_BATCH = 256


def _tell(progress: Optional[Progress], stage: str, done: int = 0, total: int = 0) -> None:
    if progress is not None and progress(stage, done, total) is False:
        raise KelvoClusterError("cancelled", stage)


class Run:
    """What one run made: every document's id (by position), every phrase
    cluster with its label and all members, and the topics, which can be
    grouped again for another number without clustering again."""

    def __init__(self, ids: List[str], clusters: List[Cluster], result: Result) -> None:
        self.ids = ids
        self.clusters = clusters
        self._result = result

    def topics(self, topics: Optional[int], min_topic_size: Optional[int]) -> Overview:
        return self._result.overview(topics, min_topic_size=min_topic_size)


def run(texts: Sequence[bytes], ids: Sequence[Optional[bytes]], *, max_clusters: int,
        library: Optional[PathArg], lexicon: Optional[PathArg],
        progress: Optional[Progress]) -> Run:
    """Clusters ``texts`` (library bytes) with ``ids`` (library bytes, None
    for the position); KelvoClusterError when the library refuses a text or
    ``progress`` cancels."""
    width = max(10, len(str(len(texts))))
    taken: Set[bytes] = set()
    with Clusterer(max_clusters, library=library, lexicon=lexicon) as session:
        _tell(progress, "adding", 0, len(texts))
        for start in range(0, len(texts), _BATCH):
            batch: List[Tuple[bytes, Optional[bytes], Optional[bytes]]] = []
            for position in range(start, min(start + _BATCH, len(texts))):
                wanted = ids[position]
                doc_id = unique_id(str(position).encode() if wanted is None else wanted,
                                   position + 1, taken)
                taken.add(doc_id)
                batch.append((texts[position], doc_id, b"%0*d" % (width, position)))
            session._add_batch(batch)
            _tell(progress, "adding", start + len(batch), len(texts))
        _tell(progress, "clustering")
        result = session.result()
        everything = result._overview_source[3] if result._overview_source else []
        _tell(progress, "reading", len(everything), len(everything))
    return Run(result.documents, everything, result)
