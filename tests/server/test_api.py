"""kelvocluster-server through real HTTP: answers validated against its own
openapi.json, each class of bad input, the limits, a full queue, a worker
that dies or hangs mid-request, and a drain on SIGTERM."""

import json
import os
import shutil
import signal
import socket
import subprocess
import threading
import time

import jsonschema
import pytest
import requests

from server_process import SAMPLE_DIR, SERVER_BIN, SOURCE_DIR, OpenApi, Server, sample_documents

TOOL_BIN = os.environ.get("KELVO_TOOL_BIN", "")


@pytest.fixture(scope="module")
def server():
    with Server(workers=2) as s:
        yield s


@pytest.fixture(scope="module")
def api(server):
    response = server.get("/openapi.json")
    assert response.status_code == 200
    document = response.json()
    assert document["openapi"].startswith("3.")
    return OpenApi(document)


def test_openapi_schemas_are_valid_and_every_route_is_described(server, api):
    document = api.document
    for name, schema in document["components"]["schemas"].items():
        jsonschema.Draft202012Validator.check_schema(schema)
    refs = set()

    def collect(node):
        if isinstance(node, dict):
            if "$ref" in node:
                refs.add(node["$ref"])
            for value in node.values():
                collect(value)
        elif isinstance(node, list):
            for value in node:
                collect(value)
    collect(document)
    for ref in refs:
        assert api.resolve(ref) is not None, ref
    assert set(document["paths"]) == {"/v1/cluster", "/healthz", "/metrics", "/openapi.json", "/"}
    assert set(document["paths"]["/v1/cluster"]) == {"post", "options"}


def in_background(function, *args):
    """Runs function(*args) on a thread; the returned list gets its result."""
    out = []
    thread = threading.Thread(target=lambda: out.append(function(*args)), daemon=True)
    thread.start()
    return thread, out


def test_sample_is_the_tools_json(server, api):
    """The same documents give the same bytes as kelvocluster --format json,
    and a second request starts from the same state as the first."""
    tool = subprocess.run([TOOL_BIN, "-q", "--format", "json", "examples/sample"],
                          cwd=SOURCE_DIR, capture_output=True, check=True).stdout
    body = {"documents": sample_documents()}
    first = api.validate("/v1/cluster", "post", server.post(body))
    assert first.status_code == 200
    assert first.content == tool
    assert server.post(body).content == tool


def without_request_terms(result):
    """A server answer with what it adds to the tool's JSON taken out: the
    overview's ids and listing counts."""
    overview = result.get("overview")
    if overview:
        overview.pop("listedTopics", None)
        overview["other"].pop("listed", None)
        for topic in overview["topics"]:
            topic.pop("listed", None)
            for member in topic["documents"]:
                member.pop("id", None)
    return result


def test_overview_is_the_tools_and_places_every_document_once(server, api):
    tool = subprocess.run([TOOL_BIN, "-q", "--format", "json", "--overview", "--topics", "6",
                           "examples/sample"], cwd=SOURCE_DIR, capture_output=True,
                          check=True).stdout
    docs = sample_documents()
    response = api.validate("/v1/cluster", "post", server.post(
        {"documents": docs, "options": {"overview": {"topics": 6}}}))
    assert response.status_code == 200
    result = response.json()
    overview = result["overview"]
    for topic in overview["topics"]:
        # One name for a document in the request and the answer; the old
        # one stays beside it.
        assert all(d["id"] == d["signature"] for d in topic["documents"])
    assert without_request_terms(response.json()) == json.loads(tool)
    assert overview["topicCount"] == len(overview["topics"]) > 1
    placed = [d["id"] for t in overview["topics"] for d in t["documents"]]
    placed += overview["other"]["documents"]
    assert sorted(placed) == sorted(d["id"] for d in docs)
    cluster_ids = {c["id"] for c in result["clusters"]}
    for topic in overview["topics"]:
        assert topic["label"] and topic["size"] == len(topic["documents"])
        assert set(topic["clusters"]) <= cluster_ids


def test_options_cut_the_listing_not_the_sizes(server, api):
    docs = sample_documents()
    full = server.post({"documents": docs}).json()
    cut = api.validate("/v1/cluster", "post", server.post(
        {"documents": docs, "options": {"maxClusters": 3, "maxDocs": 1}})).json()
    assert cut["listedClusters"] == len(cut["clusters"]) == 3
    for short, whole in zip(cut["clusters"], full["clusters"]):
        assert short["size"] == whole["size"]
        assert short["listed"] == len(short["documents"]) == 1
    assert cut["documentCount"] == len(docs)


