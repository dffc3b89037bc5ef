"""The Clusterer against the real library and lexicon."""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import threading
from pathlib import Path
from typing import List

import pytest

from conftest import cluster_tuples
from kelvocluster import Cluster, Clusterer, KelvoClusterError, find_lexicon, find_library
from kelvocluster._native import NativeLibrary

pytestmark = pytest.mark.usefixtures("clusterer_env")

# 足球比赛 (a football match), as GB2312 bytes.
FOOTBALL = b"\xd7\xe3\xc7\xf2\xb1\xc8\xc8\xfc"


def cluster_files(files: List[Path], how: str) -> List[Cluster]:
    """Clusters the files, handing each over as bytes, as str or by path."""
    with Clusterer(max_clusters=1000, max_docs=200) as c:
        for path in files:
            if how == "bytes":
                c.add(path.read_bytes(), str(path))
            elif how == "str":
                c.add(path.read_bytes().decode("gb18030"), str(path))
            else:
                c.add_file(path)
        return c.result()


def test_str_bytes_and_file_input_give_the_same_clusters(sample_files: List[Path]) -> None:
    by_bytes = cluster_files(sample_files, "bytes")
    assert by_bytes, "the sample corpus gave no cluster"
    signatures = {str(p) for p in sample_files}
    for cluster in by_bytes:
        assert cluster.words and cluster.documents
        assert set(cluster.documents) <= signatures
    assert cluster_tuples(cluster_files(sample_files, "str")) == cluster_tuples(by_bytes)
    assert cluster_tuples(cluster_files(sample_files, "file")) == cluster_tuples(by_bytes)


def test_utf8_files_cluster_like_their_gb2312_originals(sample_files: List[Path],
                                                        tmp_path: Path) -> None:
    with Clusterer(max_clusters=1000, max_docs=200) as original:
        for path in sample_files:
            original.add_file(path, path.name)
        expected = cluster_tuples(original.result())
    utf8_dir = tmp_path / "utf8"
    utf8_dir.mkdir()
    with Clusterer(max_clusters=1000, max_docs=200) as converted:
        for i, path in enumerate(sample_files):
            copy = utf8_dir / path.name
            mark = "\ufeff" if i % 2 else ""  # a leading byte-order mark is dropped
            copy.write_text(mark + path.read_bytes().decode("gb18030"), encoding="utf-8")
            converted.add_file(copy, path.name)
        assert cluster_tuples(converted.result()) == expected


def test_limits_bound_the_result(sample_files: List[Path]) -> None:
    with Clusterer(max_clusters=2, max_docs=1) as c:
        for path in sample_files:
            c.add_file(path)
        clusters = c.result()
    assert 1 <= len(clusters) <= 2
    assert all(len(cluster.documents) == 1 for cluster in clusters)


def test_results_repeat_and_clear_empties(sample_files: List[Path]) -> None:
    with Clusterer() as c:
        for path in sample_files:
            c.add_file(path)
        first = c.result_xml()
        assert c.result_xml() == first  # nothing added: the kept clusters again
        c.clear()
        assert list(c.result()) == [] and c.result().documents == []
        assert c.add_file(sample_files[0]) == 0  # positions start again
        assert len(c.result()) > 0


def test_huge_document_is_refused_with_the_library_message() -> None:
    with Clusterer() as c:
        with pytest.raises(KelvoClusterError) as caught:
            c.add(b"a" * 720001, "big-one")
        assert str(caught.value) == "the content of big-one is too huge!"
        assert caught.value.function == "CLUS_AddContent"
        # A str signature reaches the message through GB18030 and back.
        with pytest.raises(KelvoClusterError, match="^the content of 大文档 is too huge!$"):
            c.add("a" * 720001, "大文档")
        c.add(FOOTBALL, "small")  # the Clusterer stays usable
        c.result()


