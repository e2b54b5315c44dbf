"""velmora infer and velmora evaluate: a fitted model's directory read back,
new documents matched to its words by text, the documented files, and bad
models and corpora refused with nothing written."""

import csv
import io
import json
import math
import os
import shutil
import unittest

from cli_support import (MODEL, WorkDirTest, fixture, read_bytes, read_text, run_velmora,
                         topic_lines)

NT = 5
BLOCK_OF_TOPIC = [0, 0, 1, 1, 2]
CLASS_INDEX = {"-": 0, "news": 1, "sport": 2}
# Fewer particles and fold-in sweeps than the defaults keep the tests quick.
ESTIMATOR = ["--particles", "5", "--seed", "3"]
QUICK = ["--burnin", "5", "--samples", "5", *ESTIMATOR]


def rows_of(path):
    return list(csv.reader(io.StringIO(read_text(path))))


def evaluation_lines(stdout):
    """The printed figures by name: 'perplexity' -> '4.3819', ..."""
    figures = {}
    for line in stdout.splitlines():
        name, value = line[:31].strip(), line[31:].split(" ")[0]
        figures[name] = value
    return figures


class ModelTest(WorkDirTest):
    """A model fitted on the fixture corpus, in WORK/model."""

    def setUp(self):
        super().setUp()
        self.fit(fixture("corpus.txt"), *MODEL, "-q", output="model")
        self.model = self.path("model")

    def infer(self, *arguments, output="inferred"):
        result = run_velmora("infer", self.model, *arguments, *QUICK, "-o", self.path(output))
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.path(output)

    def evaluate(self, *arguments):
        result = run_velmora("evaluate", self.model, *arguments, *ESTIMATOR)
        self.assertEqual(result.returncode, 0, result.stderr)
        return evaluation_lines(result.stdout)


class InferOutputs(ModelTest):
    def test_infer_writes_the_documented_files_as_proportions_and_posteriors(self):
        out = self.infer(fixture("corpus.txt"))
        self.assertEqual(sorted(os.listdir(out)),
                         ["doc-loglik.csv", "doc-topics.csv", "predicted-classes.csv",
                          "summary.json"])
        self.assertNoStagingLeft()
        topics = rows_of(os.path.join(out, "doc-topics.csv"))
        self.assertEqual(topics[0], ["document", "class"] + [f"topic{t}" for t in range(1, 6)])
        for row in topics[1:]:
            shares = [float(x) for x in row[2:]]
            self.assertAlmostEqual(sum(shares), 1.0, places=5, msg=row)
            open_topics = {0, CLASS_INDEX[row[1]]}
            for t, share in enumerate(shares):
                self.assertEqual(share > 0, BLOCK_OF_TOPIC[t] in open_topics, row)
        classes = rows_of(os.path.join(out, "predicted-classes.csv"))
        self.assertEqual(classes[0], ["document", "label", "predicted", "p(-)", "p(news)",
                                      "p(sport)"])
        for row in classes[1:]:
            posterior = [float(x) for x in row[3:]]
            self.assertAlmostEqual(sum(posterior), 1.0, places=4, msg=row)
            self.assertEqual(row[2], ["-", "news", "sport"][posterior.index(max(posterior))])
        loglik = rows_of(os.path.join(out, "doc-loglik.csv"))
        self.assertEqual(loglik[0], ["document", "class", "tokens", "unknown_tokens", "loglik",
                                     "loglik_per_token"])
        total = sum(float(row[4]) for row in loglik[1:])
        tokens = sum(int(row[2]) for row in loglik[1:])
        summary = json.loads(read_text(os.path.join(out, "summary.json")))
        self.assertAlmostEqual(summary["heldOut"]["loglik"], total, places=4)
        self.assertEqual(summary["corpus"]["tokens"], tokens)
        self.assertAlmostEqual(summary["heldOut"]["perplexity"], math.exp(-total / tokens),
                               places=3)
        self.assertEqual(summary["classification"]["labelled"], 6)
        confusion = summary["classification"]["confusion"]
        self.assertEqual(sum(map(sum, confusion)), 6)
        self.assertEqual(sum(confusion[i][i] for i in range(3)),
                         summary["classification"]["correct"])

    def test_force_replaces_an_earlier_infer_output(self):
        out = self.infer(fixture("corpus.txt"))
        first = read_bytes(os.path.join(out, "doc-topics.csv"))
        result = run_velmora("infer", self.model, fixture("corpus.txt"), *QUICK, "-o", out)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("exists already", result.stderr)
        self.infer(fixture("corpus.txt"), "--force")
        self.assertEqual(read_bytes(os.path.join(out, "doc-topics.csv")), first)
        self.assertNoStagingLeft()

    def test_the_same_model_documents_and_seed_give_the_same_files_on_any_threads(self):
        # The default is one thread a processor.
        first = self.infer(fixture("corpus.txt"), "--threads", "1", output="first")
        for threads in ("8", None):
            more = ("--threads", threads) if threads else ()
            other = self.infer(fixture("corpus.txt"), *more, output=f"threads-{threads}")
            for name in os.listdir(first):
                if name != "summary.json":
                    self.assertEqual(read_bytes(os.path.join(first, name)),
                                     read_bytes(os.path.join(other, name)), (name, threads))

    def test_evaluate_prints_what_infer_writes(self):
        out = self.infer(fixture("corpus.txt"))
        summary = json.loads(read_text(os.path.join(out, "summary.json")))
        figures = self.evaluate(fixture("corpus.txt"))
        self.assertAlmostEqual(float(figures["log-likelihood per token"]),
                               summary["heldOut"]["loglikPerToken"], places=5)
        self.assertAlmostEqual(float(figures["perplexity"]), summary["heldOut"]["perplexity"],
                               places=3)
        self.assertAlmostEqual(float(figures["class accuracy"]),
                               summary["classification"]["accuracy"], places=4)
        self.assertAlmostEqual(float(figures["majority-class accuracy"]), 2 / 6, places=4)


