"""``ProcessState``: what the binding knows of the library's one state in
this process."""

from __future__ import annotations

import os
import threading
from typing import Optional

from ._native import NativeLibrary


class ProcessState:
    """The library keeps one global state per process and works in the
    current directory, so every call and every change of directory happens
    under ``lock``, and ``open`` allows one open Clusterer at a time.

    ``fork()`` waits for a call under the lock to end, so a child gets a
    consistent copy of the library's state. In the child the copy belongs to
    no usable Clusterer (the parent's refuses to run there): the child starts
    with a fresh lock and nothing open, and ``inherited`` holds the library
    whose copied state the child's first Clusterer releases before it starts
    its own.
    """

    lock = threading.RLock()
    open: Optional[NativeLibrary] = None
    inherited: Optional[NativeLibrary] = None

    @classmethod
    def _before_fork(cls) -> None:
        cls.lock.acquire()

    @classmethod
    def _after_fork_in_parent(cls) -> None:
        cls.lock.release()

    @classmethod
    def _after_fork_in_child(cls) -> None:
        cls.lock = threading.RLock()
        if cls.open is not None:
            cls.inherited = cls.open
        cls.open = None


if hasattr(os, "register_at_fork"):
    os.register_at_fork(before=ProcessState._before_fork,
                        after_in_parent=ProcessState._after_fork_in_parent,
                        after_in_child=ProcessState._after_fork_in_child)
