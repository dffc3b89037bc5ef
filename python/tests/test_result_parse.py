"""Parsing result files, as the library writes them, into clusters."""

from __future__ import annotations

import pytest

from kelvocluster import Cluster, KelvoClusterError, parse_result

HEADER = b'<?xml version="1.0" encoding="gb2312" standalone="yes" ?>\n<KelvoCluster-Result>\n\n'
TRAILER = b"\n</KelvoCluster-Result>\n"


def result_file(clusnum: int, *clusters: bytes) -> bytes:
    return HEADER + b"<clusnum>%d</clusnum>\n" % clusnum + b"".join(clusters) + TRAILER


def clus(index: int, label: bytes, *docs: bytes) -> bytes:
    body = b"".join(b"\n\t\t<doc>" + d + b"</doc>" for d in docs)
    return (b'\n<clus id="%d">\n\t<feature>' % index + label + b'</feature>\n\t<docs num="%d">'
            % len(docs) + body + b"\n\t</docs>\n</clus>\n")


def test_clusters_in_file_order_with_gaps_in_ids() -> None:
    # 足球 比赛 (football, match) and 经济 (economy), GB2312.
    data = result_file(3,
                       clus(0, b"\xd7\xe3\xc7\xf2 \xb1\xc8\xc8\xfc ", b"12", b"7"),
                       clus(2, b"\xbe\xad\xbc\xc3 ", b"\xce\xc4\xb5\xb5.txt"))
    assert parse_result(data) == [
        Cluster(0, ["足球", "比赛"], ["12", "7"], size=2, rank=0),
        Cluster(2, ["经济"], ["文档.txt"], size=1, rank=1),
    ]
    assert parse_result(data)[0].name == "足球"


def test_an_empty_result_has_no_cluster() -> None:
    assert parse_result(result_file(0)) == []
    assert parse_result(result_file(4)) == []  # records without members are not listed


@pytest.mark.parametrize("written, signature", [
    (b"a&lt;b&amp;c", "a<b&c"),          # the library's escapes
    (b"x]]>y", "x]]>y"),                 # forbidden in XML text, written unescaped
    (b"tab\there", "tab\there"),
    (b"cr\r\nlf\rx", "cr\r\nlf\rx"),     # an XML reader would fold the CR away
    (b"ctl\x01\x1f", "ctl\x01\x1f"),     # not XML characters at all
    (b"quote\"'>", "quote\"'>"),
    (b"\xff\x80", "\udcff\udc80"),       # bytes that are not GB18030
    (b"a&#x2401;b&#x241F;", "a\x01b\x1f"),  # the library's pictures of control bytes
    (b"cr&#xD;", "cr\r"),
    (b"caf&#xE9;", "caf\udce9"),          # a stray byte, written as its Latin-1 character
    (b"&#x4E2D;", "中"),                  # a reference of another writer
    (b"", ""),
])
def test_signatures_read_back_exactly(written: bytes, signature: str) -> None:
    (cluster,) = parse_result(result_file(1, clus(0, b"w ", written)))
    assert cluster.documents == [signature]


def test_undecodable_signature_bytes_come_back_exactly() -> None:
    raw = b"\xd6\xd0\xff-\x80\xb0"  # 中, then bytes that are no GB18030 character
    (cluster,) = parse_result(result_file(1, clus(0, b"w ", raw)))
    assert cluster.documents[0].startswith("中")
    assert cluster.documents[0].encode("gb18030", "surrogateescape") == raw


@pytest.mark.parametrize("label", [
    b"AT&amp;T &lt;x> ]]&gt; ",  # as the library escapes it
    b"AT&T <x> ]]> ",            # written bare
])
def test_the_label_is_read_back(label: bytes) -> None:
    (cluster,) = parse_result(result_file(1, clus(0, label, b"1")))
    assert cluster.words == ["AT&T", "<x>", "]]>"]


@pytest.mark.parametrize("data", [
    b"",
    b"not xml at all",
    b"<?xml version='1.0'",
    b'<?xml version="1.0" ?>\n<other/>',
    result_file(1, clus(0, b"w ", b"1"))[:-40],       # cut short
    result_file(1, clus(0, b"w ", b"1")).replace(b'id="0"', b'id="zero"'),
])
def test_a_damaged_file_is_a_clean_error(data: bytes) -> None:
    with pytest.raises(KelvoClusterError):
        parse_result(data)