class Completion(ModelTest):
    def completion(self, *arguments):
        result = run_velmora("evaluate", self.model, *arguments, "--completion", "--seed", "3")
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout, evaluation_lines(result.stdout)

    def test_the_help_example_splits_every_known_token_and_repeats_its_bits(self):
        # The --help example, on the fixture corpus in the uci format.
        uci = [fixture("docword.txt"), "--format", "uci", "--vocab", fixture("vocab.txt"),
               "--labels", fixture("labels.txt")]
        stdout, figures = self.completion(*uci)
        self.assertEqual(stdout, self.completion(*uci)[0])
        known = int(self.evaluate(fixture("corpus.txt"))["tokens"])
        folded, scored = int(figures["tokens folded in"]), int(figures["tokens scored"])
        self.assertEqual(folded + scored, known)
        self.assertIn(folded - scored, range(0, 7))  # each of 6 documents: one more even
        per_token = float(figures["log-likelihood per token"])
        self.assertAlmostEqual(per_token, float(figures["completion log-likelihood"]) / scored,
                               places=5)
        self.assertAlmostEqual(float(figures["perplexity"]), math.exp(-per_token), places=3)
        # More sweeps kept: another estimate of the same figure.
        _, longer = self.completion(*uci, "--burnin", "20", "--samples", "200")
        self.assertNotEqual(longer["perplexity"], figures["perplexity"])
        self.assertLess(float(longer["perplexity"]), 7.0)  # the vocabulary's size

    def test_a_document_without_a_class_of_the_model_is_refused(self):
        corpus = self.write("unknown.txt", "a\t?\tgold river silver market\n")
        result = run_velmora("evaluate", self.model, corpus, "--completion")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("--completion needs each document's class, and document 1 (\"a\") has "
                      "the label \"?\", which is none of the model's classes", result.stderr)


