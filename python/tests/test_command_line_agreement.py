"""The binding and the command-line tool give the same clusters."""

from __future__ import annotations

import json
import os
import re
import subprocess
from pathlib import Path
from typing import List

import pytest

from conftest import SAMPLE_DIR, cluster_tuples
from kelvocluster import (DEFAULT_MAX_CLUSTERS, DEFAULT_MAX_DOCS, Clusterer, find_lexicon,
                          find_library, parse_result)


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


def test_same_clusters_as_the_command_line_tool(sample_files: List[Path]) -> None:
    with Clusterer(max_docs=2) as c:  # the tool's defaults otherwise
        for path in sample_files:  # signed as the tool signs them: folder/name
            c.add_file(os.path.join(str(SAMPLE_DIR), path.name))
        ours = c.result()
        our_xml = c.result_xml()  # the kept clusters again, every member listed
    tool_json = json.loads(run_tool("--format", "json", "--max-docs", "2"))
    assert tool_json["clusnum"] >= len(ours)
    theirs = [(entry["id"], entry["label"], entry["documents"]) for entry in tool_json["clusters"]]
    assert cluster_tuples(ours) == theirs
    tool_xml = run_tool("--format", "xml", "--output-encoding", "gb2312",
                        "--max-docs", "2147483647")
    assert tool_xml == our_xml
    assert [(c.id, c.words, c.documents[:2], len(c.documents)) for c in parse_result(tool_xml)] \
        == [(c.id, c.words, c.documents, c.size) for c in ours]
