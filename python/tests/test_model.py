"""``TopicModel``: fit, labels_, transform/predict, the topic table,
progress and cancellation, and ids that change nothing."""

from __future__ import annotations

import sys
from pathlib import Path
from typing import Any, List, Tuple

import pytest

from kelvocluster import Clusterer, KelvoClusterError, TopicModel

pytestmark = pytest.mark.usefixtures("clusterer_env")


def fitted(files: List[Path], ids: Any = None, **options: Any) -> TopicModel:
    return TopicModel(**options).fit([p.read_bytes() for p in files], ids)


def test_labels_give_each_document_one_topic_or_other(sample_files: List[Path]) -> None:
    model = fitted(sample_files, [p.name for p in sample_files], n_topics=6)
    assert len(model.labels_) == len(model.scores_) == len(sample_files)
    assert model.ids_ == [p.name for p in sample_files]
    assert 5 <= len(model.topics_) <= 6
    for number, topic in enumerate(model.topics_):
        assert sorted(topic.indices) == [i for i, t in enumerate(model.labels_) if t == number]
        assert topic.label
        # The sample's files are named for its six subjects: each topic is one.
        assert len({model.ids_[i].split("-")[0] for i in topic.indices}) == 1
    assert all(t == -1 or 0 <= t < len(model.topics_) for t in model.labels_)
    assert all((t == -1) == (s == 0.0) for t, s in zip(model.labels_, model.scores_))
    assert all(cluster.label for cluster in model.clusters_)
    assert model.fit_predict([p.read_bytes() for p in sample_files]) == model.labels_


@pytest.mark.parametrize("call", [
    lambda: TopicModel().fit("台风来了"),
    lambda: TopicModel().fit(b"\xcc\xa8\xb7\xe7"),
    lambda: TopicModel().fit(["a", "b"], "ab"),
    lambda: Clusterer().add_many("台风来了"),
    lambda: Clusterer().add_many(["a", "b"], ids="ab"),
])
def test_a_single_text_is_refused_as_a_corpus(call: Any) -> None:
    with pytest.raises(TypeError, match="not a single (str|bytes)"):
        call()


def test_renamed_ids_give_the_same_topics(sample_files: List[Path]) -> None:
    n = len(sample_files)
    schemes = [[str(i) for i in range(n)], [f"lines.txt:{i + 1}" for i in range(n)],
               [f"doc-{i:05d}" for i in range(n)],
               [f"{n - i:03d}" for i in range(n)]]  # ids that sort against add order
    models = [fitted(sample_files, ids, n_topics=4) for ids in schemes]
    for ids, model in zip(schemes, models):
        assert model.ids_ == ids
    first = models[0]
    for model in models[1:]:
        assert model.labels_ == first.labels_
        assert [t.size for t in model.topics_] == [t.size for t in first.topics_]
        assert [(c.label, c.indices) for c in model.clusters_] == \
            [(c.label, c.indices) for c in first.clusters_]


def test_repeated_and_empty_ids_follow_the_rule(sample_files: List[Path]) -> None:
    files = sample_files[:4]
    model = fitted(files, ["a", "", "a", None])
    assert model.ids_ == ["a", "#2", "a#2", "3"]


def test_new_texts_are_placed_on_the_fitted_topics(sample_files: List[Path],
                                                   tmp_path: Path) -> None:
    model = fitted(sample_files, n_topics=6)
    texts = [p.read_bytes() for p in sample_files]
    assert model.predict(texts) == model.labels_  # each text back in its own topic
    topics, scores = model.transform(texts[:2] + ["zzz qqq"])
    assert topics == model.labels_[:2] + [-1]  # nothing in common: Other
    assert all(0.0 < s <= 1.0 for s in scores[:2]) and scores[2] == 0.0
    assert model.transform(texts[:2]) == (topics[:2], scores[:2])  # deterministic
    model.save(tmp_path / "sample.model")
    loaded = TopicModel.load(tmp_path / "sample.model")
    assert [t.label for t in loaded.topics_] == [t.label for t in model.topics_]
    assert loaded.transform(texts) == model.transform(texts)
    with pytest.raises(KelvoClusterError, match="not fitted"):
        TopicModel().predict(["a"])
    with pytest.raises(KelvoClusterError):
        TopicModel.load(tmp_path / "no such model")


def test_regroup_asks_another_number_without_clustering_again(
        sample_files: List[Path]) -> None:
    model = fitted(sample_files, n_topics=6)
    clusters = model.clusters_
    model.regroup(3)
    assert model.clusters_ is clusters and len(model.topics_) <= 3
    assert model.labels_ == fitted(sample_files, n_topics=3).labels_
    texts = [p.read_bytes() for p in sample_files]
    assert model.predict(texts) == model.labels_  # placed on the three
    model.regroup(6)
    assert model.predict(texts) == model.labels_  # and on the six again


