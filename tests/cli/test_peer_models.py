"""velmora evaluate --model-format: other tools' exported models scored by
velmora's document completion. The fixtures are written here in each
tool's own format (MALLET's --output-state, --topic-word-weights-file and
--word-topic-counts-file as its sources print them; the tomotopy export
as docs/fit_quality.md's lines of Python write it). One model written in
every format scores the same; a one-topic model scores what the formula
gives by hand; velmora's own MALLET-shaped exports score as its model
directory does; damaged files are refused with where and why."""

import gzip
import math
import os
import resource
import subprocess
import unittest

from cli_support import VELMORA, WorkDirTest, run_velmora

UNDER_ASAN = os.environ.get("VELMORA_SANITIZE") == "ON"

# A model of two topics over five words: each topic's count of each word.
WORDS = ["apple", "pear", "plum", "river", "stone"]
COUNTS = [[6, 0], [4, 1], [3, 0], [0, 7], [1, 5]]  # COUNTS[w][t]
ALPHA = [0.25, 0.5]
BETA = 0.01

# The held-out documents: even positions are folded in, odd ones scored.
HELD_OUT = ("h1\t-\tapple river pear stone plum apple\n"
            "h2\t-\triver stone stone river apple pear\n"
            "h3\t-\tplum pear apple apple\n")


def state_text(counts, alpha, beta, source="NA"):
    """MALLET's printState: the header, then a token a line."""
    lines = ["#doc source pos typeindex type topic",
             "#alpha : " + "".join(repr(a) + " " for a in alpha),
             "#beta : " + repr(beta)]
    doc = 0
    for w, row in enumerate(counts):
        for t, n in enumerate(row):
            for pos in range(n):
                lines.append("%d %s %d %d %s %d" % (doc, source, pos, w, WORDS[w], t))
        doc += 1
    return "\n".join(lines) + "\n"


def weights_text(counts, beta):
    """MALLET's printTopicWordWeights: topic by topic, beta plus the count."""
    return "".join("%d\t%s\t%r\n" % (t, WORDS[w], beta + counts[w][t])
                   for t in range(len(counts[0])) for w in range(len(counts)))


def counts_text(counts):
    """MALLET's printTypeTopicCounts: a word a line, its non-zero counts by
    count, largest first."""
    lines = []
    for w, row in enumerate(counts):
        pairs = sorted(((n, t) for t, n in enumerate(row) if n > 0), reverse=True)
        lines.append(" ".join([str(w), WORDS[w]] + ["%d:%d" % (t, n) for n, t in pairs]))
    return "\n".join(lines) + "\n"


def tomotopy_text(counts, alpha, eta):
    """The export of docs/fit_quality.md: alpha, eta, the word count, then
    each word's probability in each topic."""
    K = len(counts[0])
    totals = [sum(row[t] for row in counts) for t in range(K)]
    lines = ["alpha\t" + "\t".join(repr(a) for a in alpha), "eta\t%r" % eta,
             "words\t%d" % len(counts)]
    for w, row in enumerate(counts):
        probabilities = [(row[t] + eta) / (totals[t] + len(counts) * eta) for t in range(K)]
        lines.append(WORDS[w] + "\t" + "\t".join(repr(p) for p in probabilities))
    return "\n".join(lines) + "\n"


def tomotopy_lines_with(text, index, line):
    lines = text.splitlines(keepends=True)
    lines[index] = line + "\n"
    return "".join(lines)


def perplexity_of(stdout):
    for line in stdout.splitlines():
        if line.startswith("perplexity"):
            return float(line.split()[1])
    raise AssertionError("no perplexity in:\n" + stdout)


