"""``DocumentRegistry``: the documents of one Clusterer and their signatures."""

from __future__ import annotations

from typing import Dict, List, Optional, Set


class DocumentRegistry:
    """Gives every added document a signature of its own and finds it again.

    The library keys a cluster's members by signature, so documents that
    share one become one document. The registry hands the library the
    caller's id as the signature when no earlier document has it, and else
    the id followed by ``#2``, ``#3`` ... (the first free one); a document
    without an id is given its position in add order (``"0"``, ``"1"``
    ...), and an empty id becomes ``#1`` on (an empty signature the library
    drops). Positions count the documents the library took, from 0.
    """

    def __init__(self) -> None:
        #: The caller's id of each document, by position.
        self.ids: List[str] = []
        self._position: Dict[bytes, int] = {}
        self._taken: Set[bytes] = set()

    def __len__(self) -> int:
        return len(self.ids)

    def signature_for(self, wanted: Optional[bytes]) -> bytes:
        """The signature the next document is to have: ``wanted`` (the
        caller's id as library bytes) made unique, or its position when
        None. Nothing is recorded until ``record``."""
        base = str(len(self.ids)).encode() if wanted is None else wanted
        if base and base not in self._taken:
            return base
        n = 1 if not base else 2
        while base + b"#%d" % n in self._taken:
            n += 1
        return base + b"#%d" % n

    def record(self, signature: bytes, caller_id: str) -> int:
        """Notes a document the library took; returns its position."""
        position = len(self.ids)
        self._taken.add(signature)
        self._position[signature] = position
        self.ids.append(caller_id)
        return position

    def position(self, signature: bytes) -> Optional[int]:
        """The position of the document with this signature, or None."""
        return self._position.get(signature)

    def clear(self) -> None:
        """Forgets every document."""
        self.ids.clear()
        self._position.clear()
        self._taken.clear()
