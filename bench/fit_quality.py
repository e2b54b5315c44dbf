#!/usr/bin/python3
"""Fit quality side by side: velmora and MALLET on one corpus, same seeds.

The protocol: plain LDA (one block) at K topics from alpha 0.1 per topic
and beta 0.01, on one thread, for several seeds, with a tenth of the
documents held out. For every tool and run it prints

  fit         the mean over the training tokens of log sum_k theta_dk phi_kw,
              from the tool's own final estimates (velmora: --burnin N-1
              --samples 1 --lag 1, so that the sample is the state after
              iteration N; MALLET: its doc-topics and topic-word weights);
  perplexity  held-out document completion: each held-out document's
              even-position tokens are folded in by the tool's own
              inference (velmora infer, MALLET's infer-topics), and its
              odd-position tokens scored under the theta so found;
  seconds     the fit's wall time.

The corpus is Debian's package list (short descriptions, tags, section and
the names of the dependencies: tens of thousands of short documents),
tokenised here once for both tools: lowercase runs of ASCII letters, a
short stopword list, words in fewer than --min-doc-freq training documents
dropped. Needs numpy and scipy (Debian's python3-numpy, python3-scipy), and
for MALLET a checkout whose classes the user compiled:

  javac -cp 'lib/*' -d classes $(find src/main/java -name '*.java')

Example (velmora only, then side by side):

  bench/fit_quality.py --velmora build/velmora --work /tmp/fq-run \\
      --topics 50 --iterations 200 --seeds 1 2 3
  bench/fit_quality.py --velmora build/velmora --mallet ~/Mallet \\
      --work /tmp/fq-run --topics 50 --iterations 200 1000 --seeds 1 2 3

Extra velmora fit options (say, another re-estimation schedule) go after
--velmora-options, as one string; --label names that variant in the table.
"""

import argparse
import concurrent.futures
import csv
import glob
import os
import random
import re
import shutil
import subprocess
import sys
import time

import numpy as np
import scipy.io

STOPWORDS = set("""a an and are as at be by for from has have in into is it its of on or
that the this to was were will with which can also it's you your not no
but all any more most other some such than then these those""".split())

REUSE = False  # --reuse

SECTIONS = {}  # each package's section, its class with --class-blocked

PACKAGE_LISTS = "/var/lib/apt/lists/*_debian_dists_*_main_binary-amd64_Packages*"


# ---------------------------------------------------------------------------
# The corpus


def read_package_stanzas(paths):
    """Yields one dict of fields per package of the Debian package lists."""
    for path in paths:
        if path.endswith(".lz4"):
            text = subprocess.run(["lz4cat", path], check=True,
                                  stdout=subprocess.PIPE).stdout.decode("utf-8", "replace")
        else:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        for stanza in text.split("\n\n"):
            fields, last = {}, None
            for line in stanza.split("\n"):
                if line.startswith((" ", "\t")) and last is not None:
                    fields[last] += " " + line.strip()
                elif ":" in line:
                    last, _, value = line.partition(":")
                    fields[last] = value.strip()
            if "Package" in fields:
                yield fields


def words_of(text):
    return [w for w in re.findall(r"[a-z]+", text.lower()) if len(w) > 1 and w not in STOPWORDS]


def package_document(fields):
    """A package's words: its description, tags, section, dependencies."""
    depends = re.sub(r"\([^)]*\)", " ", fields.get("Depends", ""))
    tags = re.sub(r"[a-z0-9-]+::", " ", fields.get("Tag", ""))
    return words_of(" ".join([fields.get("Description", ""), tags,
                              fields.get("Section", ""), depends]))


