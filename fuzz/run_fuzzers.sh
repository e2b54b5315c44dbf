#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from
# its committed seed corpus (fuzz/corpus/<target>/), and fails when any
# target reports a crash, a hang (an input running over 5 s), a leak, a
# sanitizer report or more than 2 GB of memory. Prints the executions of
# each target.
#
#   fuzz/run_fuzzers.sh [BUILD_DIR] [SECONDS_PER_TARGET] [PARALLEL_TARGETS]
#
# New inputs go to BUILD_DIR/fuzz-runs/<target>/corpus, the input of a
# failure to BUILD_DIR/fuzz-runs/<target>/artifacts/, the log beside them.
# To grow a seed corpus from a run:
#   BUILD_DIR/fuzz/<target> -merge=1 fuzz/corpus/<target> BUILD_DIR/fuzz-runs/<target>/corpus
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-fuzz}
seconds=${2:-60}
parallel=${3:-2}
targets=(
  fit_input_fuzzer
  gateway_call_fuzzer
  text_corpus_fuzzer
  mallet_corpus_fuzzer
  uci_corpus_fuzzer
  token_list_fuzzer
  document_labels_fuzzer
  checkpoint_fuzzer
  peer_model_fuzzer
)

run_target() {
  local target=$1
  local work="$build/fuzz-runs/$target"
  rm -rf "$work/artifacts"
  mkdir -p "$work/corpus" "$work/artifacts"
  local status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

for target in "${targets[@]}"; do
  [[ -x "$build/fuzz/$target" ]] || { echo "missing $build/fuzz/$target" >&2; exit 1; }
  while (( $(jobs -rp | wc -l) >= parallel )); do wait -n || true; done
  run_target "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  work="$build/fuzz-runs/$target"
  status=$(cat "$work/status")
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  printf 'fuzz %-24s %10s executions in %ss: %s\n' "$target" "${executions:-?}" "$seconds" \
    "$([[ $status == 0 ]] && echo ok || echo "FAILED (exit $status)")"
  if [[ $status != 0 ]]; then
    failed=1
    grep -E 'ERROR|runtime error|SUMMARY|fuzzer: |Test unit written' "$work/log" | head -n 20 >&2 || true
    echo "full log: $work/log" >&2
  fi
done
exit "$failed"
