"""``DocumentRegistry``: the documents of one Clusterer and their signatures."""

from __future__ import annotations

from typing import Dict, List, Optional, Set

from ._text import decode_text


def unique_id(wanted: bytes, number: int, taken: Set[bytes]) -> bytes:
    """The rule for repeated and empty ids, the same in every client: an id
    is kept as given; an empty one becomes ``#N``, N the document's number
    counted from 1; one that an earlier document has gets ``#2``, ``#3``
    ... appended (the first that is free). Nothing is added to ``taken``."""
    base = wanted if wanted else b"#%d" % number
    if base not in taken:
        return base
    n = 2
    while base + b"#%d" % n in taken:
        n += 1
    return base + b"#%d" % n


class DocumentRegistry:
    """The documents of one session: each one's id, unique by ``unique_id``
    (a document without an id is given its position in add order, ``"0"``,
    ``"1"`` ...), and the signature the library knows it by, the id itself
    unless the caller chose another. The library keys a cluster's members
    by signature, so no two documents may share one. Positions count the
    documents the library took, from 0.
    """

    def __init__(self) -> None:
        #: The id of each document, by position.
        self.ids: List[str] = []
        self._position: Dict[bytes, int] = {}
        self._taken: Set[bytes] = set()

    def __len__(self) -> int:
        return len(self.ids)

    def next_id(self, wanted: Optional[bytes]) -> bytes:
        """The id the next document is to have: ``wanted`` (the caller's id
        as library bytes, or its position when None) made unique. Nothing
        is recorded until ``record``."""
        if wanted is None:
            wanted = str(len(self.ids)).encode()
        return unique_id(wanted, len(self.ids) + 1, self._taken)

    def record(self, doc_id: bytes, signature: bytes) -> int:
        """Notes a document the library took; returns its position."""
        position = len(self.ids)
        self._taken.add(doc_id)
        self._position[signature] = position
        self.ids.append(decode_text(doc_id))
        return position

    def position(self, signature: bytes) -> Optional[int]:
        """The position of the document with this signature, or None."""
        return self._position.get(signature)

    def clear(self) -> None:
        """Forgets every document."""
        self.ids.clear()
        self._position.clear()
        self._taken.clear()
