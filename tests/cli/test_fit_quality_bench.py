"""bench/fit_quality.py, velmora's side of the comparison in docs/command-line.md, end to
end on a small package list of three themes: every sampler fits, folds
in the held-out halves and is scored, and the scores are those of a model
that learnt something."""

import math
import os
import re
import subprocess
import unittest

from cli_support import VELMORA, WorkDirTest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "fit_quality.py")
# The script's own interpreter: Debian's, with numpy and scipy.
PYTHON = "/usr/bin/python3"

THEMES = [
    "audio sound music player mixer jack synthesizer playlist codec stereo",
    "python library module parser json bindings interpreter package testing",
    "kernel driver firmware module linux hardware device network wireless",
]


def has_numpy_and_scipy():
    return os.path.exists(PYTHON) and subprocess.run(
        [PYTHON, "-c", "import numpy, scipy.io"], capture_output=True).returncode == 0


@unittest.skipUnless(has_numpy_and_scipy(), "needs /usr/bin/python3 with numpy and scipy")
class FitQualityBench(WorkDirTest):
    def package_list(self):
        stanzas = []
        for k in range(120):
            words = THEMES[k % 3].split()
            text = " ".join(words[(k * j) % len(words)] for j in range(1, 9))
            stanzas.append(f"Package: pkg{k}\nSection: s{k % 3}\nDescription: {text}\n"
                           f"Tag: role::{words[k % 5]}\n")
        return self.write("Packages", "\n".join(stanzas))

    def test_every_sampler_is_fitted_folded_in_and_scored(self):
        result = subprocess.run(
            [PYTHON, SCRIPT, "--velmora", VELMORA, "--work", self.path("runs"),
             "--packages", self.package_list(), "--topics", "3", "--iterations", "30",
             "--seeds", "1", "2", "--min-doc-freq", "1", "--jobs", "2"],
            capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = re.findall(r"^\| velmora (\w+), infer default \| 30 \| (\S+) \| (\S+) \| (\S+) "
                          r"\| \S+ \|$", result.stdout, re.MULTILINE)
        self.assertEqual([row[0] for row in rows], ["exact", "sparse"], result.stdout)
        words = len({w for theme in THEMES for w in theme.split()})
        for sampler, fit, perplexity, _ in rows:
            with self.subTest(sampler):
                # Three themes of about nine words each: a model that found
                # them predicts a word far better than the whole vocabulary's
                # uniform guess does.
                self.assertLess(-float(fit), 0.8 * math.log(words))
                self.assertGreater(float(perplexity), 1.0)
                self.assertLess(float(perplexity), 0.8 * words)

        # Again with --reuse: the fits are taken as they were (their
        # recorded times), each fold-in of --fold-ins scored.
        again = subprocess.run(
            [PYTHON, SCRIPT, "--velmora", VELMORA, "--work", self.path("runs"),
             "--packages", self.package_list(), "--topics", "3", "--iterations", "30",
             "--seeds", "1", "2", "--min-doc-freq", "1", "--jobs", "2", "--reuse",
             "--samplers", "exact", "--fold-ins", "default", "2/5"],
            capture_output=True, text=True)
        self.assertEqual(again.returncode, 0, again.stderr)
        table = dict(re.findall(r"^\| velmora exact, infer (\S+) \| 30 \| \S+ \| \S+ \| (\S+) "
                                r"\| \S+ \|$", again.stdout, re.MULTILINE))
        self.assertEqual(sorted(table), ["2/5", "default"], again.stdout)
        self.assertEqual(table["default"], rows[0][3])  # the fits' seconds, as recorded


if __name__ == "__main__":
    unittest.main()
