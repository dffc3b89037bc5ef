"""Finding the shared library and the lexicon directory.

Both are looked for in a fixed order, first match wins:

library: the ``library`` argument, ``$KELVO_LIBRARY``,
``$KELVO_BUILD_DIR/library``, the copy a wheel carries
(``kelvocluster/_bundled/lib``), ``build/library`` of the source tree this
package runs from, then the install locations (``/usr/local/lib``,
``/usr/lib`` and their multiarch and lib64 variants), then the system's
dynamic-linker search (``ctypes.util.find_library``).

lexicon: the ``lexicon`` argument, ``$KELVO_LEXICON``, the lexicon that
belongs to the library found (``<build>/lexicon`` beside
``<build>/library``, or ``<prefix>/share/kelvocluster`` beside
``<prefix>/lib``, the carried copy's among them), ``$KELVO_BUILD_DIR/lexicon``, ``build/lexicon`` of the
source tree, then ``/usr/local/share/kelvocluster`` and
``/usr/share/kelvocluster``.

An explicit argument or environment variable that names nothing usable is an
error, not a reason to look further.
"""

from __future__ import annotations

import ctypes.util
import os
import sysconfig
from pathlib import Path
from typing import Iterator, List, Optional, Union

from ._errors import KelvoClusterError

PathArg = Union[str, "os.PathLike[str]"]

#: File names of the shared library, preferred first.
LIBRARY_NAMES = ("libKelvoCluster.so.1", "libKelvoCluster.so", "libKelvoCluster.dylib")
#: Where a wheel that carries the library keeps it (lib/) and its lexicon
#: (share/kelvocluster/).
BUNDLED = Path(__file__).resolve().parent / "_bundled"
#: The lexicon files that the library reads from its working directory.
LEXICON_FILES = ("Dict.pdat", "Dict.wordlist", "stop.ung")


def _source_build_dir() -> Optional[Path]:
    """The ``build/`` folder of the source tree when the package runs from one."""
    package_root = Path(__file__).resolve().parent.parent  # .../python
    project_root = package_root.parent
    if (package_root / "pyproject.toml").is_file() and (project_root / "CMakeLists.txt").is_file():
        return project_root / "build"
    return None


def _build_dirs() -> Iterator[Path]:
    """Build directories to look in: ``$KELVO_BUILD_DIR``, then the source tree's."""
    env = os.environ.get("KELVO_BUILD_DIR")
    if env:
        yield Path(env)
    source = _source_build_dir()
    if source is not None:
        yield source


def _install_lib_dirs() -> List[Path]:
    """Where ``make install`` puts the library, for the usual prefixes."""
    multiarch = sysconfig.get_config_var("MULTIARCH") or ""
    dirs: List[Path] = []
    for prefix in (Path("/usr/local"), Path("/usr")):
        dirs.append(prefix / "lib")
        if multiarch:
            dirs.append(prefix / "lib" / multiarch)
        dirs.append(prefix / "lib64")
    return dirs


def _library_in(directory: Path) -> Optional[Path]:
    """The library file in ``directory``, if one is there."""
    for name in LIBRARY_NAMES:
        candidate = directory / name
        if candidate.is_file():
            return candidate
    return None


def _explicit_library(value: PathArg, origin: str) -> Path:
    """A library named by the caller: a file, or a directory holding one."""
    path = Path(os.path.abspath(os.fspath(value)))
    if path.is_file():
        return path
    if path.is_dir():
        found = _library_in(path)
        if found is not None:
            return found
    raise KelvoClusterError(f"KelvoCluster library not found at {path} (from {origin})")


def find_library(library: Optional[PathArg] = None) -> str:
    """The absolute path of the shared library to load (or a bare soname that
    the dynamic linker finds). Raises KelvoClusterError when there is none."""
    if library is not None:
        return str(_explicit_library(library, "the library argument"))
    env = os.environ.get("KELVO_LIBRARY")
    if env:
        return str(_explicit_library(env, "KELVO_LIBRARY"))
    looked: List[str] = []
    env_build = os.environ.get("KELVO_BUILD_DIR")
    source_build = _source_build_dir()
    directories = ([Path(env_build) / "library"] if env_build else []) + [BUNDLED / "lib"] + (
        [source_build / "library"] if source_build is not None else [])
    for directory in directories:
        looked.append(str(directory))
        found = _library_in(directory)
        if found is not None:
            return str(found.resolve())
    for directory in _install_lib_dirs():
        looked.append(str(directory))
        found = _library_in(directory)
        if found is not None:
            return str(found.resolve())
    soname = ctypes.util.find_library("KelvoCluster")
    if soname:
        return soname
    raise KelvoClusterError(
        "KelvoCluster library not found; looked in " + ", ".join(looked)
        + " and the dynamic linker's path. Pass library=... or set KELVO_LIBRARY.")


def _is_lexicon(directory: Path) -> bool:
    return all((directory / name).is_file() for name in LEXICON_FILES)


def _beside_library(library: str) -> Iterator[Path]:
    """The lexicon directories that belong with a library file."""
    path = Path(library)
    if not path.is_absolute():
        return
    lib_dir = path.parent
    if lib_dir.name == "library":  # a build tree: <build>/library next to <build>/lexicon
        yield lib_dir.parent / "lexicon"
    # An install tree: <prefix>/lib[/multiarch|64]/ next to <prefix>/share.
    for up in (lib_dir.parent, lib_dir.parent.parent):
        yield up / "share" / "kelvocluster"


def find_lexicon(lexicon: Optional[PathArg] = None, library: Optional[str] = None) -> Path:
    """The absolute lexicon directory to link into the working directory.

    An explicit directory must exist; which of its files the library can read
    is left to the library to report. Directories found by searching must hold
    all three lexicon files. Raises KelvoClusterError when there is none.
    """
    for value, origin in ((lexicon, "the lexicon argument"),
                          (os.environ.get("KELVO_LEXICON") or None, "KELVO_LEXICON")):
        if value is not None:
            path = Path(os.path.abspath(os.fspath(value)))
            if not path.is_dir():
                raise KelvoClusterError(f"lexicon directory {path} does not exist (from {origin})")
            return path
    candidates: List[Path] = []
    if library is not None:
        candidates.extend(_beside_library(library))
    candidates.extend(build / "lexicon" for build in _build_dirs())
    candidates.extend((Path("/usr/local/share/kelvocluster"), Path("/usr/share/kelvocluster")))
    for directory in candidates:
        if _is_lexicon(directory):
            return directory.resolve()
    raise KelvoClusterError(
        "KelvoCluster lexicon (" + ", ".join(LEXICON_FILES) + ") not found; looked in "
        + ", ".join(str(c) for c in candidates) + ". Pass lexicon=... or set KELVO_LEXICON.")
