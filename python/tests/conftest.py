"""Fixtures of the binding's tests.

Tests that need the shared library and a lexicon use the ``clusterer_env``
fixture. They are skipped when neither can be found, unless KELVO_BUILD_DIR
is set (as the CTest entry sets it): then a missing library is a failure.
Every test runs with an empty current directory and a private temporary
folder, both checked to be empty afterwards, and with no Clusterer left open.
"""

from __future__ import annotations

import gc
import os
import tempfile
from pathlib import Path
from typing import Iterator, List

import pytest

import kelvocluster
from kelvocluster import KelvoClusterError, find_lexicon, find_library
from kelvocluster._process import ProcessState

PROJECT_DIR = Path(__file__).resolve().parents[2]
SAMPLE_DIR = PROJECT_DIR / "examples" / "sample"

# Each test runs in a directory of its own: paths given relative to where
# pytest was started are made absolute first.
for _name in ("KELVO_BUILD_DIR", "KELVO_LIBRARY", "KELVO_LEXICON"):
    if os.environ.get(_name):
        os.environ[_name] = os.path.abspath(os.environ[_name])


@pytest.fixture(autouse=True)
def isolated(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[Path]:
    """An empty current directory and temporary folder for each test; after
    the test both must be empty again, the current directory unchanged, and
    no Clusterer open."""
    cwd = tmp_path / "cwd"
    temp = tmp_path / "temp"
    cwd.mkdir()
    temp.mkdir()
    monkeypatch.chdir(cwd)
    monkeypatch.setattr(tempfile, "tempdir", str(temp))
    yield cwd
    gc.collect()  # what the test left unreachable releases its files now
    still_open = ProcessState.open is not None
    assert os.getcwd() == str(cwd), "the current directory was changed"
    assert sorted(os.listdir(cwd)) == [], "files were left in the current directory"
    assert sorted(os.listdir(temp)) == [], "the private working directory was left behind"
    assert not still_open, "a Clusterer was left open"


@pytest.fixture
def clusterer_env() -> None:
    """Skips the test when the library or the lexicon cannot be found
    (fails instead when KELVO_BUILD_DIR says where they must be)."""
    try:
        find_lexicon(None, find_library())
    except KelvoClusterError as err:
        if os.environ.get("KELVO_BUILD_DIR"):
            pytest.fail(f"KELVO_BUILD_DIR is set but: {err}")
        pytest.skip(str(err))


@pytest.fixture
def sample_files(clusterer_env: None) -> List[Path]:
    """The bundled sample corpus's files (absolute, in name order)."""
    files = sorted(p for p in SAMPLE_DIR.glob("*.txt") if p.is_file())
    if not files:
        pytest.skip(f"no sample corpus in {SAMPLE_DIR}")
    return files


def cluster_tuples(clusters: List[kelvocluster.Cluster]) -> list:
    """Clusters as comparable tuples."""
    return [(c.id, c.words, c.documents) for c in clusters]
