"""ctypes binding of libKelvoBatch, the batch steps of the C++ library, and
the one state it keeps per process."""

from __future__ import annotations

import ctypes
import os
import tempfile
from pathlib import Path
from typing import Iterable, List, Optional, Sequence, Tuple

LEXICON_FILES = ("Dict.pdat", "Dict.wordlist", "stop.ung")
_SOURCE_ROOT = Path(__file__).resolve().parents[3]


class BatchError(RuntimeError):
    """A batch step failed; the message is the library's reason."""


def find_batch_library() -> str:
    """``$KELVO_BATCH_LIBRARY``, else ``$KELVO_BUILD_DIR/batch``, else the
    source tree's ``build/batch``, else the system's libKelvoBatch."""
    named = os.environ.get("KELVO_BATCH_LIBRARY")
    if named:
        return named
    builds = [os.environ.get("KELVO_BUILD_DIR"), str(_SOURCE_ROOT / "build")]
    for build in filter(None, builds):
        candidate = Path(build) / "batch" / "libKelvoBatch.so"
        if candidate.is_file():
            return str(candidate)
    return "libKelvoBatch.so.1"


def find_lexicon(requested: Optional[str] = None) -> str:
    """The lexicon folder: ``requested``, ``$KELVO_LEXICON``, the build's
    lexicon, or the installed one."""
    choices = [requested, os.environ.get("KELVO_LEXICON")]
    build = os.environ.get("KELVO_BUILD_DIR")
    if build:
        choices.append(str(Path(build) / "lexicon"))
    choices += [str(_SOURCE_ROOT / "build" / "lexicon"), "/usr/local/share/kelvocluster",
                "/usr/share/kelvocluster"]
    for choice in filter(None, choices):
        if (Path(choice) / LEXICON_FILES[0]).is_file():
            return str(Path(choice).resolve())
    raise BatchError("no lexicon folder found (give --lexicon or set KELVO_LEXICON)")


