"""The burn-in's re-estimation schedule of `velmora fit`: --optimize-after
keeps alpha and beta at their starting values through the first
iterations, --optimize-every re-estimates every k-th iteration after."""

import json
import unittest

from cli_support import MODEL, WorkDirTest, fixture, read_bytes, read_text, run_velmora

TEXT = [fixture("corpus.txt")]
FIXED = ["--fixed-alpha", "--fixed-beta"]


class ReestimationSchedule(WorkDirTest):
    def trace(self, output):
        rows = read_text(self.path(output, "loglik.csv")).splitlines()[1:]
        return [row.split(",")[1] for row in rows]

    def summary(self, output):
        return json.loads(read_text(self.path(output, "summary.json")))

    def test_the_trace_is_the_fixed_runs_until_the_schedule_starts(self):
        for step in ["defined", "minka"]:
            fixed = f"fixed-{step}"
            self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", step, *FIXED, output=fixed)
            for after, every in [(0, 1), (6, 1), (10, 3)]:
                name = f"{step}-{after}-{every}"
                with self.subTest(name):
                    self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", step,
                             "--optimize-after", str(after), "--optimize-every", str(every),
                             output=name)
                    self.assertEqual(self.trace(name)[:after], self.trace(fixed)[:after])
                    self.assertNotEqual(self.trace(name)[after:], self.trace(fixed)[after:])
                    run = self.summary(name)["run"]
                    self.assertEqual((run["optimizeAfter"], run["optimizeEvery"]),
                                     (after, every))
                    self.assertNotEqual(self.summary(name)["result"]["beta"], 0.05)

    def test_an_interval_changes_the_run_and_one_of_1_is_the_default(self):
        self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", "defined", output="default")
        self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", "defined",
                 "--optimize-after", "0", "--optimize-every", "1", output="explicit")
        self.fit(*TEXT, *MODEL, "--quiet", "--alpha-step", "defined",
                 "--optimize-every", "4", output="every4")
        self.assertEqual(read_bytes(self.path("explicit", "model.mat")),
                         read_bytes(self.path("default", "model.mat")))
        self.assertNotEqual(self.trace("every4"), self.trace("default"))
        self.assertEqual(self.trace("every4")[0], self.trace("default")[0])

    def test_the_minka_step_waits_a_quarter_of_the_burnin_and_the_defined_one_does_not(self):
        model = [arg for arg in MODEL]
        burnin_at = model.index("--burnin") + 1
        for burnin, after, every in [("25", 6, 1), ("200", 50, 10)]:
            model[burnin_at] = burnin
            with self.subTest(burnin=burnin):
                self.fit(*TEXT, *model, "--quiet", output=f"minka-{burnin}")
                self.fit(*TEXT, *model, "--quiet", "--optimize-after", str(after),
                         "--optimize-every", str(every), output=f"given-{burnin}")
                run = self.summary(f"minka-{burnin}")["run"]
                self.assertEqual((run["optimizeAfter"], run["optimizeEvery"]), (after, every))
                self.assertEqual(read_bytes(self.path(f"minka-{burnin}", "model.mat")),
                                 read_bytes(self.path(f"given-{burnin}", "model.mat")))
                self.fit(*TEXT, *model, "--quiet", "--alpha-step", "defined",
                         output=f"defined-{burnin}")
                run = self.summary(f"defined-{burnin}")["run"]
                self.assertEqual((run["optimizeAfter"], run["optimizeEvery"]), (0, 1))
        # One of the two given, the other keeps its default.
        self.fit(*TEXT, *model, "--quiet", "--optimize-every", "3", output="every3")
        run = self.summary("every3")["run"]
        self.assertEqual((run["optimizeAfter"], run["optimizeEvery"]), (50, 3))

    def test_starting_after_the_burnin_is_the_fixed_run_and_says_so(self):
        self.fit(*TEXT, *MODEL, "--quiet", *FIXED, output="fixed")
        late = self.fit(*TEXT, *MODEL, "--quiet", "--optimize-after", "25", output="late")
        self.assertIn("warning: --optimize-after 25: the burn-in has 25 iterations",
                      late.stderr)
        self.assertEqual(self.trace("late"), self.trace("fixed"))
        self.assertEqual(self.summary("late")["result"], self.summary("fixed")["result"])

    def test_bad_values_are_usage_errors(self):
        for option, value in [("--optimize-after", "-1"), ("--optimize-every", "0"),
                              ("--optimize-every", "x")]:
            with self.subTest(option=option, value=value):
                result = run_velmora("fit", *TEXT, *MODEL, option, value,
                                     "-o", self.path("out"))
                self.assertEqual(result.returncode, 2)
                self.assertIn(option, result.stderr)


if __name__ == "__main__":
    unittest.main()
