"""The command-line tool's input rules: which files, in which order, signed how,
and the bytes each hands to the library.

A file argument is one document; a folder gives its ``*.txt`` files (the
extension in any case, hidden entries left out) sorted by name, and with
``recursive`` its subfolders too, each where its name falls in the sorted
listing; links to folders are not followed. A document is signed with its
path as enumerated from the argument (UTF-8 names become GB18030), and a
signature already taken gets ``#2``, ``#3`` ... appended. Everything is decided
here, on the driver, before the documents are split into partitions.
"""

from __future__ import annotations

import os
import stat
import sys
from typing import Iterable, List, Optional, Tuple

#: The longest text the library takes, in GB bytes, and the most bytes read.
LIBRARY_LIMIT = 720000
READ_LIMIT = 4 * LIBRARY_LIMIT

#: One document: the file to read (absolute) and its signature (GB bytes).
Input = Tuple[str, bytes]


def _has_text_extension(name: bytes) -> bool:
    return len(name) > 4 and name[-4:].lower() == b".txt"


def _walk(display: bytes, absolute: bytes, recursive: bool, out: List[Tuple[bytes, bytes]],
          problems: List[str]) -> None:
    try:
        names = sorted(n for n in os.listdir(absolute) if not n.startswith(b"."))
    except OSError as error:
        problems.append(f"{os.fsdecode(display)}: cannot read folder: {error.strerror}")
        return
    for name in names:
        child = os.path.join(absolute, name)
        shown = display + name if display.endswith(b"/") else display + b"/" + name
        try:
            mode = os.lstat(child).st_mode
        except FileNotFoundError:
            continue
        if stat.S_ISDIR(mode):
            if recursive:
                _walk(shown, child, recursive, out, problems)
            continue
        if not _has_text_extension(name):
            continue
        if stat.S_ISLNK(mode) and os.path.isdir(child):
            continue
        out.append((shown, child))


def collect_inputs(paths: Iterable[str], recursive: bool = False,
                   problems: Optional[List[str]] = None) -> List[Input]:
    """The documents of ``paths`` in the tool's order, with their signatures
    made unique. Unusable arguments are described in ``problems``."""
    problems = problems if problems is not None else []
    found: List[Tuple[bytes, bytes]] = []
    here = os.getcwd().encode(sys.getfilesystemencoding(), "surrogateescape")
    for path in paths:
        given = os.fsencode(path)
        absolute = os.path.join(here, given)
        if os.path.isdir(absolute):
            before = len(found)
            _walk(given, absolute, recursive, found, problems)
            if len(found) == before:
                problems.append(f"{path}: no .txt files in this folder")
        else:
            found.append((given, absolute))
    taken = set()
    documents: List[Input] = []
    for shown, absolute in found:
        base = signature_for_library(shown)
        signature = base
        n = 2
        while signature in taken:
            signature = base + b"#%d" % n
            n += 1
        taken.add(signature)
        documents.append((os.fsdecode(absolute), signature))
    return documents


def _looks_like_utf8(data: bytes) -> bool:
    if data.isascii():
        return False
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


def signature_for_library(path: bytes) -> bytes:
    """A path as the library's signature: UTF-8 names become GB18030."""
    return path.decode("utf-8").encode("gb18030") if _looks_like_utf8(path) else path


def _utf8_to_gb(data: bytes) -> bytes:
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    return data.decode("utf-8").encode("gb18030", "replace")


#: Every byte but the control bytes that make a file "not text" (a blank or
#: ESC does not): deleting these leaves the ones to count.
_NOT_CONTROLS = bytes(c for c in range(256)
                      if not ((c < 0x20 or c == 0x7F) and c not in b" \t\n\r\f\v\x1b"))


def _text_kind(data: bytes) -> str:
    """"empty", "not text", "utf-16", "utf-32" or "text", as the tool tells them."""
    if data.startswith(b"\xff\xfe\0\0") or data.startswith(b"\0\0\xfe\xff"):
        return "empty" if len(data) == 4 else "utf-32"
    if data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        return "empty" if len(data) == 2 else "utf-16"
    body = data[3:] if data.startswith(b"\xef\xbb\xbf") else data
    if b"\0" in body:
        return "not text"
    if not body.strip(b" \t\n\r\f\v"):
        return "empty"
    controls = len(body.translate(None, _NOT_CONTROLS))
    return "not text" if controls * 20 > len(body) else "text"


def prepare_file(path: str) -> Optional[bytes]:
    """The GB bytes the tool hands to the library for the file, or None
    when it skips the file (unreadable, empty, not text, too large)."""
    try:
        with open(path, "rb") as f:
            if not stat.S_ISREG(os.fstat(f.fileno()).st_mode):
                return None
            data = f.read(READ_LIMIT + 1)
    except OSError:
        return None
    if len(data) > READ_LIMIT:
        return None
    kind = _text_kind(data)
    if kind in ("utf-16", "utf-32"):
        little = data.startswith(b"\xff\xfe")
        width = 4 if kind == "utf-32" else 2
        codec = f"{kind}-{'le' if little else 'be'}"
        utf8 = data[width:].decode(codec, "replace").encode("utf-8", "surrogatepass")
        if _text_kind(utf8) != "text":
            return None
        text = _utf8_to_gb(utf8) if not utf8.isascii() else utf8
    elif kind != "text":
        return None
    else:
        text = _utf8_to_gb(data) if _looks_like_utf8(data) else data
    if len(text) > LIBRARY_LIMIT or b"\0" in text:
        return None
    return text
