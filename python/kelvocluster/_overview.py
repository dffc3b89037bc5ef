"""``Result.overview()``: topics of a result, through the C interface of
the overview library (``libKelvoOverview``, KO_* functions).

The overview library is looked for beside the KelvoCluster library the
Clusterer loaded (an install puts both in one folder), then in
``overview/`` of the same build tree; ``$KELVO_OVERVIEW_LIBRARY`` names it
directly.
"""

from __future__ import annotations

import ctypes
import json
import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any, Dict, List, Optional, Sequence

from ._cluster import Cluster
from ._defaults import MAX_LIMIT
from ._errors import KelvoClusterError

#: File names of the overview library, preferred first.
OVERVIEW_NAMES = ("libKelvoOverview.so.1", "libKelvoOverview.so", "libKelvoOverview.dylib",
                  "KelvoOverview.dll")


@dataclass
class Topic:
    """One topic of an overview.

    ``label`` holds phrases of the library, the most representative first.
    ``score`` (0..1) is how closely the topic's documents fit together.
    ``documents`` are the ids of all its documents, best first, with their
    ``scores`` (0..1) and ``indices`` (positions in add order) in the same
    order. ``clusters`` are the ids of its phrase clusters, the second level.
    """

    id: int
    label: List[str] = field(default_factory=list)
    score: float = 0.0
    documents: List[str] = field(default_factory=list)
    scores: List[float] = field(default_factory=list)
    indices: List[int] = field(default_factory=list)
    clusters: List[int] = field(default_factory=list)
    #: The start of each document's text, in the order of ``documents``
    #: (from a ``TopicModel``; empty for ``Result.overview()``).
    previews: List[str] = field(default_factory=list)

    @property
    def size(self) -> int:
        """The number of documents of the topic."""
        return len(self.documents)

    @property
    def name(self) -> str:
        """The topic's first phrase."""
        return self.label[0] if self.label else ""


@dataclass
class Overview:
    """The topics of a result, largest first, and ``other``: the ids of
    the documents placed in no topic, in add order. Every document of the
    result is in exactly one topic or in ``other``."""

    topics: List[Topic] = field(default_factory=list)
    other: List[str] = field(default_factory=list)

    def __len__(self) -> int:
        return len(self.topics)

    def __repr__(self) -> str:
        return f"<Overview {len(self.topics)} topics, {len(self.other)} in other>"


def find_overview_library(library_path: str) -> str:
    """The overview library that belongs to the KelvoCluster library at
    ``library_path``; KelvoClusterError when there is none."""
    env = os.environ.get("KELVO_OVERVIEW_LIBRARY")
    if env:
        if Path(env).is_file():
            return env
        raise KelvoClusterError(f"KELVO_OVERVIEW_LIBRARY names no file: {env}", "overview")
    here = Path(library_path).resolve().parent
    for folder in (here, here.parent / "overview"):
        for name in OVERVIEW_NAMES:
            if (folder / name).is_file():
                return str(folder / name)
    raise KelvoClusterError(f"no overview library beside {library_path} "
                            "(set KELVO_OVERVIEW_LIBRARY)", "overview")


class _OverviewLibrary:
    """The KO_* functions of one loaded overview library."""

    def __init__(self, path: str) -> None:
        self.path = path
        lib = ctypes.CDLL(path)
        lib.KO_Open.argtypes = [ctypes.c_char_p]
        lib.KO_Open.restype = ctypes.c_void_p
        lib.KO_Close.argtypes = [ctypes.c_void_p]
        lib.KO_Close.restype = None
        lib.KO_AddDocument.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
        lib.KO_AddDocument.restype = ctypes.c_int
        lib.KO_AddCluster.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_char_p,
                                      ctypes.POINTER(ctypes.c_size_t), ctypes.c_size_t]
        lib.KO_AddCluster.restype = ctypes.c_int
        lib.KO_BuildJson.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        lib.KO_BuildJson.restype = ctypes.c_void_p  # freed with KO_Free, so not c_char_p
        lib.KO_Free.argtypes = [ctypes.c_void_p]
        lib.KO_Free.restype = None
        lib.KO_LastError.argtypes = []
        lib.KO_LastError.restype = ctypes.c_char_p
        self.lib = lib

    def error(self, function: str) -> KelvoClusterError:
        message = self.lib.KO_LastError() or b""
        return KelvoClusterError(message.decode("utf-8", "replace"), function)


_loaded: Dict[str, _OverviewLibrary] = {}


def build_overview(library_path: str, lexicon_dir: Path, texts: Sequence[bytes],
                   ids: Sequence[str], clusters: Sequence[Cluster], topics: Optional[int],
                   min_topic_size: Optional[int]) -> Overview:
    """The overview of documents (library bytes ``texts`` with ``ids``) and
    their listed phrase clusters, in weight order with all members."""
    for value, name in ((topics, "topics"), (min_topic_size, "min_topic_size")):
        if value is not None and (not isinstance(value, int) or isinstance(value, bool)
                                  or not 1 <= value <= MAX_LIMIT):
            raise ValueError(f"{name} must be an int from 1 to {MAX_LIMIT} or None, "
                             f"not {value!r}")
    path = find_overview_library(library_path)
    library = _loaded.get(path)
    if library is None:
        library = _loaded.setdefault(path, _OverviewLibrary(path))
    lib = library.lib
    handle = lib.KO_Open(os.fsencode(str(lexicon_dir)))
    if not handle:
        raise library.error("KO_Open")
    try:
        for position, text in enumerate(texts):
            if not lib.KO_AddDocument(handle, str(position).encode(), text):
                raise library.error("KO_AddDocument")
        for cluster in clusters:
            label = " ".join(cluster.label).encode("gb18030", "replace")
            members = (ctypes.c_size_t * len(cluster.indices))(*cluster.indices)
            if not lib.KO_AddCluster(handle, cluster.id, label, members, len(cluster.indices)):
                raise library.error("KO_AddCluster")
        raw = lib.KO_BuildJson(handle, topics or 0, min_topic_size or 0)
        if not raw:
            raise library.error("KO_BuildJson")
        try:
            data: Dict[str, Any] = json.loads(ctypes.string_at(raw).decode("utf-8"))
        finally:
            lib.KO_Free(raw)
    finally:
        lib.KO_Close(handle)
    result = Overview()
    for entry in data["topics"]:
        indices = [int(d["document"]) for d in entry["documents"]]
        result.topics.append(Topic(
            id=int(entry["id"]), label=list(entry["label"]), score=float(entry["score"]),
            documents=[ids[i] for i in indices],
            scores=[float(d["score"]) for d in entry["documents"]],
            indices=indices, clusters=[int(c) for c in entry["clusters"]]))
    result.other = [ids[int(i)] for i in data["other"]["documents"]]
    return result
