"""The one exception type of the package."""

from __future__ import annotations

from typing import Optional


class KelvoClusterError(Exception):
    """A failure reported by the KelvoCluster library or by this binding.

    ``message`` is the library's own text where it gave one (the last-error
    text, or the log entry without its time prefix), else a text of this
    binding. ``function`` names the library call that failed, or is None when
    the failure was found before any call (library not found, a second
    Clusterer, a closed Clusterer).
    """

    def __init__(self, message: str, function: Optional[str] = None) -> None:
        super().__init__(message)
        self.message: str = message
        self.function: Optional[str] = function
