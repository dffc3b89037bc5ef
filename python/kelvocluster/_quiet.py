"""Keeping the library's console output out of the caller's standard output."""

from __future__ import annotations

import contextlib
import ctypes
import os
import sys
from typing import Callable, Iterator, Optional


class _CStdio:
    """The C library's ``fflush``, loaded once; None where it cannot be had."""

    fflush: Optional[Callable[..., int]] = None
    loaded = False

    @classmethod
    def flush_all(cls) -> None:
        if not cls.loaded:
            cls.loaded = True
            try:
                function = ctypes.CDLL(None).fflush
                function.argtypes = [ctypes.c_void_p]
                function.restype = ctypes.c_int
                cls.fflush = function
            except (OSError, AttributeError):
                cls.fflush = None
        if cls.fflush is not None:
            cls.fflush(None)


@contextlib.contextmanager
def silenced_stdout(enabled: bool = True) -> Iterator[None]:
    """Points file descriptor 1 at the null device while the block runs.

    The library prints progress signs and index file events to standard
    output. Python's buffer is flushed before the block and C's before and
    after it, so the two kinds of output stay in order, nothing written
    before the block is lost, and nothing written inside it leaks out later.
    This redirects the whole process's descriptor 1, so output of other
    threads during the block is dropped too. When ``enabled`` is false, or
    without a descriptor 1, only the flushing is done.
    """
    with contextlib.suppress(Exception):
        sys.stdout.flush()
    _CStdio.flush_all()
    saved: Optional[int] = None
    if enabled:
        try:
            saved = os.dup(1)
        except OSError:
            saved = None
    if saved is None:
        try:
            yield
        finally:
            _CStdio.flush_all()
        return
    try:
        null = os.open(os.devnull, os.O_WRONLY)
        try:
            os.dup2(null, 1)
        finally:
            os.close(null)
        try:
            yield
        finally:
            _CStdio.flush_all()
            os.dup2(saved, 1)
    finally:
        os.close(saved)
