#!/usr/bin/env python3
"""Builds the wheel of the kelvocluster package with the standard library
alone (no pip, setuptools or network needed).

    python3 python/build_wheel.py [-o DIR] [--carry BUILD_DIR]

Without --carry the wheel is pure Python (py3-none-any) and uses the
library and lexicon that are installed (or named by KELVO_LIBRARY,
KELVO_LEXICON, KELVO_BUILD_DIR). With --carry it also holds the build's
libKelvoCluster, libKelvoOverview, libKelvoHost and default lexicon, in
kelvocluster/_bundled/, and is tagged for this platform; the package finds
them there. Prints the wheel's path.
"""

from __future__ import annotations

import argparse
import base64
import hashlib
import io
import sys
import sysconfig
import tomllib
import zipfile
from pathlib import Path
from typing import List, Tuple

HERE = Path(__file__).resolve().parent
PACKAGE = "kelvocluster"
#: What --carry takes from a build folder: (file in the build, place in the package).
CARRIED = [
    ("library/libKelvoCluster.so.1", "_bundled/lib/libKelvoCluster.so.1"),
    ("overview/libKelvoOverview.so.1", "_bundled/lib/libKelvoOverview.so.1"),
    ("host/libKelvoHost.so.1", "_bundled/lib/libKelvoHost.so.1"),
    ("lexicon/Dict.pdat", "_bundled/share/kelvocluster/Dict.pdat"),
    ("lexicon/Dict.wordlist", "_bundled/share/kelvocluster/Dict.wordlist"),
    ("lexicon/stop.ung", "_bundled/share/kelvocluster/stop.ung"),
]
#: A fixed time for every entry, so that the same files give the same wheel.
STAMP = (2020, 1, 1, 0, 0, 0)


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def _metadata(project: dict) -> str:
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}",
             f"Version: {project['version']}", f"Summary: {project['description']}",
             f"Requires-Python: {project['requires-python']}"]
    lines += [f"Classifier: {c}" for c in project.get("classifiers", [])]
    readme = (HERE / project["readme"]).read_text(encoding="utf-8")
    return "\n".join(lines) + "\nDescription-Content-Type: text/markdown\n\n" + readme


def _package_files() -> List[Tuple[str, bytes]]:
    files = []
    for path in sorted((HERE / PACKAGE).rglob("*")):
        if path.is_file() and "__pycache__" not in path.parts and (
                path.suffix == ".py" or path.name == "py.typed"):
            files.append((path.relative_to(HERE).as_posix(), path.read_bytes()))
    return files


def build(out_dir: Path, carry: Path | None) -> Path:
    project = tomllib.loads((HERE / "pyproject.toml").read_text(encoding="utf-8"))["project"]
    name, version = project["name"], project["version"]
    files = _package_files()
    if carry is None:
        tag = "py3-none-any"
    else:
        for source, target in CARRIED:
            path = carry / source
            if not path.is_file():
                sys.exit(f"build_wheel: {path} is missing: build the library, the overview, "
                         "the host and the lexicon first")
            files.append((f"{PACKAGE}/{target}", path.read_bytes()))
        platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
        tag = f"py3-none-{platform}"
    info = f"{name}-{version}.dist-info"
    files.append((f"{info}/METADATA", _metadata(project).encode()))
    files.append((f"{info}/WHEEL", (
        "Wheel-Version: 1.0\nGenerator: kelvocluster build_wheel.py\n"
        f"Root-Is-Purelib: {'true' if carry is None else 'false'}\nTag: {tag}\n").encode()))
    files.append((f"{info}/top_level.txt", f"{PACKAGE}\n".encode()))
    record = [_record_line(n, d) for n, d in files] + [f"{info}/RECORD,,"]
    files.append((f"{info}/RECORD", ("\n".join(record) + "\n").encode()))
    out_dir.mkdir(parents=True, exist_ok=True)
    wheel = out_dir / f"{name}-{version}-{tag}.whl"
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for entry, data in files:
            item = zipfile.ZipInfo(entry, STAMP)
            item.compress_type = zipfile.ZIP_DEFLATED
            item.external_attr = (0o755 if entry.endswith(".so.1") else 0o644) << 16
            archive.writestr(item, data)
    temporary = wheel.with_suffix(".part")
    temporary.write_bytes(buffer.getvalue())
    temporary.replace(wheel)
    return wheel


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-o", "--output", type=Path, default=Path("dist"),
                        help="folder for the wheel (default: dist)")
    parser.add_argument("--carry", type=Path, metavar="BUILD_DIR",
                        help="put this build's library, overview and lexicon in the wheel")
    args = parser.parse_args()
    print(build(args.output, args.carry))


if __name__ == "__main__":
    main()