class WordsAndLabels(ModelTest):
    def test_words_are_matched_by_text_whatever_the_format_numbers_them(self):
        # The fixture's documents as token lists over a vocabulary in
        # another order, with one word the model does not know.
        vocab = read_text(fixture("vocab.txt")).split()
        order = list(reversed(vocab)) + ["unseen"]
        tokens = []
        for line in read_text(fixture("tokens.txt")).splitlines():
            word, doc = line.split()
            tokens.append(f"{order.index(vocab[int(word) - 1]) + 1} {doc}")
        tokens.append(f"{len(order)} 2")
        arguments = ["--format", "tokens", self.write("tokens.txt", "\n".join(tokens) + "\n"),
                     "--vocab", self.write("vocab.txt", "\n".join(order) + "\n"),
                     "--labels", fixture("labels.txt")]
        by_tokens = self.evaluate(*arguments)
        by_text = self.evaluate(fixture("corpus.txt"))
        self.assertEqual(by_tokens["held-out log-likelihood"], by_text["held-out log-likelihood"])
        self.assertEqual(by_tokens["tokens"], by_text["tokens"])
        # The UCI pair holds the same bags of words, in another order.
        by_uci = self.evaluate("--format", "uci", fixture("docword.txt"), "--vocab",
                               fixture("vocab.txt"), "--labels", fixture("labels.txt"))
        self.assertEqual(by_uci["tokens"], by_text["tokens"])
        self.assertEqual(by_uci["documents"], by_text["documents"])
        out = self.infer(*arguments)
        summary = json.loads(read_text(os.path.join(out, "summary.json")))
        self.assertEqual(summary["corpus"]["unknownTokens"], 1)
        self.assertEqual(rows_of(os.path.join(out, "doc-loglik.csv"))[2][3], "1")

    def test_unknown_labels_and_missing_labels_are_predicted(self):
        corpus = self.write("new.txt", "a\t?\tgoal goal ball\nb\tnews\tsilver market\n")
        out = self.infer(corpus, output="text")
        summary = json.loads(read_text(os.path.join(out, "summary.json")))
        self.assertEqual(summary["corpus"]["predictedDocuments"], 1)
        self.assertEqual(summary["classification"]["labelled"], 1)
        classes = rows_of(os.path.join(out, "predicted-classes.csv"))
        topics = rows_of(os.path.join(out, "doc-topics.csv"))
        self.assertEqual(classes[1][1], "?")
        self.assertEqual(topics[1][1], classes[1][2], "the fold-in takes the predicted class")
        out = self.infer("--format", "tokens", fixture("tokens.txt"), "--vocab",
                         fixture("vocab.txt"), output="tokens")
        summary = json.loads(read_text(os.path.join(out, "summary.json")))
        self.assertEqual(summary["corpus"]["predictedDocuments"], 6)
        self.assertNotIn("classification", summary)

    def test_a_model_of_sample_means_is_used_as_one_sample(self):
        self.fit(fixture("corpus.txt"), *MODEL, "-q", "--store-samples", "mean", output="mean")
        self.model = self.path("mean")
        summary = json.loads(read_text(os.path.join(self.infer(fixture("corpus.txt")),
                                                    "summary.json")))
        self.assertEqual(summary["model"]["samples"], 1)