@pytest.mark.parametrize("limits, error, text", [
    ({"max_clusters": 0}, ValueError, "^max_clusters must be from 1 to 2147483647, got 0$"),
    ({"max_docs": -1}, ValueError, "^max_docs must be from 1 to 2147483647, got -1$"),
    ({"max_docs": 2**31}, ValueError, "^max_docs must be from 1 to 2147483647, got 2147483648$"),
    ({"max_clusters": 2.0}, TypeError, "^max_clusters must be an int, not float$"),
    ({"max_docs": True}, TypeError, "^max_docs must be an int, not bool$"),
])
def test_bad_limits_raise_value_or_type_error(limits: dict, error: type, text: str) -> None:
    with pytest.raises(error, match=text):
        Clusterer(**limits)
    with Clusterer() as c:  # nothing was left open; set_limits checks alike
        with pytest.raises(error, match=text):
            c.set_limits(limits.get("max_clusters", 5), limits.get("max_docs", 5))
        assert (c.max_clusters, c.max_docs) == (1000, 200)  # unchanged
        c.add(FOOTBALL, "1")


def test_missing_file_is_reported_like_the_library() -> None:
    with Clusterer() as c:
        with pytest.raises(KelvoClusterError, match="^file missing.txt open failed!$") as caught:
            c.add_file("missing.txt")
        assert isinstance(caught.value.__cause__, FileNotFoundError)


def test_relative_paths_are_the_callers(isolated: Path, tmp_path: Path) -> None:
    source = tmp_path / "docs"
    source.mkdir()
    (source / "a.txt").write_bytes(FOOTBALL * 3)
    os.chdir(source)
    try:
        with Clusterer() as c:
            c.add_file("a.txt")  # read from here, not from the private directory
            c.add_file(Path("a.txt"), "again")
            c.result()
            assert os.getcwd() == str(source)
            assert not (c.workdir / "a.txt").exists()
    finally:
        os.chdir(isolated)
    assert sorted(os.listdir(source)) == ["a.txt"]


def test_working_directory_is_restored_after_success_and_failure(isolated: Path) -> None:
    with Clusterer() as c:
        workdir = c.workdir
        assert workdir.is_dir() and workdir != isolated
        c.add(FOOTBALL, "1")
        assert os.getcwd() == str(isolated)
        with pytest.raises(KelvoClusterError):
            c.add(b"a" * 720001, "2")
        assert os.getcwd() == str(isolated)
        c.result()
        assert os.getcwd() == str(isolated)
    assert not workdir.exists()
    # An exception of the caller's own leaves the block: closed and restored.
    with pytest.raises(RuntimeError):
        with Clusterer() as c:
            workdir = c.workdir
            raise RuntimeError("caller's failure")
    assert c.closed and not workdir.exists()
    assert os.getcwd() == str(isolated)


def test_a_second_open_clusterer_is_refused() -> None:
    with Clusterer() as first:
        with pytest.raises(KelvoClusterError, match="already open"):
            Clusterer()
        errors: List[BaseException] = []

        def open_elsewhere() -> None:
            try:
                Clusterer().close()
            except BaseException as err:  # noqa: BLE001 - handed to the test thread
                errors.append(err)
        thread = threading.Thread(target=open_elsewhere)
        thread.start()
        thread.join()
        assert len(errors) == 1 and isinstance(errors[0], KelvoClusterError)
        first.add(FOOTBALL, "1")  # the refusals left the open one working
        first.result()
    with Clusterer() as again:  # once closed, a new one opens
        again.add(FOOTBALL, "1")


def test_calls_on_a_closed_clusterer_are_refused() -> None:
    c = Clusterer()
    c.close()
    c.close()  # a second close does nothing
    for call in (lambda: c.add(FOOTBALL, "1"), c.result, c.clear, lambda: c.set_limits(1, 1)):
        with pytest.raises(KelvoClusterError, match="closed"):
            call()


