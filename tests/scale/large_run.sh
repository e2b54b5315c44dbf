#!/usr/bin/env bash
# One large legal run of the `velmora` tool, run by hand (it takes a few
# minutes, so CI does not run it): a synthetic corpus of 5 million tokens
# (20,000 documents of 250 tokens over 20,000 words, in four labelled
# classes and a shared one) fitted with NT = 200 (40 shared topics, 40 per
# class) and NS = 10 samples. It reports the peak resident memory of the
# tool (GNU time's maximum resident set size) against the size of the five
# results plus the count arrays, the memory a run cannot do without.
#
#   tests/scale/large_run.sh PATH/TO/velmora [WORK_DIR]
set -euo pipefail

velmora=$(realpath "${1:?usage: $0 PATH/TO/velmora [WORK_DIR]}")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"

NW=20000 ND=20000 TOKENS_PER_DOC=250 CLASSES=4
SHARED_TOPICS=40 CLASS_TOPICS=40 N=20 NS=10 LAG=2

if [[ ! -f tokens.txt ]]; then
  echo "writing the synthetic corpus into $work"
  python3 - "$NW" "$ND" "$TOKENS_PER_DOC" "$CLASSES" <<'PY'
import random
import sys

NW, ND, per_doc, classes = map(int, sys.argv[1:])
rng = random.Random(20261222)
# 60 planted topics, each a Zipf-weighted run of 400 words of its own part
# of the vocabulary; a document mixes a shared topic and one of its class.
topic_words = [[(t * 331 + k) % NW + 1 for k in range(400)] for t in range(60)]
zipf = [1.0 / (k + 1) for k in range(400)]
with open("tokens.txt", "w") as tokens, open("labels.txt", "w") as labels:
    for d in range(ND):
        c = d % (classes + 1)  # 0: the shared class
        labels.write("-\n" if c == 0 else "class%d\n" % c)
        shared = rng.randrange(20)
        own = 20 + 10 * (c - 1) + rng.randrange(10) if c > 0 else rng.randrange(20)
        share = rng.random()
        lines = []
        for _ in range(per_doc):
            topic = shared if rng.random() < share else own
            word = rng.choices(topic_words[topic], zipf)[0]
            lines.append("%d %d\n" % (word, d + 1))
        tokens.writelines(lines)
    # Word NW appears once, so the vocabulary has exactly NW words.
    tokens.write("%d %d\n" % (NW, ND))
PY
fi

rm -rf out
echo "fitting: NT = $((SHARED_TOPICS + CLASSES * CLASS_TOPICS)), N = $N, NS = $NS, LAG = $LAG"
/usr/bin/time -v "$velmora" fit tokens.txt --format tokens --labels labels.txt -o out \
  --shared-topics "$SHARED_TOPICS" --class-topics "$CLASS_TOPICS" --alpha 0.1 --beta 0.01 \
  --burnin "$N" --samples "$NS" --lag "$LAG" --seed 1 --quiet 2>time.txt
grep -E 'Elapsed|Maximum resident' time.txt

python3 - "$NW" "$ND" "$((CLASSES + 1))" "$((SHARED_TOPICS + CLASSES * CLASS_TOPICS))" \
  "$N" "$NS" "$(wc -l <tokens.txt)" <<'PY'
import re
import sys

NW, ND, NC, NT, N, NS, ntokens = map(int, sys.argv[1:])
results = 8 * (NS * (NW + ND) * NT + N + NC * NT + 1)   # PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT
counts = 4 * (NW + ND + 1) * NT                          # wordTopicCount, docTopicCount, topicCount
peak = 1024 * int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                            open("time.txt").read()).group(1))
mib = lambda b: b / 2**20
print("tokens %d, NW %d, ND %d, NC %d, NT %d" % (ntokens, NW, ND, NC, NT))
print("five results   %8.1f MiB" % mib(results))
print("count arrays   %8.1f MiB" % mib(counts))
print("together       %8.1f MiB" % mib(results + counts))
print("peak resident  %8.1f MiB  (%.2f times the results plus the counts)"
      % (mib(peak), peak / (results + counts)))
print("token arrays   %8.1f MiB  per int array of ntokens entries" % mib(4 * ntokens))
PY
