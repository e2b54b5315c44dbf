"""report.html: `velmora fit` writes it into its output unless told
--no-report, and `velmora report MODEL_DIR` writes the same page from the
directory's model.mat and summary.json, or says which file is wrong and
writes nothing. The page itself is tested in a browser (tests/report)."""

import json
import os
import re
import shutil
import unittest

from cli_support import (MODEL, OUTPUT_FILES, REPORT_BUILT, WorkDirTest, fixture, read_bytes,
                         read_text, run_velmora)

TOKENS = ["--format", "tokens", fixture("tokens.txt"), "--vocab", fixture("vocab.txt"),
          "--labels", fixture("labels.txt")]
# MODEL's priors held fixed: 0.3 on each open topic, beta 0.05.
FIXED = MODEL + ["--fixed-alpha", "--fixed-beta"]
OPEN_TOPICS = [2, 4, 3]  # the shared class's, news's and sport's, with TC = [2 2 1]
SHORT = ["--burnin", "3", "--samples", "1", "--lag", "1", "--quiet"]


def page_document(path):
    """The JSON document inside a report page."""
    page = read_text(path)
    found = re.search(r'<script type="application/json" id="report-data">(.*?)</script>', page,
                      re.S)
    return json.loads(found.group(1))


def token_counts():
    """Each word's and each document's tokens in the tokens fixture."""
    words, documents = [0] * 7, [0] * 6
    for line in read_text(fixture("tokens.txt")).splitlines():
        word, document = (int(field) for field in line.split())
        words[word - 1] += 1
        documents[document - 1] += 1
    return words, documents


def hidden_files(folder):
    return [name for name in os.listdir(folder) if name.startswith(".")]