def test_calls_from_threads_are_serialised(sample_files: List[Path]) -> None:
    texts = [p.read_bytes() for p in sample_files]
    with Clusterer() as c:
        threads = [threading.Thread(target=lambda i=i: c.add(texts[i], str(i)))
                   for i in range(len(texts))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        listed = {d for cluster in c.result() for d in cluster.documents}
    assert listed <= {str(i) for i in range(len(texts))} and listed


def test_failed_init_reports_the_log_message(tmp_path: Path) -> None:
    real = find_lexicon(None, find_library())
    damaged = tmp_path / "lexicon"
    damaged.mkdir()
    (damaged / "Dict.pdat").write_bytes(b"")  # an empty trie does not load
    for name in ("Dict.wordlist", "stop.ung"):
        (damaged / name).symlink_to(real / name)
    with pytest.raises(KelvoClusterError, match="^Dict.pdat init failed!$") as caught:
        Clusterer(lexicon=damaged)
    assert caught.value.function == "CLUS_Init"
    with Clusterer(lexicon=real) as c:  # the failure left nothing open
        c.add(FOOTBALL, "1")


QUIET_SCRIPT = """
import sys
from kelvocluster import Clusterer
print("before", end="")
with Clusterer(quiet=sys.argv[1] == "quiet") as c:
    for path in sys.argv[2:]:
        c.add_file(path)
    print(" ids", *[cluster.id for cluster in c.result()])
"""


@pytest.mark.parametrize("quiet", [True, False])
def test_quiet_keeps_library_output_off_a_terminal(sample_files: List[Path], quiet: bool) -> None:
    # The library prints its progress signs only to a terminal: run the
    # binding in a child whose standard output is a pseudo-terminal.
    pty = pytest.importorskip("pty")
    master, slave = pty.openpty()
    env = dict(os.environ, PYTHONPATH=str(Path(__file__).resolve().parents[1]))
    try:
        child = subprocess.Popen(
            [sys.executable, "-c", QUIET_SCRIPT, "quiet" if quiet else "loud",
             *map(str, sample_files)], stdout=slave, stderr=subprocess.PIPE, env=env)
    finally:
        os.close(slave)
    chunks = []
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal is gone once the child has exited
            break
        if not chunk:
            break
        chunks.append(chunk)
    os.close(master)
    assert child.wait(timeout=120) == 0, child.stderr.read().decode(errors="replace")
    child.stderr.close()
    out = b"".join(chunks).decode()
    before, _, ids = out.partition(" ids ")
    assert ids.split(), out
    progress = "".join(f"{i}\r" for i in ids.split())
    if quiet:
        assert before == "before", out  # nothing of the library's, nothing lost
    else:
        assert before == "before" + progress, out  # in order with Python's output


@pytest.mark.skipif(not hasattr(os, "fork"), reason="no fork")
def test_a_forked_child_refuses_the_parents_clusterer_and_opens_its_own(
        sample_files: List[Path]) -> None:
    with Clusterer() as c:
        c.add_file(sample_files[0])
        pid = os.fork()
        if pid == 0:  # the child reports by its exit status
            code = 1
            try:
                try:
                    c.add(FOOTBALL, "from the child")
                    code = 2  # the parent's session was used
                except KelvoClusterError as err:
                    if "cannot be used in process" in str(err):
                        c.close()  # only marks it closed here
                        code = 3 if c.workdir.is_dir() else 4
                        with Clusterer() as own:
                            own.add_many(p.read_bytes() for p in sample_files[1:])
                            result = own.result()  # names none of the parent's documents
                        if (result.documents == [str(i) for i in range(len(sample_files) - 1)]
                                and len(result) > 0 and c.workdir.is_dir()):
                            code = 0
            finally:
                os._exit(code)
        _, status = os.waitpid(pid, 0)
        assert os.waitstatus_to_exitcode(status) == 0
        for path in sample_files[1:]:
            c.add_file(path)
        assert c.result().documents == [str(p) for p in sample_files]


def test_a_removed_private_directory_raises_and_close_still_releases(
        monkeypatch: pytest.MonkeyPatch) -> None:
    released: List[str] = []
    real_exit = NativeLibrary.exit

    def spy_exit(native: NativeLibrary) -> None:
        released.append(os.getcwd())
        real_exit(native)
    monkeypatch.setattr(NativeLibrary, "exit", spy_exit)
    c = Clusterer()
    c.add(FOOTBALL * 3, "1")
    workdir = c.workdir
    shutil.rmtree(workdir)  # as a cleaner of temporary files would
    for call in (lambda: c.add(FOOTBALL, "2"), c.result, c.clear, lambda: c.set_limits(1, 1)):
        with pytest.raises(KelvoClusterError, match="private working directory .* is gone"):
            call()
    c.close()
    assert released == [str(workdir)] and not workdir.exists()
    with Clusterer() as fresh:  # the library was released and starts again
        fresh.add(FOOTBALL * 3, "new")
        assert fresh.result().documents == ["new"]
