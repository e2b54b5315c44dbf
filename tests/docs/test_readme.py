"""Every code block of the documentation runs: the README's, examples/
README.md's and those of every page in docs/, each page in order, in a
scratch folder of its own laid out as the source tree after `make demo`
(examples/, and build/ with the tool, velmora-mpi, the Python package,
the MEX files and the demo's output, made once first as the Makefile's
demo target makes it), and prints what the page shows where it shows it
(readme_blocks.py says how blocks are marked). Then the EXAMPLE of each
subcommand's --help runs the same way. A block that fails names its page
and line.

Run by CTest with the tool in VELMORA_BIN, velmora-mpi (where built) in
VELMORA_MPI_BIN, the Python package's folder in VELMORA_PYTHON_DIR, the
MEX files' in VELMORA_OCTAVE_DIR (either may be empty), and the Python
that has numpy, scipy and pandas in VELMORA_PYTHON."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

from readme_blocks import RUN_LANGUAGES, blocks_of, help_examples

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PYTHON = os.environ.get("VELMORA_PYTHON") or sys.executable
BLOCK_TIMEOUT = 300


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def demo_fit_arguments():
    """The arguments that the Makefile's demo target gives `velmora fit`."""
    recipe = re.search(r"\$\(BUILD\)/velmora fit ((?:.*\\\n)*.*)", read(os.path.join(SOURCE, "Makefile")))
    words = shlex.split(recipe.group(1).replace("\\\n", " "))
    return [word.replace("$(DEMO_OUTPUT)", "build/demo-output") for word in words]


def documentation_pages():
    """The README, examples/README.md, then docs/*.md by name."""
    docs = sorted(name for name in os.listdir(os.path.join(SOURCE, "docs")) if name.endswith(".md"))
    return ["README.md", "examples/README.md"] + ["docs/" + name for name in docs]


def link(target, name):
    if target:
        os.symlink(target, name)


class Sandbox:
    """A scratch folder laid out as the source tree after `make demo`."""

    def __init__(self, demo_output=None):
        """With demo_output, a copy of the demo's output in build/."""
        self.root = tempfile.mkdtemp(prefix="velmora-readme-")
        bin_dir = os.path.join(self.root, ".bin")
        build = os.path.join(self.root, "build")
        os.makedirs(bin_dir)
        os.makedirs(build)
        for name in ["examples", "tools"]:
            link(os.path.join(SOURCE, name), os.path.join(self.root, name))
        for name, variable in [("velmora", "VELMORA_BIN"), ("velmora-mpi", "VELMORA_MPI_BIN"),
                               ("python", "VELMORA_PYTHON_DIR"), ("octave", "VELMORA_OCTAVE_DIR")]:
            link(os.environ.get(variable), os.path.join(build, name))
            if name.startswith("velmora"):
                link(os.environ.get(variable), os.path.join(bin_dir, name))
        # The README opens the report in a browser: here, a stand-in that
        # only asks that the file be there.
        opener = os.path.join(bin_dir, "xdg-open")
        with open(opener, "w") as file:
            file.write('#!/bin/sh\ntest -f "$1"\n')
        os.chmod(opener, 0o755)
        if demo_output:
            shutil.copytree(demo_output, os.path.join(build, "demo-output"), symlinks=True)
        self.env = dict(os.environ, PATH=f"{bin_dir}:{os.path.dirname(PYTHON)}:/usr/bin:/bin",
                        PYTHONPATH=os.path.join(build, "python"), LANG="C.UTF-8")

    def remove(self):
        shutil.rmtree(self.root, True)

    def run(self, command, script=None, suffix=""):
        """Runs command (with script, a file holding the block, appended)."""
        if script is not None:
            path = os.path.join(self.root, f".block{suffix}")
            with open(path, "w", encoding="utf-8") as file:
                file.write(script)
            command = command + [path]
        return subprocess.run(command, cwd=self.root, env=self.env, capture_output=True,
                              text=True, timeout=BLOCK_TIMEOUT)


def command_of(block, sandbox):
    """How a block runs, or why it cannot here."""
    if block.language == "sh":
        return ["bash", "-e", "-o", "pipefail"], ".sh", None
    if block.language == "python":
        return [PYTHON], ".py", None
    if block.language == "r":
        if not shutil.which("Rscript"):
            return None, "", "R is not installed (Debian: r-base-core r-cran-jsonlite)"
        return ["Rscript"], ".R", None
    if not shutil.which("octave-cli") or not os.environ.get("VELMORA_OCTAVE_DIR"):
        return None, "", "this build has no Octave MEX files"
    folder = os.path.join(sandbox.root, "build", "octave")
    return (["octave-cli", "--no-history", "--no-init-file", "--quiet", "--eval",
             f"addpath('{folder}'); source('{sandbox.root}/.block.m')"], ".m", None)


class Readme(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.demo = Sandbox()
        made = cls.demo.run([os.environ["VELMORA_BIN"], "fit", *demo_fit_arguments(), "--quiet"])
        if made.returncode != 0:
            raise AssertionError("the demo's fit failed: " + made.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.demo.remove()

    def test_every_block_runs_and_prints_what_the_page_shows(self):
        pages = documentation_pages()
        self.assertIn("docs/command-line.md", pages)
        for page in pages:
            self.sandbox = Sandbox(os.path.join(self.demo.root, "build", "demo-output"))
            try:
                self.run_page(page)
            finally:
                self.sandbox.remove()

    def run_page(self, page):
        printed = None
        for block in blocks_of(read(os.path.join(SOURCE, page)), page):
            with self.subTest(block.where()):
                if block.mark == "skip":
                    self.assertTrue(block.reason, f"{block.where()}: a skip without a reason")
                    printed = None
                elif block.mark == "output":
                    self.assertIsNotNone(printed, f"{block.where()}: output of no run block")
                    lines = [line.rstrip() for line in printed.split("\n")]
                    for line in block.body.rstrip("\n").split("\n"):
                        self.assertIn(line.rstrip(), lines,
                                      f"{block.where()}: not printed by the block before it")
                elif block.language in RUN_LANGUAGES:
                    printed = self.run_block(block)
                else:
                    self.assertEqual(block.language, "",
                                     f"{block.where()}: a block that cannot run here must be "
                                     "marked <!-- readme-test: skip REASON -->")

    def run_block(self, block):
        command, suffix, why_not = command_of(block, self.sandbox)
        if why_not:
            self.skipTest(f"{block.where()}: {why_not}")
        script = block.body
        if block.language == "matlab":
            path = os.path.join(self.sandbox.root, ".block.m")
            with open(path, "w", encoding="utf-8") as file:
                file.write(script)
            result = self.sandbox.run(command)
        else:
            result = self.sandbox.run(command, script, suffix)
        self.assertEqual(result.returncode, 0,
                         f"{block.where()} failed:\n{block.body}\n{result.stdout}{result.stderr}")
        return (result.stdout + result.stderr).replace("\r", "")


class HelpExamples(unittest.TestCase):
    def test_each_subcommands_help_example_runs(self):
        # In one folder, in this order: the examples after fit's use the
        # model it writes.
        sandbox = Sandbox()
        self.addCleanup(sandbox.remove)
        for subcommand in ["fit", "infer", "evaluate", "report", "resume"]:
            shown = sandbox.run([os.environ["VELMORA_BIN"], subcommand, "--help"])
            self.assertEqual(shown.returncode, 0, shown.stderr)
            for command in help_examples(shown.stdout):
                with self.subTest(f"velmora {subcommand} --help: {command}"):
                    result = sandbox.run(["bash", "-e", "-c", command])
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
