"""The binding and the command-line tool give the same clusters and topics."""

from __future__ import annotations

import json
import os
import re
import subprocess
from pathlib import Path
from typing import List

import pytest

from conftest import SAMPLE_DIR
from kelvocluster import (DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS, Clusterer, TopicModel,
                          find_lexicon, find_library, parse_result)


def command_line_tool() -> Path:
    build = os.environ.get("KELVO_BUILD_DIR")
    candidates = [Path(build) / "bin" / "kelvocluster"] if build else []
    candidates.append(Path(__file__).resolve().parents[2] / "build" / "bin" / "kelvocluster")
    for tool in candidates:
        if tool.is_file() and os.access(tool, os.X_OK):
            return tool
    pytest.skip("the kelvocluster command-line tool is not built")


def run_tool(*args: str) -> bytes:
    lexicon = find_lexicon(None, find_library())
    done = subprocess.run(
        [str(command_line_tool()), "-q", "--lexicon", str(lexicon), *args, str(SAMPLE_DIR)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert done.returncode == 0, done.stderr.decode(errors="replace")
    return done.stdout


def test_defaults_are_the_tools(clusterer_env: None) -> None:
    done = subprocess.run([str(command_line_tool()), "--help"], stdout=subprocess.PIPE,
                          check=True)
    usage = done.stdout.decode()
    assert re.search(r"--max-clusters INT(:INT in \[[^]]*\])?=%d\b" % DEFAULT_MAX_CLUSTERS, usage), usage
    assert re.search(r"--max-docs INT(:INT in \[[^]]*\])?=%d\b" % DEFAULT_MAX_DOCS, usage), usage
    with Clusterer() as c:
        assert (c.max_clusters, c.max_docs) == (DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS)


def test_same_clusters_and_topics_as_the_command_line_tool(sample_files: List[Path]) -> None:
    # Both stand on the host layer: the same texts give the same clusters,
    # members and topics. The tool signs each file as folder/name.
    ids = [os.path.join(str(SAMPLE_DIR), p.name) for p in sample_files]
    model = TopicModel(n_topics=6).fit([p.read_bytes() for p in sample_files], ids)
    tool = json.loads(run_tool("--format", "json", "--max-docs", "2147483647", "--overview",
                               "--topics", "6"))
    assert [(c["id"], c["label"], c["size"], c["documents"]) for c in tool["clusters"]] == \
        [(c.id, c.label, c.size, c.documents) for c in model.clusters_]
    topics = tool["overview"]["topics"]
    assert [(t["label"], [d["signature"] for d in t["documents"]]) for t in topics] == \
        [(t.label, t.documents) for t in model.topics_]
    assert tool["overview"]["other"]["documents"] == \
        [model.ids_[i] for i, label in enumerate(model.labels_) if label < 0]


def test_the_tools_result_file_reads_back_as_its_json(sample_files: List[Path]) -> None:
    tool_json = json.loads(run_tool("--format", "json", "--max-docs", "2"))
    tool_xml = run_tool("--format", "xml", "--output-encoding", "gb2312", "--max-docs", "2")
    assert [(c.id, c.words, c.documents) for c in parse_result(tool_xml)] == \
        [(c["id"], c["label"], c["documents"]) for c in tool_json["clusters"]]


def test_a_saved_model_assigns_as_the_tools_assign(sample_files: List[Path],
                                                   tmp_path: Path) -> None:
    ids = [os.path.join(str(SAMPLE_DIR), p.name) for p in sample_files]
    model = TopicModel(n_topics=6).fit([p.read_bytes() for p in sample_files], ids)
    model.save(tmp_path / "sample.model")
    assigned = json.loads(run_tool("--assign", str(tmp_path / "sample.model"), "--format",
                                   "json"))
    topics, scores = model.transform([p.read_bytes() for p in sample_files])
    assert [(d["id"], d["topic"], d["score"]) for d in assigned["documents"]] == \
        list(zip(ids, topics, scores))
