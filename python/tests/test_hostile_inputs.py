"""What unlucky callers and hostile inputs meet: odd ids, files that are no
documents, an interrupt in the middle of adding, a process ended by a
signal, and directories that dead processes left."""

from __future__ import annotations

import os
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import Any, List, Optional

import pytest

from conftest import cluster_tuples
from kelvocluster import Clusterer, KelvoClusterError
from kelvocluster._file_read import READ_LIMIT
from kelvocluster._native import NativeLibrary

pytestmark = pytest.mark.usefixtures("clusterer_env")


@pytest.mark.parametrize("odd", [
    "ctl\x01", "\x1f", "cr\r", "tab\t", "\ufffe", "\uffff", "\ue78d", b"caf\xe9", b"\xff\x80",
    "&<]]>", "名",
])
def test_odd_ids_come_back_as_given(sample_files: List[Path], odd: Any) -> None:
    ids = [odd + (b"%d" % i if isinstance(odd, bytes) else str(i))
           for i in range(len(sample_files))]
    with Clusterer() as c:
        c.add_many((p.read_bytes() for p in sample_files), ids)
        result = c.result()
    given = [i if isinstance(i, str) else i.decode("gb18030", "surrogateescape") for i in ids]
    assert result.documents == given
    assert len(result) > 0
    for cluster in result:
        assert cluster.documents == [given[i] for i in cluster.indices[:len(cluster.documents)]]


def make_fifo(where: Path) -> Path:
    os.mkfifo(where / "fifo")
    return where / "fifo"


def make_folder(where: Path) -> Path:
    (where / "folder").mkdir()
    return where / "folder"


def make_sparse(size: int):
    def make(where: Path) -> Path:
        path = where / f"sparse-{size}"
        with open(path, "wb") as handle:
            handle.truncate(size)
        return path
    return make


@pytest.mark.parametrize("make, message", [
    (make_fifo, r"fifo: not a regular file"),
    (lambda where: Path("/dev/zero"), r"^/dev/zero: not a regular file$"),
    (make_folder, r"folder: a folder$"),
    (make_sparse(2**31), r"sparse-2147483648: too large \(2147483648 bytes; the library takes "
                         r"texts of up to 720000 bytes\)$"),
    (make_sparse(READ_LIMIT + 1), r"too large \(%d bytes" % (READ_LIMIT + 1)),
])
def test_add_file_refuses_what_is_not_a_document_before_reading(tmp_path: Path, make,
                                                                message: str) -> None:
    path = make(tmp_path)
    with Clusterer() as c:
        with pytest.raises(KelvoClusterError, match=message):
            c.add_file(path)
        c.add(b"\xd7\xe3\xc7\xf2", "next")  # nothing was added; the Clusterer goes on
        assert c.result().documents == ["next"]


def test_an_interrupt_during_add_many_leaves_library_and_module_in_step(
        sample_files: List[Path]) -> None:
    texts = [p.read_bytes() for p in sample_files]
    with Clusterer() as reference:
        reference.add_many(texts)
        expected = cluster_tuples(reference.result())
    calls = []
    add_content = NativeLibrary.add_content.__code__

    def interrupt_after_the_last_add(frame: Any, event: str, arg: Any) -> None:
        # SIGINT as it comes from a terminal, just after the library took
        # the last document and before the binding has noted it.
        if event == "return" and frame.f_code is add_content:
            calls.append(arg)
            if len(calls) == len(texts):
                os.kill(os.getpid(), signal.SIGINT)
    with Clusterer() as c:
        sys.setprofile(interrupt_after_the_last_add)
        try:
            with pytest.raises(KeyboardInterrupt):
                c.add_many(texts)
        finally:
            sys.setprofile(None)
        assert len(calls) == len(texts)
        result = c.result()
    assert result.documents == [str(i) for i in range(len(texts))]
    assert cluster_tuples(result) == expected


