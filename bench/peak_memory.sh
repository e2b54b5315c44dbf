#!/bin/sh
# Peak resident memory of whole runs on the synthetic corpus at NT = 100
# (34 shared topics, 2 a class), NS = 10, N = 2, LAG = 1: of the command-line
# tool, and of one MEX call in octave-cli over what Octave held before the
# call. Each is reported as a ratio to the five results plus the count
# arrays. Usage: bench/peak_memory.sh [BUILD_DIR]   (default build)
#
# Then the whole runs whose memory and time should follow the tokens: the
# tool's sparse sampler at K = 1,000 on corpora drawn from an LDA model of
# 200 topics over 50,000 Zipf words, 60 tokens a document
# (write_lda_corpus), with --store-samples mean --no-report; the peak
# resident memory, the fit's time and the writing's (summary.json). The
# document counts are VELMORA_BENCH_DOCUMENTS (default 200000; "200000
# 1000000" adds the million, some ten minutes and over 10 GB), the schedule
# VELMORA_BENCH_SCHEDULE. Where THETA's mean passes the 2 GB of a MAT
# version 5 variable (beyond 268,435 documents at K = 1,000) model.mat is
# version 7.3; VELMORA_BENCH_MAT_VERSION (5 or 7.3) asks for one.
set -eu
build=${1:-build}
documents=${VELMORA_BENCH_DOCUMENTS-200000}
schedule=${VELMORA_BENCH_SCHEDULE:-"--burnin 50 --samples 5 --lag 5"}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT INT TERM
"$build/bench/write_synthetic_corpus" 100 "$corpus"

python3 - "$build" "$corpus" <<'PY'
import re, subprocess, sys
build, corpus = sys.argv[1], sys.argv[2]
NW, ND, NT, NS, N, NC = 20000, 50000, 100, 10, 2, 34
results = 8 * (NS * (NW + ND) * NT + N + NC * NT + 1)
counts = 4 * ((NW + ND) * NT + NT)
print("results %.1f MiB, counts %.1f MiB, together %.1f MiB"
      % (results / 2**20, counts / 2**20, (results + counts) / 2**20))

def peak_kib(command):
    run = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("failed: %s\n%s%s" % (" ".join(command), run.stdout, run.stderr))
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1)), run.stdout

tool, _ = peak_kib([build + "/velmora", "fit", "--format", "tokens", corpus + "/tokens.txt",
                    "--labels", corpus + "/labels.txt", "--shared-topics", "34",
                    "--class-topics", "2", "--burnin", str(N), "--samples", str(NS),
                    "--lag", "1", "--quiet", "-o", corpus + "/out"])
print("velmora fit        peak %7.1f MiB  %.2f times the results plus the counts"
      % (tool / 1024, tool * 1024 / (results + counts)))

# The inputs are prepared by one Octave process and loaded by another, so
# that no memory the preparation freed is still held by the measuring one
# and then reused by the call.
prepare = r"""
tokens = dlmread('%(corpus)s/tokens.txt');
labels = strtrim(strsplit(fileread('%(corpus)s/labels.txt'), "\n"));
labels = labels(1:%(ND)d);
%% The shared class's label "-" sorts first, so the shared class is class 1.
[~, ~, DC] = unique(labels);
DC = DC(:)';
WS = tokens(:, 1)';
DS = tokens(:, 2)';
ALPHA = cell(1, %(NC)d);
for c = 1:%(NC)d
  ALPHA{c} = [0.1 * ones(1, 34), zeros(1, 66)];
  if c > 1, ALPHA{c}(33 + 2 * c : 34 + 2 * c) = 0.1; end
end
TC = [34, 2 * ones(1, %(NC)d - 1)];
save('-binary', '%(corpus)s/inputs.bin', 'WS', 'DS', 'DC', 'TC', 'ALPHA');
""" % {"corpus": corpus, "ND": ND, "NC": NC}
measure = r"""
1;
function kib = status_kib(field)
  text = fileread('/proc/self/status');
  kib = str2double(regexp(text, [field ':\s*(\d+)'], 'tokens', 'once'){1});
end
load('%(corpus)s/inputs.bin');
before = status_kib('VmRSS');
[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = ...
    Velmora(WS, DS, DC, TC, %(NW)d, %(ND)d, %(NC)d, ALPHA, 0.01, %(N)d, %(NS)d, 1, 0);
printf('%%d %%d\n', before, status_kib('VmHWM'));
""" % {"corpus": corpus, "NW": NW, "ND": ND, "NC": NC, "N": N, "NS": NS}

def octave(code, name):
    with open(corpus + "/" + name, "w") as f:
        f.write(code)
    run = subprocess.run(["octave-cli", "--no-history", "--no-init-file", "--quiet",
                          "--path", build + "/octave", corpus + "/" + name],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("octave failed:\n" + run.stdout + run.stderr)
    return run.stdout

octave(prepare, "prepare.m")
before, peak = map(int, octave(measure, "measure.m").strip().splitlines()[-1].split())
call = (peak - before) * 1024
print("MEX call in Octave peak %7.1f MiB over Octave's %.1f MiB before the call: %.2f times"
      % (call / 2**20, before / 1024, call / (results + counts)))
PY

for nd in $documents; do
  rm -rf "$corpus/lda"
  mkdir "$corpus/lda"
  "$build/bench/write_lda_corpus" "$nd" 60 "$corpus/lda"
  # shellcheck disable=SC2086
  python3 - "$build" "$corpus/lda" "$nd" $schedule <<'PY'
import json, os, re, subprocess, sys
build, corpus, nd, schedule = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
store = "mean"
version = os.environ.get("VELMORA_BENCH_MAT_VERSION", "auto")
command = ["/usr/bin/time", "-v", build + "/velmora", "fit", corpus + "/docword.txt",
           "--format", "uci", "--shared-topics", "1000", "--sampler", "sparse",
           "--store-samples", store, "--mat-version", version, "--no-report",
           "--checkpoint-every", "off", "--quiet", "-o", corpus + "/out"] + schedule
run = subprocess.run(command, capture_output=True, text=True)
if run.returncode != 0:
    sys.exit("failed: %s\n%s%s" % (" ".join(command), run.stdout, run.stderr))
peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", run.stderr).group(1))
wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", run.stderr).group(1)
with open(corpus + "/out/summary.json") as f:
    timings = json.load(f)["timings"]
tokens = nd * 60
with open(corpus + "/out/model.mat", "rb") as f:
    written = "7.3" if f.read(10) == b"MATLAB 7.3" else "5"
print("velmora fit, sparse, K = 1000, %d documents, %.1fM tokens (%s, --store-samples %s, "
      "model.mat version %s):" % (nd, tokens / 1e6, " ".join(schedule), store, written))
print("  peak %7.1f MiB (%.1f bytes a token), whole command %s, read %.1f s, fit %.1f s, "
      "writing %.1f s" % (peak / 1024, peak * 1024 / tokens, wall, timings["readSeconds"],
                          timings["fitSeconds"], timings["writeSeconds"]))
PY
done
