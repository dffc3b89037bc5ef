"""The listing limits used when a caller gives none.

They are the command-line tool's defaults (``--max-clusters 1000``,
``--max-docs 200``, set in tools/kelvocluster/ToolOptions.h), so that
``Clusterer()`` and ``kelvocluster PATH`` list the same clusters. The test
``test_defaults_are_the_tools`` reads the tool's ``--help`` and fails when
the two drift apart.
"""

from __future__ import annotations

#: Most clusters a result lists.
DEFAULT_MAX_CLUSTERS = 1000
#: Most document ids a cluster lists in ``Cluster.documents``.
DEFAULT_MAX_DOCS = 200

#: Largest value of either limit (the library takes a 32-bit int).
MAX_LIMIT = 2**31 - 1


def check_limit(value: int, what: str) -> int:
    """``value`` when it is an int from 1 to MAX_LIMIT; else TypeError or a
    ValueError that names the argument and the range."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{what} must be an int, not {type(value).__name__}")
    if not 1 <= value <= MAX_LIMIT:
        raise ValueError(f"{what} must be from 1 to {MAX_LIMIT}, got {value}")
    return value
