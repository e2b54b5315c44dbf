"""The alpha step of `velmora fit`: minka by default, the defined one on
request, its guard reported on standard error and in summary.json, and
fixed priors."""

import json
import os
import unittest

from cli_support import MODEL, WorkDirTest, fixture, run_velmora

TEXT = [fixture("corpus.txt")]
# Six shared topics at alpha 2 on six tiny documents: most document-topic
# cells are empty, and the defined step takes alpha out of the positive
# range at its first iteration.
DIVERGING = ["--shared-topics", "6", "--class-topics", "1", "--alpha", "2",
             "--beta", "0.05", "--burnin", "25", "--samples", "1", "--lag", "1",
             "--seed", "7"]
WARNING = "warning: the defined alpha step would have made"


class AlphaStep(WorkDirTest):
    def summary(self, output):
        with open(self.path(output, "summary.json"), encoding="utf-8") as file:
            return json.load(file)

    def test_minka_is_the_default_and_defined_a_flag_away(self):
        self.fit(*TEXT, *MODEL, "--quiet", output="default")
        self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", "minka", output="minka")
        self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", "defined", output="defined")
        default, minka, defined = (self.summary(name) for name in ("default", "minka", "defined"))
        self.assertEqual(default["run"]["alphaStep"], "minka")
        self.assertEqual(defined["run"]["alphaStep"], "defined")
        self.assertEqual(default["result"], minka["result"])
        self.assertNotEqual(default["result"]["alpha"], defined["result"]["alpha"])
        help_text = run_velmora("fit", "--help").stdout
        self.assertIn("--alpha-step", help_text)
        self.assertIn("bit for bit", help_text)
        # The defined step alone chooses the exact sampler; the default is
        # the sparse one.
        self.assertEqual((default["run"]["sampler"], defined["run"]["sampler"]),
                         ("sparse", "exact"))

    def test_the_help_shows_each_run_option_of_the_table_with_its_default(self):
        # docs/options.md is the table (checked against it by
        # OptionsReference); each row's tool option is in --help, with the
        # tool's default that CLI11 shows beside it ("auto" where the
        # burn-in's length decides it).
        page = os.path.join(os.path.dirname(fixture("corpus.txt")), "..", "..", "..", "docs",
                            "options.md")
        with open(page, encoding="utf-8") as file:
            run_page, inference_page = file.read().split("\n# Inference options\n")

        def rows_of(text):
            return [line.split(" | ") for line in text.splitlines()
                    if line.startswith("| ") and "`--" in line]

        rows = rows_of(run_page)
        self.assertGreater(len(rows), 5)
        help_text = run_velmora("fit", "--help").stdout
        for row in rows:
            option, default = row[1].strip("`"), row[5].split(" (")[0].split(",")[0]
            with self.subTest(option):
                self.assertRegex(help_text, rf"{option} [A-Z]+={default}\s")
        # The inference's table: each option and default in infer's --help,
        # and the fold-in's in evaluate's (for --completion) too.
        rows = rows_of(inference_page)
        self.assertEqual(len(rows), 4)
        infer_help = run_velmora("infer", "--help").stdout
        evaluate_help = run_velmora("evaluate", "--help").stdout
        for row in rows:
            option, default = row[0].strip("| `"), row[3]
            with self.subTest(option):
                self.assertRegex(infer_help, rf"{option} [A-Z]+={default}\s")
                self.assertRegex(evaluate_help, rf"{option} [A-Z]+={default}\s")

    def test_the_guard_is_reported_where_the_defined_step_diverges(self):
        defined = self.fit(*TEXT, *DIVERGING, "--alpha-step", "defined", output="defined")
        guard = self.summary("defined")["result"]["alphaGuard"]
        self.assertGreater(guard["entriesKept"], 0)
        self.assertEqual(guard["firstIteration"], 0)
        self.assertEqual(defined.stderr.count(WARNING), 1)
        for alpha in self.summary("defined")["result"]["alpha"]:
            self.assertTrue(all(a >= 0 for a in alpha), alpha)
        # Said with --quiet too; the minka step on the same run needs no guard.
        quiet = self.fit(*TEXT, *DIVERGING, "--alpha-step", "defined", "--quiet", output="quiet")
        self.assertIn(WARNING, quiet.stderr)
        minka = self.fit(*TEXT, *DIVERGING, output="minka")
        self.assertNotIn(WARNING, minka.stderr)
        self.assertEqual(self.summary("minka")["result"]["alphaGuard"],
                         {"entriesKept": 0})

    def test_fixed_priors_are_kept_through_the_burnin(self):
        self.fit(*TEXT, *MODEL, "--quiet", "--fixed-alpha", output="alpha")
        self.fit(*TEXT, *MODEL, "--quiet", "--fixed-beta", output="beta")
        fixed_alpha, fixed_beta = self.summary("alpha"), self.summary("beta")
        shared = fixed_alpha["result"]["alpha"][0]
        self.assertEqual(shared, [0.3, 0.3, 0.0, 0.0, 0.0])
        self.assertNotEqual(fixed_alpha["result"]["beta"], 0.05)
        self.assertEqual(fixed_beta["result"]["beta"], 0.05)
        self.assertNotEqual(fixed_beta["result"]["alpha"][0][:2], [0.3, 0.3])
        self.assertEqual(fixed_alpha["run"]["reestimateAlpha"], False)


if __name__ == "__main__":
    unittest.main()
