"""What a result says: true sizes, cut listings, every document's clusters."""

from __future__ import annotations

from pathlib import Path
from typing import Iterator, List, Optional

import pytest

from kelvocluster import Clusterer, KelvoClusterError, Result

pytestmark = pytest.mark.usefixtures("clusterer_env")


def sample_result(files: List[Path], max_clusters: int = 1000, max_docs: int = 200,
                  ids: Optional[list] = None) -> Result:
    with Clusterer(max_clusters=max_clusters, max_docs=max_docs) as c:
        texts = (p.read_bytes() for p in files)  # any iterable will do
        assert c.add_many(texts, ids if ids is not None else [p.name for p in files]) \
            == range(len(files))
        return c.result()


def test_sizes_are_true_and_only_the_listing_is_cut(sample_files: List[Path]) -> None:
    everything = sample_result(sample_files, max_docs=2**31 - 1)
    cut = sample_result(sample_files, max_docs=1)
    assert any(c.size > 1 for c in cut), "the sample corpus has no cluster to cut"
    assert [c.size for c in cut] == [len(c.documents) for c in everything]
    assert [c.documents for c in cut] == [c.documents[:1] for c in everything]
    assert [c.indices for c in cut] == [c.indices for c in everything]
    assert all(c.score is None and c.label == c.words for c in cut)


def test_labels_and_unclustered_place_every_document(sample_files: List[Path]) -> None:
    names = [p.name for p in sample_files]
    two = sample_result(sample_files, max_clusters=2)
    assert len(two) == 2 and two.documents == names
    members = set(two[0].indices) | set(two[1].indices)
    for position, labels in enumerate(two.labels_):
        assert labels == [c.id for c in two if position in c.indices]
    assert two.unclustered == [n for i, n in enumerate(names) if i not in members]
    assert sorted(two[0].documents) == sorted(names[i] for i in two[0].indices)
    everything = sample_result(sample_files)
    assert len(everything.unclustered) < len(two.unclustered)


def positions(n: int) -> List[str]:
    return [str(i) for i in range(n)]


def repeated(base: str, n: int) -> List[str]:
    return [base] + [f"{base}#{k}" for k in range(2, n + 1)]


@pytest.mark.parametrize("make_ids, expected", [
    (lambda n: None, positions),                                   # made by the module
    (lambda n: ["dup"] * n, lambda n: repeated("dup", n)),         # one id for all
    (lambda n: [""] * n, lambda n: [f"#{k}" for k in range(1, n + 1)]),  # empty: #number
    (lambda n: [""] + ["#1"] * (n - 1),                            # a made id taken again
     lambda n: repeated("#1", n)),
    (lambda n: ["1", None, "1", None] + [f"u{k}" for k in range(4, n)],  # made ids meet
     lambda n: ["1", "1#2", "1#3", "3"] + [f"u{k}" for k in range(4, n)]),  # given ones
    (lambda n: [b"\xd6\xd0"] * n, lambda n: repeated("中", n)),    # GB bytes come back as text
])
def test_each_document_stays_itself_whatever_its_id(sample_files: List[Path], make_ids,
                                                    expected) -> None:
    n = len(sample_files)
    reference = sample_result(sample_files)  # every id different
    with Clusterer() as c:
        c.add_many((p.read_bytes() for p in sample_files), make_ids(n))
        result = c.result()
    assert result.documents == expected(n)
    # The same clusters and members; ties in member order follow the signature.
    assert [(c.label, c.size, sorted(c.indices)) for c in result] == \
        [(c.label, c.size, sorted(c.indices)) for c in reference]
    assert [c.documents for c in result] == \
        [[result.documents[i] for i in c.indices] for c in result]


def texts_and_ids(texts: int, ids: int, sized: bool):
    def gen(items: list) -> Iterator:
        yield from items
    t, i = [b"t%d" % k for k in range(texts)], [str(k) for k in range(ids)]
    return (t, i) if sized else (gen(t), gen(i))


@pytest.mark.parametrize("texts, ids, sized, message, added", [
    (3, 2, True, "^add_many got 3 texts but 2 ids$", 0),
    (2, 3, True, "^add_many got 2 texts but 3 ids$", 0),
    (3, 2, False, "^add_many got fewer ids than texts$", 2),
    (2, 3, False, "^add_many got more ids than texts$", 2),
    (600, 599, False, "^add_many got fewer ids than texts$", 599),  # past whole batches
])
def test_ids_that_do_not_pair_with_texts_are_refused(texts: int, ids: int, sized: bool,
                                                     message: str, added: int) -> None:
    with Clusterer() as c:
        with pytest.raises(ValueError, match=message):
            c.add_many(*texts_and_ids(texts, ids, sized))
        assert c.result().documents == [str(k) for k in range(added)]


@pytest.mark.parametrize("before", [0, 1, 300])
def test_a_refused_text_stops_add_many_and_keeps_what_came_before(before: int) -> None:
    def texts() -> Iterator[bytes]:
        yield from [b"t"] * before
        yield b"a" * 720001  # refused by the library
        yield b"never added"
    with Clusterer() as c:
        with pytest.raises(KelvoClusterError, match="^the content of %d is too huge!$" % before):
            c.add_many(texts())
        assert c.add(b"next") == before  # the Clusterer goes on
        assert c.result().documents == [str(k) for k in range(before + 1)]
