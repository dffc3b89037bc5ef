"""``Cluster``: one cluster of a result."""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import List, Optional


@dataclass
class Cluster:
    """One phrase cluster.

    ``id`` is the cluster's index in the library's cluster list (ids may
    have gaps). ``label`` holds the label's feature names in order: the
    cluster's own phrase first, then up to nine further names. ``documents``
    are the ids of the listed member documents, best first, at most the
    ``max_docs`` of the Clusterer. ``size`` is the true number of member
    documents, listed or not. ``rank`` is the cluster's place in the result
    (weight order, from 0). ``score`` is None: the library gives a phrase
    cluster no score. ``indices`` are the positions (in add order, from 0)
    of all member documents, best first; empty for clusters read by
    ``parse_result``, whose file names documents by signature only.
    """

    id: int
    label: List[str] = field(default_factory=list)
    documents: List[str] = field(default_factory=list)
    size: int = 0
    rank: int = 0
    score: Optional[float] = None
    indices: List[int] = field(default_factory=list)

    @property
    def words(self) -> List[str]:
        """The label's feature names (the same list as ``label``)."""
        return self.label

    @property
    def name(self) -> str:
        """The cluster's own phrase (the label's first word)."""
        return self.label[0] if self.label else ""