def build_corpus(paths, held_out_fraction, min_doc_freq, min_length, seed):
    seen, documents = set(), []
    for fields in read_package_stanzas(paths):
        name = fields["Package"]
        if name in seen:
            continue
        seen.add(name)
        words = package_document(fields)
        if len(words) >= min_length:
            documents.append((name, words))
            SECTIONS[name] = fields.get("Section", "-").split("/")[-1]
    rng = random.Random(seed)
    rng.shuffle(documents)
    held = int(round(len(documents) * held_out_fraction))
    held_out, train = documents[:held], documents[held:]
    doc_freq = {}
    for _, words in train:
        for w in set(words):
            doc_freq[w] = doc_freq.get(w, 0) + 1
    keep = {w for w, n in doc_freq.items() if n >= min_doc_freq}
    train = [(n, [w for w in ws if w in keep]) for n, ws in train]
    held_out = [(n, [w for w in ws if w in keep]) for n, ws in held_out]
    train = [(n, ws) for n, ws in train if ws]
    held_out = [(n, ws) for n, ws in held_out if len(ws) >= 2]
    return train, held_out


def write_text_corpus(path, documents, labelled=False):
    """velmora's text format, every document in the shared class ("-") or,
    labelled, in its section's; MALLET's import-file reads the same lines
    as name, label, text."""
    with open(path, "w", encoding="utf-8") as f:
        for name, words in documents:
            label = SECTIONS[name] if labelled else "-"
            f.write("%s\t%s\t%s\n" % (name, label, " ".join(words)))


# ---------------------------------------------------------------------------
# Scoring


def token_matrix(documents, word_index):
    """Parallel arrays of (document, word) for every token."""
    docs, words = [], []
    for d, (_, ws) in enumerate(documents):
        for w in ws:
            docs.append(d)
            words.append(word_index[w])
    return np.array(docs, dtype=np.int64), np.array(words, dtype=np.int64)


def mean_log_probability(theta, phi, docs, words):
    """Mean over tokens of log sum_k theta[d, k] phi[k, w]."""
    total, chunk = 0.0, 200000
    for start in range(0, len(docs), chunk):
        d, w = docs[start:start + chunk], words[start:start + chunk]
        p = np.einsum("ik,ik->i", theta[d], phi[:, w].T)
        total += float(np.sum(np.log(p)))
    return total / len(docs)


def completion_halves(held_out):
    evens = [(n, ws[0::2]) for n, ws in held_out]
    odds = [(n, ws[1::2]) for n, ws in held_out]
    return evens, odds


# ---------------------------------------------------------------------------
# The tools


def run(command, log_path):
    start = time.monotonic()
    with open(log_path, "w") as log:
        subprocess.run(command, check=True, stdout=log, stderr=subprocess.STDOUT)
    return time.monotonic() - start


def read_doc_topics_csv(path, topics):
    rows = {}
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.reader(f)
        next(reader)
        for row in reader:
            rows[row[0]] = np.array([float(x) for x in row[2:2 + topics]])
    return rows


def fold_in_options(fold_in):
    """velmora infer's options for one fold-in: "default" (infer's own), or
    "B/S", B sweeps of burn-in and S kept."""
    if fold_in == "default":
        return []
    burnin, samples = fold_in.split("/")
    return ["--burnin", burnin, "--samples", samples]


def timed_fit(command, out):
    """Runs the fit, or with --reuse takes the model an earlier run of the
    same command left in out, and its time."""
    seconds_path = out + ".seconds"
    if REUSE and os.path.exists(seconds_path) and os.path.exists(os.path.join(out, "model.mat")):
        with open(seconds_path) as f:
            recorded, seconds = f.read().split("\n", 1)[0].split("\t")
        if recorded == " ".join(command):
            return float(seconds)
    seconds = run(command, out + ".log")
    with open(seconds_path, "w") as f:
        f.write("%s\t%r\n" % (" ".join(command), seconds))
    return seconds


