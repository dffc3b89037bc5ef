"""Signals around the library's calls: an interrupt that waits for a batch
of calls to end, and private directories removed when SIGTERM ends the
process."""

from __future__ import annotations

import contextlib
import os
import shutil
import signal
import tempfile
import threading
from types import FrameType
from typing import Any, Dict, Iterator, List, Optional


@contextlib.contextmanager
def deferred_interrupt() -> Iterator[None]:
    """Holds back SIGINT (KeyboardInterrupt) while the block runs and
    delivers it to the handler it was meant for when the block ends.

    Python runs a signal's handler between two steps of the main thread, so
    without this a KeyboardInterrupt can land after the library took a
    document and before the binding noted it: the two would count the
    documents differently from then on. Only the main thread gets signals'
    handlers and may change them; elsewhere, and when SIGINT has no Python
    handler (ignored, or the default that ends the process), the block runs
    as it is."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    try:
        previous = signal.getsignal(signal.SIGINT)
    except (ValueError, AttributeError):
        previous = None
    if not callable(previous):
        yield
        return
    caught: List[Optional[FrameType]] = []

    def hold(signum: int, frame: Optional[FrameType]) -> None:
        caught.append(frame)
    signal.signal(signal.SIGINT, hold)
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)
    if caught:
        previous(signal.SIGINT, caught[0])


class TerminationCleanup:
    """Removes this process's private directories when SIGTERM ends it: the
    open Clusterers' and the host layer's ("kelvocluster-PID-XXXXXX" in the
    temporary folder, PID this process).

    The handler is put in place once, by the first Clusterer opened or
    TopicModel fitted in the main thread, and only over the default action or a Python handler: a
    handler found there runs after the directories are gone; over the
    default action the signal is sent again with the default restored, so
    the process still ends by SIGTERM. Python runs the handler when the
    main thread is between two steps, so a SIGTERM during a long library
    call takes effect when the call returns. Directories left by a process
    killed outright are removed by a later one (``PrivateWorkdir``)."""

    paths: Dict[str, int] = {}  # each directory and the process that made it
    installed = False
    previous: Any = None
    lock = threading.Lock()

    @classmethod
    def arm(cls) -> None:
        """Puts the handler in place (once, from the main thread only)."""
        cls._install()

    @classmethod
    def add(cls, path: str) -> None:
        with cls.lock:
            cls.paths[path] = os.getpid()
        cls._install()

    @classmethod
    def discard(cls, path: str) -> None:
        with cls.lock:
            cls.paths.pop(path, None)

    @classmethod
    def _install(cls) -> None:
        if cls.installed or threading.current_thread() is not threading.main_thread():
            return
        try:
            previous = signal.getsignal(signal.SIGTERM)
        except (ValueError, AttributeError):
            return
        if previous is not signal.SIG_DFL and not callable(previous):
            return  # ignored, or set outside Python: left alone
        cls.previous = previous
        signal.signal(signal.SIGTERM, cls._on_term)
        cls.installed = True

    @classmethod
    def _on_term(cls, signum: int, frame: Optional[FrameType]) -> None:
        with cls.lock:
            paths, cls.paths = cls.paths, {}
        for path, owner in paths.items():
            if owner == os.getpid():  # a forked child leaves its parent's alone
                shutil.rmtree(path, ignore_errors=True)
        # The host layer's directories are named for this process too.
        folder = tempfile.gettempdir()
        prefix = f"kelvocluster-{os.getpid()}-"
        with contextlib.suppress(OSError):
            for name in os.listdir(folder):
                if name.startswith(prefix):
                    shutil.rmtree(os.path.join(folder, name), ignore_errors=True)
        previous = cls.previous
        if callable(previous):
            previous(signum, frame)
            return
        signal.signal(signal.SIGTERM, signal.SIG_DFL)
        os.kill(os.getpid(), signal.SIGTERM)
