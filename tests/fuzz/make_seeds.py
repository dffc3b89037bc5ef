#!/usr/bin/python3
"""Writes the seed corpora under corpus/<target>/: a handful of small inputs
per fuzz target, each in the input format that the target's harness
describes. Run from anywhere; it rewrites the seed files it knows."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def write(target, name, data):
    # The interface call sequences seed both lexicon variants of that target.
    if target == "interface_calls":
        write("interface_calls_fixed", name, data)
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


ZHONGGUO = b"\xd6\xd0\xb9\xfa"
SENTENCE = b"\xd6\xd0\xb9\xfa\xc8\xcb\xc3\xf1\xb5\xda\xd2\xbb\xb4\xce 2010\xc4\xea abc x-y 3.14%"

# segment_text: a buffer mode byte, then the text.
write("segment_text", "sentence", b"\x00" + SENTENCE)
write("segment_text", "latin-and-delimiters", b"\x01abc def x-y a.b #include (ab) ~_x_ \t\r\n")
write("segment_text", "lone-lead-at-end", b"\x02" + ZHONGGUO + b"\xc8\xcb\xa1")
write("segment_text", "not-gb2312", b"\x03\x80\x80\xff\xfe\xff\x7f\x01\x81")
write("segment_text", "held-characters", b"\x00\xca\xc0\xbd\xe7abcab\x81")

# is_number_string: strings separated by NUL bytes.
numbers = [b"12", b"\xa3\xb1\xa3\xb2", b"+3.5", b"\xb5\xda3", b"\xa3\xb1\xa3\xae\xa3\xb5", b"3/4",
           b"3.14%", b"50\xa3\xa5", b"2.5\xcd\xf2", b"3\xc7\xa7\xcd\xf2", b"12a", b".5",
           b"1..2", b"5\xcd\xf2\xd4\xaa", b"50\xa3\xa5\xcd\xf2", b"\xa1\xc0", b"12\xa3"]
write("is_number_string", "numbers", b"\x00".join(numbers[:8]))
write("is_number_string", "not-numbers", b"\x00".join(numbers[8:]))
write("is_number_string", "empty", b"")
write("is_number_string", "percent-then-more", b"3.14%%")

# pdat_load: mode 1 = compact form: count, (uint16 code, int32 index) entries,
# then maxIndex, wordCount, cells. The trie of "a" (id 0) and "ab" (id 1):
# cell 0 = a (a word with children at offset 1), cell 2 = ab (a leaf).
tiny_cells = i32(-1, -2, 0) + i32(-1, -1, -1) + i32(-2, 0, 1)
tiny = b"\x01\x02" + struct.pack("<Hi", ord("a"), 0) + struct.pack("<Hi", ord("b"), 1) + \
    i32(2, 2) + tiny_cells
write("pdat_load", "tiny-trie", tiny)
write("pdat_load", "short-header", b"\x00" + b"\xff" * 40)
write("pdat_load", "cells-missing", b"\x01\x01" + struct.pack("<Hi", 0xD6D0, 0) + i32(5, 1) + i32(-1, -2, 0))
write("pdat_load", "huge-index", b"\x01\x01" + struct.pack("<Hi", ord("a"), 0x7FFFFFFF) + i32(0, 1) + i32(0, -2, -1))
write("pdat_load", "word-id-out-of-range", b"\x01\x01" + struct.pack("<Hi", ord("a"), 0) + i32(0, 1) + i32(-5, -2, 99))


def wordlist(words, reserved=0):
    offsets, pool = [], b""
    for w in words:
        offsets.append(len(pool))
        pool += w + b"\x00"
    offsets.append(len(pool))
    return i32(reserved, len(words), *offsets) + i32(len(pool)) + pool


write("wordlist_load", "three-words", wordlist([ZHONGGUO, b"abc", b""]))
write("wordlist_load", "no-words", wordlist([]))
write("wordlist_load", "truncated-pool", wordlist([ZHONGGUO, b"abc"])[:-3])
write("wordlist_load", "offset-outside-pool", i32(0, 1, 40, 4, 4) + b"ab\x00\x00")
write("wordlist_load", "no-nul-in-pool", i32(0, 1, 0, 3, 3) + b"abc")

write("unigram_load", "classes", i32(0, 5, 0, 0, 1, 2, 3, 4, 0))
write("unigram_load", "no-words", i32(0, 0, 0, 0))
write("unigram_load", "truncated", i32(0, 5, 0, 1, 1))
write("unigram_load", "negative-count", i32(0, -1, 0, 0))
write("unigram_load", "huge-count", i32(0, 0x7FFFFFFF, 0, 1))


# The run nonce that ends every block file; block_load loads with this one
# unless its mode byte has bit 7 set (see BlockLoadHarness.h).
BLOCK_NONCE = struct.pack("<Q", 0x4B656C766F426C6B)


def block(directory, postings, nonce=BLOCK_NONCE):
    s = len(directory)
    out = i32(s)
    for count, offset in directory:
        out += i32(count, offset)
    out += i32(len(postings))
    for position, following in postings:
        out += i32(position, following)
    return out + nonce


good3 = block([(2, 0), (0, 2), (1, 2)], [(0, 5), (4, -1), (2, 0)])
# block_load: a mode byte (odd: the index takes the file's slot count), the file.
write("block_load", "three-words", b"\x01" + good3)
write("block_load", "foreign-slot-count", b"\x02" + good3)
write("block_load", "empty-directory", b"\x01" + block([(0, 0)], []))
write("block_load", "offset-not-running-sum", b"\x01" + block([(1, 0), (1, 0)], [(0, 0), (1, 0)]))
write("block_load", "truncated", b"\x01" + good3[:-5])
write("block_load", "negative-total", b"\x01" + i32(1, 0, 0, -1))
write("block_load", "another-run", b"\x01" + block([(1, 0)], [(3, 4)], struct.pack("<Q", 7)))
write("block_load", "own-nonce", b"\x81" + block([(1, 0)], [(3, 4)], struct.pack("<Q", 7)))

# block_merge: a mode byte (odd: the file's last 8 bytes become the
# controller's nonce), then the replacement block.idx0 of a 3-word controller.
write("block_merge", "three-words", b"\x01" + good3)
write("block_merge", "another-run", b"\x00" + good3)
write("block_merge", "empty", b"")
write("block_merge", "truncated", b"\x01" + good3[:20])
write("block_merge", "one-word", b"\x01" + block([(0, 0), (1, 0), (0, 1)], [(7, 7)]))


# interface_calls: a sequence of calls (see InterfaceCallsHarness.h).
def add_short(text, sig):
    return bytes([2, len(text)]) + text + sig


def sig_number(n):
    return b"\x03" + i32(n)


def sig_bytes(b):
    return bytes([2, len(b)]) + b


RESULT = b"\x05\x00"
docs = [SENTENCE, ZHONGGUO + b"\xc8\xcb\xc3\xf1 abc", b"\xd6\xd0\xb9\xfa\xb5\xda\xd2\xbb 2010\xc4\xea",
        ZHONGGUO + ZHONGGUO + b"x-y"]
seq = b"".join(add_short(d, sig_number(i + 1)) for i, d in enumerate(docs)) + RESULT
write("interface_calls", "four-documents-and-result", seq)
write("interface_calls", "escaped-signatures",
      b"".join(add_short(d, sig_bytes(b"a<b&c" + bytes([48 + i]))) for i, d in enumerate(docs)) + RESULT + RESULT)
# Long texts: piece, pick (1 = 1000 bytes, 2 = 999, 0 = 720001), signature.
write("interface_calls", "long-texts",
      bytes([3, len(SENTENCE)]) + SENTENCE + b"\x01" + sig_number(7) +
      bytes([3, 4]) + ZHONGGUO + b"\x02" + sig_number(8) +
      bytes([3, 4]) + ZHONGGUO + b"\x00" + b"\x05\x05" + b"\x00" + RESULT)
write("interface_calls", "limits-clean-exit",
      b"\x01" + i32(0, 5) + b"\x01" + i32(3000, 10) + b"\x09\x01\x01" +
      b"".join(add_short(d, sig_number(9)) for d in docs) + RESULT + b"\x06" + RESULT +
      b"\x07" + RESULT + b"\x00" + RESULT)
write("interface_calls", "files", b"\x04\x00" + bytes([len(SENTENCE)]) + SENTENCE + sig_number(3) +
      b"\x04\x01\x01" + b"\x04\x02\x01" + b"\x04\x03\x01" + b"\x04\x04" + sig_number(4) + RESULT +
      b"\x05\x01\x05\x02\x05\x03\x05\x04" + b"\x08\x05Ab\xd6\xd0z\x01")

# pdat_build: a mode byte (odd: the fixed trie excludes its words), the list.
write("pdat_build", "words", b"\x00" + b"\n".join([ZHONGGUO, ZHONGGUO + b"\xc8\xcb", b"\xc8\xcb\xc3\xf1",
                                                  b"abc 12", b"  ab\tx", b"x-y", b"\xa1"]) + b"\n")
write("pdat_build", "with-exclusion", b"\x01" + ZHONGGUO + b"\n\xc8\xcb\xc3\xf1\nabcd\nnew\n")
write("pdat_build", "crlf-nul-and-long-line", b"\x00ab\r\ncd\x00ef\n" + b"z" * 3100 + b"\n\xff\xfe\n")
write("pdat_build", "repeated-one-byte-word", b"\x0a\xce\x0a\xce")
write("pdat_build", "lone-byte-word-and-two-byte-word", b"\x0a\xce\x0a\xce\xce")

# cluster_request: the body of POST /v1/cluster, UTF-8 JSON.
write("cluster_request", "two-documents",
      '{"documents": [{"id": "a", "text": "中国人民第一次 2010年"}, {"id": 7, "text": "x y"}],'
      ' "options": {"maxClusters": 5, "maxDocs": 2, "overview": {"topics": 3}}}'.encode())
write("cluster_request", "wrong-type", b'{"documents": [{"id": "a", "text": 7}]}')
write("cluster_request", "repeated-id", b'{"documents": [{"id": "a", "text": "b"}, {"id": "a", "text": "c"}]}')
write("cluster_request", "escapes-and-nul", b'{"documents": [{"text": "\\u4e2d\\ud83d\\ude00\\u0000"}]}')
write("cluster_request", "not-utf8", b'{"documents": [{"text": "\xff\xfe"}]}')
write("cluster_request", "cut-short", b'{"documents": [{"id": "a", "text": "abc')
write("cluster_request", "too-many", b'{"documents": [' + b",".join([b'{"text": "a"}'] * 9) + b"]}")

# http_request: what a client sends on one connection.
write("http_request", "get-and-post",
      b"GET /healthz HTTP/1.1\r\nHost: t\r\n\r\nPOST /v1/cluster HTTP/1.1\r\nHost: t\r\n"
      b"Content-Length: 5\r\n\r\n{\"a\"}")
write("http_request", "chunked",
      b"POST / HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n"
      b"3;x=y\r\nabc\r\n0\r\nT: 1\r\n\r\nGET / HTTP/1.0\r\n\r\n")
write("http_request", "two-lengths",
      b"POST / HTTP/1.1\r\nHost: t\r\nContent-Length: 1, 1\r\nContent-Length: 2\r\n\r\nab")
write("http_request", "gzip-chunked",
      b"POST / HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: gzip, chunked\r\n\r\n")