def velmora_run(args, corpus, iterations, seed, variant):
    """The fit's score and time, and for each of --fold-ins the held-out
    perplexity and infer's time: a list of (fit, perplexity, seconds,
    infer seconds), one per fold-in."""
    out = os.path.join(args.work, "velmora-%s-%d-%d" % (variant["name"], iterations, seed))
    blocks = ["--shared-topics", str(args.topics), "--class-topics", "0"]
    if args.class_blocked:
        blocks = ["--shared-topics", str(args.class_blocked[0]),
                  "--class-topics", str(args.class_blocked[1])]
    fit = [args.velmora, "fit", corpus["train_path"], "-o", out, "--force", "-q",
           "--keep-stopwords"] + blocks + [
           "--alpha", "0.1", "--beta", "0.01", "--burnin", str(iterations - 1),
           "--samples", "1", "--lag", "1", "--seed", str(seed), "--threads", "1",
           "--no-report", "--checkpoint-every", "off"] + variant["options"]
    seconds = timed_fit(fit, out)
    model = scipy.io.loadmat(os.path.join(out, "model.mat"))
    vocabulary = [str(v[0]) for v in model["VOCABULARY"].ravel()]
    phi_matrix = np.asarray(model["PHI"].ravel()[0], dtype=float)  # NW x NT
    theta_matrix = np.asarray(model["THETA"].ravel()[0], dtype=float)  # ND x NT
    phi = reorder_columns(phi_matrix.T, vocabulary, corpus["vocabulary"])
    fit_score = mean_log_probability(theta_matrix, phi, *corpus["train_tokens"])
    rows = []
    for fold_in in args.fold_ins:
        inferred = out + "-infer-" + fold_in.replace("/", "-")
        shutil.rmtree(inferred, ignore_errors=True)  # this script's own, from an earlier run
        infer_seconds = run([args.velmora, "infer", out, corpus["evens_path"], "-o", inferred,
                             "--force", "-q", "--keep-stopwords", "--particles", "1",
                             "--resample-window", "0", "--threads", "1", "--seed", str(seed)]
                            + fold_in_options(fold_in) + args.infer_options.split(),
                            inferred + ".log")
        theta_rows = read_doc_topics_csv(os.path.join(inferred, "doc-topics.csv"), phi.shape[0])
        rows.append((fit_score, completion_perplexity(theta_rows, phi, corpus), seconds,
                     infer_seconds))
    return rows


def reorder_columns(phi, tool_vocabulary, vocabulary):
    """phi (K x the tool's vocabulary) with its columns in our word order."""
    position = {w: i for i, w in enumerate(tool_vocabulary)}
    return phi[:, [position[w] for w in vocabulary]]


def completion_perplexity(theta_rows, phi, corpus):
    theta = np.array([theta_rows[n] for n, _ in corpus["odds"]])
    return float(np.exp(-mean_log_probability(theta, phi, *corpus["odd_tokens"])))


def mallet_java(args, main_class, arguments, log_path):
    classpath = os.pathsep.join([os.path.join(args.mallet, "classes"),
                                 os.path.join(args.mallet, "target", "classes"),
                                 os.path.join(args.mallet, "lib", "*")])
    return run(["java", "-Xmx4g", "-Dfile.encoding=UTF-8", "-cp", classpath, main_class]
               + arguments, log_path)


def mallet_import(args, corpus):
    base = os.path.join(args.work, "mallet")
    common = ["--keep-sequence", "--token-regex", "[^ ]+", "--line-regex",
              "^([^\\t]*)\\t([^\\t]*)\\t(.*)$"]
    mallet_java(args, "cc.mallet.classify.tui.Csv2Vectors",
                ["--input", corpus["train_path"], "--output", base + "-train.mallet"] + common,
                base + "-import.log")
    mallet_java(args, "cc.mallet.classify.tui.Csv2Vectors",
                ["--input", corpus["evens_path"], "--output", base + "-evens.mallet",
                 "--use-pipe-from", base + "-train.mallet"] + common, base + "-import-evens.log")


def read_mallet_doc_topics(path, topics):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            rows[fields[1]] = np.array([float(x) for x in fields[2:2 + topics]])
    return rows


def read_mallet_phi(path, topics, vocabulary):
    position = {w: i for i, w in enumerate(vocabulary)}
    phi = np.zeros((topics, len(vocabulary)))
    with open(path, encoding="utf-8") as f:
        for line in f:
            topic, word, weight = line.rstrip("\n").split("\t")
            phi[int(topic), position[word]] = float(weight)
    return phi / phi.sum(axis=1, keepdims=True)