class BadModelsAndCorpora(ModelTest):
    def patched_model(self, name, old, new, size=None, more=()):
        """A copy of the model directory whose model.mat has old replaced
        by new (and each further pair of more), or is cut to size bytes."""
        directory = self.path(name)
        shutil.copytree(self.model, directory)
        data = read_bytes(os.path.join(directory, "model.mat"))
        for old, new in ((old, new), *more):
            self.assertEqual(data.count(old), 1)
            data = data.replace(old, new)
        data = data[:size]
        with open(os.path.join(directory, "model.mat"), "wb") as file:
            file.write(data)
        return directory

    def inflated_model(self, name, variable):
        """A copy of the model directory whose model.mat claims 2^31-1 rows
        for variable (the first of its two dimensions, just before its
        name's tag)."""
        directory = self.path(name)
        shutil.copytree(self.model, directory)
        path = os.path.join(directory, "model.mat")
        data = bytearray(read_bytes(path))
        at = data.index(variable) - 16
        self.assertEqual(data[at:at + 4], (7).to_bytes(4, "little"))
        data[at:at + 4] = (2**31 - 1).to_bytes(4, "little")
        with open(path, "wb") as file:
            file.write(data)
        return directory

    def test_each_bad_model_or_corpus_is_named_and_nothing_is_written(self):
        p = self.path
        size = os.path.getsize(os.path.join(self.model, "model.mat"))
        one = b"\x00\x00\x00\x00\x00\x00\xf0\x3f"  # 1.0, MODELFORMAT's value
        self.fit(fixture("corpus.txt"), *MODEL, "-q", "--store-samples", "none", output="none")
        os.makedirs(p("empty"))
        cases = [
            ("no directory", lambda: p("absent"), [fixture("corpus.txt")],
             p("absent") + ": no such model directory"),
            ("no model.mat", lambda: p("empty"), [fixture("corpus.txt")],
             os.path.join(p("empty"), "model.mat") + ": missing"),
            ("cut short", lambda: self.patched_model("cut", b"PHI", b"PHI", size - 9),
             [fixture("corpus.txt")], f"cut short: the file has {size - 9} bytes"),
            ("no header", lambda: self.patched_model("text", b"MATLAB 5.0", b"MATLAB 5.0", 100),
             [fixture("corpus.txt")], "cannot be read as a MAT file"),
            ("sizes beyond its bytes", lambda: self.inflated_model("big", b"VOCABULARY"),
             [fixture("corpus.txt")], "is damaged: a variable's sizes do not fit"),
            # An earlier velmora wrote neither MODELFORMAT nor TC nor DOCCLASS
            # (TC's name is held within its tag's 8 bytes).
            ("an earlier velmora's", lambda: self.patched_model(
                "old", b"MODELFORMAT", b"MODELFORMAX",
                more=[(b"DOCCLASS", b"DOCCLASX"),
                      (b"\x01\x00\x02\x00TC\x00\x00", b"\x01\x00\x02\x00TX\x00\x00")]),
             [fixture("corpus.txt")], "holds no MODELFORMAT: it was written by an earlier velmora"),
            ("another format", lambda: self.patched_model(
                "other", b"MODELFORMAT" + b"\x00" * 5 + b"\x09\x00\x00\x00\x08\x00\x00\x00" + one,
                b"MODELFORMAT" + b"\x00" * 5 + b"\x09\x00\x00\x00\x08\x00\x00\x00" +
                b"\x00\x00\x00\x00\x00\x00\x00\x40"),
             [fixture("corpus.txt")], "is model format 2; this velmora reads format 1"),
            ("no samples", lambda: p("none"), [fixture("corpus.txt")],
             "PHI holds no sample (the fit was run with --store-samples none)"),
            ("no known word", lambda: self.model, [self.write("unknown.txt", "a\tnews\tzinc\n")],
             "no word of the corpus is in the model's vocabulary (1 tokens, all unknown)"),
            ("a bad option", lambda: self.model, [fixture("corpus.txt"), "--particles", "0"],
             "--particles"),
        ]
        for name, model, arguments, message in cases:
            with self.subTest(name):
                directory = model()
                for command in ("infer", "evaluate"):
                    output = ["-o", p("out")] if command == "infer" else []
                    result = run_velmora(command, directory, *arguments, *output)
                    self.assertNotEqual(result.returncode, 0, result.stderr)
                    self.assertIn(message, result.stderr)
                    self.assertEqual(result.stdout, "")
                    self.assertFalse(os.path.exists(p("out")))

    def test_options_the_format_does_not_read_are_usage_errors(self):
        cases = [(["--labels", fixture("labels.txt")], "--labels: applies to --format uci"),
                 (["--format", "uci", "--keep-stopwords"], "--stopwords/--keep-stopwords: apply"),
                 (["--resample-window", "-1"], "--resample-window"),
                 # Beyond long long's range the seed was taken as its largest value.
                 *[(["--seed", seed], "--seed must be from 0 to 9223372036854775807, not " + seed)
                   for seed in ("99999999999999999999", "9223372036854775808", "-1")]]
        for arguments, message in cases:
            for command, output in (("infer", ["-o", self.path("out")]), ("evaluate", [])):
                with self.subTest(command=command, arguments=arguments):
                    result = run_velmora(command, self.model, fixture("corpus.txt"), *arguments,
                                         *output)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn(message, result.stderr)
                    self.assertIn(f'Run "velmora {command} --help"', result.stderr)
                    self.assertFalse(os.path.exists(self.path("out")))


