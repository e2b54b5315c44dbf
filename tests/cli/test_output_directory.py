"""The output directory: what --force may replace, symbolic links, one run
at a time, what a killed run leaves and what an interrupt says."""

import os
import signal
import subprocess
import time
import unittest

from cli_support import (EXACT, MODEL, OUTPUT_FILES, VELMORA, WorkDirTest, fixture, read_text,
                         run_velmora)

CORPUS = read_text(fixture("corpus.txt"))
SHORT = ["--burnin", "3", "--samples", "1", "--lag", "1", "--quiet"]


def snapshot(folder):
    """Every path below folder with its content (files) or target (links)."""
    seen = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            if os.path.islink(path):
                seen[path] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as file:
                    seen[path] = file.read()
            else:
                seen[path] = "dir"
    return seen


class Force(WorkDirTest):
    def make(self, *parts, content=None):
        """A folder, or a file holding content, under the scratch folder."""
        path = self.path(*parts)
        if content is None:
            os.makedirs(path, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as file:
                file.write(content)
        return path

    def previous_output(self, *parts):
        path = self.path(*parts)
        result = run_velmora("fit", fixture("corpus.txt"), *SHORT, "-o", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        return path

    def previous_chains(self, *parts):
        """The output of a run of two chains, one folder chain-2 in it."""
        path = self.path(*parts)
        result = run_velmora("fit", fixture("corpus.txt"), "--burnin", "8", *SHORT[2:],
                             "--chains", "2", "-o", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.isdir(os.path.join(path, "chain-2")))
        return path

    def link(self, name, target):
        os.symlink(target, self.path(name))
        return self.path(name)

    def test_force_replaces_only_what_velmora_wrote(self):
        p = self.path
        never = ": --force never replaces a directory that "
        foreign = (": not replaced: it holds \"notes.txt\", which velmora did not write; "
                   "--force replaces only an output directory of velmora")
        # Each case: its name, a function that makes the scene and gives
        # (the -o argument, the corpus, the folder to run in), and what the
        # message says after the -o argument.
        cases = [
            ("a foreign directory",
             lambda: (self.make("proj", "notes.txt", content="mine") and p("proj"),
                      fixture("corpus.txt"), None), foreign),
            ("an empty directory",
             lambda: (self.make("empty"), fixture("corpus.txt"), None),
             ": not replaced: it has no summary.json of a velmora run"),
            ("the corpus's directory",
             lambda: (p("proj"), self.make("proj", "docs.txt", content=CORPUS), None),
             never + "holds " + p("proj", "docs.txt") + ", an input of this run"),
            ("a parent of the corpus",
             lambda: (p("data"), self.make("data", "deep", "docs.txt", content=CORPUS), None),
             never + "holds " + p("data", "deep", "docs.txt") + ", an input of this run"),
            ("a directory holding a link to the corpus",
             lambda: (self.make("links") and p("links"),
                      self.link(os.path.join("links", "docs.txt"), fixture("corpus.txt")), None),
             never + "holds " + p("links", "docs.txt") + ", an input of this run"),
            ("the current directory",
             lambda: (self.previous_output("here"), fixture("corpus.txt"), p("here")),
             never + "is the current directory"),
            ("the current directory as .",
             lambda: (self.previous_output("here") and ".", fixture("corpus.txt"), p("here")),
             ": not a usable name for the output directory"),
            ("a parent of the current directory",
             lambda: (p("up"), fixture("corpus.txt"), self.make("up", "down")),
             never + "holds the current directory (" + p("up", "down") + ")"),
            ("a link to a foreign directory",
             lambda: (self.make("proj", "notes.txt", content="mine") and self.link("to-proj", p("proj")),
                      fixture("corpus.txt"), None), foreign),
            ("a link to the corpus's directory",
             lambda: (self.link("to-proj", p("proj")), self.make("proj", "docs.txt", content=CORPUS),
                      None),
             never + "holds " + p("proj", "docs.txt") + ", an input of this run"),
            ("a link to the current directory",
             lambda: (self.link("to-here", self.previous_output("here")), fixture("corpus.txt"),
                      p("here")),
             never + "is the current directory"),
            ("a link to a parent of the current directory",
             lambda: (self.link("to-up", p("up")), fixture("corpus.txt"), self.make("up", "down")),
             never + "holds the current directory (" + p("up", "down") + ")"),
            ("a previous output with a file added",
             lambda: (self.previous_output("out") and self.make("out", "notes.txt", content="mine")
                      and p("out"), fixture("corpus.txt"), None), foreign),
            ("a previous output with a folder added",
             lambda: (self.previous_output("out") and self.make("out", "figures") and p("out"),
                      fixture("corpus.txt"), None),
             ": not replaced: it holds \"figures\", which velmora did not write"),
            ("a chain's folder with a file added",
             lambda: (self.previous_chains("out") and
                      self.make("out", "chain-2", "notes.txt", content="mine") and p("out"),
                      fixture("corpus.txt"), None),
             ": not replaced: it holds \"chain-2/notes.txt\", which velmora did not write"),
            ("a chain's folder holding a folder",
             lambda: (self.previous_chains("out") and self.make("out", "chain-2", "figures")
                      and p("out"), fixture("corpus.txt"), None),
             ": not replaced: it holds \"chain-2/figures\", which velmora did not write"),
            ("a folder named as no chain's",
             lambda: (self.previous_chains("out") and self.make("out", "chain-1") and p("out"),
                      fixture("corpus.txt"), None),
             ": not replaced: it holds \"chain-1\", which velmora did not write"),
        ]
        for name, scene, message in cases:
            with self.subTest(name):
                output, corpus, folder = scene()
                before = snapshot(self.work)
                result = run_velmora("fit", corpus, *SHORT, "-o", output, "--force", cwd=folder)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith("velmora: " + output + message),
                                result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertEqual(snapshot(self.work), before)
            for entry in os.listdir(self.work):
                subprocess.run(["rm", "-rf", self.path(entry)], check=True)

    def test_force_replaces_the_output_of_many_chains_with_their_folders(self):
        self.previous_chains("out")
        # velmora report of a chain's folder writes its page there.
        result = run_velmora("report", self.path("out", "chain-2"), "--quiet")
        self.assertEqual(result.returncode, 0, result.stderr)
        result = run_velmora("fit", fixture("corpus.txt"), *SHORT, "-o", self.path("out"),
                             "--force")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.path("out"))), OUTPUT_FILES)
        self.assertNoStagingLeft()

    def test_force_replaces_a_previous_output_and_a_link_to_one(self):
        for name, output in [("a previous output", "out"), ("a link to one", "to-out")]:
            with self.subTest(name):
                real = self.previous_output("out")
                self.write(os.path.join("out", "topics.txt"), "old")
                if output != "out":
                    self.link(output, real)
                result = run_velmora("fit", fixture("corpus.txt"), *SHORT, "-o",
                                     self.path(output), "--force")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(sorted(os.listdir(real)), OUTPUT_FILES)
                self.assertNotEqual(read_text(os.path.join(real, "topics.txt")), "old")
                if output != "out":
                    self.assertEqual(os.readlink(self.path(output)), real)
                self.assertNoStagingLeft()
                for entry in os.listdir(self.work):
                    subprocess.run(["rm", "-rf", self.path(entry)], check=True)


