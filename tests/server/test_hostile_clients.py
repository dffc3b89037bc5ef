"""kelvocluster-server against clients that break the rules, over raw
sockets on 127.0.0.1: request framing (each case of a table on a fresh
connection), pipelining and half-closed clients, the head limits, slow
clients cut by their deadlines, the log's escaping, a port in use, a queue
of 0, an address-space limit, and a body of exactly the largest size."""

import json
import os
import re
import resource
import socket
import subprocess
import time

import pytest

from server_process import SERVER_BIN, Server, sample_documents

SMALL_BODY = json.dumps({"documents": [{"id": "a", "text": "台风暴雨"}]}).encode()


def connect(s, timeout=30):
    host, port = s.url.split("//")[1].split(":")
    return socket.create_connection((host, int(port)), timeout=timeout)


def read_answers(conn, count):
    """Reads `count` answers (head and Content-Length body) from `conn`;
    returns [(status, head bytes, body bytes)]; stops early at EOF."""
    data = b""
    answers = []
    while len(answers) < count:
        end = data.find(b"\r\n\r\n")
        if end >= 0:
            head = data[:end]
            length = re.search(rb"\r\nContent-Length: (\d+)", head, re.I)
            size = int(length.group(1)) if length else 0
            if len(data) >= end + 4 + size:
                status = int(head.split(b" ")[1])
                answers.append((status, head, data[end + 4:end + 4 + size]))
                data = data[end + 4 + size:]
                continue
        chunk = conn.recv(65536)
        if not chunk:
            break
        data += chunk
    return answers


def exchange(s, raw, half_close=False):
    """Sends `raw` on a new connection; the first answer, or None at EOF."""
    with connect(s) as conn:
        conn.sendall(raw)
        if half_close:
            conn.shutdown(socket.SHUT_WR)
        answers = read_answers(conn, 1)
        return answers[0] if answers else None


def post(body, *fields):
    head = b"POST /v1/cluster HTTP/1.1\r\nHost: t\r\n" + b"".join(f + b"\r\n" for f in fields)
    return head + b"\r\n" + body


def chunked(body, size=7):
    out = b""
    for at in range(0, len(body), size):
        piece = body[at:at + size]
        out += b"%x;ext=1\r\n" % len(piece) + piece + b"\r\n"
    return out + b"0\r\nX-Trailer: 1\r\n\r\n"


CL = b"Content-Length: %d" % len(SMALL_BODY)
FRAMING = [
    # (what, request bytes, status, words of the error)
    ("one length", post(SMALL_BODY, CL), 200, None),
    ("the same length twice", post(SMALL_BODY, CL, CL), 200, None),
    ("a list of the same length", post(SMALL_BODY, CL + b", %d" % len(SMALL_BODY)), 200, None),
    ("lengths that disagree", post(SMALL_BODY, CL, b"Content-Length: 5"), 400, "disagree"),
    ("a list that disagrees", post(SMALL_BODY, CL + b", 5"), 400, "disagree"),
    ("a length not a number", post(SMALL_BODY, b"Content-Length: +39"), 400, "not a length"),
    ("chunked", post(chunked(SMALL_BODY), b"Transfer-Encoding: chunked"), 200, None),
    ("gzip then chunked", post(chunked(SMALL_BODY), b"Transfer-Encoding: gzip, chunked"), 501,
     "not supported"),
    ("chunked and a length", post(chunked(SMALL_BODY), b"Transfer-Encoding: chunked", CL), 400,
     "both"),
    ("a bad chunk size", post(b"zz\r\n", b"Transfer-Encoding: chunked"), 400, "chunk size"),
    ("a chunk longer than its size", post(b"2\r\nabc\r\n0\r\n\r\n", b"Transfer-Encoding: chunked"),
     400, "longer than its size"),
    ("a length over the limit", post(b"", b"Content-Length: 4001"), 413, "over the limit of 4000"),
    ("chunks over the limit", post(b"fa1\r\n", b"Transfer-Encoding: chunked"), 413,
     "over the limit of 4000"),
    ("no Host", b"GET /healthz HTTP/1.1\r\n\r\n", 400, "no Host"),
    ("a bare LF", b"GET /healthz HTTP/1.1\nHost: t\n\n", 400, "without CR"),
    ("a bare CR", b"GET /healthz HTTP/1.1\rHost: t\r\n\r\n", 400, "CR"),
    ("a folded field", b"GET /healthz HTTP/1.1\r\nHost: t\r\nX: a\r\n b\r\n\r\n", 400, "folded"),
    ("space before the colon", b"GET /healthz HTTP/1.1\r\nHost : t\r\n\r\n", 400, "not a token"),
    ("a method with ESC", b"G\x1bET /healthz HTTP/1.1\r\nHost: t\r\n\r\n", 400, "method"),
    ("a target not from the root", b"GET healthz HTTP/1.1\r\nHost: t\r\n\r\n", 400, "root"),
    ("OPTIONS *", b"OPTIONS * HTTP/1.1\r\nHost: t\r\n\r\n", 204, None),
    ("HTTP/2.0", b"GET /healthz HTTP/2.0\r\nHost: t\r\n\r\n", 505, "HTTP/1"),
    ("HTTP/1.0 without Host", b"GET /healthz HTTP/1.0\r\n\r\n", 200, None),
    ("a head over the limit", b"GET /healthz HTTP/1.1\r\nHost: t\r\nX: " + b"a" * 20000 + b"\r\n\r\n",
     431, "over the limit of 16384"),
    ("too many fields", b"GET /healthz HTTP/1.1\r\nHost: t\r\n" + b"X: 1\r\n" * 101 + b"\r\n", 431,
     "more than 100"),
]


