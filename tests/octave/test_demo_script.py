"""examples/demo.m gives the very results of `make demo`'s fit: the fit is
run as the Makefile's demo target runs it (its arguments read from the
Makefile, so the two cannot drift apart), into a temporary folder, and
demo.m, pointed at it, must print that both are the same, bit for bit.

Run by CTest with the tool in VELMORA_BIN and the MEX folder in
VELMORA_MEX_DIR."""

import os
import re
import shlex
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def demo_fit_arguments():
    """The arguments that `make demo` gives `velmora fit`, with -o left out."""
    with open(os.path.join(SOURCE, "Makefile"), encoding="utf-8") as makefile:
        recipe = re.search(r"\$\(BUILD\)/velmora fit ((?:.*\\\n)*.*)", makefile.read()).group(1)
    words = shlex.split(recipe.replace("\\\n", " "))
    output = words.index("-o")
    return words[:output] + words[output + 2:]


class DemoScriptTest(unittest.TestCase):
    def test_demo_script_reproduces_make_demos_fit(self):
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "demo-output")
            subprocess.run([os.environ["VELMORA_BIN"], "fit", *demo_fit_arguments(), "-o", output,
                            "--quiet"], cwd=SOURCE, check=True)
            script = (f"addpath('{os.environ['VELMORA_MEX_DIR']}'); demoOutput = '{output}'; "
                      f"run('{os.path.join(SOURCE, 'examples', 'demo.m')}')")
            run = subprocess.run(["octave-cli", "--no-history", "--no-init-file", "--quiet",
                                  "--eval", script], cwd=folder, capture_output=True, text=True)
            self.assertIn(f"The same results as `make demo` ({output}/model.mat): true",
                          run.stdout, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