@unittest.skipUnless(REPORT_BUILT, "the tool is built without the report")
class Report(WorkDirTest):
    def test_the_command_writes_the_page_the_fit_wrote(self):
        self.fit(*TOKENS, *MODEL, "--quiet")
        written = read_bytes(self.path("out", "report.html"))
        os.remove(self.path("out", "report.html"))
        result = run_velmora("report", self.path("out"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "velmora: wrote %s\n" % self.path("out", "report.html"))
        self.assertEqual(read_bytes(self.path("out", "report.html")), written)
        self.assertEqual(sorted(os.listdir(self.path("out"))), OUTPUT_FILES)
        # Run again, it replaces its own page.
        self.assertEqual(run_velmora("report", "-q", self.path("out")).stderr, "")
        self.assertEqual(read_bytes(self.path("out", "report.html")), written)

    def test_the_page_holds_the_corpus_counts_the_blocks_and_the_burnin_traces(self):
        self.fit(*TOKENS, *FIXED, "--quiet")
        self.assertEqual(run_velmora("report", self.path("out")).returncode, 0)
        report = page_document(self.path("out", "report.html"))
        words, documents = token_counts()
        self.assertEqual(report["title"], "out")
        self.assertEqual(report["words"]["count"], [c for c in words if c > 0])
        self.assertEqual(report["documents"]["tokens"], documents)
        self.assertEqual(report["documents"]["class"], [0, 1, 2, 1, 2, 0])
        self.assertEqual([(c["label"], c["topics"], c["documents"], c["tokens"])
                          for c in report["classes"]],
                         [("-", 2, 2, 5), ("news", 2, 2, 6), ("sport", 1, 2, 7)])
        self.assertEqual([t["block"] for t in report["topics"]], [0, 0, 1, 1, 2])
        traces = report["traces"]
        loglik = [float(row.split(",")[1])
                  for row in read_text(self.path("out", "loglik.csv")).splitlines()[1:]]
        self.assertEqual(traces["loglik"]["iteration"], list(range(25)))
        for shown, value in zip(traces["loglik"]["value"], loglik):
            self.assertAlmostEqual(shown, value, delta=abs(value) * 1e-6)
        self.assertEqual(traces["beta"]["value"], [0.05] * 25)
        self.assertEqual([trace["value"] for trace in traces["alphaSum"]],
                         [[round(0.3 * k, 7)] * 25 for k in OPEN_TOPICS])
        summary = json.loads(read_text(self.path("out", "summary.json")))
        self.assertEqual(report["run"], summary)
        # Each topic's coherence is the fit's, both measures, to 4 digits.
        for t, topic in enumerate(report["topics"]):
            for measure in ("umass", "npmi"):
                score = summary["coherence"][measure][t]
                self.assertAlmostEqual(topic["coherence"][measure], score,
                                       delta=abs(score) * 1e-3, msg=(t, measure))

    def test_the_title_is_the_directorys_name_however_it_is_given(self):
        self.fit(*TOKENS, *MODEL, "--quiet", output="run-7/")
        self.assertEqual(page_document(self.path("run-7", "report.html"))["title"], "run-7")
        for name, directory, cwd in [("a trailing slash", self.path("run-7") + "/", None),
                                     ("the current directory", ".", self.path("run-7")),
                                     ("from inside", "../run-7", self.path("run-7"))]:
            with self.subTest(name):
                os.remove(self.path("run-7", "report.html"))
                result = run_velmora("report", "-q", directory, cwd=cwd)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(page_document(self.path("run-7", "report.html"))["title"],
                                 "run-7")

    def test_coherence_is_read_from_the_summary_where_every_topic_has_one(self):
        self.fit(*TOKENS, *MODEL, "--quiet")
        summary = json.loads(read_text(self.path("out", "summary.json")))
        umass = [-1.5, -2.25, -0.5, -3.0, -1.0]
        npmi = [0.25, -0.125, 0.5, 0.0, 1.0]
        both = [{"umass": u, "npmi": n} for u, n in zip(umass, npmi)]
        cases = [
            ("both measures", {"umass": umass, "npmi": npmi}, both),
            ("one measure", {"umass": umass}, [{"umass": u, "npmi": None} for u in umass]),
            ("one is no number", {"umass": umass[:4] + ["NaN"], "npmi": npmi},
             both[:4] + [{"umass": None, "npmi": 1.0}]),
            ("too few", {"umass": umass[:4], "npmi": npmi[:4]}, [None] * 5),
            ("none", {}, [None] * 5),
        ]
        for name, coherence, expected in cases:
            with self.subTest(name):
                changed = {**summary, "coherence": {**summary["coherence"], "umass": None,
                                                     "npmi": None, **coherence}}
                self.write(os.path.join("out", "summary.json"), json.dumps(changed))
                result = run_velmora("report", "-q", self.path("out"))
                self.assertEqual(result.returncode, 0, result.stderr)
                report = page_document(self.path("out", "report.html"))
                self.assertEqual([t["coherence"] for t in report["topics"]], expected)

    def test_no_report_leaves_it_out_and_the_command_makes_it_later(self):
        self.fit(*TOKENS, *MODEL, "--no-report")
        self.assertEqual(sorted(os.listdir(self.path("out"))),
                         [name for name in OUTPUT_FILES if name != "report.html"])
        self.assertEqual(run_velmora("report", "-q", self.path("out")).returncode, 0)
        self.assertEqual(sorted(os.listdir(self.path("out"))), OUTPUT_FILES)

    def test_smallest_models_still_give_a_report(self):
        # One topic; one class (no labels: every document is shared); one
        # sample and no burn-in.
        no_labels = ["--format", "tokens", fixture("tokens.txt"), "--vocab", fixture("vocab.txt")]
        cases = [
            ("one topic", TOKENS + ["--shared-topics", "1", "--class-topics", "0"], 1, 3),
            ("one class", no_labels + ["--shared-topics", "3"], 3, 1),
            ("one topic, one class, NS = 1, N = 0",
             no_labels + ["--shared-topics", "1", "--samples", "1", "--burnin", "0"], 1, 1),
        ]
        for name, arguments, NT, NC in cases:
            with self.subTest(name):
                output = name.replace(" ", "_").replace(",", "").replace("=", "")
                self.fit(*arguments, "--quiet", output=output)
                report = page_document(self.path(output, "report.html"))
                self.assertEqual((report["sizes"]["NT"], report["sizes"]["NC"]), (NT, NC))
                self.assertEqual(len(report["topics"]), NT)
                if "N = 0" in name:
                    self.assertEqual(report["traces"], {"loglik": None, "beta": None,
                                                        "alphaSum": None})


@unittest.skipUnless(REPORT_BUILT, "the tool is built without the report")
class ReportErrors(WorkDirTest):
    """Each fault is named, exit status 1, and nothing is written."""

    def setUp(self):
        super().setUp()
        self.fit(*TOKENS, *MODEL, "--quiet", "--no-report", output="model")
        self.model = self.path("model")

    def break_model(self, fault):
        """A copy of the model directory with fault done to it."""
        broken = self.path("broken")
        shutil.copytree(self.model, broken)
        fault(broken)
        return broken

    def test_a_missing_or_bad_file_is_named_and_nothing_is_written(self):
        def remove(name):
            return lambda folder: os.remove(os.path.join(folder, name))

        def replace(name, content):
            def fault(folder):
                with open(os.path.join(folder, name), "wb") as file:
                    file.write(content)
            return fault

        def cut_short(folder):
            path = os.path.join(folder, "model.mat")
            data = read_bytes(path)
            with open(path, "wb") as file:
                file.write(data[:len(data) // 2])

        def inflate_dimensions(folder):
            # VOCABULARY's first dimension made 2^31 - 1: the walk of the
            # file's elements refuses it before matio would read it.
            path = os.path.join(folder, "model.mat")
            data = bytearray(read_bytes(path))
            at = data.index(b"VOCABULARY") - 16
            data[at:at + 4] = (2**31 - 1).to_bytes(4, "little")
            with open(path, "wb") as file:
                file.write(data)

        model_mat = os.path.join("broken", "model.mat")
        summary = os.path.join("broken", "summary.json")
        cases = [
            ("no model.mat", remove("model.mat"), model_mat + ": No such file"),
            ("no summary.json", remove("summary.json"), summary + ": No such file"),
            ("model.mat is text", replace("model.mat", b"PHI = 1\n" * 40),
             model_mat + ": cannot be read as a MAT file"),
            ("model.mat cut short", cut_short, model_mat + ": cut short: the file has "),
            ("model.mat's sizes beyond its bytes", inflate_dimensions,
             model_mat + ": is damaged: a variable's sizes do not fit"),
            ("summary.json is not JSON", replace("summary.json", b"{\"velmora\": "),
             summary + ": not a JSON object"),
            ("summary.json is a list", replace("summary.json", b"[1, 2]"),
             summary + ": not a JSON object"),
        ]
        for name, fault, message in cases:
            with self.subTest(name):
                broken = self.break_model(fault)
                self.addCleanup(shutil.rmtree, broken, True)
                before = sorted(os.listdir(broken))
                result = run_velmora("report", broken)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(sorted(os.listdir(broken)), before)
                shutil.rmtree(broken)

    def test_a_directory_that_is_not_a_model_directory_is_refused(self):
        self.write("file.txt", "text")
        os.mkdir(self.path("empty"))
        cases = [
            ("no such directory", self.path("nowhere"), "nowhere: No such file or directory"),
            ("a file", self.path("file.txt"), "file.txt: not a directory"),
            ("an empty directory", self.path("empty"),
             os.path.join("empty", "model.mat") + ": No such file"),
        ]
        for name, directory, message in cases:
            with self.subTest(name):
                result = run_velmora("report", directory)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
        self.assertEqual(os.listdir(self.path("empty")), [])

    def test_a_model_without_samples_cannot_make_a_report_but_its_fit_did(self):
        # The fit holds the samples' mean however few model.mat keeps.
        self.fit(*TOKENS, *MODEL, "--quiet", "--store-samples", "none", output="none")
        page = read_bytes(self.path("none", "report.html"))
        self.assertEqual(len(page_document(self.path("none", "report.html"))["topics"]), 5)
        result = run_velmora("report", self.path("none"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("model.mat: holds no samples of PHI and THETA", result.stderr)
        self.assertEqual(read_bytes(self.path("none", "report.html")), page)
        self.assertEqual(hidden_files(self.path("none")), [])

    def test_the_page_of_the_sparse_samplers_sums_is_that_of_its_dense_samples(self):
        # --store-samples mean keeps the sparse sampler's mean as sums of
        # counts, which the report reads a topic and a document at a time;
        # all keeps the one sample dense. The same sweeps give both.
        for samples in ("1", "3"):
            with self.subTest(samples=samples):
                fitted = {}
                for keep in ("mean", "all"):
                    model = MODEL[:MODEL.index("--samples")] + MODEL[MODEL.index("--lag"):]
                    self.fit(*TOKENS, *model, "--samples", samples, "--store-samples", keep,
                             "--quiet", output=keep + samples)
                    fitted[keep] = page_document(self.path(keep + samples, "report.html"))
                    del fitted[keep]["run"], fitted[keep]["title"]
                self.assertEqual(fitted["mean"], fitted["all"])

    def test_a_report_html_that_velmora_did_not_write_is_left_alone(self):
        self.write(os.path.join("model", "report.html"), "<p>my own notes</p>")
        result = run_velmora("report", self.model)
        self.assertEqual(result.returncode, 1)
        self.assertIn("report.html: is there and is not a report that velmora wrote",
                      result.stderr)
        self.assertEqual(read_text(self.path("model", "report.html")), "<p>my own notes</p>")
        self.assertEqual(hidden_files(self.model), [])

    def test_usage_errors(self):
        for name, arguments in [("no directory", []), ("two directories", ["a", "b"]),
                                ("an unknown option", ["--frobnicate", "a"])]:
            with self.subTest(name):
                result = run_velmora("report", *arguments)
                self.assertEqual(result.returncode, 2)
                self.assertIn('Run "velmora report --help" for the options.', result.stderr)


@unittest.skipIf(REPORT_BUILT, "the tool is built with the report")
class NoReportBuilt(WorkDirTest):
    def test_fit_says_so_once_and_goes_on_and_the_command_fails(self):
        result = self.fit(*TOKENS, *MODEL)
        self.assertEqual(result.stderr.count("built without the report"), 1, result.stderr)
        self.assertEqual(sorted(os.listdir(self.path("out"))), OUTPUT_FILES)
        for name, arguments in [("--quiet", SHORT), ("--no-report", MODEL + ["--no-report"])]:
            with self.subTest(name):
                result = self.fit(*TOKENS, *arguments, output=name.strip("-"))
                self.assertNotIn("built without the report", result.stderr)
        result = run_velmora("report", self.path("out"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("built without the report", result.stderr)


if __name__ == "__main__":
    unittest.main()
