"""``cluster_corpus``: one clustering run spread over a Dask cluster, with the
result file of a single ``kelvocluster`` run, byte for byte.

The run is the library's own left fold over its automatic builds, taken
apart: the partitions are read, condensed and cut into word ids on the
workers and stay there as packed strings; only their token counts come to
the driver, which cuts the batches where the library's automatic builds
would end them; every batch is built alone on a worker; the driver folds
the batches' clusters in order as each build arrives (the fold is short);
the listed clusters are labelled on the workers; the driver writes the file.
"""

from __future__ import annotations

import bisect
import os
from typing import Any, Callable, Iterable, List, Optional, Tuple

from ._inputs import collect_inputs
from ._native import BatchLibrary, find_lexicon
from . import _tasks

#: The command-line tool's listing limits.
DEFAULT_MAX_CLUSTERS = 1000
DEFAULT_MAX_DOCS = 200
#: The library's automatic build.
DEFAULT_BATCH_TOKENS = 50_000_000
#: The fewest listed clusters labelled per task.
LABEL_STRETCH = 16


def _split(n: int, parts: int) -> List[Tuple[int, int]]:
    """``parts`` nearly equal stretches of range(n), none empty."""
    parts = max(1, min(parts, n))
    return [(n * k // parts, n * (k + 1) // parts) for k in range(parts)]


def cluster_corpus(client: Any, inputs: Iterable[str], output: str, *,
                   recursive: bool = False, max_clusters: int = DEFAULT_MAX_CLUSTERS,
                   max_docs: int = DEFAULT_MAX_DOCS, batch_tokens: int = DEFAULT_BATCH_TOKENS,
                   partitions: Optional[int] = None, lexicon: Optional[str] = None,
                   problems: Optional[List[str]] = None,
                   progress: Optional[Callable[[str, int, int], None]] = None) -> int:
    """Clusters the files of ``inputs`` (the tool's rules: files, folders of
    ``*.txt``, subfolders with ``recursive``) on the Dask ``client`` and
    writes the library's result file to ``output``. Returns the number of
    documents the library took.

    ``partitions`` defaults to four per worker thread. ``batch_tokens`` is
    where a batch ends (the library's 50,000,000; smaller for tests). The
    lexicon folder must be at the same path on every worker, and so must
    the input files. The workers must be processes (the library keeps one
    state per process). ``progress``, when given, is told
    ``(stage, done, of)`` for the stages "cut" (once the token counts are
    in), "folded" (after each batch) and "labelled".
    """
    tell = progress or (lambda stage, done, of: None)
    threads = client.nthreads()
    if not threads or any(n != 1 for n in threads.values()):
        raise ValueError("every worker must have one thread (dask worker --nthreads 1): "
                         "the library keeps one state per process")
    if os.getpid() in client.run(os.getpid).values():
        raise ValueError("the workers must be processes of their own, not the driver's")
    lexicon = find_lexicon(lexicon)
    limits = (int(max_clusters), int(max_docs))
    output = os.path.abspath(output)
    documents = collect_inputs(inputs, recursive, problems)
    # The driver's own state folds and writes; it reads the lexicon only.
    driver = _tasks.state(lexicon, limits, enter=False)
    driver.reset()
    if partitions is None:
        partitions = 4 * max(1, sum(client.nthreads().values()))
    stretches = _split(len(documents), partitions)

    parts = [client.submit(_tasks.cut_partition, lexicon, limits, documents[lo:hi],
                           pure=False, key=f"kelvo-cut-{k}-{id(documents)}")
             for k, (lo, hi) in enumerate(stretches)]
    counts = client.gather([client.submit(_tasks.token_counts, p, pure=False) for p in parts])
    flat = [c for part in counts for c in part]
    taken = sum(1 for c in flat if c >= 0)
    if problems is not None:
        problems.extend(f"skipped {documents[i][1].decode('gb18030', 'replace')}: "
                        "not a text the library takes" for i, c in enumerate(flat) if c < 0)
    ends = driver.batch_ends(flat, batch_tokens)
    tell("cut", len(flat), len(flat))

    builds = []
    begin = 0
    for end in ends:
        spans, used = [], []
        for k, (lo, hi) in enumerate(stretches):
            a, b = max(begin, lo), min(end, hi)
            if a < b:
                spans.append((a - lo, b - lo, lo))
                used.append(parts[k])
        builds.append(client.submit(_tasks.build_batch, lexicon, limits, spans, *used,
                                    pure=False))
        begin = end
    # Folded in order, each as soon as it and those before it are built.
    for k, build in enumerate(builds):
        driver.fold(build.result())
        build.release()
        tell("folded", k + 1, len(builds))

    # Each stretch of listed clusters is labelled where its members' word
    # ids are taken from the partitions; only those ids travel.
    listed = driver.listed_count()
    # Two stretches per worker thread: enough to share the work, few tasks.
    stretch = max(LABEL_STRETCH, -(-listed // (2 * sum(threads.values()))))
    labels = []
    for i in range(0, listed, stretch):
        count = min(stretch, listed - i)
        numbers = driver.listed_numbers(i, count)
        ids = []
        for k, (lo, hi) in enumerate(stretches):
            here = numbers[bisect.bisect_left(numbers, lo):bisect.bisect_left(numbers, hi)]
            if here:
                ids.append(client.submit(_tasks.word_ids, lexicon, limits, parts[k], lo, here,
                                         pure=False))
        listing = client.scatter(driver.list_clusters(i, count))
        labels.append(client.submit(_tasks.label_clusters, lexicon, limits, listing, *ids,
                                    pure=False))
    del parts
    entries = client.gather(labels)
    tell("labelled", listed, listed)
    driver.write(output, entries)
    driver.reset()
    return taken
