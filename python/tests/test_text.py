"""Turning caller texts and file contents into library bytes."""

from __future__ import annotations

import pytest

from kelvocluster._text import convert_file_bytes, signature_bytes, to_library_bytes

ZHONG_GB = b"\xd6\xd0"          # 中 in GB2312
ZHONG_UTF8 = "中".encode("utf-8")


def test_str_is_encoded_to_gb18030_and_bytes_pass_unchanged() -> None:
    assert to_library_bytes("a中", "text") == b"a" + ZHONG_GB
    assert to_library_bytes("\U0001f600", "text") == "\U0001f600".encode("gb18030")
    for raw in (b"\xff\x00\x80", bytearray(b"\xff"), memoryview(b"\xfe")):
        assert to_library_bytes(raw, "text") == bytes(raw)
    with pytest.raises(TypeError, match="text must be str or bytes"):
        to_library_bytes(3, "text")  # type: ignore[arg-type]


def test_signatures_refuse_nul_and_accept_paths() -> None:
    from pathlib import PurePosixPath
    assert signature_bytes(PurePosixPath("a/中.txt")) == b"a/" + ZHONG_GB + b".txt"
    for bad in ("a\0b", b"a\0"):
        with pytest.raises(ValueError):
            signature_bytes(bad)


@pytest.mark.parametrize("data, encoding, expected", [
    (b"plain ascii", "auto", b"plain ascii"),
    (ZHONG_UTF8, "auto", ZHONG_GB),                       # valid UTF-8 with non-ASCII
    (b"\xef\xbb\xbf" + ZHONG_UTF8, "auto", ZHONG_GB),     # its byte-order mark dropped
    (ZHONG_GB, "auto", ZHONG_GB),                         # not UTF-8: GB, unchanged
    (b"\xd6", "auto", b"\xd6"),                           # damaged either way: unchanged
    (ZHONG_UTF8, None, ZHONG_UTF8),
    (ZHONG_UTF8, "GB2312", ZHONG_UTF8),                   # GB codecs pass bytes unchanged
    (b"\xff\xfe", "gbk", b"\xff\xfe"),
    (b"\xef\xbb\xbf" + ZHONG_UTF8, "utf-8", ZHONG_GB),
    ("中".encode("big5"), "big5", ZHONG_GB),
    ("\ufeff中".encode("utf-16-le"), "utf-16-le", "\ufeff中".encode("gb18030")),  # only UTF-8 loses it
])
def test_file_conversion_follows_the_command_line_rules(data: bytes, encoding: str,
                                                         expected: bytes) -> None:
    assert convert_file_bytes(data, encoding) == expected


def test_a_file_that_does_not_decode_with_the_named_codec_raises() -> None:
    with pytest.raises(UnicodeDecodeError):
        convert_file_bytes(ZHONG_GB, "utf-8")
