"""The ctypes binding of the host layer's C interface (``KelvoHost.h``,
``libKelvoHost``): one clustering run per handle, from documents to a JSON
result with clusters and topics.

The host owns the private working directory and its lock, the input rules,
the rule for repeated and empty ids, the threads, progress and
cancellation; this file only hands it documents and reads its answers.
``libKelvoHost`` is looked for beside the KelvoCluster library (an install,
or a wheel that carries both), then in ``host/`` of the same build tree;
``$KELVO_HOST_LIBRARY`` names it directly.
"""

from __future__ import annotations

import ctypes
import json
import os
import threading
from pathlib import Path
from typing import Any, Callable, Dict, List, Optional, Sequence, Tuple

from ._errors import KelvoClusterError
from ._overview import find_overview_library

#: File names of the host library, preferred first.
HOST_NAMES = ("libKelvoHost.so.1", "libKelvoHost.so")
_GB = 1  # KH_GB: ids and texts are GB18030 bytes
#: The stages of KH_Run's progress, by number.
STAGES = ("adding", "clustering", "reading", "topics", "done")

_PROGRESS = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int, ctypes.c_size_t,
                             ctypes.c_size_t)


def find_host_library(library_path: str) -> str:
    """The host library that belongs to the KelvoCluster library at
    ``library_path``; KelvoClusterError when there is none."""
    env = os.environ.get("KELVO_HOST_LIBRARY")
    if env:
        if Path(env).is_file():
            return env
        raise KelvoClusterError(f"KELVO_HOST_LIBRARY names no file: {env}", "KH_Open")
    here = Path(library_path).resolve().parent
    for folder in (here, here.parent / "host"):
        for name in HOST_NAMES:
            if (folder / name).is_file():
                return str(folder / name)
    raise KelvoClusterError(f"no host library (libKelvoHost) beside {library_path} "
                            "(set KELVO_HOST_LIBRARY)", "KH_Open")


class HostLibrary:
    """The KH_* functions of one loaded host library. The KelvoCluster and
    overview libraries it needs are loaded first from where they were
    found, so that a carried copy is used and not a system one."""

    _loaded: Dict[str, "HostLibrary"] = {}
    _lock = threading.Lock()

    def __init__(self, path: str, needed: Sequence[str]) -> None:
        try:
            for library in needed:
                ctypes.CDLL(library, mode=ctypes.RTLD_GLOBAL)
            lib = ctypes.CDLL(path)
        except OSError as err:
            raise KelvoClusterError(f"cannot load the host library {path}: {err}",
                                    "KH_Open") from err
        p, c_int, c_char_p = ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p
        for name, argtypes, restype in [
                ("KH_Open", [], p), ("KH_Close", [p], None),
                ("KH_SetOption", [p, c_char_p, c_char_p], c_int),
                ("KH_AddDocument", [p, c_char_p, c_char_p, c_int], c_int),
                ("KH_Run", [p, _PROGRESS, p, ctypes.POINTER(c_int)], c_int),
                ("KH_ResultJson", [p], p), ("KH_TopicsJson", [p, c_int, c_int], p),
                ("KH_SaveModel", [p, c_char_p], c_int), ("KH_LoadModel", [p, c_char_p], c_int),
                ("KH_AssignJson", [p, ctypes.POINTER(c_char_p), ctypes.POINTER(c_char_p),
                                   ctypes.c_size_t, c_int], p),
                ("KH_LeftOutWords", [p], p),
                ("KH_Free", [p], None), ("KH_LastError", [], c_char_p)]:
            function = getattr(lib, name)
            function.argtypes = argtypes
            function.restype = restype
        self.lib = lib

    @classmethod
    def load(cls, library_path: str) -> "HostLibrary":
        path = find_host_library(library_path)
        with cls._lock:
            host = cls._loaded.get(path)
            if host is None:
                host = cls(path, [library_path, find_overview_library(library_path)])
                cls._loaded[path] = host
            return host

    def error(self, function: str) -> KelvoClusterError:
        return KelvoClusterError((self.lib.KH_LastError() or b"").decode("utf-8", "replace"),
                                 function)

    def take_json(self, raw: Optional[int], function: str) -> Dict[str, Any]:
        if not raw:
            raise self.error(function)
        try:
            data: Dict[str, Any] = json.loads(ctypes.string_at(raw).decode("utf-8"))
        finally:
            self.lib.KH_Free(raw)
        return data