class FitQuality(WorkDirTest):
    def test_topics_txt_and_summary_carry_each_topics_coherence(self):
        self.fit(fixture("corpus.txt"), *MODEL, "-q", "--coherence-words", "4")
        summary = json.loads(read_text(self.path("out", "summary.json")))
        coherence = summary["coherence"]
        self.assertEqual(coherence["topWords"], 4)
        lines = topic_lines(self.path("out", "topics.txt"))
        self.assertEqual(len(lines), NT)
        for t, line in enumerate(lines):
            # After the topic's words: UMass and NPMI.
            self.assertEqual(line.split("\t")[6:],
                             [f"{coherence['umass'][t]:.6f}", f"{coherence['npmi'][t]:.6f}"])
            self.assertGreaterEqual(coherence["npmi"][t], -1)
            self.assertLessEqual(coherence["npmi"][t], 1)
        for block in coherence["blocks"]:
            topics = [t for t in range(NT) if BLOCK_OF_TOPIC[t] == block["class"]]
            self.assertAlmostEqual(block["umass"],
                                   sum(coherence["umass"][t] for t in topics) / len(topics))

    def test_a_share_that_holds_out_no_document_says_so(self):
        # Two documents a class: a share of 0.4 of each rounds down to none.
        result = self.fit(fixture("corpus.txt"), *MODEL, "--held-out", "0.4")
        self.assertIn("velmora: warning: --held-out 0.4 holds out no document (each class's "
                      "share of its documents rounds down to none): every document is "
                      "fitted, and none is scored\n", result.stderr)
        summary = json.loads(read_text(self.path("out", "summary.json")))
        self.assertNotIn("heldOut", summary)
        self.assertEqual(summary["sizes"]["ND"], 6)
        plain = self.fit(fixture("corpus.txt"), *MODEL, "--held-out", "0.5", output="half")
        self.assertNotIn("holds out no document", plain.stderr)

    def test_held_out_fits_on_the_rest_and_evaluate_gives_the_same_estimate(self):
        result = self.fit(fixture("corpus.txt"), *MODEL, "--held-out", "0.5")
        summary = json.loads(read_text(self.path("out", "summary.json")))
        held = summary["heldOut"]
        # One of the two documents of each class.
        self.assertEqual((held["documents"], summary["sizes"]["ND"]), (3, 3))
        self.assertEqual([c["documents"] for c in summary["classes"]], [1, 1, 1])
        self.assertAlmostEqual(held["perplexity"], math.exp(-held["loglikPerToken"]))
        self.assertIn(f"perplexity {held['perplexity']:.4f}", result.stderr)
        # The held-out documents, in corpus order, through velmora evaluate.
        fitted = {row[0] for row in rows_of(self.path("out", "doc-topics.csv"))[1:]}
        lines = [line for line in read_text(fixture("corpus.txt")).splitlines(keepends=True)
                 if line.strip() and line.split("\t")[0] not in fitted]
        self.assertEqual(len(lines), 3)
        result = run_velmora("evaluate", self.path("out"), self.write("held.txt", "".join(lines)),
                             "--seed", "7")
        figures = evaluation_lines(result.stdout)
        self.assertEqual(float(figures["held-out log-likelihood"]), round(held["loglik"], 6))
        # Their classes, predicted as though unknown, as evaluate predicts them.
        self.assertAlmostEqual(held["majorityAccuracy"], 1 / 3)
        self.assertAlmostEqual(float(figures["class accuracy"]), held["classAccuracy"], places=4)
        # held-out.csv names them, with what velmora infer gives them.
        self.assertEqual(held["file"], "held-out.csv")
        rows = rows_of(self.path("out", "held-out.csv"))
        self.assertEqual(rows[0], ["document", "class", "tokens", "loglik", "loglik_per_token",
                                   "predicted", "p(-)", "p(news)", "p(sport)"])
        self.assertEqual([row[0] for row in rows[1:]], [line.split("\t")[0] for line in lines])
        self.assertAlmostEqual(sum(float(row[3]) for row in rows[1:]), held["loglik"], places=5)
        inferred = run_velmora("infer", self.path("out"), self.path("held.txt"), "--seed", "7",
                               "-o", self.path("infer"))
        self.assertEqual(inferred.returncode, 0, inferred.stderr)
        scored = rows_of(self.path("infer", "doc-loglik.csv"))[1:]
        predicted = rows_of(self.path("infer", "predicted-classes.csv"))[1:]
        self.assertEqual([row[:6] for row in rows[1:]],
                         [s[:2] + [s[2], s[4], s[5], p[2]] for s, p in zip(scored, predicted)])
        self.assertEqual([row[6:] for row in rows[1:]], [p[3:] for p in predicted])
        confusion = held["confusion"]
        self.assertEqual(confusion["classes"], ["-", "news", "sport"])
        given = {name: k for k, name in enumerate(confusion["classes"])}
        table = [[0] * 3 for _ in range(3)]
        for row in rows[1:]:
            table[given[row[1]]][given[row[5]]] += 1
        self.assertEqual(confusion["documents"], table)
        again = self.fit(fixture("corpus.txt"), *MODEL, "--held-out", "0.5", output="again")
        self.assertEqual(read_bytes(self.path("again", "model.mat")),
                         read_bytes(self.path("out", "model.mat")))
        self.assertEqual(again.returncode, 0)


