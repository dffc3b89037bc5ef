#!/usr/bin/python3
"""Counts the labels of an overview that an outside segmenter reads as pieces of words.

    bench/overview_fragments.py RESULT.json [--top 20] [--verbose]

RESULT.json is `kelvocluster --overview --format json` (or any document with the
`overview` object of docs/JSON.md whose topic documents carry signatures). The texts are
read from the signatures (paths, GB2312/GB18030). The labels of the `--top` largest
topics are judged with Debian's python3-jieba (precise mode, default dictionary):

- a label is a fragment when fewer than 60 % of its occurrences in the corpus start and
  end on jieba's word boundaries, or when jieba's first or last token of the label alone
  is a single function character (the 在 of 在职场, the 中 of 中含有);
- a label of a single character is reported on its own.

A topic of 100 or more documents whose label words hold one and the same character in three
or more of them, without a longer piece in common (卡片 资料片 预告片), is reported as named by a
shared character: such a topic is most likely made of that character, not of a subject.

Prints one line per label (with --verbose), the topics named by a shared character, and the
totals; exits 0. The last line reads `fragments F of L labels, single characters S, shared-
character topics C` for scripts.
"""
import argparse
import json
import os
import sys

import jieba

jieba.setLogLevel(60)

# Characters that on their own only join or mark other words.
FUNCTION_CHARACTERS = set('的了在是和与及或等被把对为从向也都就而并之其这那个中上下着过'
                          '吗呢吧啊将已再又于以让给由所且但若则很更最还')

WHOLE_SHARE = 0.6


def read_text(path):
    with open(path, 'rb') as f:
        data = f.read()
    for encoding in ('gb2312', 'gb18030'):
        try:
            return data.decode(encoding)
        except UnicodeDecodeError:
            pass
    return data.decode('gb18030', errors='replace')


def boundaries(text):
    cuts = {0}
    at = 0
    for token in jieba.cut(text):
        at += len(token)
        cuts.add(at)
    return cuts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('result')
    parser.add_argument('--top', type=int, default=20)
    parser.add_argument('--verbose', action='store_true')
    args = parser.parse_args()
    with open(args.result, encoding='utf-8') as f:
        doc = json.load(f)
    overview = doc.get('overview', doc)
    topics = sorted(overview.get('topics', []), key=lambda t: -t.get('size', len(t['documents'])))
    topics = topics[:args.top]
    base = os.path.dirname(os.path.abspath(args.result))
    signatures = set()
    for topic in topics:
        for d in topic['documents']:
            signatures.add(d['signature'])
    for d in overview.get('other', {}).get('documents', []):
        if isinstance(d, str):
            signatures.add(d)
    labels = []
    for topic in topics:
        labels.extend(topic['label'])
    texts = {}
    for s in sorted(signatures):
        path = s if os.path.isabs(s) or os.path.exists(s) else os.path.join(base, s)
        try:
            texts[s] = read_text(path)
        except OSError:
            print('cannot read %s' % path, file=sys.stderr)
    wanted = set(labels)
    whole = {w: 0 for w in wanted}
    seen = {w: 0 for w in wanted}
    for s, text in texts.items():
        present = [w for w in wanted if w in text]
        if not present:
            continue
        cuts = boundaries(text)
        for w in present:
            start = text.find(w)
            while start >= 0:
                seen[w] += 1
                if start in cuts and start + len(w) in cuts:
                    whole[w] += 1
                start = text.find(w, start + 1)
    fragments = 0
    single = 0
    for i, w in enumerate(labels):
        tokens = jieba.lcut(w)
        lone = (len(tokens) > 1 and
                ((len(tokens[0]) == 1 and tokens[0] in FUNCTION_CHARACTERS) or
                 (len(tokens[-1]) == 1 and tokens[-1] in FUNCTION_CHARACTERS)))
        share = whole[w] / seen[w] if seen[w] else 0.0
        fragment = lone or share < WHOLE_SHARE
        fragments += fragment
        single += len(w) == 1
        if args.verbose:
            print('%2d %-12s %5.2f %s%s' % (i // 5, w, share, 'FRAGMENT' if fragment else '',
                                            ' (function character)' if lone else ''))
    shared = 0
    for topic in overview.get('topics', []):
        size = topic.get('size', len(topic['documents']))
        words = topic['label']
        if size < 100 or len(words) < 3:
            continue
        for c in sorted(set(''.join(words))):
            holding = [w for w in words if c in w]
            if len(holding) < 3:
                continue
            pairs = set()
            for w in holding:
                pairs |= {w[i:i + 2] for i in range(len(w) - 1) if c in w[i:i + 2]}
            common = [p for p in pairs if sum(p in w for w in holding) >= 2]
            if not common:
                shared += 1
                print('shared character %s: %s (%d documents)' % (c, ' '.join(words), size))
                break
    print('fragments %d of %d labels, single characters %d, shared-character topics %d' %
          (fragments, len(labels), single, shared))


if __name__ == '__main__':
    main()
