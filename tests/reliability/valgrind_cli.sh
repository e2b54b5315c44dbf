#!/usr/bin/env bash
# valgrind memcheck of the `velmora` tool on the small fixture corpus of
# tests/cli: a fit in each corpus format (both alpha rules, the topic
# printout), and calls that fail on bad input or on writes past a
# file-size limit, so that the error paths are checked too. Fails on any memcheck error and on any definite or indirect
# leak (memory still reachable at exit is not a leak).
#
#   tests/reliability/valgrind_cli.sh PATH/TO/velmora
set -euo pipefail
cd "$(dirname "$0")/../.."

velmora=${1:?usage: $0 PATH/TO/velmora}
fixtures=tests/cli/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

model=(--shared-topics 2 --class-topics 1,news=2 --alpha 0.3 --beta 0.05
       --burnin 12 --samples 3 --lag 2 --seed 7 --quiet)
memcheck=(valgrind --quiet --tool=memcheck --error-exitcode=99
          --leak-check=full --show-leak-kinds=definite,indirect
          --errors-for-leak-kinds=definite,indirect --track-origins=yes)

failed=0
# Runs the tool under memcheck; the second argument is the exit status the
# call itself must end with.
check() {
  local what=$1 expected=$2
  shift 2
  local status=0
  "${memcheck[@]}" "$velmora" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  if [[ $status == "$expected" ]]; then
    echo "valgrind ok: $what"
  else
    failed=1
    echo "valgrind FAILED: $what (exit $status, expected $expected)"
    cat "$work/stderr"
  fi
}

check "text corpus" 0 fit "$fixtures/corpus.txt" -o "$work/text" "${model[@]}" \
  --stopwords "$fixtures/extra_stopwords.txt" --print-topics 3
check "UCI corpus, per-class alpha rule" 0 fit --format uci "$fixtures/docword.txt" \
  --labels "$fixtures/labels.txt" -o "$work/uci" "${model[@]}" --alpha-rule per-class
check "token lists" 0 fit --format tokens "$fixtures/tokens.txt" --vocab "$fixtures/vocab.txt" \
  --labels "$fixtures/labels.txt" -o "$work/tokens" "${model[@]}"
check "an existing output directory, replaced with --force" 0 fit "$fixtures/corpus.txt" \
  -o "$work/text" "${model[@]}" --force
check "an existing output directory" 1 fit "$fixtures/corpus.txt" -o "$work/text" "${model[@]}"
check "only the samples' mean kept" 0 fit "$fixtures/corpus.txt" -o "$work/mean" "${model[@]}" \
  --store-samples mean
check "a schedule, the sparse doc-topics, the state file, digits kept" 0 fit \
  "$fixtures/corpus.txt" -o "$work/shapes" "${model[@]}" --optimize-after 5 --optimize-every 2 \
  --doc-topics-max 2 --save-state --keep-digits
check "words as the matches of a pattern" 0 fit "$fixtures/corpus.txt" -o "$work/regex" \
  "${model[@]}" --token-regex '\p{L}[\p{L}\p{P}]*\p{L}' --stopwords "$fixtures/extra_stopwords.txt"
check "the exact report" 0 fit "$fixtures/corpus.txt" -o "$work/exact" "${model[@]}" \
  --report exact
mkdir "$work/foreign"
check "a directory velmora did not write, with --force" 1 fit "$fixtures/corpus.txt" \
  -o "$work/foreign" "${model[@]}" --force
check "a word number out of range" 1 fit --format tokens "$fixtures/tokens.txt" \
  --vocab "$fixtures/vocab_filtered.txt" -o "$work/bad" "${model[@]}"
check "a model beyond the int range" 1 fit "$fixtures/corpus.txt" -o "$work/bad" \
  --shared-topics 1000000000 --class-topics 0 --quiet
check "a bad option" 2 fit "$fixtures/corpus.txt" -o "$work/bad" --samples 0
# Writes that fail (a 2 KiB file-size limit, SIGXFSZ ignored) while an
# earlier output is replaced: model.mat is cut short.
(ulimit -f 2; trap '' XFSZ
 check "a write past a file-size limit" 1 fit "$fixtures/corpus.txt" -o "$work/text" \
   "${model[@]}" --force
 exit "$failed") || failed=1
exit "$failed"
