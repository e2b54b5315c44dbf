"""What a run that reads without error may still do against its author's
intent is said in one warning line each on standard error, --quiet or not:
labels with blanks, repeated document names, classes without tokens, a
schedule without burn-in or whose LAG wastes sweeps. Such a run's outputs
carry no value that their readers cannot read."""

import csv
import io
import json
import os
import unittest

from cli_support import MODEL, WorkDirTest, fixture, read_text

CORPUS = read_text(fixture("corpus.txt"))
LABELS = read_text(fixture("labels.txt"))
W = "velmora: warning: "


class Warnings(WorkDirTest):
    def warnings_of(self, *arguments, output="out"):
        result = self.fit(*arguments, "--quiet", output=output)
        self.assertEqual(result.stdout, "")
        return result.stderr.splitlines()

    def test_each_doubtful_input_gets_one_line_naming_its_file_and_line(self):
        text = self.path("corpus.txt")
        labels = self.path("labels.txt")
        tokens = ["--format", "tokens", fixture("tokens.txt"), "--vocab", fixture("vocab.txt"),
                  "--labels", labels]
        blank = "has leading or trailing blanks, which belong to it: it is another label than"
        cases = [
            ("a label with a trailing blank", CORPUS.replace("d2\tnews\t", "d2\tnews \t"), [text],
             [f'{W}{text}:3: the label "news " {blank} "news"']),
            ("a label with a leading blank", LABELS.replace("d3\tsport", "d3\t sport"), tokens,
             [f'{W}{labels}:3: the label " sport" {blank} "sport"']),
            ("a label of blanks alone", LABELS.replace("d6\t", "d6\t  "), tokens,
             [f'{W}{labels}:6: the label "  " {blank} ""']),
            ("a repeated name", CORPUS.replace("d5\t", "d2\t"), [text],
             [f'{W}{text}:6: the document name "d2" was given already at {text}:3']),
            ("a repeated name in a labels file", LABELS.replace("d4\t", "d1\t"), tokens,
             [f'{W}{labels}:4: the document name "d1" was given already at {labels}:1']),
        ]
        for name, content, arguments, expected in cases:
            with self.subTest(name):
                self.write("corpus.txt" if arguments == [text] else "labels.txt", content)
                self.assertEqual(self.warnings_of(*arguments, *MODEL, output=name.replace(" ", "-")), expected)

    def test_a_warning_of_every_line_is_shown_ten_times_then_counted(self):
        lines = "".join(f"d{k}\t news\tgold silver\n" for k in range(13))
        warnings = self.warnings_of(self.write("corpus.txt", lines), "--class-topics", "1")
        self.assertEqual(len(warnings), 11)
        self.assertTrue(warnings[9].startswith(f"{W}{self.path('corpus.txt')}:10: "))
        self.assertEqual(warnings[10], f"{W}... and 3 more labels with leading or trailing blanks")

    def test_a_class_without_tokens_is_warned_about_and_its_outputs_stay_readable(self):
        # Every word of the sport documents is a stopword: no token informs
        # their class's own alpha, which keeps its start, and their topic
        # proportions are their class's alpha, normalised.
        content = CORPUS.replace("Ball ball ball, goal! It is.", "It is.").replace(
            "goal goal river", "the and of")
        corpus = self.write("corpus.txt", content)
        self.assertEqual(self.warnings_of(corpus, *MODEL),
                         [f'{W}the class "sport" (its first document at {corpus}:4) has no '
                          "tokens once the stopwords and the document-frequency limits are "
                          "applied: its documents' topics rest on alpha alone, and its own "
                          "block's alpha, which no token informs, keeps its starting value"])
        text = read_text(self.path("out", "summary.json"))
        self.assertNotIn("null", text)
        self.assertNotIn("nan", text.lower())
        alpha = json.loads(text)["result"]["alpha"]
        self.assertEqual(alpha[2][4], 0.3)
        rows = list(csv.reader(io.StringIO(read_text(self.path("out", "doc-topics.csv")))))
        for row in rows[1:]:
            self.assertNotIn("NA", row[2:])
            self.assertTrue(all(float(x) >= 0 for x in row[2:]))
            if row[1] == "sport":
                expected = [a / sum(alpha[2]) for a in alpha[2]]
                for value, share in zip(row[2:], expected):
                    self.assertAlmostEqual(float(value), share, places=5)

    def test_schedules_without_burn_in_or_with_wasted_sweeps(self):
        corpus = fixture("corpus.txt")
        model = MODEL[:MODEL.index("--burnin")]
        no_burnin = (f"{W}--burnin 0: there is no burn-in, so alpha and beta keep their "
                     "starting values, loglik.csv has no rows and the first sample is taken "
                     "right after the first sweep, from the random start")
        cases = [
            # N, NS, LAG, the warnings
            ((0, 3, 1), [no_burnin]),
            ((10, 2, 10), [f"{W}--lag 10: samples are taken at the iterations that are "
                           "multiples of LAG once the burn-in is over (here 10 to 20, counted "
                           "from 0), and the run has N + NS*LAG = 30 iterations, so its last 9 "
                           "sweeps store nothing; with --burnin 11 (one above a multiple of "
                           "LAG) no sweep would be wasted"]),
            ((5, 1, 8), [f"{W}--lag 8: samples are taken at the iterations that are "
                         "multiples of LAG once the burn-in is over (here 8, counted from 0), "
                         "and the run has N + NS*LAG = 13 iterations, so its last 4 sweeps store "
                         "nothing; with --burnin 9 (one above a multiple of LAG) no sweep would "
                         "be wasted"]),
            ((11, 2, 10), []),        # samples at 20 and 30, the last iteration
            ((200, 10, 10), []),      # the defaults: the last 9 of 300 sweeps
            ((50, 10, 10), []),       # a round burn-in: the last 9 of 150, under a tenth
            ((0, 10, 10), [no_burnin]),  # the last 9 of 100
            ((2, 1, 3), [f"{W}--lag 3: samples are taken at the iterations that are "
                         "multiples of LAG once the burn-in is over (here 3, counted from 0), "
                         "and the run has N + NS*LAG = 5 iterations, so its last sweep stores "
                         "nothing; with --burnin 4 (one above a multiple of LAG) no sweep would "
                         "be wasted"]),
            ((0, 2, 10), [no_burnin, f"{W}--lag 10: samples are taken at the iterations that "
                          "are multiples of LAG once the burn-in is over (here 0 to 10, counted "
                          "from 0), and the run has N + NS*LAG = 20 iterations, so its last 9 "
                          "sweeps store nothing; with --burnin 1 (one above a multiple of LAG) "
                          "no sweep would be wasted"]),
        ]
        for (N, NS, LAG), expected in cases:
            with self.subTest(N=N, NS=NS, LAG=LAG):
                warnings = self.warnings_of(corpus, *model, "--burnin", str(N), "--samples",
                                            str(NS), "--lag", str(LAG), output=f"out{N}-{NS}-{LAG}")
                self.assertEqual(warnings, expected)
        with open(self.path("out0-3-1", "loglik.csv")) as file:
            self.assertEqual(file.read(), "iteration,loglik\n")
        self.assertNotIn("lastLoglik", read_text(self.path("out0-3-1", "summary.json")))


if __name__ == "__main__":
    unittest.main()