def test_options_cut_the_overview_too(server, api):
    docs = sample_documents()
    whole = server.post({"documents": docs, "options": {"overview": {"topics": 6}}}).json()
    cut = api.validate("/v1/cluster", "post", server.post(
        {"documents": docs, "options": {"maxClusters": 2, "maxDocs": 1,
                                        "overview": {"topics": 6}}})).json()["overview"]
    assert cut["topicCount"] == whole["overview"]["topicCount"] > 2
    assert cut["listedTopics"] == len(cut["topics"]) == 2
    for short, full in zip(cut["topics"], whole["overview"]["topics"]):
        assert short["size"] == full["size"] > 1
        assert short["listed"] == len(short["documents"]) == 1
        assert short["documents"][0] == full["documents"][0]


def all_listed(result):
    seen = list(result["unclustered"])
    for cluster in result["clusters"]:
        seen += cluster["documents"]
    return seen


def test_ids_come_back_as_given(server, api):
    text = sample_documents()[0]["text"]
    response = api.validate("/v1/cluster", "post", server.post({"documents": [
        {"id": 7, "text": text}, {"text": text + "。"}, {"id": "新闻/台风 & <一>", "text": text},
        {"id": "8", "text": text + "！"}], "options": {"overview": {}}}))
    assert response.status_code == 200
    result = response.json()
    assert sorted(all_listed(result), key=str) == sorted([7, 1, "新闻/台风 & <一>", "8"], key=str)
    overview = result["overview"]
    ids = [d["id"] for t in overview["topics"] for d in t["documents"]]
    ids += overview["other"]["documents"]
    assert sorted(ids, key=str) == sorted([7, 1, "新闻/台风 & <一>", "8"], key=str)


def test_titles_are_clustered_with_the_text_and_returned_apart(server, api):
    """A title goes to the library as the text's first line: the clusters
    are those of the joined text; the answer lists each title beside its id."""
    docs = sample_documents()
    split = []
    for doc in docs:
        at = doc["text"].find("，")
        split.append({"id": doc["id"], "title": doc["text"][:at], "text": doc["text"][at + 1:]})
    joined = [{"id": d["id"], "text": d["title"] + "\n" + d["text"]} for d in split]
    titled = api.validate("/v1/cluster", "post", server.post({"documents": split})).json()
    plain = server.post({"documents": joined}).json()
    title_of = {d["id"]: d["title"] for d in split}
    assert [c["documents"] for c in titled["clusters"]] == [c["documents"] for c in plain["clusters"]]
    assert titled["unclustered"] == plain["unclustered"]
    for cluster in titled["clusters"]:
        assert cluster["titles"] == [title_of[i] for i in cluster["documents"]]
    assert titled["unclusteredTitles"] == [title_of[i] for i in titled["unclustered"]]
    assert "titles" not in plain["clusters"][0]


def label_words(result):
    """Every cluster's and topic's label, joined."""
    words = [w for c in result["clusters"] for w in c["label"]]
    words += [w for t in result.get("overview", {}).get("topics", []) for w in t["label"]]
    return " ".join(words)


def test_own_words_and_stop_words_change_the_labels_of_that_request_only(server, api):
    phones = [{"id": p.name, "text": p.read_bytes().decode("gb18030")}
              for p in sorted(SAMPLE_DIR.glob("phone-0*.txt"))]
    assert len(phones) == 6
    camera, new_item = "摄像头", "新品"

    def ask(**options):
        options["overview"] = {}
        body = {"documents": phones, "options": options}
        return api.validate("/v1/cluster", "post", server.post(body)).json()
    plain = ask()
    assert camera not in label_words(plain) and new_item in label_words(plain)
    assert "leftOutWords" not in plain
    # The options after the documents, and a word no lexicon can hold.
    mine = ask(userWords=["丟", camera], stopWords=[new_item])
    assert camera in label_words(mine) and new_item not in label_words(mine)
    assert mine["leftOutWords"] == ["丟 (options.userWords[0]): has no GB2312 form"]
    # Both workers are back on the default lexicon, and nothing is left over.
    for _ in range(2):
        assert ask() == plain
    assert ask(stopWords=[new_item])["leftOutWords"] == []
    for workdir in server.workdirs():
        left = os.listdir(os.path.join(server.workdirs_root(), workdir))
        assert not {"lexicons", "user-words.txt", "stop-words.txt"} & set(left), left