class HeldOutFromTheSums(WorkDirTest):
    """The held-out documents of a fit whose mean stays as the sparse
    sampler's sums are scored by the one PHI those sums give: as the same
    fit keeping its one sample dense scores them."""

    def test_the_sums_score_the_held_out_documents_as_the_dense_sample(self):
        held = {}
        for keep in ("mean", "all"):
            model = MODEL[:MODEL.index("--samples")] + MODEL[MODEL.index("--lag"):]
            self.fit(fixture("corpus.txt"), *model, "--samples", "1", "--store-samples", keep,
                     "--held-out", "0.5", output=keep)
            summary = json.loads(read_text(self.path(keep, "summary.json")))
            del summary["heldOut"]["seconds"]
            held[keep] = (summary["heldOut"], read_bytes(self.path(keep, "held-out.csv")))
        self.assertEqual(held["mean"][0]["documents"], 3)
        self.assertEqual(held["mean"], held["all"])


class TheFitsTokenizer(WorkDirTest):
    """New text is split as the fit split its corpus, by the record in
    model.mat; options of another tokenizer are refused unless
    --override-tokenizer; a model.mat without the record (an earlier
    velmora's) is split by the options as given, saying so."""

    CORPUS = ("d1\tnews\tx86 amd64 cpu chip x86 cpu\n"
              "d2\tsport\tarm64 risc chip arm64 cpu risc\n"
              "d3\tnews\tx86 cpu chip amd64 the\n")
    NEW = "n1\tnews\tx86 amd64 cpu chip\n"

    def setUp(self):
        super().setUp()
        self.write("corpus.txt", self.CORPUS)
        self.write("new.txt", self.NEW)
        self.write("chip.txt", "chip\n")
        self.inferred = 0

    def fit_with(self, *options):
        result = run_velmora("fit", self.path("corpus.txt"), "--shared-topics", "1",
                             "--class-topics", "1", "--burnin", "5", "--samples", "2",
                             "--lag", "1", "--seed", "3", "-q", *options, "-o", self.path("model"))
        self.assertEqual(result.returncode, 0, result.stderr)
        return self.path("model")

    def use(self, model, *options):
        """infer on new.txt: (known tokens, unknown tokens, stderr, where
        summary.json says the tokenizer came from)."""
        self.inferred += 1
        output = self.path("inferred%d" % self.inferred)
        result = run_velmora("infer", model, self.path("new.txt"), *QUICK, *options, "-o", output)
        self.assertEqual(result.returncode, 0, result.stderr)
        row = rows_of(os.path.join(output, "doc-loglik.csv"))[1]
        with open(os.path.join(output, "summary.json")) as file:
            source = json.load(file)["corpus"]["tokenizer"]["source"]
        return int(row[2]), int(row[3]), result.stderr, source

    def refusal(self, model, *options):
        for command in (["infer", "-o", self.path("refused")], ["evaluate"]):
            result = run_velmora(command[0], model, self.path("new.txt"), *ESTIMATOR, *options,
                                 *command[1:])
            self.assertEqual(result.returncode, 1, result.stderr)
        self.assertFalse(os.path.exists(self.path("refused")))
        return result.stderr

    def test_infer_splits_text_by_the_fits_pattern_digits_and_stopwords(self):
        cases = [
            # The built-in rule would give "x", "amd", "cpu", "chip": no
            # word of this model.
            (["--token-regex", "[a-z]+[0-9]+"], (2, 0)),
            # Without digits "x86 amd64" would be "x" (a stopword) and
            # "amd": two known tokens of four.
            (["--keep-digits"], (4, 0)),
            # "chip" is dropped as the fit dropped it, not counted unknown.
            (["--keep-digits", "--stopwords", self.path("chip.txt")], (3, 0)),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                model = self.fit_with(*options, "--force")
                known, unknown, stderr, source = self.use(model)
                self.assertEqual((known, unknown), expected)
                self.assertNotIn("note:", stderr)
                self.assertEqual(source, "model.mat")
                # Repeating the fit's options is no other tokenizer.
                self.assertEqual(self.use(model, *options)[:2], expected)

    def test_options_of_another_tokenizer_are_refused_unless_overridden(self):
        model = self.fit_with("--keep-digits", "--stopwords", self.path("chip.txt"))
        self.assertIn("model.mat: the model's fit split its text otherwise: the built-in rule "
                      "where the model's fit had the built-in rule keeping digits",
                      self.refusal(model, "--stopwords", self.path("chip.txt")))
        self.assertIn("no stopwords 'chip', which the model's fit dropped",
                      self.refusal(model, "--keep-digits"))
        self.assertIn("stopwords the model's fit kept: 'cpu'",
                      self.refusal(model, "--keep-digits", "--stopwords", self.path("chip.txt"),
                                   "--stopwords", self.write("cpu.txt", "cpu\n")))
        known, unknown, stderr, source = self.use(model, "--override-tokenizer")
        self.assertEqual(source, "options")
        # "cpu"; "amd" and "chip" (a stopword of the fit) unknown; "x" dropped.
        self.assertEqual((known, unknown), (1, 2))
        self.assertIn("note: --override-tokenizer: the text is split by the built-in rule", stderr)

    def test_a_model_without_the_record_is_split_by_the_options_as_given(self):
        model = self.fit_with("--keep-digits")
        # An earlier velmora's model.mat: the same file without the four
        # variables (renamed in place, which keeps the file whole).
        path = os.path.join(model, "model.mat")
        content = read_bytes(path)
        for name in (b"TOKENREGEX", b"KEEPDIGITS", b"LOWERCASE", b"STOPWORDS"):
            self.assertIn(name, content)
            content = content.replace(name, name.lower())
        with open(path, "wb") as file:
            file.write(content)
        known, unknown, stderr, source = self.use(model)
        self.assertEqual(source, "options")
        # The built-in rule: "x" (a stopword), "amd" (unknown), "cpu", "chip".
        self.assertEqual((known, unknown), (2, 1))
        self.assertIn("model.mat records no tokenizer (a model of an earlier velmora", stderr)
        self.assertEqual(self.use(model, "--keep-digits")[:2], (4, 0))


if __name__ == "__main__":
    unittest.main()
