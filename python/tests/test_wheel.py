"""The project's wheels install into a virtual environment and cluster:
the pure one against a library found outside it, the carrying one alone."""

from __future__ import annotations

import importlib.util
import os
import subprocess
import sys
import zipfile
from pathlib import Path
from typing import Dict

import pytest

from conftest import SAMPLE_DIR
from kelvocluster import find_lexicon, find_library

PACKAGE_DIR = Path(__file__).resolve().parents[1]

CLUSTER = """
import sys
from pathlib import Path
import kelvocluster
from kelvocluster import Clusterer, TopicModel
paths = sorted(Path(sys.argv[1]).glob("*.txt"))
model = TopicModel(n_topics=6).fit([p.read_bytes() for p in paths])
with Clusterer() as c:
    library = c.library_path
print(kelvocluster.__file__)
print(library)
print(len(model.topics_), len(model.labels_))
"""


def build_wheel(out: Path, *carry: str) -> Path:
    done = subprocess.run([sys.executable, str(PACKAGE_DIR / "build_wheel.py"), "-o", str(out),
                           *carry], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    return Path(done.stdout.decode().strip())


@pytest.mark.parametrize("carried", [False, True])
def test_the_wheel_installs_into_a_venv_and_clusters(sample_files: list, tmp_path: Path,
                                                     carried: bool) -> None:
    if importlib.util.find_spec("pip") is None or importlib.util.find_spec("venv") is None:
        pytest.skip("pip or venv is not installed")
    library = find_library()
    build = Path(library).resolve().parent.parent
    wheel = build_wheel(tmp_path / "dist", *(["--carry", str(build)] if carried else []))
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
    assert "kelvocluster/py.typed" in names
    assert ("kelvocluster/_bundled/lib/libKelvoCluster.so.1" in names) == carried
    assert wheel.name.endswith("-py3-none-any.whl") != carried
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", "--without-pip",
                    str(venv)], check=True)
    python = venv / "bin" / "python"
    env: Dict[str, str] = {k: v for k, v in os.environ.items()
                           if not k.startswith("KELVO_") and k != "PYTHONPATH"}
    installed = subprocess.run(
        [str(python), "-m", "pip", "install", "--no-index", "--no-deps", "--no-cache-dir",
         "--disable-pip-version-check", str(wheel)],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, check=False)
    assert installed.returncode == 0, installed.stdout.decode(errors="replace")
    if not carried:  # the library as installed elsewhere, named as a user would
        env.update(KELVO_LIBRARY=library, KELVO_LEXICON=str(find_lexicon(None, library)))
    done = subprocess.run([str(python), "-c", CLUSTER, str(SAMPLE_DIR)], cwd=tmp_path, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    module, used, counts = done.stdout.decode().splitlines()
    assert module.startswith(str(venv))
    assert used.startswith(str(venv)) == carried
    topics, labels = map(int, counts.split())
    assert 5 <= topics <= 6 and labels == len(sample_files)
