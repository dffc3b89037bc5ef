"""``Result.overview()``: topics with documents and scores, every document
in exactly one topic or in ``other``, through the overview's C interface."""

from __future__ import annotations

from collections import Counter
from pathlib import Path
from typing import List

import pytest

from kelvocluster import Clusterer, KelvoClusterError, Overview, Result

pytestmark = pytest.mark.usefixtures("clusterer_env")


def sample_overview(files: List[Path], topics=None, max_clusters=None, **options) -> Overview:
    with Clusterer(*([max_clusters] if max_clusters else [])) as c:
        c.add_many((p.read_bytes() for p in files), [p.name for p in files])
        return c.result().overview(topics, **options)


def check_partition(overview: Overview, names: List[str]) -> None:
    placed = [doc for topic in overview.topics for doc in topic.documents] + overview.other
    assert sorted(placed) == sorted(names), "every document once, in a topic or in other"
    for topic in overview.topics:
        assert topic.label and topic.size == len(topic.scores) == len(topic.indices)
        assert [names[i] for i in topic.indices] == topic.documents
        assert all(0 <= s <= 1 for s in topic.scores) and topic.scores == sorted(topic.scores,
                                                                                 reverse=True)
        assert 0 <= topic.score <= 1 and topic.clusters


@pytest.mark.parametrize("topics", [None, 3, 6])
def test_sample_topics_place_every_document_once(sample_files: List[Path], topics) -> None:
    names = [p.name for p in sample_files]
    overview = sample_overview(sample_files, topics)
    check_partition(overview, names)
    if topics is not None:
        assert topics - 1 <= len(overview.topics) <= topics
    if topics == 6:
        # The sample's six topics (files are named for them), each one pure.
        for topic in overview.topics:
            kinds = Counter(doc.split("-")[0] for doc in topic.documents)
            assert len(kinds) == 1, topic
    assert sample_overview(sample_files, topics) == overview, "the same input, the same topics"


def test_overview_is_built_from_every_cluster_not_the_listed_ones(
        sample_files: List[Path]) -> None:
    with Clusterer(max_clusters=2) as c:
        c.add_many((p.read_bytes() for p in sample_files), [p.name for p in sample_files])
        result = c.result()
        assert len(result) == 2
        tool_xml = c.result_xml()  # the listing stays the library's at the asked limit
    assert tool_xml.count(b"<clus ") == 2
    assert result.overview(6) == sample_overview(sample_files, 6)
    assert result.overview() == sample_overview(sample_files)


def test_min_topic_size_and_bad_arguments(sample_files: List[Path]) -> None:
    overview = sample_overview(sample_files, min_topic_size=8)
    assert overview.topics and all(t.size >= 8 for t in overview.topics)
    with Clusterer() as c:
        c.add_many(p.read_bytes() for p in sample_files[:5])
        result = c.result()
        for bad in (0, -1, 2.5, True, "3"):
            with pytest.raises(ValueError):
                result.overview(bad)
        with pytest.raises(ValueError):
            result.overview(min_topic_size=0)


def test_a_result_made_without_texts_has_no_overview() -> None:
    with pytest.raises(KelvoClusterError, match="no texts"):
        Result([], ["a"]).overview()