class PeerModelTest(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.held_out = self.write("held-out.txt", HELD_OUT)

    def write_gzip(self, name, text):
        path = self.path(name)
        with gzip.open(path, "wt", encoding="utf-8") as f:
            f.write(text)
        return path

    def evaluate(self, model, model_format, *options):
        return run_velmora("evaluate", model, self.held_out, "--model-format", model_format,
                           "--completion", "--keep-stopwords", "--seed", "5", "-q", *options)

    def score(self, model, model_format, *options):
        result = self.evaluate(model, model_format, *options)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout


class OneModelInEveryFormat(PeerModelTest):
    def test_every_format_of_the_same_model_gives_the_same_completion(self):
        alpha = ["--alpha", repr(ALPHA[0])]
        equal_alpha = [ALPHA[0]] * 2
        state = self.score(self.write_gzip("state.gz", state_text(COUNTS, equal_alpha, BETA)),
                           "mallet-state")
        weights = self.score(self.write("weights.txt", weights_text(COUNTS, BETA)),
                             "mallet-weights", *alpha)
        counts = self.score(self.write("counts.txt", counts_text(COUNTS)), "mallet-counts",
                            *alpha, "--beta", repr(BETA))
        self.assertEqual(weights, state)
        self.assertEqual(counts, state)
        # A state written without compression (MALLET prints to a stream too).
        self.assertEqual(self.score(self.write("state.txt", state_text(COUNTS, equal_alpha,
                                                                       BETA)),
                                    "mallet-state"), state)
        # Each export reads the same gzipped (a user's gzip of MALLET's files).
        self.assertEqual(self.score(self.write_gzip("weights.gz", weights_text(COUNTS, BETA)),
                                    "mallet-weights", *alpha), state)
        self.assertEqual(self.score(self.write_gzip("counts.gz", counts_text(COUNTS)),
                                    "mallet-counts", *alpha, "--beta", repr(BETA)), state)
        self.assertEqual(self.score(self.write_gzip("tomotopy.gz", tomotopy_text(
            COUNTS, equal_alpha, BETA)), "tomotopy"),
            self.score(self.write("tomotopy.tsv", tomotopy_text(COUNTS, equal_alpha, BETA)),
                       "tomotopy"))
        # tomotopy's probabilities are already divided by their sums; divided
        # again by sums within an ulp of 1, they may move by an ulp.
        tomotopy = self.score(self.write("tomotopy.tsv", tomotopy_text(COUNTS, equal_alpha,
                                                                       BETA)), "tomotopy")
        self.assertAlmostEqual(perplexity_of(tomotopy), perplexity_of(state), places=3)

    def test_each_topic_keeps_its_own_alpha_and_words_keep_their_topics(self):
        state = self.score(self.write_gzip("state.gz", state_text(COUNTS, ALPHA, BETA)),
                           "mallet-state")
        # The same counts with the topics swapped, and their alphas with them.
        swapped = [row[::-1] for row in COUNTS]
        again = self.score(self.write_gzip("swapped.gz", state_text(swapped, ALPHA[::-1], BETA)),
                           "mallet-state")
        self.assertAlmostEqual(perplexity_of(again), perplexity_of(state), delta=0.05)
        # Swapping the words' topics but not the alphas is another model.
        other = self.score(self.write_gzip("other.gz", state_text(swapped, ALPHA, BETA)),
                           "mallet-state")
        self.assertNotEqual(other, state)
        tomotopy = self.score(self.write("tomotopy.tsv", tomotopy_text(COUNTS, ALPHA, BETA)),
                              "tomotopy")
        self.assertAlmostEqual(perplexity_of(tomotopy), perplexity_of(state), places=3)

    def test_a_source_with_spaces_is_read_from_the_fields_at_the_end(self):
        plain = self.score(self.write_gzip("state.gz", state_text(COUNTS, ALPHA, BETA)),
                           "mallet-state")
        spaced = self.score(self.write_gzip("spaced.gz", state_text(COUNTS, ALPHA, BETA,
                                                                    "file:/a b/c d.txt")),
                            "mallet-state")
        self.assertEqual(spaced, plain)


class OneTopic(PeerModelTest):
    def test_one_topic_scores_each_odd_token_by_its_word_probability(self):
        # With one topic every fold-in gives theta = 1, so the completion's
        # perplexity is exp(-mean log phi(w)) over the odd positions, with
        # phi(w) = (n_w + beta) / (N + NW * beta).
        counts = [[n] for n in (5, 3, 2, 1, 9)]
        beta = 0.5
        total = sum(row[0] for row in counts)
        position = {w: i for i, w in enumerate(WORDS)}
        logs = []
        for line in HELD_OUT.splitlines():
            words = line.split("\t")[2].split()
            for w in words[1::2]:
                logs.append(math.log((counts[position[w]][0] + beta) / (total + 5 * beta)))
        expected = math.exp(-sum(logs) / len(logs))
        exports = {
            "mallet-state": (self.write_gzip("state.gz", state_text(counts, [0.1], beta)), []),
            "mallet-weights": (self.write("weights.txt", weights_text(counts, beta)),
                               ["--alpha", "0.1"]),
            "mallet-counts": (self.write("counts.txt", counts_text(counts)),
                              ["--alpha", "0.1", "--beta", repr(beta)]),
            "tomotopy": (self.write("tomotopy.tsv", tomotopy_text(counts, [0.1], beta)), []),
        }
        for model_format, (path, options) in exports.items():
            with self.subTest(model_format):
                stdout = self.score(path, model_format, *options)
                self.assertAlmostEqual(perplexity_of(stdout), expected, places=3)
                self.assertIn("tokens scored                  %d\n" % len(logs), stdout)


class VelmoraOwnExports(PeerModelTest):
    def test_a_fits_mallet_shaped_exports_score_as_its_model_directory(self):
        out = self.path("fit")
        documents = ["apple pear plum apple pear", "river stone river stone stone",
                     "apple plum plum pear", "stone river river", "pear apple stone",
                     "river plum river stone", "apple apple pear plum", "stone stone river"]
        corpus = self.write("plain.txt", "".join("d%d\t-\t%s\n" % (d, text)
                                                 for d, text in enumerate(documents)))
        result = run_velmora("fit", corpus, "-o", out, "--shared-topics", "3",
                             "--class-topics", "0", "--alpha", "0.2", "--beta", "0.05",
                             "--fixed-alpha", "--fixed-beta", "--burnin", "19", "--samples",
                             "1", "--lag", "1", "--seed", "4", "--save-state",
                             "--topic-word-weights", "--word-topic-counts", "-q")
        self.assertEqual(result.returncode, 0, result.stderr)

        def completion(model, *options):
            run = run_velmora("evaluate", model, self.held_out, "--completion", "--seed", "2",
                              "-q", *options)
            self.assertEqual(run.returncode, 0, run.stderr)
            return run.stdout

        own = completion(out)
        self.assertEqual(completion(os.path.join(out, "topic-state.gz"),
                                    "--model-format", "mallet-state"), own)
        self.assertEqual(completion(os.path.join(out, "topic-word-weights.txt"),
                                    "--model-format", "mallet-weights", "--alpha", "0.2"), own)
        self.assertEqual(completion(os.path.join(out, "word-topic-counts.txt"),
                                    "--model-format", "mallet-counts", "--alpha", "0.2",
                                    "--beta", "0.05"), own)


class DamagedExports(PeerModelTest):
    def test_damaged_or_incomplete_exports_are_refused_with_where_and_why(self):
        state = state_text(COUNTS, ALPHA, BETA)
        state_lines = state.splitlines(keepends=True)
        packed = gzip.compress(state.encode())
        tomotopy = tomotopy_text(COUNTS, ALPHA, BETA)
        weights = weights_text(COUNTS, BETA)
        cases = {
            "a state cut short": (
                "mallet-state", ("cut.gz", packed[:len(packed) // 2]), [],
                "cannot read the compressed file"),
            "no state at all": (
                "mallet-state", ("words.txt", "apple pear\n"), [],
                "words.txt:1: is no MALLET state (--output-state)"),
            "a state without its beta line": (
                "mallet-state", ("nobeta.txt", "".join(state_lines[:2])), [],
                "nobeta.txt:2: ends before its #beta line"),
            "a topic past the alpha line's": (
                "mallet-state", ("topic.txt", state + "9 NA 0 0 apple 2\n"), [],
                "topic.txt:%d: the topic \"2\" is not a whole number from 0 to 1"
                % (len(state_lines) + 1)),
            "a type index of two words": (
                "mallet-state", ("type.txt", state + "9 NA 0 0 pearl 1\n"), [],
                "type index 0 is \"pearl\" here but \"apple\" before"),
            "a negative alpha": (
                "mallet-state", ("alpha.txt", state.replace("#alpha : 0.25", "#alpha : -0.25")),
                [], "alpha.txt:2: topic 0's alpha is -0.25, not above 0"),
            # The export's own priors are held to the range of --alpha and --beta.
            "an alpha beyond the sound range": (
                "mallet-state", ("huge.txt", state.replace("#alpha : 0.25", "#alpha : 1e300")),
                [], "huge.txt: topic 0's alpha 1e+300 is outside 1e-15 to 1e+06, where the "
                    "sampler's arithmetic is sound"),
            "a beta below the sound range": (
                "mallet-state", ("tiny.txt", state.replace("#beta : 0.01", "#beta : 1e-300")),
                [], "tiny.txt: the beta 1e-300 is outside 1e-15 to 1e+06"),
            "a tomotopy eta beyond the sound range": (
                "tomotopy", ("eta7.tsv", tomotopy.replace("eta\t0.01", "eta\t1e7")), [],
                "eta7.tsv: the beta 1e+07 is outside 1e-15 to 1e+06"),
            "alpha given where the state has it": (
                "mallet-state", ("state.txt", state), ["--alpha", "0.1"],
                "--alpha: the mallet-state export"),
            "weights without alpha": (
                "mallet-weights", ("weights.txt", weights), [],
                "holds no alpha; give --alpha A"),
            "weights cut short": (
                "mallet-weights", ("cut.txt", "".join(weights.splitlines(True)[:-1])),
                ["--alpha", "0.1"], "gives 9 weights, not one for each of 5 words in each of 2"),
            "a weight that is no number": (
                "mallet-weights", ("nan.txt", weights.replace("6.01", "NaN")),
                ["--alpha", "0.1"], "nan.txt:1: the weight \"NaN\" is not a finite number"),
            "weights whose sum is beyond a double": (
                "mallet-weights", ("huge.txt", "".join("0\t%s\t1e308\n" % w for w in WORDS)),
                ["--alpha", "0.1"],
                "huge.txt: topic 0's weights sum beyond the largest double"),
            "a weight lost beside its topic's sum": (
                "mallet-weights", ("tiny.txt", "0\tapple\t1e-300\n0\tpear\t1e300\n"),
                ["--alpha", "0.1"],
                "tiny.txt: topic 0's weight of \"apple\" is too small beside the topic's sum"),
            # A weight or count given again is refused at the line that repeats it.
            "a weight given again": (
                "mallet-weights", ("again.txt", weights + "1\tpear\t2.0\n"), ["--alpha", "0.1"],
                "again.txt:11: gives topic 1's weight of \"pear\" again"),
            "a count given again on its line": (
                "mallet-counts", ("again.txt", "0 apple 0:6\n1 pear 1:2 0:1 1:3\n"),
                ["--alpha", "0.1", "--beta", "0.01"],
                "again.txt:2: gives topic 1's count of \"pear\" again"),
            "counts without beta": (
                "mallet-counts", ("counts.txt", counts_text(COUNTS)), ["--alpha", "0.1"],
                "holds bare counts; give --beta B"),
            "a count without its topic": (
                "mallet-counts", ("bad.txt", "0 apple 0:6\n1 pear 4\n"),
                ["--alpha", "0.1", "--beta", "0.01"], "bad.txt:2: \"4\" is not topic:count"),
            "a word of two lines": (
                "mallet-counts", ("twice.txt", "0 apple 0:6\n1 apple 1:2\n"),
                ["--alpha", "0.1", "--beta", "0.01"],
                "twice.txt:2: the word \"apple\" has a line before"),
            "a tomotopy export cut short": (
                "tomotopy", ("cut.tsv", "".join(tomotopy.splitlines(True)[:-2])), [],
                "holds 3 word lines, not the 5 of its words line: the file is cut short"),
            "a tomotopy column that is no distribution": (
                "tomotopy", ("sum.tsv", tomotopy_lines_with(tomotopy, 3, "apple\t0.9\t0.001")),
                [], "topic 0's probabilities sum to"),
            "a tomotopy export without eta": (
                "tomotopy", ("eta.tsv", tomotopy.replace("eta\t", "beta\t")), [],
                "eta.tsv:2: expected \"eta<TAB>...\""),
        }
        for name, (model_format, (file_name, content), options, message) in cases.items():
            with self.subTest(name):
                path = self.path(file_name)
                with open(path, "wb") as f:
                    f.write(content if isinstance(content, bytes) else content.encode())
                result = self.evaluate(path, model_format, *options)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertIn(message, result.stderr)

    def test_priors_of_a_peer_are_refused_for_a_model_of_velmora(self):
        result = run_velmora("evaluate", self.path("no-model"), self.held_out, "--completion",
                             "--alpha", "0.1")
        self.assertEqual(result.returncode, 1)
        self.assertIn("--alpha applies to another tool's model only", result.stderr)


# 512 MiB of address space: far above what scoring a small model needs,
# far below the models the hostile exports below claim.
LIMIT = 512 * 2**20


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


@unittest.skipIf(UNDER_ASAN, "AddressSanitizer's shadow memory does not fit an address-space limit")
class ExportsBeyondTheMemory(PeerModelTest):
    """A few bytes of export can claim a model of 2^20 topics; each is
    refused, naming the file, the line and the size, before it is
    allocated, never "out of memory"."""

    def evaluate_limited(self, model, model_format, *options):
        return subprocess.run([VELMORA, "evaluate", model, self.held_out, "--model-format",
                               model_format, "--completion", "-q", *options],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              timeout=120, preexec_fn=limited)

    def test_exports_claiming_more_than_the_memory_are_refused_where_they_claim_it(self):
        K = 1 << 20
        distinct_tokens = "".join("0 NA %d %d w%d 0\n" % (i, i, i) for i in range(40))
        cases = {
            # One count of topic 2^20-1 makes every word a row of 2^20 topics.
            "counts of a topic far out": (
                "mallet-counts", "counts.txt",
                "0 apple %d:1\n" % (K - 1) + "".join("%d w%d\n" % (i, i) for i in range(1, 40)),
                ["--alpha", "0.1", "--beta", "0.01"], "counts.txt:"),
            "a state of 2^20 topics": (
                "mallet-state", "state.txt",
                "#doc source pos typeindex type topic\n#alpha : " + "0.1 " * K +
                "\n#beta : 0.01\n" + distinct_tokens, [], "state.txt:"),
            "a tomotopy export claiming its words": (
                "tomotopy", "tomotopy.tsv",
                "alpha\t" + "\t".join(["0.1"] * 4096) + "\neta\t0.01\nwords\t500000\n", [],
                "tomotopy.tsv:3: a model of 500000 words in 4096 topics needs"),
        }
        for name, (model_format, file_name, content, options, where) in cases.items():
            with self.subTest(name):
                result = self.evaluate_limited(self.write(file_name, content), model_format,
                                               *options)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(where, result.stderr)
                self.assertIn("topics needs at least", result.stderr)
                self.assertIn("of the process's address-space limit", result.stderr)
                self.assertNotIn("out of memory", result.stderr)

    def test_a_state_that_decompresses_to_one_endless_line_is_refused(self):
        path = self.path("endless.gz")
        with gzip.open(path, "wb", compresslevel=1) as f:
            f.write(b"#doc source pos typeindex type topic\n#alpha : 0.1 \n#beta : 0.01\n")
            chunk = b"a" * 2**20
            for _ in range(160):
                f.write(chunk)
        result = self.evaluate_limited(path, "mallet-state")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("endless.gz:4: decompresses to", result.stderr)
        self.assertIn("bytes and more without a line end", result.stderr)


if __name__ == "__main__":
    unittest.main()
