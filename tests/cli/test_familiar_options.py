"""The names other topic-model tools use: --num-topics K is plain LDA
(--shared-topics K --class-topics 0) and --num-iterations T the run's
iterations in all (--burnin T - NS*LAG); each is refused beside the
options it sets."""

import json
import unittest

from cli_support import WorkDirTest, fixture, read_bytes, read_text, run_velmora

TEXT = [fixture("corpus.txt"), "--quiet", "--seed", "3"]


class FamiliarOptions(WorkDirTest):
    def test_each_familiar_name_gives_the_run_of_the_options_it_stands_for(self):
        cases = [
            # the familiar options, the options they stand for
            (["--num-topics", "3", "--burnin", "12", "--samples", "2", "--lag", "3"],
             ["--shared-topics", "3", "--class-topics", "0", "--burnin", "12", "--samples", "2",
              "--lag", "3"]),
            (["--num-iterations", "30", "--samples", "4", "--lag", "5"],
             ["--burnin", "10", "--samples", "4", "--lag", "5"]),
            (["--num-iterations", "100"], ["--burnin", "0"]),  # the default 10 samples, lag 10
            (["--num-topics", "2", "--num-iterations", "21", "--samples", "3", "--lag", "7"],
             ["--shared-topics", "2", "--class-topics", "0", "--burnin", "0", "--samples", "3",
              "--lag", "7"]),
        ]
        for number, (familiar, plain) in enumerate(cases):
            with self.subTest(familiar=familiar):
                self.fit(*TEXT, *familiar, output=f"familiar{number}")
                self.fit(*TEXT, *plain, output=f"plain{number}")
                self.assertEqual(read_bytes(self.path(f"familiar{number}", "model.mat")),
                                 read_bytes(self.path(f"plain{number}", "model.mat")))
        summary = json.loads(read_text(self.path("familiar0", "summary.json")))
        self.assertEqual([c["topics"] for c in summary["classes"]], [3, 0, 0])
        self.assertEqual(json.loads(read_text(self.path("familiar1", "summary.json")))
                         ["run"]["burnin"], 10)

    def test_a_familiar_name_beside_what_it_sets_is_refused(self):
        cases = [
            (["--num-topics", "3", "--shared-topics", "2"],
             "--num-topics: cannot go with --shared-topics: it is plain LDA, --shared-topics K "
             "--class-topics 0"),
            (["--num-topics", "3", "--class-topics", "1"],
             "--num-topics: cannot go with --class-topics: it is plain LDA, --shared-topics K "
             "--class-topics 0"),
            (["--num-topics", "0"], "--num-topics"),
            (["--num-iterations", "40", "--burnin", "5"],
             "--num-iterations: cannot go with --burnin: it sets the burn-in, N = T - NS*LAG"),
            (["--num-iterations", "50"],
             "--num-iterations: 50 is fewer than the 100 iterations of the samples (--samples 10 "
             "times --lag 10), so the burn-in would be negative"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                result = run_velmora("fit", *TEXT, *arguments, "-o", self.path("out"))
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_help_shows_the_familiar_names(self):
        help_text = run_velmora("fit", "--help").stdout
        self.assertIn("--num-topics K", help_text)
        self.assertIn("Plain LDA with K topics: --shared-topics K", help_text)
        self.assertIn("--num-iterations T", help_text)
        self.assertIn("Iterations in all, N + NS*LAG: sets --burnin to", help_text)


if __name__ == "__main__":
    unittest.main()
