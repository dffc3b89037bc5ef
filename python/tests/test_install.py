"""The package installs offline with Debian's setuptools and imports."""

from __future__ import annotations

import importlib.util
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

PACKAGE_DIR = Path(__file__).resolve().parents[1]


def test_offline_install_without_build_isolation(tmp_path: Path) -> None:
    for module in ("pip", "setuptools"):  # looked up, not imported: setuptools
        if importlib.util.find_spec(module) is None:  # would patch distutils here
            pytest.skip(f"{module} is not installed")
    source = tmp_path / "source"  # a copy, so the build leaves nothing in the tree
    shutil.copytree(PACKAGE_DIR, source, ignore=shutil.ignore_patterns(
        "tests", "build", "*.egg-info", "__pycache__"))
    target = tmp_path / "target"
    done = subprocess.run(
        [sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-index",
         "--no-deps", "--disable-pip-version-check", "--no-cache-dir",
         "--target", str(target), str(source)],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
    assert done.returncode == 0, done.stdout.decode(errors="replace")
    assert (target / "kelvocluster" / "py.typed").is_file()
    probe = subprocess.run(
        [sys.executable, "-I", "-c",
         "import sys; sys.path.insert(0, sys.argv[1]); import kelvocluster; "
         "print(kelvocluster.__file__); print(kelvocluster.Clusterer.__doc__ is not None)",
         str(target)],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False, cwd=tmp_path)
    assert probe.returncode == 0, probe.stdout.decode(errors="replace")
    lines = probe.stdout.decode().splitlines()
    assert lines[0].startswith(str(target)) and lines[1] == "True"