def mallet_run(args, corpus, iterations, seed):
    """As velmora_run, with MALLET's own inference (infer-topics' defaults:
    100 sweeps, every 10th after 10 kept) as its one fold-in; and, where
    --velmora-scores-peers, MALLET's state scored by velmora evaluate
    --completion with infer's default fold-in as a second."""
    base = os.path.join(args.work, "mallet-%d-%d" % (iterations, seed))
    seconds = mallet_java(args, "cc.mallet.topics.tui.TopicTrainer", [
        "--input", os.path.join(args.work, "mallet-train.mallet"),
        "--num-topics", str(args.topics), "--alpha", repr(0.1 * args.topics),
        "--beta", "0.01", "--optimize-interval", "10", "--optimize-burn-in", "20",
        "--num-iterations", str(iterations), "--num-threads", "1",
        "--random-seed", str(seed), "--output-doc-topics", base + "-doc-topics.txt",
        "--topic-word-weights-file", base + "-weights.txt",
        "--output-state", base + "-state.gz",
        "--inferencer-filename", base + "-inferencer"], base + ".log")
    theta_rows = read_mallet_doc_topics(base + "-doc-topics.txt", args.topics)
    theta = np.array([theta_rows[n] for n, _ in corpus["train"]])
    phi = read_mallet_phi(base + "-weights.txt", args.topics, corpus["vocabulary"])
    fit_score = mean_log_probability(theta, phi, *corpus["train_tokens"])
    infer_seconds = mallet_java(args, "cc.mallet.topics.tui.InferTopics", [
        "--inferencer", base + "-inferencer",
        "--input", os.path.join(args.work, "mallet-evens.mallet"),
        "--output-doc-topics", base + "-inferred.txt", "--random-seed", str(seed)],
        base + "-infer.log")
    held = read_mallet_doc_topics(base + "-inferred.txt", args.topics)
    rows = [(fit_score, completion_perplexity(held, phi, corpus), seconds, infer_seconds)]
    if args.velmora_scores_peers:
        rows.append((fit_score, evaluate_completion(
            args, [base + "-state.gz", "--model-format", "mallet-state"], seed), seconds, float("nan")))
    return rows


def evaluate_completion(args, model, seed):
    """velmora evaluate --completion's perplexity of the held-out documents
    under model (a model directory, or a peer's export and its option)."""
    printed = subprocess.run([args.velmora, "evaluate"] + model + [
        os.path.join(args.work, "held-out.txt"), "--keep-stopwords", "--completion",
        "--seed", str(seed), "-q"], check=True, stdout=subprocess.PIPE).stdout.decode()
    return float(re.search(r"^perplexity\s+(\S+)", printed, re.M).group(1))


# ---------------------------------------------------------------------------


def prepare_corpus(args):
    paths = sorted(glob.glob(args.packages))
    if not paths:
        sys.exit("no package lists match %s" % args.packages)
    train, held_out = build_corpus(paths, 0.1, args.min_doc_freq, args.min_length, 0)
    if args.max_documents:
        train = train[:args.max_documents]
    vocabulary = sorted({w for _, ws in train for w in ws})
    held_out = [(n, [w for w in ws if w in set(vocabulary)]) for n, ws in held_out]
    held_out = [(n, ws) for n, ws in held_out if len(ws) >= 2]
    word_index = {w: i for i, w in enumerate(vocabulary)}
    evens, odds = completion_halves(held_out)
    corpus = {"train": train, "vocabulary": vocabulary, "odds": odds,
              "train_path": os.path.join(args.work, "train.txt"),
              "evens_path": os.path.join(args.work, "held-out-evens.txt"),
              "train_tokens": token_matrix(train, word_index),
              "odd_tokens": token_matrix(odds, word_index)}
    write_text_corpus(corpus["train_path"], train, bool(args.class_blocked))
    write_text_corpus(corpus["evens_path"], evens, bool(args.class_blocked))
    # The whole held-out documents, for velmora evaluate --completion.
    write_text_corpus(os.path.join(args.work, "held-out.txt"), held_out,
                      bool(args.class_blocked))
    print("corpus: %d training documents, %d tokens, %d words; %d held out"
          % (len(train), len(corpus["train_tokens"][0]), len(vocabulary), len(held_out)))
    return corpus


