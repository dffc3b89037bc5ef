"""kelvocluster-server under a slow-client load on 127.0.0.1: thousands of
connections that send a head one line a second, thousands that send
nothing, and a body at one byte a second for every worker, all open at
once. Meanwhile /healthz and a normal clustering request are answered, the
latter with the same bytes as without the load, and every hostile
connection is still held open (their deadlines are set long here, so the
load is held, not shed). The times are printed as figures, not judged."""

import resource
import socket
import threading
import time

import pytest

from server_process import Server, sample_documents

WANTED = 2000  # connections of each kind
WORKERS = 2


def connection_budget():
    """Connections of each kind this process (and the server it starts) may
    open: the descriptor limit raised as far as it goes (root may raise the
    hard one), less room for everything else."""
    want = 2 * WANTED + 400
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    for limit in ((max(want, soft), max(want, hard)), (hard, hard)):
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, limit)
            break
        except (ValueError, OSError):
            pass
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    return max(0, min(WANTED, (soft - 200) // 2))


def open_connections(address, count, first_bytes):
    conns = []
    for _ in range(count):
        conn = socket.create_connection(address, timeout=30)
        if first_bytes:
            conn.sendall(first_bytes)
        conns.append(conn)
    return conns


def still_open(conn):
    """True while the server holds `conn` without answering or closing it."""
    conn.setblocking(False)
    try:
        conn.recv(1)  # an answer or the end: not held
        return False
    except BlockingIOError:
        return True
    except OSError:
        return False
    finally:
        conn.setblocking(True)


def timed(function):
    start = time.monotonic()
    result = function()
    return time.monotonic() - start, result


def test_slow_clients_stop_nobody(capsys):
    each = connection_budget()
    if each <= 500:
        pytest.skip("the descriptor limit leaves room for only %d connections of each kind" % each)
    body = {"documents": sample_documents()}
    with Server("--header-timeout", "300", "--body-timeout", "300", "--min-body-rate", "0",
                "--idle-timeout", "300", workers=WORKERS) as s:
        host, port = s.url.split("//")[1].split(":")
        address = (host, int(port))
        baseline_time, baseline = min((timed(lambda: s.post(body)) for _ in range(3)),
                                      key=lambda t: t[0])
        assert baseline.status_code == 200

        idle = open_connections(address, each, b"")
        heads = open_connections(address, each, b"GET /healthz HTTP/1.1\r\nHost: t\r\n")
        bodies = open_connections(address, WORKERS,
                                  b"POST /v1/cluster HTTP/1.1\r\nHost: t\r\n"
                                  b"Content-Length: 100000\r\n\r\n{")
        stop = threading.Event()

        def trickle():
            while not stop.wait(1):
                for conn in heads:
                    conn.sendall(b"X-Slow: 1\r\n")
                for conn in bodies:
                    conn.sendall(b" ")
        trickler = threading.Thread(target=trickle, daemon=True)
        trickler.start()
        try:
            time.sleep(1.5)  # the trickle has begun
            health_times = []
            cluster_times = []
            for _ in range(3):
                seconds, health = timed(lambda: s.get("/healthz"))
                assert health.status_code == 200 and health.json()["busy"] == 0
                health_times.append(seconds)
                seconds, answer = timed(lambda: s.post(body))
                assert answer.status_code == 200 and answer.content == baseline.content
                cluster_times.append(seconds)
                time.sleep(0.5)
            held = sum(still_open(c) for c in idle + heads + bodies)
        finally:
            stop.set()
            trickler.join()
            for conn in idle + heads + bodies:
                conn.close()
        assert held == len(idle) + len(heads) + len(bodies)
        assert s.metric("kelvo_worker_crashes_total") == 0
    with capsys.disabled():
        print("\nslow-client load: %d idle, %d slow-head and %d slow-body connections held "
              "(%d in all); /healthz at most %.3f s; clustering %.3f s alone, at most %.3f s "
              "under the load" % (len(idle), len(heads), len(bodies), held, max(health_times),
                                  baseline_time, max(cluster_times)))
