#!/bin/bash
# Measures one setting of the overview method on every corpus of ../shared/corpora:
# BCubed F1 and purity at K = the number of labels, purity and the share placed with the
# automatic granularity (one clus per topic, each document in its topic only, Other left out).
#
#   overview/experiment/measure_settings.sh BUILD_DIR [key=value ...]
#
# The keys are those of overview_experiment. The tool's full cluster listing of each corpus
# is made once into $KELVO_MEASURE_DIR (default /tmp/kelvo-measure).
set -euo pipefail
build=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=$root/../shared
out=${KELVO_MEASURE_DIR:-/tmp/kelvo-measure}
mkdir -p "$out"
[ -d "$shared/corpora" ] || { echo "no ../shared/corpora: nothing to measure"; exit 0; }
score() {  # XML LABELS -> "f1 purity covered"
  /usr/bin/python3 "$shared/tools/eval_xml.py" --json "$1" "$2" | /usr/bin/python3 -c \
    'import json,sys; d=json.load(sys.stdin); print("%.3f %.3f %.1f%%" % (d["bcubed_f1"], d["hard_purity"], 100.0*d["covered_docs"]/d["labelled_docs"]))'
}
for corpus in sogou_news thucnews_titles sogou_tiny; do
  docs=$shared/corpora/$corpus/docs
  labels=$shared/corpora/$corpus/labels.tsv
  k=$(cut -f2 "$labels" | sort -u | wc -l)
  clusters=$out/$corpus.clusters.json
  [ -s "$clusters" ] || "$build/bin/kelvocluster" -q "$docs" --format json \
    --max-clusters 100000 --max-docs 100000 -o "$clusters"
  "$build/bin/overview_experiment" "$build/lexicon" "$docs" "$clusters" "$out/$corpus.k.xml" \
    topics="$k" "$@" 2>"$out/$corpus.k.log"
  "$build/bin/overview_experiment" "$build/lexicon" "$docs" "$clusters" "$out/$corpus.auto.xml" \
    "$@" 2>"$out/$corpus.auto.log"
  read -r kf kp kc <<<"$(score "$out/$corpus.k.xml" "$labels")"
  read -r af ap ac <<<"$(score "$out/$corpus.auto.xml" "$labels")"
  topics=$(head -1 "$out/$corpus.auto.log" | awk '{print $2}')
  echo "$corpus K=$k: F1 $kf purity $kp | auto: purity $ap placed $ac ($topics topics)"
done