class HostRun:
    """One handle: its options, its documents and, after ``run``, its
    result, which it keeps for topics asked again until ``close``."""

    def __init__(self, host: HostLibrary, options: Sequence[Tuple[str, str]]) -> None:
        self._host = host
        self._lib = host.lib
        handle = self._lib.KH_Open()
        if not handle:
            raise KelvoClusterError("out of memory", "KH_Open")
        self._handle: Optional[int] = handle
        try:
            for name, value in options:
                if not self._lib.KH_SetOption(handle, name.encode(), value.encode()):
                    raise host.error("KH_SetOption")
        except BaseException:
            self.close()
            raise

    def add(self, doc_id: Optional[bytes], text: bytes) -> None:
        """One document (GB bytes); KelvoClusterError with the host's reason
        when it is refused."""
        if not self._lib.KH_AddDocument(self._handle, doc_id, text, _GB):
            raise self._host.error("KH_AddDocument")

    def run(self, progress: Optional[Callable[[str, int, int], Optional[bool]]]
            ) -> Dict[str, Any]:
        """Clusters (and groups topics when asked) and returns the result.
        When ``progress`` returns False the run stops: KelvoClusterError
        ("cancelled"). An exception that ``progress`` raises stops the run too,
        and is raised again here."""
        cancel = ctypes.c_int(0)
        raised: List[BaseException] = []

        def tell(user: Optional[int], stage: int, done: int, total: int) -> None:
            if progress is None or raised:
                return
            try:
                if progress(STAGES[stage] if 0 <= stage < len(STAGES) else str(stage),
                            done, total) is False:
                    cancel.value = 1
            except BaseException as err:  # noqa: BLE001 - raised again after the run
                raised.append(err)
                cancel.value = 1
        callback = _PROGRESS(tell)
        ok = self._lib.KH_Run(self._handle, callback, None, ctypes.byref(cancel))
        if raised:
            raise raised[0]
        if not ok:
            raise self._host.error("KH_Run")
        return self._host.take_json(self._lib.KH_ResultJson(self._handle), "KH_ResultJson")

    def topics(self, topics: int, min_topic_size: int) -> Dict[str, Any]:
        """The run's topics grouped again, without clustering again."""
        return self._host.take_json(self._lib.KH_TopicsJson(self._handle, topics,
                                                            min_topic_size), "KH_TopicsJson")

    def save_model(self, path: str) -> None:
        """Writes the topic model of the run (a versioned file)."""
        if not self._lib.KH_SaveModel(self._handle, os.fsencode(path)):
            raise self._host.error("KH_SaveModel")

    def load_model(self, path: str) -> None:
        """Reads a topic model for ``assign``."""
        if not self._lib.KH_LoadModel(self._handle, os.fsencode(path)):
            raise self._host.error("KH_LoadModel")

    def assign(self, texts: Sequence[bytes]) -> Dict[str, Any]:
        """Places texts (GB bytes) among the loaded model's topics, without
        clustering."""
        array = (ctypes.c_char_p * max(1, len(texts)))(*texts)
        return self._host.take_json(
            self._lib.KH_AssignJson(self._handle, None, array, len(texts), _GB), "KH_AssignJson")

    def left_out_words(self) -> List[str]:
        """The own words and stop words the lexicon could not hold, each
        as "WORD (FILE:LINE): reason"."""
        raw = self._lib.KH_LeftOutWords(self._handle)
        if not raw:
            raise self._host.error("KH_LeftOutWords")
        try:
            text = ctypes.string_at(raw).decode("utf-8", "replace")
        finally:
            self._lib.KH_Free(raw)
        return [line for line in text.split("\n") if line]

    def close(self) -> None:
        handle, self._handle = self._handle, None
        if handle:
            self._lib.KH_Close(handle)
