"""The report on standard output: for people by default (--report human),
the MEX function's text with --report exact (test_outputs.py and
test_mex_identity.m read that one)."""

import csv
import io
import json
import re
import unittest

from cli_support import MODEL, WorkDirTest, fixture, read_text

TEXT = [fixture("corpus.txt")]
TOKENS = 18
BURNIN_LINE = re.compile(r"burn-in (\d+)/25: loglik/token (\S+), beta (\S+), alpha (.*); "
                         r"\d+:\d\d elapsed(, \d+:\d\d left)?$")


class HumanReport(WorkDirTest):
    def report(self, *arguments, output="out"):
        return self.fit(*TEXT, *MODEL, *arguments, output=output).stdout.splitlines()

    def trace(self, output="out"):
        rows = list(csv.reader(io.StringIO(read_text(self.path(output, "loglik.csv")))))
        return [float(row[1]) for row in rows[1:]]

    def test_opens_with_the_corpus_the_blocks_and_the_schedule(self):
        lines = self.report()
        self.assertEqual(lines[:4], [
            "velmora fit: 6 documents, 7 words, 18 tokens",
            "3 classes: the shared class (2 documents) and 2 labelled, of 2 documents each",
            "5 topics: a shared block of 2 and 2 class blocks (1 of 1, 1 of 2)",
            "burn-in of 25 iterations, then 3 samples 2 iterations apart; alpha step minka "
            "(joint rule), alpha and beta re-estimated from iteration 6"])
        self.assertRegex(lines[4], r"^sampler sparse, 16 partitions, its sweep on \d+ threads?$")
        exact = self.report("--sampler", "exact", output="exact")
        self.assertEqual(exact[4], "sampler exact (the MATLAB function's), its sweep on 1 thread")
        self.assertFalse(any(line.startswith(("Arguments:", "Burnin iteration", "alpha="))
                             for line in lines))

    def test_counts_of_one_take_the_singular(self):
        corpus = self.write("one.txt", "d1\t-\tgold\n")
        result = self.fit(corpus, "--shared-topics", "1", "--burnin", "1", "--samples", "1",
                          "--lag", "1")
        self.assertEqual(result.stdout.splitlines()[:4], [
            "velmora fit: 1 document, 1 word, 1 token",
            "1 class: the shared class (1 document)",
            "1 topic: a shared block of 1",
            "burn-in of 1 iteration, then 1 sample 1 iteration apart; alpha step minka "
            "(joint rule), alpha and beta re-estimated at every iteration"])
        self.assertIn("velmora: read 1 document, 1 word and 1 token in 1 class\n",
                      result.stderr)

    def test_the_opening_summarises_classes_and_blocks_of_any_shape(self):
        # Three labels of 1, 2 and 4 documents, no shared documents.
        labels = ["a", "b", "b", "c", "c", "c", "c"]
        corpus = self.write("shapes.txt", "".join(
            f"d{k}\t{label}\tgold river silver market goal ball\n"
            for k, label in enumerate(labels)))
        cases = [(["--shared-topics", "0", "--class-topics", "2"],
                  "6 topics: no shared block and 3 class blocks of 2"),
                 (["--shared-topics", "3", "--class-topics", "1,c=4"],
                  "9 topics: a shared block of 3 and 3 class blocks (2 of 1, 1 of 4)")]
        for k, (options, blocks) in enumerate(cases):
            with self.subTest(options):
                result = self.fit(corpus, "--burnin", "3", "--samples", "1", *options,
                                  output=f"out{k}")
                self.assertEqual(result.stdout.splitlines()[1:3], [
                    "4 classes: the shared class (no documents) and 3 labelled, of 1 to 4 "
                    "documents (median 2)", blocks])

    def test_a_run_shorter_than_the_interval_shows_each_phases_ends(self):
        lines = self.report()
        progress = [line.split(":")[0] for line in lines[5:]]
        self.assertEqual(progress, ["burn-in 1/25", "burn-in 25/25", "sampling 1/6 (sample 0/3); 0",
                                    "sampling 6/6 (sample 3/3); 0", "done"])

    def test_each_line_gives_the_loglik_per_token_of_the_trace(self):
        lines = self.report("--report-interval", "0")
        trace = self.trace()
        shown = [BURNIN_LINE.match(line) for line in lines]
        shown = [match for match in shown if match]
        # A line can wait an iteration for its sweep's alpha; most are there.
        self.assertGreater(len(shown), 20)
        self.assertEqual(shown[0].group(1), "1")
        self.assertEqual(shown[-1].group(1), "25")
        # The first sweep, the slowest, foretells no time; the later do.
        self.assertTrue(shown[0].group(0).endswith(" elapsed"), shown[0].group(0))
        self.assertTrue(all(match.group(0).endswith(" left") for match in shown[1:]))
        for match in shown:
            i = int(match.group(1)) - 1
            self.assertEqual(match.group(2), f"{trace[i] / TOKENS:.4f}", match.group(0))
        summary = json.loads(read_text(self.path("out", "summary.json")))
        self.assertTrue(lines[-1].startswith(
            f"done: 31 iterations in 0:00; loglik/token {trace[-1] / TOKENS:.4f} at the end "
            f"of the burn-in; beta {summary['result']['beta']:.4g}, alpha shared "), lines[-1])

    def test_shows_the_priors_each_sweep_used(self):
        # Fixed through the first 10 sweeps: alpha 0.3 on each open topic,
        # so 0.6 on the shared block, 0.6 on news's and 0.3 on sport's.
        lines = self.report("--report-interval", "0", "--optimize-after", "10")
        shown = [m for m in (BURNIN_LINE.match(line) for line in lines) if m]
        for match in shown:
            held = int(match.group(1)) <= 10
            self.assertEqual(match.group(3) == "0.05", held, match.group(0))
            self.assertEqual(match.group(4) == "shared 0.6, class blocks 0.3 (0.3-0.6)", held,
                             match.group(0))

    def test_per_class_alpha_summarises_the_shared_block_of_every_class(self):
        lines = self.report("--report-interval", "0", "--alpha-rule", "per-class")
        last = [m for m in (BURNIN_LINE.match(line) for line in lines) if m][-1]
        self.assertRegex(last.group(4), r"^shared \S+ \(\S+-\S+\), class blocks \S+ \(\S+-\S+\)$")


if __name__ == "__main__":
    unittest.main()