@pytest.fixture(scope="module")
def server():
    with Server("--max-body-bytes", "4000", workers=1) as s:
        yield s


@pytest.mark.parametrize("what,raw,status,words", FRAMING, ids=[f[0] for f in FRAMING])
def test_framing(server, what, raw, status, words):
    """Each answered, never left hanging; the ones a body cannot follow end
    the connection. A length over the limit is refused without its body."""
    answer = exchange(server, raw)
    assert answer is not None, "no answer"
    assert answer[0] == status, answer
    if words:
        assert words in json.loads(answer[2])["error"]
        assert b"Connection: close" in answer[1]


def test_pipelined_requests_are_all_answered_in_order(server):
    requests = [b"GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n",
                post(SMALL_BODY, CL),
                b"GET /openapi.json HTTP/1.1\r\nHost: t\r\n\r\n",
                post(chunked(SMALL_BODY), b"Transfer-Encoding: chunked"),
                b"GET /nothing HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"]
    with connect(server) as conn:
        conn.sendall(b"".join(requests))
        answers = read_answers(conn, len(requests) + 1)
    assert [a[0] for a in answers] == [200, 200, 200, 200, 404]
    assert b'"status":"ok"' in answers[0][2] and b'"openapi"' in answers[2][2]
    assert answers[1][2] == answers[3][2] and b'"clusters"' in answers[1][2]


def test_a_client_that_expects_100_continue_is_asked_for_its_body(server):
    with connect(server) as conn:
        conn.sendall(post(b"", CL, b"Expect: 100-continue"))
        interim = b""
        while not interim.endswith(b"\r\n\r\n"):
            interim += conn.recv(1)
        assert interim == b"HTTP/1.1 100 Continue\r\n\r\n"
        conn.sendall(SMALL_BODY)
        assert read_answers(conn, 1)[0][0] == 200


def test_half_closed_client_is_answered(server):
    for raw in (post(SMALL_BODY, CL), b"GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n" * 2):
        with connect(server) as conn:
            conn.sendall(raw)
            conn.shutdown(socket.SHUT_WR)
            answers = read_answers(conn, 3)
        assert [a[0] for a in answers] == [200] * raw.count(b"Host:")


def test_log_escapes_control_bytes_and_names_the_client(server):
    exchange(server, b"G\x1b[2JET /healthz HTTP/1.1\r\nHost: t\r\n\r\n")
    exchange(server, b"GET /\x1b]0;x\x07 HTTP/1.1\r\nHost: t\r\n\r\n")
    exchange(server, b"GET /caf\xc3\xa9\"x HTTP/1.1\r\nHost: t\r\n\r\n")
    log = server.log_path.read_bytes()
    assert b"\x1b" not in log and b"\x07" not in log and b"\r" not in log
    lines = log.decode("ascii").splitlines()
    assert any("127.0.0.1 \"G\\x1b[2JET /healthz\" 400" in line for line in lines)
    assert any("\\x1b]0;x\\x07" in line for line in lines)
    assert any("/caf\\xc3\\xa9\\x22x" in line for line in lines)
    requests = [line for line in lines if '"' in line]
    assert requests and all(" 127.0.0.1 \"" in line for line in requests)