def test_topic_info_is_a_dataframe_with_pandas_and_rows_without(
        sample_files: List[Path], monkeypatch: pytest.MonkeyPatch) -> None:
    pandas = pytest.importorskip("pandas")
    model = fitted(sample_files, [p.name for p in sample_files], n_topics=6)
    table = model.topic_info()
    assert isinstance(table, pandas.DataFrame)
    assert list(table.columns) == ["topic", "size", "label", "score", "documents"]
    assert list(table["topic"]) == [-1] + list(range(len(model.topics_)))
    assert table["size"].sum() == len(sample_files)
    assert table["label"][1] == " ".join(model.topics_[0].label)
    documents = model.document_info()
    assert list(documents["topic"]) == model.labels_ and list(documents["id"]) == model.ids_
    monkeypatch.setitem(sys.modules, "pandas", None)  # as if it were not installed
    rows = model.topic_info()
    assert isinstance(rows, list) and rows == table.to_dict("records")


def test_progress_reports_each_stage_and_can_cancel(sample_files: List[Path]) -> None:
    seen: List[Tuple[str, int, int]] = []
    fitted(sample_files, progress=lambda *report: seen.append(report))
    stages = [stage for stage, _, _ in seen]
    assert stages[0] == "adding" and stages[-1] == "done"
    assert [s for i, s in enumerate(stages) if i == 0 or s != stages[i - 1]] == \
        ["adding", "clustering", "reading", "topics", "done"]
    added = [done for stage, done, total in seen if stage == "adding"]
    assert added == sorted(added) and added[-1] == len(sample_files)
    assert all(total == len(sample_files) for stage, _, total in seen if stage == "adding")

    def cancel_at_clustering(stage: str, done: int, total: int) -> bool:
        return stage != "clustering"
    with pytest.raises(KelvoClusterError, match="^cancelled$"):
        fitted(sample_files, progress=cancel_at_clustering)
    with Clusterer():  # the cancelled fit closed its session
        pass


@pytest.mark.parametrize("bad", [b"", b"\x00\x01\x02binary\x00", b"a" * 2880001])
def test_a_text_the_host_refuses_stops_the_fit_with_its_reason(sample_files: List[Path],
                                                               bad: bytes) -> None:
    texts = [p.read_bytes() for p in sample_files[:3]] + [bad]
    with pytest.raises(KelvoClusterError) as caught:
        TopicModel().fit(texts)
    assert caught.value.function == "KH_AddDocument" and caught.value.message
    assert fitted(sample_files, n_topics=6).labels_  # the refused fit left nothing behind


_CAMERA, _NEW_ITEM, _NO_GB2312 = "摄像头", "新品", "丟"


def _phone_labels(model: TopicModel) -> str:
    """Every cluster's and topic's label, joined."""
    return " ".join(" ".join(c.label) for c in model.clusters_) + " " + " ".join(
        " ".join(t.label) for t in model.topics_)


@pytest.mark.parametrize("as_file", [True, False])
def test_own_words_and_stop_words_change_the_labels_of_that_fit(
        tmp_path: Path, monkeypatch: pytest.MonkeyPatch, as_file: bool) -> None:
    phones = sorted(p for p in (Path(__file__).parents[2] / "examples" / "sample").glob(
        "phone-0*.txt"))
    if len(phones) != 6:
        pytest.skip("no phone items in the sample")
    monkeypatch.setenv("XDG_CACHE_HOME", str(tmp_path / "cache"))
    own: Any = [_CAMERA, _NO_GB2312]
    stop: Any = [_NEW_ITEM]
    if as_file:
        (tmp_path / "own.txt").write_text("\n".join(own) + "\n", encoding="utf-8")
        (tmp_path / "stop.txt").write_text(_NEW_ITEM + "\n", encoding="utf-8")
        own, stop = tmp_path / "own.txt", str(tmp_path / "stop.txt")
    texts = [p.read_bytes() for p in phones]
    plain = _phone_labels(TopicModel().fit(texts))
    assert _CAMERA not in plain and _NEW_ITEM in plain

    with pytest.warns(UserWarning, match=f"word left out: {_NO_GB2312} .*:2\\): has no GB2312"):
        model = TopicModel(user_words=own, stop_words=stop).fit(texts)
    assert len(model.left_out_words_) == 1 and _NO_GB2312 in model.left_out_words_[0]
    labels = _phone_labels(model)
    assert _CAMERA in labels and _NEW_ITEM not in labels, labels
    # The next fit without them is on the default lexicon again.
    assert _phone_labels(TopicModel().fit(texts)) == plain


@pytest.mark.parametrize("words, error", [
    ([b"bytes"], TypeError), (42, TypeError), ("missing-words.txt", KelvoClusterError)])
def test_words_that_cannot_be_used_are_refused(
        tmp_path: Path, monkeypatch: pytest.MonkeyPatch, words: Any, error: type) -> None:
    monkeypatch.setenv("XDG_CACHE_HOME", str(tmp_path / "cache"))
    with pytest.raises(error):
        TopicModel(user_words=words).fit(["台风来了，暴雨成灾", "暴雨过后台风又来"])
