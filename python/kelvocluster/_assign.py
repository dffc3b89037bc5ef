"""Placing new texts onto topics that a fit found, without clustering
again: each topic is the centroid of its documents' character-pair vectors
(tf-idf, each document's vector of unit length), and a text goes to the
topic whose centroid is nearest by cosine, or to none (-1) when it shares
no character pair with any topic. Deterministic: the same fit and text give
the same scores."""

from __future__ import annotations

import math
from collections import Counter
from typing import Dict, List, Sequence

from ._text import decode_text

Vector = Dict[str, float]


def _pairs(text: bytes) -> "Counter[str]":
    """The pairs of neighbouring characters of a text (white space
    dropped; a one-character text counts as its character)."""
    chars = [c for c in decode_text(text) if not c.isspace()]
    if len(chars) == 1:
        return Counter(chars)
    return Counter(a + b for a, b in zip(chars, chars[1:]))


def _unit(counts: "Counter[str]", idf: Dict[str, float]) -> Vector:
    vector = {term: count * idf[term] for term, count in counts.items() if term in idf}
    norm = math.sqrt(sum(v * v for v in vector.values()))
    return {term: v / norm for term, v in vector.items()} if norm else {}


class TopicCentroids:
    """The centroids of the topics of one fit."""

    def __init__(self, texts: Sequence[bytes], labels: Sequence[int], topics: int) -> None:
        counts = [_pairs(t) for t in texts]
        frequency: "Counter[str]" = Counter()
        for c in counts:
            frequency.update(c.keys())
        n = len(texts)
        self._idf = {term: math.log((n + 1) / (df + 1)) + 1.0 for term, df in frequency.items()}
        sums: List[Vector] = [{} for _ in range(topics)]
        for c, label in zip(counts, labels):
            if label < 0:
                continue
            total = sums[label]
            for term, v in _unit(c, self._idf).items():
                total[term] = total.get(term, 0.0) + v
        self._centroids = []
        for total in sums:
            norm = math.sqrt(sum(v * v for v in total.values()))
            self._centroids.append({t: v / norm for t, v in total.items()} if norm else {})

    def scores(self, text: bytes) -> List[float]:
        """The cosine of the text with each topic's centroid (0..1)."""
        vector = _unit(_pairs(text), self._idf)
        return [sum(v * centroid.get(t, 0.0) for t, v in vector.items())
                for centroid in self._centroids]

    @staticmethod
    def best(scores: Sequence[float]) -> int:
        """The topic of the highest score (the first on a tie), -1 when none
        is above 0."""
        best = -1
        for topic, score in enumerate(scores):
            if score > 0 and (best < 0 or score > scores[best]):
                best = topic
        return best
