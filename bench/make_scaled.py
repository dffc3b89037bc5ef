#!/usr/bin/python3
"""Makes a scaled copy of a labelled corpus for the scaling runs.

    bench/make_scaled.py CORPUS R OUT          # CORPUS/docs/*.txt -> OUT/cKK_NAME.txt
    bench/make_scaled.py --lines CORPUS R OUT  # CORPUS/lines.txt  -> OUT (one file)

Copy 0 is the corpus itself. In every further copy each document keeps about
half of its sentences (chosen at random, in place) and has the others replaced
by sentences of other documents with the same label (CORPUS/labels.tsv or
lines_labels.tsv), so no two documents are equal and the vocabulary stays that
of the label. A text of one sentence (a headline) is cut into two halves at a
character boundary instead, and one half is replaced by the same half of
another headline of its label. Deterministic: the same arguments give the same
bytes. Text stays GB2312 bytes; nothing is decoded.
"""
import multiprocessing
import os
import random
import re
import sys

# A sentence: characters (two bytes from a high byte on, else one) up to and
# including an end, or the rest of the text.
SENTENCE = re.compile(rb'(?:[\x80-\xff][\x00-\xff]|[\x00-\x09\x0b-\x7f])*?'
                      rb'(?:\xa1\xa3|\xa3\xa1|\xa3\xbf|\n)'
                      rb'|(?:[\x80-\xff][\x00-\xff]|[\x00-\x7f]|[\x80-\xff]\Z)+\Z')


def sentences(text):
    return SENTENCE.findall(text)


def halves(text):
    """Cuts a text in two at the character boundary nearest its middle."""
    i, mid = 0, len(text) // 2
    while i < mid:
        i += 2 if text[i] >= 0x80 and i + 1 < len(text) else 1
    return [text[:i], text[i:]]


def vary(text, label, pool, rng):
    parts = sentences(text)
    if len(parts) < 2:
        head, tail = halves(text.rstrip(b'\n'))
        other = halves(rng.choice(pool[label])[0].rstrip(b'\n'))
        return (head + other[1]) if rng.random() < 0.5 else (other[0] + tail)
    donors = pool[label]
    out = []
    for part in parts:
        if rng.random() < 0.5:
            out.append(part)
        else:
            donor = rng.choice(donors)[1]
            out.append(rng.choice(donor) if donor else part)
    return b''.join(out)


def read_labels(path):
    labels = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            key, _, label = line.rstrip('\n').partition('\t')
            labels[key] = label
    return labels


# Set in each worker process before it makes copies.
JOB = {}


def make_copy(copy):
    """Writes copy number `copy` (files), or returns it (lines)."""
    keys, texts, labels, pool, out, lines = (JOB[k] for k in
                                              ('keys', 'texts', 'labels', 'pool', 'out', 'lines'))
    rng = random.Random(copy)
    varied = [text if copy == 0 else vary(text, labels.get(key, ''), pool, rng)
              for key, text in zip(keys, texts)]
    if lines:
        return b''.join(v.replace(b'\n', b' ').rstrip() + b'\n' for v in varied)
    for key, v in zip(keys, varied):
        with open(os.path.join(out, 'c%02d_%s' % (copy, key)), 'wb') as f:
            f.write(v)
    return b''


def main(argv):
    lines = argv[:1] == ['--lines']
    if lines:
        argv = argv[1:]
    if len(argv) != 3:
        sys.exit(__doc__)
    corpus, copies, out = argv[0], int(argv[1]), argv[2]
    if lines:
        labels = read_labels(os.path.join(corpus, 'lines_labels.tsv'))
        with open(os.path.join(corpus, 'lines.txt'), 'rb') as f:
            texts = [t for t in f.read().split(b'\n') if t.strip()]
        keys = ['lines.txt:%d' % (k + 1) for k in range(len(texts))]
    else:
        labels = read_labels(os.path.join(corpus, 'labels.tsv'))
        docs = os.path.join(corpus, 'docs')
        keys = sorted(n for n in os.listdir(docs) if n.endswith('.txt'))
        texts = []
        for n in keys:
            with open(os.path.join(docs, n), 'rb') as f:
                texts.append(f.read())
    pool = {}  # label -> [(text, its sentences)]
    for key, text in zip(keys, texts):
        pool.setdefault(labels.get(key, ''), []).append((text, sentences(text)))
    if not lines:
        os.makedirs(out, exist_ok=True)
    JOB.update(keys=keys, texts=texts, labels=labels, pool=pool, out=out, lines=lines)
    workers = min(8, os.cpu_count() or 1, copies)
    with multiprocessing.get_context('fork').Pool(workers) as workers_pool:
        made = workers_pool.map(make_copy, range(copies), chunksize=1)
    if lines:
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        with open(out, 'wb') as f:
            f.writelines(made)


if __name__ == '__main__':
    main(sys.argv[1:])