def test_cors_only_for_the_configured_origin():
    mine, other = "https://app.example.org", "https://evil.example.net"
    with Server("--cors-origin", mine, workers=1) as s:
        api = OpenApi(s.get("/openapi.json").json())
        preflight = {"Origin": mine, "Access-Control-Request-Method": "POST",
                     "Access-Control-Request-Headers": "content-type"}
        answer = api.validate("/v1/cluster", "options",
                              requests.options(s.url + "/v1/cluster", headers=preflight, timeout=30))
        assert answer.status_code == 204
        assert answer.headers["Access-Control-Allow-Origin"] == mine
        assert "POST" in answer.headers["Access-Control-Allow-Methods"]
        assert "Content-Type" in answer.headers["Access-Control-Allow-Headers"]
        refused = requests.options(s.url + "/v1/cluster", timeout=30,
                                   headers=dict(preflight, Origin=other))
        assert refused.status_code == 204 and "Access-Control-Allow-Origin" not in refused.headers
        body = {"documents": [{"text": "台风"}]}
        assert s.post(body, headers={"Origin": mine}).headers[
            "Access-Control-Allow-Origin"] == mine
        assert "Access-Control-Allow-Origin" not in s.post(body, headers={"Origin": other}).headers
    with Server(workers=1) as s:
        plain = s.post({"documents": [{"text": "台风"}]}, headers={"Origin": mine})
        assert "Access-Control-Allow-Origin" not in plain.headers


BAD_REQUESTS = [
    # (what, body, status, words the error must hold)
    ("malformed JSON", b'{"documents": [', 400, "malformed JSON"),
    ("trailing garbage", b'{"documents": [{"text": "a"}]} x', 400, "malformed JSON"),
    ("lone surrogate escape", b'{"documents": [{"text": "\\ud800"}]}', 400, "malformed JSON"),
    ("not UTF-8", b'{"documents": [{"text": "\xb0\xa1"}]}', 400, "not valid UTF-8"),
    ("not an object", b'[]', 400, "must be a JSON object"),
    ("unknown field", b'{"documents": [{"text": "a"}], "doc": 1}', 400, 'unknown field "doc"'),
    ("no documents", b'{}', 400, "documents is missing"),
    ("documents not an array", b'{"documents": {"text": "a"}}', 400, "documents must be an array"),
    ("no document in it", b'{"documents": []}', 400, "documents is empty"),
    ("document not an object", b'{"documents": ["a"]}', 400, "documents[0] must be an object"),
    ("unknown document field", b'{"documents": [{"text": "a", "titel": "t"}]}', 400,
     'unknown field "titel" in documents[0]'),
    ("title a number", b'{"documents": [{"text": "a", "title": 5}]}', 400,
     "documents[0].title must be a string"),
    ("text missing", b'{"documents": [{"id": "a"}]}', 400, "documents[0].text is missing"),
    ("text a number", b'{"documents": [{"text": 5}]}', 400, "documents[0].text must be a string"),
    ("text empty", b'{"documents": [{"text": "a"}, {"text": ""}]}', 400, "documents[1].text is empty"),
    ("text white space", b'{"documents": [{"text": " \\n\\t"}]}', 400, "documents[0].text is empty"),
    ("text with NUL", b'{"documents": [{"text": "a\\u0000b"}]}', 400, "NUL"),
    ("id a float", b'{"documents": [{"id": 1.5, "text": "a"}]}', 400, "documents[0].id must be"),
    ("id negative", b'{"documents": [{"id": -1, "text": "a"}]}', 400, "documents[0].id must be"),
    ("id empty", b'{"documents": [{"id": "", "text": "a"}]}', 400, "documents[0].id is empty"),
    ("id control", b'{"documents": [{"id": "a\\nb", "text": "a"}]}', 400, "control character"),
    ("id repeated", b'{"documents": [{"id": 1, "text": "a"}, {"id": "1", "text": "b"}]}', 400,
     "repeats the id of documents[0]"),
    ("id default clashes", b'{"documents": [{"text": "a"}, {"id": "0", "text": "b"}]}', 400,
     "repeats"),
    ("options not an object", b'{"documents": [{"text": "a"}], "options": 3}', 400,
     "options must be an object"),
    ("maxClusters zero", b'{"documents": [{"text": "a"}], "options": {"maxClusters": 0}}', 400,
     "options.maxClusters must be an integer from 1"),
    ("maxDocs a string", b'{"documents": [{"text": "a"}], "options": {"maxDocs": "5"}}', 400,
     "options.maxDocs must be an integer"),
    ("maxDocs too large", b'{"documents": [{"text": "a"}], "options": {"maxDocs": 4294967296}}',
     400, "options.maxDocs must be an integer"),
    ("overview not an object", b'{"documents": [{"text": "a"}], "options": {"overview": 6}}', 400,
     "options.overview must be an object"),
    ("topics negative", b'{"documents": [{"text": "a"}], "options": {"overview": {"topics": -1}}}',
     400, "options.overview.topics must be an integer from 0 to 1000"),
    ("nested deep", b'{"documents": ' + b"[" * 100000 + b"]" * 100000 + b"}", 400,
     "documents[0] must be an object, not an array"),
    ("key twice", b'{"documents": [{"text": "a", "text": "b"}]}', 400, 'holds "text" twice'),
    ("userWords a string", b'{"documents": [{"text": "a"}], "options": {"userWords": "w"}}', 400,
     "options.userWords must be an array of strings"),
    ("a stop word a number",
     b'{"documents": [{"text": "a"}], "options": {"stopWords": ["w", 5]}}', 400,
     "options.stopWords[1] must be a string"),
    ("a word with a line break",
     b'{"documents": [{"text": "a"}], "options": {"userWords": ["a\\nb"]}}', 400,
     "options.userWords[0] holds a control character"),
    ("a word too long", b'{"documents": [{"text": "a"}], "options": {"userWords": ["' +
     b"w" * 300 + b'"]}}', 413, "options.userWords[0] is longer than 256 bytes"),
]


