"""kelvocluster.distributed on a real local Dask cluster (worker processes of
one thread on 127.0.0.1) gives the library's result file byte for byte: the
tool's for the library's own batch size, the library's with the same small
automatic build otherwise, whatever the workers, the partitions, and a
worker killed mid-run."""

from __future__ import annotations

import os
import signal
import struct
import subprocess
from pathlib import Path
from typing import Dict, List

import pytest

distributed = pytest.importorskip("distributed")

from kelvocluster.distributed import cluster_corpus, collect_inputs, find_lexicon  # noqa: E402
from kelvocluster.distributed._inputs import prepare_file  # noqa: E402

ROOT = Path(__file__).resolve().parents[3]
BUILD = Path(os.environ.get("KELVO_BUILD_DIR", ROOT / "build")).resolve()
SHARED = ROOT.parent / "shared" / "corpora"
# (folder the run starts in, its argument): the signatures are the paths as given.
CORPORA = {"sample": (ROOT / "examples", "sample"),
           "sogou_tiny": (SHARED / "sogou_tiny", "docs")}


def corpus(name: str):
    where, argument = CORPORA[name]
    if not (where / argument).is_dir():
        pytest.skip(f"{where / argument} is not here")
    return where, argument


@pytest.fixture(scope="module")
def clusters():
    """A client of a one-worker and of a three-worker local cluster."""
    made: Dict[int, object] = {}
    clients = {}
    for n in (1, 3):
        made[n] = distributed.LocalCluster(n_workers=n, threads_per_worker=1, processes=True,
                                           host="127.0.0.1", dashboard_address=":0")
        clients[n] = distributed.Client(made[n])
    yield clients
    for n in clients:
        clients[n].close()
        made[n].close()


def tool_bytes(name: str, tmp_path: Path) -> bytes:
    where, argument = corpus(name)
    out = tmp_path / "tool.xml"
    subprocess.run([str(BUILD / "bin" / "kelvocluster"), "-q", "--output-encoding", "gb2312",
                    "-o", str(out), argument], cwd=where, check=True)
    return out.read_bytes()


def library_bytes(name: str, batch_tokens: int, tmp_path: Path) -> bytes:
    """The library itself, automatic build every ``batch_tokens``, the same
    documents in the same order."""
    where, argument = corpus(name)
    here = os.getcwd()
    os.chdir(where)
    try:
        documents = collect_inputs([argument])
    finally:
        os.chdir(here)
    records = bytearray()
    for path, signature in documents:
        text = prepare_file(path)
        if text is not None:
            records += struct.pack("<I", len(signature)) + signature
            records += struct.pack("<I", len(text)) + text
    listing = tmp_path / "documents.bin"
    listing.write_bytes(bytes(records))
    out = tmp_path / "library.xml"
    subprocess.run([str(BUILD / "bin" / "batch_reference"), find_lexicon(), str(listing),
                    str(batch_tokens), "1000", "200", str(out)], check=True)
    return out.read_bytes()


def run(client, name: str, tmp_path: Path, **options) -> bytes:
    where, argument = corpus(name)
    out = tmp_path / "distributed.xml"
    here = os.getcwd()
    os.chdir(where)
    try:
        assert cluster_corpus(client, [argument], str(out), **options) > 0
    finally:
        os.chdir(here)
    return out.read_bytes()


@pytest.mark.parametrize("name", ["sample", "sogou_tiny"])
def test_the_tools_bytes_for_any_workers_and_partitions(clusters, name, tmp_path):
    expected = tool_bytes(name, tmp_path)
    for workers, partitions in [(1, 1), (1, 4), (3, 3), (3, 7), (3, 16)]:
        got = run(clusters[workers], name, tmp_path, partitions=partitions)
        assert got == expected, f"{workers} workers, {partitions} partitions"


@pytest.mark.parametrize("name,batch_tokens", [("sample", 400), ("sogou_tiny", 5000)])
def test_the_librarys_bytes_with_small_batches(clusters, name, batch_tokens, tmp_path):
    expected = library_bytes(name, batch_tokens, tmp_path)
    assert expected != tool_bytes(name, tmp_path)  # the batches do matter
    for workers, partitions in [(1, 5), (3, 1), (3, 9)]:
        got = run(clusters[workers], name, tmp_path, partitions=partitions,
                  batch_tokens=batch_tokens)
        assert got == expected, f"{workers} workers, {partitions} partitions"


def test_a_worker_killed_mid_run(tmp_path):
    """Killed once the partitions are cut (they are lost with it) and again
    after the first fold: the lost tasks are computed again elsewhere."""
    expected = library_bytes("sample", 400, tmp_path)
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=":0") as cluster, \
            distributed.Client(cluster) as client:
        killed: List[str] = []

        def kill_one(stage: str, done: int, of: int) -> None:
            if (stage, done) in (("cut", of), ("folded", 1)):
                pids = client.run(os.getpid)
                victim = sorted(pids)[len(killed) % len(pids)]
                os.kill(pids[victim], signal.SIGKILL)
                killed.append(victim)

        got = run(client, "sample", tmp_path, partitions=6, batch_tokens=400, progress=kill_one)
        assert len(killed) == 2
    assert got == expected


def test_workers_of_several_threads_are_refused(tmp_path):
    """The library keeps one state per process: a worker running two tasks
    at once would share it."""
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=True,
                                  host="127.0.0.1", dashboard_address=":0") as cluster, \
            distributed.Client(cluster) as client:
        with pytest.raises(ValueError, match="one thread"):
            run(client, "sample", tmp_path)
