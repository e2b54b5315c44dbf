#!/bin/sh
# The peak resident memory of each process of `mpirun -np R velmora-mpi
# fit`, against that of `velmora fit` in one process, on a corpus drawn
# from an LDA model (write_lda_corpus: 200 topics over 50,000 Zipf words,
# 60 tokens a document) at K = 1,000, the sparse sampler at P = 8 with one
# thread a process, keeping the mean (docs/scaling.md). Each rank's peak is
# printed with its ratio to one process's and whether it is within the
# target of VELMORA_BENCH_TARGET (default 0.35) times it; the job's
# model.mat must be the same bytes as one process's.
#   bench/mpi/rank_peaks.sh [BUILD_DIR]   (default build)
# VELMORA_BENCH_DOCUMENTS (default 200000), VELMORA_BENCH_RANKS (default 4),
# VELMORA_BENCH_SCHEDULE (default "--burnin 10 --samples 2 --lag 2").
# The one process runs first, then the job: at 200,000 documents about
# 2.4 GB, then 2.4 GB for rank 0 and 0.33 GB for each other rank. The
# machine's load average is printed beside the figures, which a loaded
# machine does not change but its other runs' memory may limit.
set -eu
build=${1:-build}
documents=${VELMORA_BENCH_DOCUMENTS:-200000}
ranks=${VELMORA_BENCH_RANKS:-4}
target=${VELMORA_BENCH_TARGET:-0.35}
schedule=${VELMORA_BENCH_SCHEDULE:-"--burnin 10 --samples 2 --lag 2"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$build/bench/write_lda_corpus" "$documents" 60 "$work"

# shellcheck disable=SC2086
set -- "$work/docword.txt" --format uci --shared-topics 1000 --sampler sparse --partitions 8 \
  --threads 1 --store-samples mean --no-report --checkpoint-every off --quiet --force $schedule

peak_kib() {
  sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$1"
}

/usr/bin/time -v "$build/velmora" fit "$@" -o "$work/one" 2> "$work/one.time"
one=$(peak_kib "$work/one.time")
# Each rank's /usr/bin/time writes a file of its own, named by its rank,
# which the inner shell expands.
# shellcheck disable=SC2016
mpirun --oversubscribe -np "$ranks" sh -c \
  '/usr/bin/time -v "$0" fit "$@" 2> "'"$work"'/rank$OMPI_COMM_WORLD_RANK.time"' \
  "$build/velmora-mpi" "$@" -o "$work/spread"
cmp "$work/one/model.mat" "$work/spread/model.mat"

echo "velmora fit, $documents documents at K = 1,000, one process: peak $((one / 1024)) MiB" \
  "(load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
rank=0
while [ "$rank" -lt "$ranks" ]; do
  peak=$(peak_kib "$work/rank$rank.time")
  awk -v rank="$rank" -v ranks="$ranks" -v peak="$peak" -v one="$one" -v target="$target" \
    'BEGIN {
      ratio = peak / one
      printf "  rank %d of %d: peak %d MiB, %.3f times the one process (%s %s)\n", rank, ranks,
             peak / 1024, ratio, ratio <= target ? "within" : "above", target
    }'
  rank=$((rank + 1))
done
echo "  the job's model.mat is one process's, byte for byte"
