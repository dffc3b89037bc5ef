"""The functions Dask runs on the workers. Each worker process keeps one
batch state (the library keeps one per process), made on first use."""

from __future__ import annotations

from typing import List, Optional, Sequence, Tuple

from ._inputs import Input, prepare_file
from ._native import BatchLibrary

_state: Optional[BatchLibrary] = None

#: A partition as it stays on a worker: its packed documents and their
#: token counts.
Partition = Tuple[bytes, List[int]]


def state(lexicon: str, limits: Tuple[int, int], enter: bool = True) -> BatchLibrary:
    """The process's batch state for this lexicon and these limits."""
    global _state
    if _state is None or _state.lexicon != lexicon or _state.limits != tuple(limits):
        _state = BatchLibrary(lexicon, limits[0], limits[1], enter=enter)
    return _state


def cut_partition(lexicon: str, limits: Tuple[int, int], inputs: Sequence[Input]) -> Partition:
    """Reads, condenses and cuts one partition's documents."""
    # Read one file at a time: a partition's texts are never held at once.
    documents = ((prepare_file(path), signature) for path, signature in inputs)
    return state(lexicon, limits).cut(documents)


def token_counts(partition: Partition) -> List[int]:
    return partition[1]


def build_batch(lexicon: str, limits: Tuple[int, int],
                spans: Sequence[Tuple[int, int, int]], *partitions: Partition) -> bytes:
    """Builds one batch alone: stretch k of ``spans`` (first, end, input
    number of document 0) of partition k."""
    return state(lexicon, limits).build(
        [(part[0], first, end, number) for part, (first, end, number) in zip(partitions, spans)])


def word_ids(lexicon: str, limits: Tuple[int, int], partition: Partition, first_number: int,
             numbers: Sequence[int]) -> bytes:
    """The word ids of the partition's documents that listed clusters name."""
    return state(lexicon, limits).word_ids(partition[0], first_number, numbers)


def label_clusters(lexicon: str, limits: Tuple[int, int], listed: bytes,
                   *ids: bytes) -> bytes:
    return state(lexicon, limits).label(listed, ids)