def variants_of(args):
    variants = [{"name": name, "options": ["--sampler", name] + args.velmora_options.split()}
                for name in args.samplers]
    if args.label:
        for v in variants:
            v["name"] += "-" + args.label
    return variants


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--velmora", required=True, help="the velmora executable")
    parser.add_argument("--mallet", help="a MALLET checkout with compiled classes")
    parser.add_argument("--work", required=True, help="a directory for the runs")
    parser.add_argument("--packages", default=PACKAGE_LISTS, help="Debian package lists (glob)")
    parser.add_argument("--topics", type=int, default=100)
    parser.add_argument("--iterations", type=int, nargs="+", default=[200, 1000])
    parser.add_argument("--seeds", type=int, nargs="+", default=[1, 2, 3])
    parser.add_argument("--samplers", nargs="+", default=["exact", "sparse"])
    parser.add_argument("--velmora-options", default="", help="more velmora fit options")
    parser.add_argument("--infer-options", default="", help="more velmora infer options")
    parser.add_argument("--label", default="", help="names the velmora variant")
    parser.add_argument("--class-blocked", type=int, nargs=2, metavar=("SHARED", "OWN"),
                        help="velmora only: each package's section is its class, with "
                             "SHARED shared topics and OWN of each class's own")
    parser.add_argument("--min-doc-freq", type=int, default=3)
    parser.add_argument("--min-length", type=int, default=4)
    parser.add_argument("--max-documents", type=int, default=0, help="0: all")
    parser.add_argument("--jobs", type=int, default=3, help="runs side by side, each on 1 thread")
    parser.add_argument("--fold-ins", nargs="+", default=["default"], metavar="B/S",
                        help="velmora infer's fold-ins, each scored: default (infer's "
                             "own) or B/S, B sweeps of burn-in and S kept")
    parser.add_argument("--velmora-scores-peers", action="store_true",
                        help="also score MALLET's state by velmora evaluate --completion")
    parser.add_argument("--reuse", action="store_true",
                        help="keep a velmora fit an earlier run of the same command left")
    args = parser.parse_args()
    global REUSE
    REUSE = args.reuse
    os.makedirs(args.work, exist_ok=True)
    corpus = prepare_corpus(args)
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        if args.mallet:
            mallet_import(args, corpus)
            for n in args.iterations:
                for seed in args.seeds:
                    jobs.append((["MALLET"] + (["MALLET, velmora's fold-in"]
                                               if args.velmora_scores_peers else []), n, seed,
                                 pool.submit(mallet_run, args, corpus, n, seed)))
        for variant in variants_of(args):
            names = ["velmora %s, infer %s" % (variant["name"], f) for f in args.fold_ins]
            for n in args.iterations:
                for seed in args.seeds:
                    jobs.append((names, n, seed,
                                 pool.submit(velmora_run, args, corpus, n, seed, variant)))
        results = {}
        for names, n, seed, job in jobs:
            for name, row in zip(names, job.result()):
                results[(name, n, seed)] = row
                print("%-40s %5d seed %-3d fit %.4f  perplexity %8.1f  %6.1f s  infer %5.1f s"
                      % ((name, n, seed) + row), flush=True)
    print("\nmean over the seeds")
    print("| tool | iterations | fit | held-out perplexity | seconds | infer seconds |")
    print("|---|---:|---:|---:|---:|---:|")
    for tool in sorted({k[0] for k in results}):
        for n in args.iterations:
            rows = [v for k, v in results.items() if k[0] == tool and k[1] == n]
            print("| %s | %d | %.4f | %.1f | %.1f | %.1f |" % (tool, n, *np.mean(rows, axis=0)))


if __name__ == "__main__":
    main()