@pytest.mark.parametrize("what,body,status,words", BAD_REQUESTS, ids=[b[0] for b in BAD_REQUESTS])
def test_bad_requests_are_named(server, api, what, body, status, words):
    response = api.validate("/v1/cluster", "post", server.post(body))
    assert response.status_code == status, response.text
    assert words in response.json()["error"]


def test_routes(server, api):
    health = api.validate("/healthz", "get", server.get("/healthz")).json()
    assert health["status"] == "ok" and health["workers"] == 2
    before = server.metric('kelvo_http_requests_total{route="/v1/cluster",status="200"}') or 0
    server.post({"documents": [{"text": "台风"}]})
    metrics = api.validate("/metrics", "get", server.get("/metrics")).text
    after = server.metric('kelvo_http_requests_total{route="/v1/cluster",status="200"}')
    assert after == before + 1
    for name in ("kelvo_queue_length 0", "kelvo_workers_running 2",
                 "kelvo_cluster_request_duration_seconds_bucket{le=\"+Inf\"}"):
        assert name in metrics
    page = api.validate("/", "get", server.get("/"))
    assert "KelvoCluster" in page.text
    for name in ("app.js", "report.js", "report.css"):
        assert server.get("/static/" + name).status_code == 200
    # Nothing names a file on the server.
    for path in ("/static/..%2F..%2Fetc%2Fpasswd", "/static/../../etc/passwd", "/nothing"):
        response = server.get(path)
        assert response.status_code == 404 and response.json()["status"] == 404
    wrong = server.get("/v1/cluster")
    assert wrong.status_code == 405 and wrong.headers["Allow"] == "POST, OPTIONS"
    log = server.log_text()
    assert '"POST /v1/cluster" 200' in log and " docs=1" in log


def test_limits():
    text = sample_documents()[0]["text"]
    with Server("--max-body-bytes", "4000", "--max-documents", "3", "--max-document-bytes", "200",
                workers=1) as s:
        api = OpenApi(s.get("/openapi.json").json())
        cases = [
            # Over the body size, whatever the content type says.
            ({"documents": [{"text": "a" * 5000}]}, {}, "body is over the limit"),
            ({"documents": [{"text": "a" * 5000}]}, {"Content-Type": "application/x-www-form-urlencoded"},
             "body is over the limit"),
            ({"documents": [{"text": "a"}] * 4}, {}, "documents holds more than 3 documents"),
            # Counted after conversion: 120 bytes of UTF-8 are 240 of GB18030.
            ({"documents": [{"text": "ß" * 60}]}, {}, "240 bytes in GB18030; the limit is 200"),
            ({"documents": [{"id": "x" * 1025, "text": "a"}]}, {}, "1025 bytes long"),
        ]
        for body, headers, words in cases:
            response = api.validate("/v1/cluster", "post", s.post(body, headers=headers))
            assert response.status_code == 413, response.text
            assert words in response.json()["error"]
        # A form-encoded body under the limit is still read as JSON.
        fine = s.post({"documents": [{"text": text[:60]}]},
                      headers={"Content-Type": "application/x-www-form-urlencoded"})
        assert fine.status_code == 200