@pytest.mark.parametrize("value", [2**31, 2**32 + 3, -2**32])
def test_overview_arguments_beyond_a_c_int_are_refused(sample_files: List[Path],
                                                       value: int) -> None:
    with Clusterer() as c:
        c.add_many(p.read_bytes() for p in sample_files)
        result = c.result()
    with pytest.raises(ValueError, match="from 1 to 2147483647"):
        result.overview(value)
    with pytest.raises(ValueError, match="from 1 to 2147483647"):
        result.overview(min_topic_size=value)


TERM_SCRIPT = """
import sys, time
from kelvocluster import Clusterer
c = Clusterer()
c.add(b"\\xd7\\xe3\\xc7\\xf2", "1")
print(c.workdir, flush=True)
sys.stdin.read()
"""


@pytest.mark.parametrize("handler", [None, "raise SystemExit(3)"])
def test_sigterm_removes_the_private_directory(handler: Optional[str]) -> None:
    script = TERM_SCRIPT
    if handler:  # the caller's handler runs after the directory went
        script = ("import signal\n"
                  f"def own(*_):\n    {handler}\n"
                  "signal.signal(signal.SIGTERM, own)\n") + script
    env = dict(os.environ, PYTHONPATH=str(Path(__file__).resolve().parents[1]),
               TMPDIR=tempfile.gettempdir())
    child = subprocess.Popen([sys.executable, "-c", script], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, env=env)
    workdir = Path(child.stdout.readline().decode().strip())
    assert workdir.is_dir() and workdir.name.startswith(f"kelvocluster-{child.pid}-")
    child.send_signal(signal.SIGTERM)
    status = child.wait()
    child.stdin.close()
    child.stdout.close()
    assert status == (3 if handler else -signal.SIGTERM)
    assert not workdir.exists()


FIT_TERM_SCRIPT = """
import os, signal, sys
from pathlib import Path
from kelvocluster import TopicModel
def stop(stage, done, total):
    if stage == "clustering":  # the host's run holds its private directory
        os.kill(os.getpid(), signal.SIGTERM)
TopicModel(progress=stop).fit([p.read_bytes() for p in sorted(Path(sys.argv[1]).glob("*.txt"))])
"""


def test_sigterm_during_a_fit_removes_the_hosts_directory(sample_files: List[Path]) -> None:
    folder = Path(tempfile.gettempdir())
    env = dict(os.environ, PYTHONPATH=str(Path(__file__).resolve().parents[1]),
               TMPDIR=str(folder))
    child = subprocess.run([sys.executable, "-c", FIT_TERM_SCRIPT, str(sample_files[0].parent)],
                           env=env, stderr=subprocess.PIPE, check=False)
    assert child.returncode == -signal.SIGTERM, child.stderr.decode(errors="replace")
    assert os.listdir(folder) == []


def test_directories_that_dead_processes_left_are_removed_at_start() -> None:
    folder = Path(tempfile.gettempdir())
    gone = subprocess.Popen(["true"])
    gone.wait()
    dead, alive = gone.pid, os.getppid()
    old = time.time() - 3600
    made = {}
    for key, name, age in [("dead, old", f"kelvocluster-{dead}-AbC123", old),
                           ("dead, recent", f"kelvocluster-{dead}-XyZ789", None),
                           ("alive, old", f"kelvocluster-{alive}-QqQqQq", old),
                           ("kept", f"kelvocluster-kept-{dead}-KkKkKk", old),
                           ("not ours", f"other-{dead}-AbC123", old)]:
        path = folder / name
        path.mkdir()
        (path / "block.idx0").write_bytes(b"x")
        if age is not None:
            os.utime(path, (age, age))
        made[key] = path
    try:
        with Clusterer():
            pass
        left = {key for key, path in made.items() if path.exists()}
        assert left == {"dead, recent", "alive, old", "kept", "not ours"}
    finally:
        for path in made.values():
            if path.exists():
                (path / "block.idx0").unlink()
                path.rmdir()