class SymbolicLinks(WorkDirTest):
    def test_links_that_are_no_directory_are_refused_saying_where_they_point(self):
        self.write("file.txt", "a file")
        os.mkdir(self.path("dir"))
        cases = [
            ("dangling", self.path("gone"), "", ": a symbolic link to " + self.path("gone")
             + ", which does not exist"),
            ("to a file", self.path("file.txt"), "--force", ": a symbolic link to "
             + self.path("file.txt") + ", which is not a directory"),
            ("to a directory, without --force", self.path("dir"), "",
             ": the output directory exists already (give --force to replace it)"),
        ]
        for name, target, force, message in cases:
            with self.subTest(name):
                link = self.path("link")
                os.symlink(target, link)
                result = run_velmora("fit", fixture("corpus.txt"), *SHORT, "-o", link,
                                     *([force] if force else []))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, "velmora: " + link + message + "\n")
                self.assertEqual(os.readlink(link), target)
                self.assertEqual(os.listdir(self.path("dir")), [])
                self.assertNoStagingLeft()
                os.remove(link)

    def test_a_link_to_a_new_place_is_followed(self):
        os.mkdir(self.path("store"))
        os.symlink(self.path("store"), self.path("link"))
        result = run_velmora("fit", fixture("corpus.txt"), *SHORT, "-o",
                             self.path("link", "out"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.path("store", "out"))), OUTPUT_FILES)


