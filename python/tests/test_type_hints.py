"""The package's type hints hold, and describe what a caller uses."""

from __future__ import annotations

import subprocess
import sys
from pathlib import Path

import pytest

PACKAGE_DIR = Path(__file__).resolve().parents[1]

# A caller's code: mypy must accept it as it is, and reject the last line.
CALLER = '''
from typing import List
from kelvocluster import Clusterer, Result

def cluster(texts: List[str]) -> Result:
    with Clusterer(max_clusters=10) as c:
        positions: range = c.add_many(iter(texts), ids=None)
        first: int = c.add("text", b"id")
        result = c.result()
    sizes: List[int] = [cluster.size + len(cluster.documents) for cluster in result.clusters]
    clusters_of_first: List[int] = result.labels_[first]
    left: List[str] = result.unclustered
    return result

size: str = cluster([]).clusters[0].size
'''


def test_mypy_accepts_the_package_and_checks_callers(tmp_path: Path) -> None:
    pytest.importorskip("mypy")
    caller = tmp_path / "caller.py"
    caller.write_text(CALLER, encoding="utf-8")
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", "/dev/null",
         "kelvocluster", str(caller)],
        cwd=PACKAGE_DIR, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    errors = [line for line in done.stdout.decode().splitlines() if ": error:" in line]
    assert len(errors) == 1 and "caller.py:15:" in errors[0] and '"int"' in errors[0], errors