def test_one_worker_serves_request_after_request_from_a_clean_state():
    """A worker keeps its library session from request to request: whatever
    the one before took, or refused half-way, the next gives the tool's
    bytes, with its ids unchanged."""
    tool = subprocess.run([TOOL_BIN, "-q", "--format", "json", "examples/sample"],
                          cwd=SOURCE_DIR, capture_output=True, check=True).stdout
    docs = sample_documents()
    bad_last = json.dumps({"documents": docs + [{"id": "late", "text": 7}]})
    with Server(workers=1) as s:
        (pid,) = s.worker_pids()
        assert s.post({"documents": docs}).content == tool
        assert s.post({"documents": docs[:10]}).status_code == 200
        assert s.post(bad_last).status_code == 400
        assert s.post({"documents": docs + [docs[0]]}).status_code == 400
        assert s.post({"documents": docs}).content == tool
        assert s.worker_pids() == [pid]


def raw_post(s, pieces, length, pause=0.0, between=None):
    """Sends POST /v1/cluster over a plain socket: the headers with
    Content-Length `length`, then each piece of bytes after `pause`
    seconds (and after calling `between`, from the second piece on); closes
    after the last piece. Returns the answer's bytes."""
    host, port = s.url.split("//")[1].split(":")
    with socket.create_connection((host, int(port)), timeout=60) as conn:
        conn.sendall(b"POST /v1/cluster HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                     b"Content-Type: application/json\r\nContent-Length: %d\r\n\r\n" % length)
        for i, piece in enumerate(pieces):
            time.sleep(pause)
            if i > 0 and between:
                between()
            conn.sendall(piece)
        if sum(len(p) for p in pieces) < length:
            conn.shutdown(socket.SHUT_WR)
        answer = b""
        while True:
            chunk = conn.recv(65536)
            if not chunk:
                return answer
            answer += chunk


def test_body_is_received_whole_before_a_worker_sees_it():
    """A body that comes in pieces is clustered as one sent at once, and no
    worker is busy while it arrives; one that stops short of its length is
    a 400 and never reaches the worker."""
    body = json.dumps({"documents": sample_documents()}).encode()
    half = len(body) // 2
    with Server(workers=1) as s:
        whole = s.post(body).content
        busy = []
        slow = raw_post(s, [body[:half], body[half:]], len(body), pause=0.3,
                        between=lambda: busy.append(s.metric("kelvo_workers_busy")))
        assert slow.startswith(b"HTTP/1.1 200") and slow.endswith(whole)
        assert busy == [0]
        (pid,) = s.worker_pids()
        for cut in (body[:half], body):
            short = raw_post(s, [cut], len(body) + 100, pause=0.1)
            assert b" 400 " in short.split(b"\r\n")[0] and b"stopped short" in short
        assert s.post(body).content == whole
        assert s.worker_pids() == [pid]
        assert s.metric("kelvo_worker_crashes_total") == 0
        assert s.log_text().count(" 400 ") == 2


def stop_worker_on_a_request(s, body):
    """Stops the one worker, sends `body` in the background and waits until
    the worker holds it; returns (thread, result list, worker pid)."""
    (pid,) = s.worker_pids()
    os.kill(pid, signal.SIGSTOP)
    thread, out = in_background(s.post, body)
    s.wait_until(lambda: s.metric("kelvo_workers_busy") == 1, "the worker to take the request")
    return thread, out, pid


def test_full_queue_answers_503_then_everything_is_served():
    body = {"documents": sample_documents()}
    with Server("--queue", "1", workers=1) as s:
        api = OpenApi(s.get("/openapi.json").json())
        first, first_out, pid = stop_worker_on_a_request(s, body)
        second, second_out = in_background(s.post, body)
        s.wait_until(lambda: s.metric("kelvo_queue_length") == 1, "the second request to queue")
        refused = api.validate("/v1/cluster", "post", s.post(body))
        assert refused.status_code == 503
        assert int(refused.headers["Retry-After"]) >= 1
        assert "busy" in refused.json()["error"]
        os.kill(pid, signal.SIGCONT)
        first.join(60)
        second.join(60)
        assert first_out[0].status_code == 200 and second_out[0].status_code == 200
        assert first_out[0].content == second_out[0].content


def test_worker_killed_mid_request_is_replaced():
    body = {"documents": sample_documents()}
    with Server(workers=1) as s:
        api = OpenApi(s.get("/openapi.json").json())
        thread, out, pid = stop_worker_on_a_request(s, body)
        os.kill(pid, signal.SIGKILL)
        thread.join(60)
        response = api.validate("/v1/cluster", "post", out[0])
        assert response.status_code == 500
        assert "signal 9" in response.json()["error"]
        s.wait_until(lambda: len(s.worker_pids()) == 1 and s.worker_pids() != [pid],
                     "a new worker")
        assert s.post(body).status_code == 200
        # The dead worker's directory went with it.
        assert len(s.workdirs()) == 1
        assert s.metric("kelvo_worker_crashes_total") == 1
        # A worker that dies while idle is replaced before it is needed.
        (idle,) = s.worker_pids()
        os.kill(idle, signal.SIGKILL)
        s.wait_until(lambda: s.worker_pids() not in ([], [idle]), "the idle worker's successor")
        assert s.post(body).status_code == 200
        assert s.stop() == 0


def test_request_over_the_time_limit_is_stopped():
    body = {"documents": sample_documents()}
    with Server("--timeout", "0.5", workers=1) as s:
        api = OpenApi(s.get("/openapi.json").json())
        thread, out, pid = stop_worker_on_a_request(s, body)
        thread.join(60)
        response = api.validate("/v1/cluster", "post", out[0])
        assert response.status_code == 504
        assert "0.5 s" in response.json()["error"]
        s.wait_until(lambda: s.worker_pids() not in ([], [pid]), "a new worker")
        assert s.post(body).status_code == 200
        # A body that arrives slowly holds no worker, so its time is not the
        # worker's: the HTTP side's own deadlines bound it.
        raw = json.dumps(body).encode()
        slow = raw_post(s, [raw[:100], raw[100:200], raw[200:]], len(raw), pause=0.4)
        assert slow.startswith(b"HTTP/1.1 200")


def test_sigterm_answers_what_was_taken_and_exits_0():
    body = {"documents": sample_documents()}
    with Server(workers=1) as s:
        thread, out, pid = stop_worker_on_a_request(s, body)
        s.process.send_signal(signal.SIGTERM)
        s.wait_until(lambda: "answering the requests taken" in s.log_text(), "the stop to begin")
        os.kill(pid, signal.SIGCONT)
        thread.join(60)
        assert out[0].status_code == 200
        assert s.process.wait(30) == 0
        assert s.workdirs() == []


@pytest.mark.parametrize("args,status,words", [
    (["--help"], 0, "POST /v1/cluster"),
    (["--version"], 0, "kelvocluster-server "),
    (["--workers", "0"], 2, "--workers"),
    (["--max-document-bytes", "720001"], 2, "--max-document-bytes"),
    (["--port", "0", "--lexicon", "/nonexistent"], 3, "the workers cannot start"),
])
def test_command_line(args, status, words):
    done = subprocess.run([SERVER_BIN] + args, capture_output=True, timeout=60)
    assert done.returncode == status
    assert words in (done.stdout + done.stderr).decode()


@pytest.mark.skipif(shutil.which("curl") is None, reason="needs curl")
def test_readme_example_gives_clusters_and_topics(server):
    """The README's request, run as written against this server."""
    readme = (SOURCE_DIR / "README.md").read_text(encoding="utf-8").splitlines()
    start = next(i for i, line in enumerate(readme) if line.startswith("    python3 -c 'import glob"))
    command = "\n".join(line[4:] for line in readme[start:start + 2])
    assert "curl" in command
    command = command.replace("localhost:8080", server.url.split("//")[1])
    done = subprocess.run(["sh", "-c", command], cwd=SOURCE_DIR, capture_output=True, timeout=120)
    result = json.loads(done.stdout)
    assert result["listedClusters"] == 5 and result["clusters"][0]["size"] > 2
    members = [tuple(sorted(c["documents"])) for c in result["clusters"]]
    assert len(set(members)) == len(members)
    overview = result["overview"]
    assert overview["topicCount"] >= 3 and overview["listedTopics"] == len(overview["topics"])
    assert all(t["listed"] == 3 < t["size"] for t in overview["topics"])
