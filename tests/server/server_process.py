"""Starts kelvocluster-server for the tests as a real process on a free port,
with a temporary folder of its own as TMPDIR (where its workers make their
working directories), and helpers to talk to it and to its workers."""

import json
import os
import pathlib
import re
import signal
import subprocess
import tempfile
import time

import jsonschema
import requests

SERVER_BIN = os.environ.get("KELVO_SERVER_BIN", "")
SOURCE_DIR = pathlib.Path(os.environ.get("KELVO_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
SAMPLE_DIR = SOURCE_DIR / "examples" / "sample"


def sample_documents():
    """The bundled sample as request documents, signed like the tool signs them."""
    docs = []
    for path in sorted(SAMPLE_DIR.glob("*.txt")):
        docs.append({"id": "examples/sample/" + path.name,
                     "text": path.read_bytes().decode("gb18030")})
    return docs


class Server:
    """One running server; use as a context manager."""

    def __init__(self, *args, workers=2):
        self.args = ["--port", "0", "--workers", str(workers)] + list(args)
        self.tmp = tempfile.TemporaryDirectory(prefix="kelvo-server-test-")
        self.process = None
        self.url = None
        self.log_path = pathlib.Path(self.tmp.name) / "server.log"
        self.preexec = None  # run in the server's process before it starts

    def __enter__(self):
        env = dict(os.environ, TMPDIR=self.workdirs_root())
        pathlib.Path(self.workdirs_root()).mkdir()
        self.log = open(self.log_path, "w+b")
        self.process = subprocess.Popen([SERVER_BIN] + self.args, stdout=subprocess.DEVNULL,
                                        stderr=self.log, env=env,
                                        preexec_fn=self.preexec)
        deadline = time.time() + 60
        while time.time() < deadline:
            found = re.search(rb"listening on (http://[0-9.]+:[0-9]+)", self.log_path.read_bytes())
            if found:
                self.url = found.group(1).decode()
                return self
            if self.process.poll() is not None:
                raise RuntimeError("the server ended: " + self.log_text())
            time.sleep(0.02)
        raise RuntimeError("the server did not start: " + self.log_text())

    def __exit__(self, *exc):
        if self.process.poll() is None:
            for pid in self.worker_pids():
                try:
                    os.kill(pid, signal.SIGCONT)
                except ProcessLookupError:
                    pass
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        self.tmp.cleanup()

    def workdirs_root(self):
        return os.path.join(self.tmp.name, "tmp")

    def workdirs(self):
        """The workers' private working directories that exist now."""
        return sorted(p for p in os.listdir(self.workdirs_root()) if p.startswith("kelvocluster-"))

    def log_text(self):
        return self.log_path.read_bytes().decode("utf-8", "replace")

    def stop(self, timeout=30):
        """SIGTERM, then the exit status."""
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(timeout)

    def post(self, body, **kwargs):
        data = body if isinstance(body, (bytes, str)) else json.dumps(body)
        return requests.post(self.url + "/v1/cluster", data=data, timeout=120, **kwargs)

    def get(self, path):
        return requests.get(self.url + path, timeout=30)

    def worker_pids(self):
        pids = []
        for task in pathlib.Path("/proc/%d/task" % self.process.pid).glob("*"):
            try:
                pids += [int(p) for p in (task / "children").read_text().split()]
            except OSError:
                pass
        return sorted(set(pids))

    def metric(self, name):
        text = self.get("/metrics").text
        found = re.search(r"^" + re.escape(name) + r" ([0-9.e+-]+)$", text, re.M)
        return float(found.group(1)) if found else None

    def wait_until(self, condition, what, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.02)
        raise AssertionError("timed out waiting for " + what)


class OpenApi:
    """Validates answers against the server's own openapi.json."""

    def __init__(self, document):
        self.document = document

    def schema_for(self, path, method, status):
        responses = self.document["paths"][path][method]["responses"]
        response = responses.get(str(status))
        assert response is not None, "%s %s has no %s response" % (method, path, status)
        if "$ref" in response:
            response = self.resolve(response["$ref"])
        return response

    def resolve(self, ref):
        node = self.document
        for part in ref.lstrip("#/").split("/"):
            node = node[part]
        return node

    def validate(self, path, method, response):
        described = self.schema_for(path, method, response.status_code)
        if "content" not in described:
            assert response.content == b"", "a body where none is described"
            for header in described.get("headers", {}):
                assert header in response.headers, "missing header " + header
            return response
        media = response.headers.get("Content-Type", "").split(";")[0]
        assert media in described["content"], "undocumented media type " + media
        schema = dict(described["content"][media]["schema"])
        if media == "application/json":
            root = {"$ref": schema["$ref"]} if "$ref" in schema else schema
            root = dict(root, components=self.document["components"])
            jsonschema.Draft202012Validator(root).validate(response.json())
        for header in described.get("headers", {}):
            assert header in response.headers, "missing header " + header
        return response
