"""The documented outputs exist and are well formed, and the printed text
is what the documentation says."""

import csv
import io
import json
import os
import pty
import re
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from cli_support import (EXACT, MODEL, OUTPUT_FILES, VELMORA, WorkDirTest, fixture,
                         read_bytes, read_text, topic_lines)

TEXT = [fixture("corpus.txt")]
NT = 5
BLOCK_OF_TOPIC = [0, 0, 1, 1, 2]
CLASS_OF_DOC = ["-", "news", "sport", "news", "sport", "-"]
CLASS_INDEX = {"-": 0, "news": 1, "sport": 2}


def open_topics(class_index):
    return [t for t in range(NT) if BLOCK_OF_TOPIC[t] in (0, class_index)]


class OutputFiles(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.result = self.fit(*TEXT, *MODEL, *EXACT, "--print-topics", "3")
        self.out = self.path("out")

    def test_the_directory_holds_exactly_the_documented_files(self):
        self.assertEqual(sorted(os.listdir(self.out)), OUTPUT_FILES)
        self.assertTrue(read_bytes(os.path.join(self.out, "model.mat"))
                        .startswith(b"MATLAB 5.0 MAT-file"))
        self.assertNoStagingLeft()

    def test_summary_records_inputs_sizes_classes_and_results(self):
        summary = json.loads(read_text(os.path.join(self.out, "summary.json")))
        self.assertEqual(summary["corpus"]["format"], "text")
        self.assertEqual(summary["corpus"]["files"], TEXT)
        self.assertEqual(summary["sizes"],
                         {"NW": 7, "ND": 6, "NT": 5, "NC": 3, "tokens": 18})
        self.assertEqual([(c["label"], c["topics"], c["documents"], c["tokens"])
                          for c in summary["classes"]],
                         [("-", 2, 2, 5), ("news", 2, 2, 6), ("sport", 1, 2, 7)])
        self.assertEqual(summary["run"]["seed"], 7)
        self.assertEqual(summary["run"]["generatorSeed"], 15)
        self.assertEqual(summary["run"]["alphaRule"], "joint")
        alpha = summary["result"]["alpha"]
        for c, vector in enumerate(alpha):
            self.assertEqual(len(vector), NT)
            for t in range(NT):
                self.assertEqual(vector[t] > 0, t in open_topics(c), (c, t))
        self.assertGreater(summary["result"]["beta"], 0)
        for phase in ["readSeconds", "fitSeconds", "writeSeconds"]:
            self.assertGreaterEqual(summary["timings"][phase], 0)
        last = read_text(os.path.join(self.out, "loglik.csv")).splitlines()[-1]
        self.assertEqual(summary["result"]["lastLoglik"], float(last.split(",")[1]))

    def test_loglik_csv_is_the_trace_the_report_prints(self):
        rows = list(csv.reader(io.StringIO(read_text(os.path.join(self.out, "loglik.csv")))))
        self.assertEqual(rows[0], ["iteration", "loglik"])
        self.assertEqual([int(r[0]) for r in rows[1:]], list(range(25)))
        reported = [line for line in self.result.stdout.splitlines()
                    if line.startswith("Burnin iteration: ")]
        self.assertEqual(len(reported), 3)
        for line in reported:
            iteration = int(line.split(": ")[1].split("/")[0])
            printed = line.rsplit("loglik=", 1)[1]
            self.assertEqual(f"{float(rows[1 + iteration][1]):f}", printed)

    def test_doc_topics_rows_are_proportions_in_the_documents_blocks(self):
        rows = list(csv.reader(io.StringIO(read_text(os.path.join(self.out, "doc-topics.csv")))))
        names = ["-", "news", "sport"]
        self.assertEqual(rows[0], ["document", "class"] + [
            f"topic{t + 1} block{BLOCK_OF_TOPIC[t]} {names[BLOCK_OF_TOPIC[t]]}" for t in range(NT)])
        self.assertEqual([r[:2] for r in rows[1:]],
                         [[f"d{d + 1}", CLASS_OF_DOC[d]] for d in range(6)])
        for row in rows[1:]:
            self.assertEqual(len(row), 2 + NT)
            proportions = [float(x) for x in row[2:]]
            self.assertAlmostEqual(sum(proportions), 1.0, delta=NT * 5e-7)
            for t in range(NT):
                if t not in open_topics(CLASS_INDEX[row[1]]):
                    self.assertEqual(proportions[t], 0.0, (row[0], t))

    def test_topics_txt_is_one_line_per_topic_as_mallets_topic_keys(self):
        lines = topic_lines(os.path.join(self.out, "topics.txt"))
        self.assertEqual(len(lines), NT)
        names = ["-", "news", "sport"]
        vocabulary = read_text(fixture("vocab.txt")).split()
        summary = json.loads(read_text(os.path.join(self.out, "summary.json")))
        alpha = summary["result"]["alpha"]
        counts = []
        for t, line in enumerate(lines):
            number, block, label, topic_alpha, tokens, words, umass, npmi = line.split("\t")
            # The coherence after the words (test_infer.py checks its values).
            self.assertRegex(umass + " " + npmi, r"^-?\d+\.\d{6} -?\d+\.\d{6}$")
            b = BLOCK_OF_TOPIC[t]
            self.assertEqual((number, block, label), (str(t + 1), str(b), names[b]))
            self.assertEqual(float(topic_alpha), float(f"{alpha[b][t]:.6g}"))
            counts.append(int(tokens))
            self.assertEqual(sorted(words.split(" ")), sorted(vocabulary))  # 7 < 20: all
        self.assertEqual(sum(counts), 18)

    def test_loglik_svg_is_xml_with_the_whole_trace_and_labelled_axes(self):
        root = ElementTree.parse(os.path.join(self.out, "loglik.svg")).getroot()
        ns = "{http://www.w3.org/2000/svg}"
        self.assertEqual(root.tag, ns + "svg")
        points = root.find(ns + "polyline").get("points").split()
        self.assertEqual(len(points), 25)
        xs = [float(p.split(",")[0]) for p in points]
        self.assertEqual(xs, sorted(xs))
        texts = [element.text for element in root.iter(ns + "text")]
        self.assertIn("Burn-in iteration", texts)
        self.assertIn("Log-likelihood", texts)

    def test_stdout_is_the_banner_and_report_then_the_topic_overview(self):
        lines = self.result.stdout.split("\n")
        self.assertEqual(lines[0], "Arguments:")
        self.assertTrue(lines[13].startswith("Burnin iteration: 0/31, beta="))
        self.assertTrue(lines[14].startswith("alpha= "))
        overview = self.result.stdout.split("Top words of each topic, by class:\n")[1]
        self.assertEqual(overview.count("  topic "), NT)
        for heading in ['Shared block, class "-"', 'Class "news"', 'Class "sport"']:
            self.assertIn(heading, overview)
        self.assertEqual(len(overview.split("  topic  1:")[1].split("\n")[0].split()), 3)
        self.assertNotIn("\r", self.result.stderr)


class Printing(WorkDirTest):
    def test_quiet_prints_nothing_and_gives_the_same_results(self):
        self.fit(*TEXT, *MODEL, output="loud")
        quiet = self.fit(*TEXT, *MODEL, "--quiet", "--print-topics", "3", output="quiet")
        self.assertEqual((quiet.stdout, quiet.stderr), ("", ""))
        self.assertEqual(read_bytes(self.path("quiet", "model.mat")),
                         read_bytes(self.path("loud", "model.mat")))

    def test_threads_change_no_result(self):
        self.fit(*TEXT, *MODEL, "--quiet", output="auto")
        for threads in ["1", "3"]:
            self.fit(*TEXT, *MODEL, "--quiet", "--threads", threads, output="t" + threads)
            self.assertEqual(read_bytes(self.path("t" + threads, "model.mat")),
                             read_bytes(self.path("auto", "model.mat")), threads)

    def test_the_sparse_samplers_threads_change_no_result_but_its_partitions_do(self):
        sparse = [*TEXT, *MODEL, "--quiet", "--sampler", "sparse"]
        self.fit(*sparse, output="auto")
        for threads in ["1", "3", "8"]:
            self.fit(*sparse, "--threads", threads, output="t" + threads)
            self.assertEqual(read_bytes(self.path("t" + threads, "model.mat")),
                             read_bytes(self.path("auto", "model.mat")), threads)
        self.fit(*sparse, "--partitions", "1", output="p1")
        self.assertNotEqual(read_bytes(self.path("p1", "model.mat")),
                            read_bytes(self.path("auto", "model.mat")))
        self.fit(*TEXT, *MODEL, "--quiet", "--sampler", "exact", output="exact")
        self.assertNotEqual(read_bytes(self.path("exact", "model.mat")),
                            read_bytes(self.path("auto", "model.mat")))
        summary = json.loads(read_text(self.path("p1", "summary.json")))
        self.assertEqual((summary["run"]["sampler"], summary["run"]["partitions"]), ("sparse", 1))
        summary = json.loads(read_text(self.path("exact", "summary.json")))
        self.assertEqual(summary["run"]["sampler"], "exact")
        self.assertNotIn("partitions", summary["run"])

    def test_the_default_runs_bits_do_not_depend_on_the_machines_cores(self):
        # The default run, the sparse sampler at its fixed P, on the cores
        # it takes of this machine (one for every 50,000 tokens: 4 for the
        # demo's corpus) and on one core alone (the affinity lowered, as a
        # smaller machine).
        kjv = os.path.join(os.path.dirname(fixture("corpus.txt")), "..", "..", "..", "examples",
                           "kjv")
        corpus = [os.path.join(kjv, "docword.txt"), "--format", "uci", "--labels",
                  os.path.join(kjv, "labels.txt"), "--shared-topics", "4", "--class-topics",
                  "2", "--burnin", "4", "--samples", "1", "--lag", "1", "--quiet"]
        self.fit(*corpus, output="all")
        one_core = subprocess.run(["taskset", "-c", str(min(os.sched_getaffinity(0))), VELMORA,
                                   "fit", *corpus, "-o", self.path("one")],
                                  capture_output=True, text=True, timeout=120)
        self.assertEqual(one_core.returncode, 0, one_core.stderr)
        self.assertEqual(read_bytes(self.path("one", "model.mat")),
                         read_bytes(self.path("all", "model.mat")))
        runs = [json.loads(read_text(self.path(name, "summary.json")))["run"]
                for name in ("all", "one")]
        self.assertEqual([(run["sampler"], run["partitions"]) for run in runs],
                         [("sparse", 16), ("sparse", 16)])
        self.assertEqual([run["threads"] for run in runs],
                         [min(len(os.sched_getaffinity(0)), 4), 1])

    def test_per_class_rule_prints_the_one_line_report(self):
        result = self.fit(*TEXT, *MODEL, *EXACT, "--alpha-rule", "per-class")
        self.assertIn("Burnin iteration: 20/31", result.stdout)
        self.assertNotIn("alpha=", result.stdout)
        summary = json.loads(read_text(self.path("out", "summary.json")))
        self.assertEqual(summary["run"]["alphaRule"], "per-class")

    def live_line_of(self, *arguments):
        """Runs with standard error on a terminal: (stdout, what the terminal got)."""
        leader, follower = pty.openpty()
        process = subprocess.Popen(
            [VELMORA, "fit", *TEXT, *MODEL, *arguments, "-o", self.path("out"), "--force"],
            stdout=subprocess.PIPE, stderr=follower, stdin=subprocess.DEVNULL)
        os.close(follower)
        stdout = process.communicate(timeout=60)[0].decode()
        stderr = b""
        while True:
            try:
                chunk = os.read(leader, 4096)
            except OSError:
                break
            if not chunk:
                break
            stderr += chunk
        os.close(leader)
        self.assertEqual(process.returncode, 0)
        return stdout, stderr.decode()

    def test_live_line_on_a_terminal(self):
        stdout, text = self.live_line_of(*EXACT)
        # The phase's count, as the report's lines give it, and the run's.
        self.assertIn("velmora: burn-in 21/25 (iteration 21/31), about ", text)
        self.assertIn("velmora: sampling 2/6 (iteration 27/31), about ", text)
        # Erased before every printed line and at the end; never on stdout.
        self.assertIn("\r\x1b[Kvelmora: wrote", text)
        self.assertNotIn("(iteration 21/31)", stdout)
        # The human report's live line follows the run's observer, redrawn
        # at most a few times a second: here its first iteration.
        stdout, text = self.live_line_of()
        self.assertIn("\rvelmora: burn-in 1/25 (iteration 1/31), about ", text)
        self.assertIn("\r\x1b[Kvelmora: wrote", text)
        self.assertNotIn(", about ", stdout)

    def test_store_samples_keeps_model_mat_small_and_the_other_outputs_the_same(self):
        # The contents of model.mat are checked against the MEX function in
        # test_mex_identity.m.
        sizes = {}
        for mode in ["all", "mean", "none"]:
            self.fit(*TEXT, *MODEL, "--quiet", "--store-samples", mode, output=mode)
            sizes[mode] = os.path.getsize(self.path(mode, "model.mat"))
            summary = json.loads(read_text(self.path(mode, "summary.json")))
            self.assertEqual(summary["run"]["storeSamples"], mode)
            for name in ["topics.txt", "doc-topics.csv", "loglik.csv"]:
                self.assertEqual(read_bytes(self.path(mode, name)),
                                 read_bytes(self.path("all", name)), (mode, name))
        # Matrices of PHI (7 by 5) and THETA (6 by 5), 8 bytes an entry and
        # 56 for the MAT version 5 tags, flags and dimensions of each.
        pair = (7 * 5 + 6 * 5) * 8 + 2 * 56
        self.assertEqual(sizes["all"] - sizes["mean"], 2 * pair, sizes)
        self.assertEqual(sizes["mean"] - sizes["none"], pair, sizes)

    def test_force_replaces_a_previous_output_whole(self):
        self.fit(*TEXT, *MODEL)
        fresh = read_text(self.path("out", "topics.txt"))
        self.write(os.path.join("out", "topics.txt"), "old")
        os.remove(self.path("out", "loglik.svg"))
        self.fit(*TEXT, *MODEL, "--force")
        self.assertEqual(sorted(os.listdir(self.path("out"))), OUTPUT_FILES)
        self.assertEqual(read_text(self.path("out", "topics.txt")), fresh)
        self.assertNoStagingLeft()


if __name__ == "__main__":
    unittest.main()