class BatchLibrary:
    """The process's batch state: the lexicon loaded in a private working
    directory (where builds write their index block files), and the limits."""

    def __init__(self, lexicon: str, max_clusters: int, max_docs: int,
                 library: Optional[str] = None, enter: bool = True) -> None:
        lib = ctypes.CDLL(library or find_batch_library())
        self._lib = lib
        u8p = ctypes.POINTER(ctypes.c_ubyte)
        lib.KB_BytesData.restype = u8p
        lib.KB_BytesData.argtypes = [ctypes.c_void_p]
        lib.KB_BytesSize.restype = ctypes.c_size_t
        lib.KB_BytesSize.argtypes = [ctypes.c_void_p]
        lib.KB_BytesFree.argtypes = [ctypes.c_void_p]
        lib.KB_GetLastErrMsg.restype = ctypes.c_char_p
        lib.KB_Init.restype = ctypes.c_bool
        lib.KB_SetParameter.restype = ctypes.c_bool
        lib.KB_PartitionStart.restype = ctypes.c_void_p
        lib.KB_PartitionAdd.restype = ctypes.c_int32
        lib.KB_PartitionAdd.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
        lib.KB_BatchEnds.restype = ctypes.c_int32
        lib.KB_BuildBatch.restype = ctypes.c_void_p
        lib.KB_FoldBatch.restype = ctypes.c_bool
        lib.KB_FoldBatch.argtypes = [ctypes.c_char_p, ctypes.c_size_t]
        lib.KB_ListedCount.restype = ctypes.c_int32
        lib.KB_ListClusters.restype = ctypes.c_void_p
        lib.KB_LabelClusters.restype = ctypes.c_void_p
        lib.KB_ListedNumbers.restype = ctypes.c_int32
        lib.KB_PartitionWordIds.restype = ctypes.c_void_p
        lib.KB_PartitionWordIds.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int32,
                                            ctypes.c_void_p, ctypes.c_int32]
        lib.KB_WriteLabelledResult.restype = ctypes.c_bool
        lib.KB_LexiconFingerprint.restype = ctypes.c_uint64
        self.lexicon = lexicon
        self.limits = (max_clusters, max_docs)
        # The lexicon is read from the current directory; a worker stays in a
        # private one, the driver goes back to where it was.
        self.workdir = tempfile.mkdtemp(prefix="kelvobatch-%d-" % os.getpid())
        for name in LEXICON_FILES:
            os.symlink(os.path.join(lexicon, name), os.path.join(self.workdir, name))
        previous = os.getcwd()
        os.chdir(self.workdir)
        try:
            if not lib.KB_Init():
                raise BatchError(self._error())
            if not lib.KB_SetParameter(max_clusters, max_docs):
                raise BatchError(self._error())
        finally:
            if not enter:
                os.chdir(previous)

    def _error(self) -> str:
        return (self._lib.KB_GetLastErrMsg() or b"").decode("utf-8", "replace")

    def _take(self, handle: Optional[int]) -> bytes:
        if not handle:
            raise BatchError(self._error())
        try:
            size = self._lib.KB_BytesSize(handle)
            return ctypes.string_at(self._lib.KB_BytesData(handle), size)
        finally:
            self._lib.KB_BytesFree(handle)

    @property
    def fingerprint(self) -> int:
        return int(self._lib.KB_LexiconFingerprint())

    def cut(self, documents: Iterable[Tuple[Optional[bytes], bytes]]) -> Tuple[bytes, List[int]]:
        """A partition of (text, signature) documents (text None: refused),
        and each one's token count (-1: refused)."""
        part = self._lib.KB_PartitionStart()
        if not part:
            raise BatchError(self._error())
        counts = [self._lib.KB_PartitionAdd(part, text, signature) if text is not None
                  else self._lib.KB_PartitionAdd(part, None, signature)
                  for text, signature in documents]
        return self._take(part), counts

    def batch_ends(self, counts: Sequence[int], batch_tokens: int) -> List[int]:
        n = len(counts)
        if n == 0:
            return []
        array = (ctypes.c_int32 * n)(*counts)
        ends = (ctypes.c_int32 * n)()
        found = self._lib.KB_BatchEnds(array, n, batch_tokens, ends)
        return list(ends[:found])

    def build(self, spans: Sequence[Tuple[bytes, int, int, int]]) -> bytes:
        """One batch built alone from (partition, first, end, input number of
        the partition's document 0) stretches."""
        k = len(spans)
        data = (ctypes.c_char_p * k)(*[s[0] for s in spans])
        sizes = (ctypes.c_size_t * k)(*[len(s[0]) for s in spans])
        first = (ctypes.c_int32 * k)(*[s[1] for s in spans])
        end = (ctypes.c_int32 * k)(*[s[2] for s in spans])
        number = (ctypes.c_int32 * k)(*[s[3] for s in spans])
        return self._take(self._lib.KB_BuildBatch(data, sizes, first, end, number, k))

    def fold(self, batch: bytes) -> None:
        if not self._lib.KB_FoldBatch(batch, len(batch)):
            raise BatchError(self._error())

    def reset(self) -> None:
        """Empties the kept list."""
        self._lib.KB_ResetFold()

    def listed_count(self) -> int:
        return int(self._lib.KB_ListedCount())

    def list_clusters(self, first: int, count: int) -> bytes:
        return self._take(self._lib.KB_ListClusters(first, count))

    def listed_numbers(self, first: int, count: int) -> List[int]:
        """The input numbers of the members of listed clusters
        [first, first + count), ascending."""
        n = self._lib.KB_ListedNumbers(first, count, None, 0)
        if n < 0:
            raise BatchError(self._error())
        numbers = (ctypes.c_int32 * max(n, 1))()
        self._lib.KB_ListedNumbers(first, count, numbers, n)
        return list(numbers[:n])

    def word_ids(self, partition: bytes, first_number: int, numbers: Sequence[int]) -> bytes:
        """The word ids kept for labelling of the partition's documents
        numbered ``numbers``."""
        array = (ctypes.c_int32 * max(len(numbers), 1))(*numbers)
        return self._take(self._lib.KB_PartitionWordIds(partition, len(partition), first_number,
                                                        array, len(numbers)))

    def label(self, listed: bytes, word_ids: Sequence[bytes]) -> bytes:
        k = len(word_ids)
        data = (ctypes.c_char_p * max(k, 1))(*word_ids)
        sizes = (ctypes.c_size_t * max(k, 1))(*[len(w) for w in word_ids])
        return self._take(self._lib.KB_LabelClusters(listed, len(listed), data, sizes, k))

    def write(self, path: str, entries: Sequence[bytes]) -> None:
        k = len(entries)
        data = (ctypes.c_char_p * k)(*entries)
        sizes = (ctypes.c_size_t * k)(*[len(e) for e in entries])
        if not self._lib.KB_WriteLabelledResult(os.fsencode(path), data, sizes, k):
            raise BatchError(self._error())
