"""Turning caller texts into the byte strings that the library reads.

The library reads GB2312 bytes. A ``str`` is encoded to GB18030 (a superset
of GB2312 that can encode every character), as the command-line tool
converts UTF-8 input. ``bytes`` are passed exactly as they are.
"""

from __future__ import annotations

import codecs
import os
from typing import Optional, Union

#: Encoding used for every ``str`` handed to the library.
LIBRARY_ENCODING = "gb18030"

#: Codecs whose bytes the library reads as they are.
_GB_CODECS = frozenset({"gb2312", "gbk", "gb18030"})
_BOM = "\ufeff"

TextArg = Union[str, bytes, bytearray, memoryview]


def to_library_bytes(value: TextArg, what: str) -> bytes:
    """``value`` as library bytes: a str encoded to GB18030, bytes unchanged.

    ``what`` names the argument in a TypeError."""
    if isinstance(value, str):
        return value.encode(LIBRARY_ENCODING)
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    raise TypeError(f"{what} must be str or bytes, not {type(value).__name__}")


def refuse_single_text(value: object, function: str, what: str) -> None:
    """A TypeError when a str or bytes is given where an iterable of them
    is meant: iterating it would make one document (or id) of each
    character."""
    if isinstance(value, (str, bytes, bytearray, memoryview)):
        raise TypeError(f"{function} takes an iterable of {what}, not a single "
                        f"{type(value).__name__}; wrap one in a list")


def decode_text(raw: bytes) -> str:
    """Library bytes as text: GB18030, undecodable bytes as lone surrogates."""
    return raw.decode(LIBRARY_ENCODING, "surrogateescape")


def signature_bytes(signature: Union[TextArg, "os.PathLike[str]"]) -> bytes:
    """A signature as library bytes. A signature is a C string, so a NUL byte
    in it would silently shorten it: that is refused with a ValueError."""
    if isinstance(signature, os.PathLike):
        signature = os.fspath(signature)
    data = to_library_bytes(signature, "signature")
    if b"\0" in data:
        raise ValueError("a signature must not contain a NUL character")
    return data


def convert_file_bytes(data: bytes, encoding: Optional[str]) -> bytes:
    """The bytes of a file as the library is to read them, by the rules of
    the command-line tool's ``--encoding``.

    ``"auto"``: a file that is valid UTF-8 and holds a byte of 0x80 or above
    is read as UTF-8; any other file is passed unchanged. ``None`` or a GB
    codec (``"gb2312"``, ``"gbk"``, ``"gb18030"``): unchanged. Any other
    Python codec name (``"utf-8"``, ``"big5"``, ...): the file is decoded
    with it. A file read as UTF-8 loses a leading byte-order mark. Decoded
    text is encoded to GB18030. Raises UnicodeDecodeError when the file does
    not decode with an explicitly named codec.
    """
    if encoding is None:
        return data
    if encoding == "auto":
        if data.isascii():
            return data
        codec = "utf-8"
        try:
            text = data.decode(codec)
        except UnicodeDecodeError:
            return data
    else:
        codec = codecs.lookup(encoding).name
        if codec in _GB_CODECS:
            return data
        text = data.decode(codec)
    if codec == "utf-8" and text.startswith(_BOM):
        text = text[1:]
    return text.encode(LIBRARY_ENCODING)
