"""``Result``: the clusters of one ``Clusterer.result()`` call."""

from __future__ import annotations

from pathlib import Path
from typing import Iterator, List, Optional, Sequence, Tuple, Union, overload

from ._cluster import Cluster
from ._overview import Overview, build_overview

#: What ``overview()`` needs: the library file, the lexicon directory, the
#: library bytes of every document and all clusters of the run (the listed
#: ones first, then those beyond ``max_clusters``).
OverviewSource = Tuple[str, Path, List[bytes], List[Cluster]]


class Result(Sequence[Cluster]):
    """The listed clusters, and what they say about every document.

    A Result is a sequence of its clusters (``len(result)``,
    ``result[0]``, ``for cluster in result``), in the library's order.
    ``documents`` holds the ids of every document taken since the Clusterer
    was opened or cleared, in add order; a document's position in it is its
    index in ``labels_`` and in ``Cluster.indices``.
    """

    def __init__(self, clusters: List[Cluster], documents: List[str],
                 overview_source: Optional[OverviewSource] = None) -> None:
        #: The listed clusters (at most ``max_clusters``), best first.
        self.clusters: List[Cluster] = clusters
        #: The id of each document, by position.
        self.documents: List[str] = documents
        labels: List[List[int]] = [[] for _ in documents]
        for cluster in clusters:
            for position in cluster.indices:
                labels[position].append(cluster.id)
        #: For each document (by position), the ids of the listed clusters
        #: that hold it, in cluster order; empty when none does.
        self.labels_: List[List[int]] = labels
        self._overview_source = overview_source

    def overview(self, topics: Optional[int] = None, *,
                 min_topic_size: Optional[int] = None) -> Overview:
        """Groups every document into topics of the overview library
        (``libKelvoOverview``): about ``topics`` of them, or a number chosen
        from the data when None; ``min_topic_size`` is the fewest documents
        of a topic (None: the default rule). Each topic carries its label
        (phrases, most representative first), score, documents with scores
        and its phrase clusters; the documents placed nowhere are in
        ``other``. Made from all the run's clusters (also those beyond
        ``max_clusters``, as the command-line tool does) and the texts the
        Clusterer kept; a Result made by hand has no texts and raises
        KelvoClusterError."""
        if self._overview_source is None:
            from ._errors import KelvoClusterError
            raise KelvoClusterError("this result has no texts to make an overview of",
                                    "overview")
        library, lexicon, texts, clusters = self._overview_source
        return build_overview(library, lexicon, texts, self.documents, clusters, topics,
                              min_topic_size)

    @property
    def unclustered(self) -> List[str]:
        """The ids of the documents in none of the listed clusters, in add order."""
        return [doc for doc, labels in zip(self.documents, self.labels_) if not labels]

    def __len__(self) -> int:
        return len(self.clusters)

    @overload
    def __getitem__(self, index: int) -> Cluster: ...

    @overload
    def __getitem__(self, index: slice) -> List[Cluster]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[Cluster, List[Cluster]]:
        return self.clusters[index]

    def __iter__(self) -> Iterator[Cluster]:
        return iter(self.clusters)

    def __repr__(self) -> str:
        return (f"<Result {len(self.clusters)} clusters, {len(self.documents)} documents, "
                f"{len(self.unclustered)} unclustered>")
