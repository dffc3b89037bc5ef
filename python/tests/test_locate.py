"""Finding the library and the lexicon: arguments, environment, trees."""

from __future__ import annotations

from pathlib import Path

import pytest

from kelvocluster import KelvoClusterError, find_lexicon, find_library

LEXICON = ("Dict.pdat", "Dict.wordlist", "stop.ung")


@pytest.fixture
def env(monkeypatch: pytest.MonkeyPatch) -> pytest.MonkeyPatch:
    for name in ("KELVO_LIBRARY", "KELVO_LEXICON", "KELVO_BUILD_DIR"):
        monkeypatch.delenv(name, raising=False)
    return monkeypatch


def make_library(directory: Path) -> Path:
    directory.mkdir(parents=True, exist_ok=True)
    library = directory / "libKelvoCluster.so.1"
    library.write_bytes(b"")
    return library


def make_lexicon(directory: Path, names: tuple = LEXICON) -> Path:
    directory.mkdir(parents=True, exist_ok=True)
    for name in names:
        (directory / name).write_bytes(b"")
    return directory


def test_a_build_tree_gives_library_and_lexicon(env: pytest.MonkeyPatch, tmp_path: Path) -> None:
    build = tmp_path / "build"
    library = make_library(build / "library")
    lexicon = make_lexicon(build / "lexicon")
    env.setenv("KELVO_BUILD_DIR", str(build))
    assert find_library() == str(library)
    assert find_lexicon(None, find_library()) == lexicon


def test_explicit_library_file_or_directory(env: pytest.MonkeyPatch, tmp_path: Path,
                                            isolated: Path) -> None:
    library = make_library(isolated / "lib")
    assert find_library("lib/libKelvoCluster.so.1") == str(library)  # made absolute
    assert find_library(isolated / "lib") == str(library)
    env.setenv("KELVO_LIBRARY", str(tmp_path / "elsewhere"))
    assert find_library(library) == str(library)  # the argument wins
    library.unlink()
    (isolated / "lib").rmdir()


@pytest.mark.parametrize("use_env", [False, True])
def test_a_named_library_that_is_not_there_is_an_error(env: pytest.MonkeyPatch, tmp_path: Path,
                                                       use_env: bool) -> None:
    build = tmp_path / "build"
    make_library(build / "library")
    env.setenv("KELVO_BUILD_DIR", str(build))  # would be found, but is not looked at
    empty = tmp_path / "empty"
    empty.mkdir()
    if use_env:
        env.setenv("KELVO_LIBRARY", str(empty))
    with pytest.raises(KelvoClusterError, match="KELVO_LIBRARY" if use_env else "library argument"):
        find_library(None if use_env else empty)


def test_lexicon_beside_an_installed_library_comes_first(env: pytest.MonkeyPatch,
                                                         tmp_path: Path) -> None:
    prefix = tmp_path / "prefix"
    library = make_library(prefix / "lib" / "x86_64-linux-gnu")
    beside = make_lexicon(prefix / "share" / "kelvocluster")
    build = tmp_path / "build"
    make_lexicon(build / "lexicon")
    env.setenv("KELVO_BUILD_DIR", str(build))
    assert find_lexicon(None, str(library)) == beside
    (beside / "stop.ung").unlink()  # an incomplete lexicon is passed over
    assert find_lexicon(None, str(library)) == build / "lexicon"


def test_lexicon_argument_then_environment(env: pytest.MonkeyPatch, tmp_path: Path) -> None:
    build = tmp_path / "build"
    library = make_library(build / "library")
    make_lexicon(build / "lexicon")
    chosen = make_lexicon(tmp_path / "chosen", names=("Dict.pdat",))  # checked by the library
    from_env = make_lexicon(tmp_path / "from-env")
    env.setenv("KELVO_LEXICON", str(from_env))
    assert find_lexicon(chosen, str(library)) == chosen
    assert find_lexicon(None, str(library)) == from_env
    env.setenv("KELVO_LEXICON", str(tmp_path / "missing"))
    with pytest.raises(KelvoClusterError, match="KELVO_LEXICON"):
        find_lexicon(None, str(library))
    with pytest.raises(KelvoClusterError, match="lexicon argument"):
        find_lexicon(tmp_path / "missing", str(library))