class LongRun:
    """A run whose report fills the pipe that is read no further, so it is
    still going when the test acts."""

    def __init__(self, output):
        self.process = subprocess.Popen(
            [VELMORA, "fit", fixture("corpus.txt"), "--burnin", "100000", *EXACT, "-o", output],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        assert self.process.stdout.readline() == b"Arguments:\n"

    def stop(self, how):
        self.process.send_signal(how)
        stderr = self.process.communicate(timeout=30)[1].decode()
        return self.process.returncode, stderr


class OneRunAtATime(WorkDirTest):
    def test_a_second_run_into_the_same_directory_is_refused_at_its_start(self):
        first = LongRun(self.path("out"))
        self.addCleanup(lambda: first.process.poll() is None and first.stop(signal.SIGKILL))
        started = time.monotonic()
        result = run_velmora("fit", fixture("corpus.txt"), "-o", self.path("out"))
        self.assertLess(time.monotonic() - started, 10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr,
                         f"velmora: {self.path('out')}: another velmora run (process "
                         f"{first.process.pid}) is writing this output directory; wait for it "
                         "to end or choose another -o\n")
        # Another directory beside it is no business of the lock.
        self.fit(fixture("corpus.txt"), *SHORT, output="other")
        first.stop(signal.SIGTERM)

    def test_what_a_killed_run_left_is_removed_by_the_next_run(self):
        LongRun(self.path("out")).stop(signal.SIGKILL)
        left = sorted(os.listdir(self.work))
        self.assertEqual(len(left), 2, left)
        self.assertEqual(left[0], ".out.lock")
        self.assertTrue(left[1].startswith(".out.tmp-"), left)
        # A leftover that holds a file velmora did not write is kept.
        os.mkdir(self.path(".out.old-abc123"))
        self.write(os.path.join(".out.old-abc123", "mine.txt"), "mine")
        result = self.fit(fixture("corpus.txt"), *SHORT)
        self.assertEqual(result.stderr,
                         "velmora: warning: " + self.path(".out.old-abc123") + " was left by a "
                         "run that has ended and holds files that velmora did not write, so it "
                         "is kept\n")
        self.assertEqual(sorted(os.listdir(self.work)), [".out.old-abc123", "out"])


class KilledWhileWriting(WorkDirTest):
    def test_the_temporary_file_of_an_output_file_goes_with_its_staging(self):
        # SIGKILL while report.html was being written leaves its temporary
        # file in the staging directory; the next run still removes it all.
        staging = self.path(".out.tmp-Ab12Cd")
        os.mkdir(staging)
        self.write(os.path.join(".out.tmp-Ab12Cd", "loglik.csv"), "1\n")
        self.write(os.path.join(".out.tmp-Ab12Cd", ".report.html.Xy34Zw"), "<html")
        result = self.fit(fixture("corpus.txt"), *SHORT)
        self.assertNotIn("warning", result.stderr)
        self.assertEqual(sorted(os.listdir(self.work)), ["out"])

    def test_a_chains_folder_goes_with_its_staging(self):
        # SIGKILL while chain 2 wrote its files leaves its folder in the
        # staging directory, the temporary file of its report too.
        staging = self.path(".out.tmp-Ef56Gh")
        os.makedirs(os.path.join(staging, "chain-2"))
        self.write(os.path.join(".out.tmp-Ef56Gh", "chain-2", "model.mat"), "MATLAB")
        self.write(os.path.join(".out.tmp-Ef56Gh", "chain-2", ".report.html.Xy34Zw"), "<html")
        result = self.fit(fixture("corpus.txt"), *SHORT)
        self.assertNotIn("warning", result.stderr)
        self.assertEqual(sorted(os.listdir(self.work)), ["out"])


class InferDirectories(WorkDirTest):
    """velmora infer marks its directory as fit does (its summary.json), so
    --force and the cleanup of a killed run's staging know its files."""

    INFER = ["--burnin", "2", "--samples", "2", "--particles", "2", "--quiet"]

    def infer(self, *arguments):
        return run_velmora("infer", self.path("model"), fixture("corpus.txt"), *self.INFER,
                           "-o", self.path("inferred"), *arguments)

    def test_force_replaces_an_earlier_infer_and_a_killed_ones_staging_goes(self):
        self.fit(fixture("corpus.txt"), *SHORT, output="model")
        self.assertEqual(self.infer().returncode, 0)
        first = snapshot(self.path("inferred"))
        result = self.infer("--force")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(snapshot(self.path("inferred")).keys(), first.keys())
        # What an infer killed while writing leaves.
        staging = self.path(".inferred.tmp-Ab12Cd")
        os.mkdir(staging)
        for name in ["doc-topics.csv", "doc-loglik.csv", "predicted-classes.csv",
                     ".summary.json.Xy34Zw"]:
            self.write(os.path.join(".inferred.tmp-Ab12Cd", name), "1\n")
        result = self.infer("--force")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("warning", result.stderr)
        self.assertFalse(os.path.exists(staging))

    def test_a_mix_of_two_subcommands_files_is_not_replaced(self):
        self.fit(fixture("corpus.txt"), *SHORT, output="model")
        self.assertEqual(self.infer().returncode, 0)
        self.write(os.path.join("inferred", "model.mat"), "mine")
        before = snapshot(self.work)
        result = self.infer("--force")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("not replaced: it mixes the files of velmora fit and velmora infer",
                      result.stderr)
        self.assertEqual(snapshot(self.work), before)


class Interrupted(WorkDirTest):
    def test_an_interrupt_says_what_happened_in_one_line(self):
        # SIGHUP ends the run at once; SIGINT and SIGTERM let the sweep
        # finish and leave the checkpoint beside the output.
        for interrupt in [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(interrupt.name):
                status, stderr = LongRun(self.path("out")).stop(interrupt)
                if interrupt == signal.SIGHUP:
                    self.assertEqual(status, -interrupt)
                    self.assertEqual(stderr.splitlines()[-1],
                                     f"velmora: interrupted by {interrupt.name}; nothing was "
                                     f"written, and {self.path('out')} is as it was")
                    self.assertEqual(os.listdir(self.work), [])
                    continue
                self.assertEqual(status, 130)
                self.assertRegex(stderr.splitlines()[-1],
                                 f"^velmora: interrupted by {interrupt.name} after iteration "
                                 f"[0-9]+ of 100100; the run's state is in "
                                 f"{self.path('out.checkpoint')} \\([0-9]+\\.[0-9] MB\\); "
                                 f"continue it with: velmora resume {self.path('out')}$")
                self.assertEqual(os.listdir(self.work), ["out.checkpoint"])
                os.remove(self.path("out.checkpoint"))


if __name__ == "__main__":
    unittest.main()
