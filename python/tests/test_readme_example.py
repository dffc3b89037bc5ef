"""The example of python/README.md runs as printed."""

from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path
from typing import List

from conftest import PROJECT_DIR

README = Path(__file__).resolve().parents[1] / "README.md"


def test_readme_example_runs_as_printed(sample_files: List[Path], tmp_path: Path) -> None:
    blocks = re.findall(r"```python\n(.*?)```", README.read_text(encoding="utf-8"), re.DOTALL)
    assert blocks, "README.md has no python example"
    script = tmp_path / "cluster_sample.py"
    script.write_text(blocks[0], encoding="utf-8")
    env = dict(os.environ, PYTHONPATH=str(PROJECT_DIR / "python"), PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run([sys.executable, str(script)], cwd=PROJECT_DIR, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    lines = done.stdout.decode("utf-8").splitlines()
    assert re.fullmatch(r"[1-9]\d* clusters", lines[0]), lines
    assert 2 < len(lines) <= 7 and all("first: examples/sample/" in line for line in lines[1:-1])
    assert re.fullmatch(r"\d+ in no cluster, such as \[.*\]", lines[-1]), lines


def test_readme_topic_model_example_runs_as_printed(sample_files: List[Path],
                                                    tmp_path: Path) -> None:
    blocks = re.findall(r"```python\n(.*?)```", README.read_text(encoding="utf-8"), re.DOTALL)
    (block,) = [b for b in blocks if "TopicModel(" in b]
    script = tmp_path / "topics_sample.py"
    script.write_text(block, encoding="utf-8")
    env = dict(os.environ, PYTHONPATH=str(PROJECT_DIR / "python"), PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run([sys.executable, str(script)], cwd=PROJECT_DIR, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    lines = done.stdout.decode("utf-8").splitlines()
    assert re.fullmatch(r"\[(-?\d+, ){9}-?\d+\]", lines[0]), lines
    assert "topic" in lines[1] and "size" in lines[1], lines
    assert re.fullmatch(r"\[-?\d+, -?\d+\]", lines[-1]), lines