def test_slow_clients_are_cut_by_their_deadlines():
    """A head, a body or a kept-alive wait past its deadline ends; the body
    also below its minimum rate, long before its deadline."""
    with Server("--header-timeout", "1", "--body-timeout", "30", "--min-body-rate", "1000",
                "--idle-timeout", "1", workers=1) as s:
        head = connect(s)
        head.sendall(b"GET /healthz HTTP/1.1\r\n")
        body = connect(s)
        body.sendall(b"POST /v1/cluster HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n{")
        idle = connect(s)
        idle.sendall(b"GET /healthz HTTP/1.1\r\nHost: t\r\n\r\n")
        for _ in range(5):  # one byte a second
            time.sleep(1)
            for conn in (head, body):
                try:
                    conn.sendall(b" ")
                except OSError:
                    pass
        head_answer = read_answers(head, 1)
        body_answer = read_answers(body, 1)
        idle_answers = read_answers(idle, 2)
        assert head_answer[0][0] == 408 and b"head did not arrive" in head_answer[0][2]
        assert body_answer[0][0] == 408 and b"slower than the limit" in body_answer[0][2]
        assert [a[0] for a in idle_answers] == [200]  # then closed while idle
        assert s.metric("kelvo_workers_busy") == 0
        assert s.post({"documents": [{"text": "台风"}]}).status_code == 200


def test_port_in_use_is_refused():
    with Server(workers=1) as first:
        port = first.url.rsplit(":", 1)[1]
        done = subprocess.run([SERVER_BIN, "--port", port, "--workers", "1"], capture_output=True,
                              timeout=60)
        assert done.returncode == 3
        assert b"cannot listen on 127.0.0.1 port " + port.encode() in done.stderr
        assert b"Address already in use" in done.stderr and b"listening" not in done.stderr
        assert first.get("/healthz").status_code == 200


def test_queue_of_zero_takes_one_request_per_free_worker():
    body = {"documents": sample_documents()}
    with Server("--queue", "0", workers=1) as s:
        assert s.post(body).status_code == 200
        (pid,) = s.worker_pids()
        os.kill(pid, 19)  # SIGSTOP: the worker holds the next request
        try:
            with connect(s) as held:
                data = json.dumps(body).encode()
                held.sendall(post(data, b"Content-Length: %d" % len(data)))
                s.wait_until(lambda: s.metric("kelvo_workers_busy") == 1, "the worker to take it")
                refused = s.post(body)
                assert refused.status_code == 503 and "busy" in refused.json()["error"]
                os.kill(pid, 18)  # SIGCONT
                assert read_answers(held, 1)[0][0] == 200
        finally:
            os.kill(pid, 18)


def sanitized():
    """Whether the server runs under a sanitizer, which reserves more
    address space than any limit tried here."""
    return b"__asan_init" in open(SERVER_BIN, "rb").read() or b"__tsan_init" in open(
        SERVER_BIN, "rb").read()


@pytest.mark.skipif(not SERVER_BIN or sanitized(), reason="a sanitizer reserves the address space")
@pytest.mark.parametrize("megabytes", [16, 64, 128, 256, 512, 1024, 2560])
def test_address_space_limit(megabytes):
    """Under any address-space limit the server either ends at start with
    the reason and status 3, never having said it listens, or serves; a
    request its worker has no memory for is answered with that error."""
    limit = megabytes << 20

    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    server = Server(workers=2)
    server.preexec = limited
    try:
        server.__enter__()
    except RuntimeError as ended:
        text = str(ended)
        assert server.process.returncode == 3, text
        assert "listening" not in text and "kelvocluster-server: " in text
        assert "terminate" not in text and "Aborted" not in text
        return
    try:
        assert server.get("/healthz").status_code == 200
        big = {"documents": [{"id": i, "text": "台风暴雨袭击沿海" * 40000} for i in range(12)]}
        for request in (big, big, {"documents": [{"text": "台风"}]}):
            answer = server.post(request)
            # Clustered, or the memory error: the worker's (503), or the
            # library's own when it refuses a document (422) or cannot write
            # its result (500).
            assert answer.status_code in (200, 422, 500, 503), answer.text
            if answer.status_code != 200:
                assert "memory" in answer.json()["error"], answer.text
        assert "signal" not in server.log_text()
    finally:
        server.__exit__(None, None, None)


def available_memory():
    with open("/proc/meminfo") as info:
        for line in info:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) << 10
    return 0


@pytest.mark.skipif(not SERVER_BIN or sanitized() or available_memory() < (10 << 30),
                    reason="needs 10 GB of free memory, and no sanitizer's overhead")
def test_body_of_exactly_the_largest_size():
    """--max-body-bytes 2147483648 and a body of that many bytes: clustered."""
    most = 1 << 31
    start = json.dumps({"documents": [{"text": "台风暴雨"}]}).encode()
    with Server("--max-body-bytes", str(most), "--timeout", "300", workers=1) as s:
        with connect(s, timeout=300) as conn:
            conn.sendall(post(b"", b"Content-Length: %d" % most) + start)
            spaces = b" " * (1 << 20)
            left = most - len(start)
            while left > 0:
                conn.sendall(spaces[:min(left, len(spaces))])
                left -= min(left, len(spaces))
            answer = read_answers(conn, 1)
        assert answer[0][0] == 200, answer
        assert json.loads(answer[0][2])["documentCount"] == 1
