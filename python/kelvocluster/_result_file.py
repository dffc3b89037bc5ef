"""Reading the library's result file."""

from __future__ import annotations

import re
import xml.etree.ElementTree as ET
from typing import Dict, List, NamedTuple

from ._cluster import Cluster

from ._errors import KelvoClusterError
from ._text import LIBRARY_ENCODING, decode_text


# The file is read as Latin-1, one character per byte, so that the XML parser
# sees every byte unchanged whatever the document bytes are. The library
# writes every byte that is no part of a GB18030 character as a character
# reference, which the parser resolves and this reader turns back into the
# byte: a control byte 0x01..0x1F as its picture U+2401..U+241F, a carriage
# return as "&#xD;", a stray byte 0x80..0xFF as the Latin-1 character of that
# value. Files of other writers may hold what an XML reader would reject or
# change, and are made safe before parsing:
#  - a bare "&" or "<" in a label is escaped here, entities kept;
#  - a signature may hold "]]>", which XML forbids in text: ">" is escaped;
#  - C0 control characters other than tab and line feed written as they
#    are, not XML characters, and a carriage return, which would be
#    normalised away, are moved to the private-use area for parsing and
#    moved back afterwards.
_FEATURE = re.compile(r"<feature>(.*?)</feature>", re.DOTALL)
_DOC = re.compile(r"<doc>([^<]*)</doc>")
_CONTROLS = [c for c in range(0x20) if c not in (0x09, 0x0A)]
_HIDE: Dict[int, int] = {c: 0xE000 + c for c in _CONTROLS}
_SHOW: Dict[int, int] = {0xE000 + c: c for c in _CONTROLS}
_SHOW.update({0x2400 + c: c for c in range(0x01, 0x20)})  # the library's control pictures


_BARE_AMPERSAND = re.compile(r"&(?!amp;|lt;|gt;|quot;|apos;|#[0-9]+;|#x[0-9A-Fa-f]+;)")


def _escape_all(match: "re.Match[str]") -> str:
    text = _BARE_AMPERSAND.sub("&amp;", match.group(1)).replace("<", "&lt;").replace(">", "&gt;")
    return f"<feature>{text}</feature>"


def _escape_gt(match: "re.Match[str]") -> str:
    return "<doc>" + match.group(1).replace(">", "&gt;") + "</doc>"


def _raw_bytes(text: str) -> bytes:
    """The bytes a parsed text stands for: one byte per character up to
    U+00FF, control pictures as their control byte; a character beyond
    (a numeric reference of another writer) as its GB18030 bytes."""
    text = text.translate(_SHOW)
    try:
        return text.encode("latin-1")
    except UnicodeEncodeError:
        return b"".join(bytes([ord(ch)]) if ord(ch) < 0x100 else ch.encode(LIBRARY_ENCODING,
                                                                             "replace")
                        for ch in text)


class FileCluster(NamedTuple):
    """One ``<clus>`` element: the id, the label's words as text, and the
    listed signatures as the exact bytes the library wrote."""

    id: int
    label: List[str]
    signatures: List[bytes]


def read_result_file(data: bytes) -> List[FileCluster]:
    """The ``<clus>`` elements of a result file (as the library writes it,
    GB2312 declared) in file order. Raises KelvoClusterError when the bytes
    are not a result file."""
    text = data.decode("latin-1")
    if text.startswith("<?xml"):
        end = text.find("?>")
        if end < 0:
            raise KelvoClusterError("the result file has an unterminated XML declaration")
        text = text[end + 2:]
    text = _FEATURE.sub(_escape_all, text)
    text = _DOC.sub(_escape_gt, text)
    text = text.translate(_HIDE)
    try:
        root = ET.fromstring(text)
    except ET.ParseError as err:
        raise KelvoClusterError(f"the result file is not well-formed XML: {err}") from err
    if root.tag != "KelvoCluster-Result":
        raise KelvoClusterError(f"the result file's root element is <{root.tag}>, "
                                "not <KelvoCluster-Result>")
    clusters: List[FileCluster] = []
    for element in root.iter("clus"):
        try:
            cluster_id = int(element.get("id", ""))
        except ValueError as err:
            raise KelvoClusterError("a <clus> element of the result file has no numeric id") from err
        label = decode_text(_raw_bytes(element.findtext("feature") or ""))
        docs = element.find("docs")
        signatures = [] if docs is None else [_raw_bytes(d.text or "") for d in docs.iter("doc")]
        clusters.append(FileCluster(cluster_id, [w for w in label.split(" ") if w], signatures))
    return clusters


def parse_result(data: bytes) -> List[Cluster]:
    """Parses the bytes of a result file, such as the command-line tool's
    ``--format xml --output-encoding gb2312`` output, into clusters in file
    order. A file names documents by signature and lists at most its
    ``--max-docs`` of them, so ``documents`` are the signatures listed,
    ``size`` is how many were listed and ``indices`` stays empty. Raises
    KelvoClusterError when the bytes are not a result file."""
    return [Cluster(c.id, c.label, [decode_text(s) for s in c.signatures],
                    size=len(c.signatures), rank=rank)
            for rank, c in enumerate(read_result_file(data))]
