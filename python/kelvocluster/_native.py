"""The ctypes binding of the library's C interface."""

from __future__ import annotations

import ctypes
import threading
from typing import Dict

from ._errors import KelvoClusterError


class NativeLibrary:
    """One loaded copy of the shared library with typed entry points.

    The methods map one to one onto the exports; texts are bytes, results are
    the library's booleans. Nothing here changes directory or takes a lock:
    callers do both (see ``Clusterer``). ``load`` hands out one object per
    library path, so the library is loaded once per process and path.
    """

    _loaded: Dict[str, "NativeLibrary"] = {}
    _loaded_lock = threading.Lock()

    def __init__(self, path: str) -> None:
        try:
            self._dll = ctypes.CDLL(path)
        except OSError as err:
            raise KelvoClusterError(f"cannot load the KelvoCluster library {path}: {err}") from err
        #: The path (or soname) that was loaded.
        self.path: str = path
        try:
            self._bind()
        except AttributeError as err:
            raise KelvoClusterError(f"{path} is not a KelvoCluster library: {err}") from err

    @classmethod
    def load(cls, path: str) -> "NativeLibrary":
        """The library at ``path``, loaded on first use."""
        with cls._loaded_lock:
            native = cls._loaded.get(path)
            if native is None:
                native = cls(path)
                cls._loaded[path] = native
            return native

    def _bind(self) -> None:
        """Declares argument and result types of every export."""
        dll = self._dll
        c_bool, c_char_p, c_int32 = ctypes.c_bool, ctypes.c_char_p, ctypes.c_int32
        signatures = {
            "CLUS_Init": ([], c_bool),
            "CLUS_SetParameter": ([c_int32, c_int32], c_bool),
            "CLUS_AddFile": ([c_char_p, c_char_p], c_bool),
            "CLUS_AddContent": ([c_char_p, c_char_p], c_bool),
            "CLUS_GetLatestResult": ([c_char_p], c_bool),
            "CLUS_CleanData": ([], None),
            "CLUS_Exit": ([], None),
            "CLUS_GetLastErrMsg": ([], c_char_p),
        }
        for name, (argtypes, restype) in signatures.items():
            function = getattr(dll, name)
            function.argtypes = argtypes
            function.restype = restype

    def init(self) -> bool:
        """CLUS_Init: loads the lexicon from the current directory."""
        return bool(self._dll.CLUS_Init())

    def set_parameter(self, max_clusters: int, max_docs: int) -> bool:
        """CLUS_SetParameter: the listing limits; false when one is not positive."""
        return bool(self._dll.CLUS_SetParameter(max_clusters, max_docs))

    def add_file(self, file_name: bytes, signature: bytes) -> bool:
        """CLUS_AddFile: a file, named relative to the current directory."""
        return bool(self._dll.CLUS_AddFile(file_name, signature))

    def add_content(self, text: bytes, signature: bytes) -> bool:
        """CLUS_AddContent: one document; false when it is refused."""
        return bool(self._dll.CLUS_AddContent(text, signature))

    def get_latest_result(self, result_file: bytes) -> bool:
        """CLUS_GetLatestResult: clusters and writes the result file."""
        return bool(self._dll.CLUS_GetLatestResult(result_file))

    def clean_data(self) -> None:
        """CLUS_CleanData: drops every document and cluster."""
        self._dll.CLUS_CleanData()

    def exit(self) -> None:
        """CLUS_Exit: releases the lexicon and all data."""
        self._dll.CLUS_Exit()

    def last_error(self) -> bytes:
        """A copy of the last-error text (empty when none)."""
        return self._dll.CLUS_GetLastErrMsg() or b""
