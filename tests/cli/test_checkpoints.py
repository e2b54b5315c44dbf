"""Checkpoints of `velmora fit` and `velmora resume`: runs killed with
SIGKILL at random moments (during checkpoint writes too) and resumed, again
and again, end with the very files of the run that was never stopped;
SIGINT and SIGTERM stop a run after its sweep with a checkpoint and status
130, the sparse sampler's too (taking the default interval); a checkpoint
that cannot continue the run is refused, saying why."""

import os
import random
import re
import signal
import subprocess
import time
import unittest

from cli_support import VELMORA, WorkDirTest, fixture, read_bytes, run_velmora

COMPARED = ["model.mat", "loglik.csv", "topics.txt", "doc-topics.csv", "topic-state.gz"]

# Both alpha rules and both alpha steps, each way of storing the samples
# once or more (the mean is held apart in the checkpoint).
RUN_CASES = [
    ("joint", "defined", "all"),
    ("joint", "minka", "mean"),
    ("per-class", "defined", "mean"),
    ("per-class", "minka", "all"),
    ("joint", "defined", "none"),
]


def synthetic_corpus(path, documents=40, length=24):
    """A text corpus of three classes whose words lean toward their class."""
    rng = random.Random(5)
    words = ["zq" + chr(ord("a") + k % 26) + chr(ord("a") + k // 26) for k in range(30)]
    with open(path, "w") as file:
        for d in range(documents):
            label = ["-", "north", "south"][d % 3]
            lean = words[(d % 3) * 10:(d % 3) * 10 + 10]
            text = " ".join(rng.choice(lean if rng.random() < 0.7 else words)
                            for _ in range(length))
            file.write("doc%d\t%s\t%s\n" % (d, label, text))
    return path


def model_arguments(rule, step, store, burnin=14):
    return ["--shared-topics", "2", "--class-topics", "2", "--alpha", "0.2",
            "--beta", "0.05", "--burnin", str(burnin), "--samples", "3", "--lag", "2",
            "--seed", "3", "--alpha-rule", rule, "--alpha-step", step,
            "--store-samples", store, "--save-state"]


class CheckpointTest(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.corpus = synthetic_corpus(self.path("corpus.txt"))

    def assertSameOutputs(self, expected, actual):
        for name in COMPARED:
            self.assertEqual(read_bytes(os.path.join(expected, name)),
                             read_bytes(os.path.join(actual, name)), name)

    def assertNothingLeftBeside(self, output):
        name = os.path.basename(output)
        left = [entry for entry in os.listdir(self.work)
                if entry.startswith("." + name + ".") or entry == name + ".checkpoint"]
        self.assertEqual(left, [], "left beside " + name)

    def start(self, *arguments):
        return subprocess.Popen([VELMORA, *arguments], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                cwd=self.work)

    # How a fit reports on standard output, and the line that shows it is
    # well into its burn-in: the sampler's own text, or the report for
    # people (whose observer runs beside the checkpoints').
    EXACT = (["--report", "exact"], b"Burnin iteration: 100/")
    HUMAN = (["--report", "human", "--report-interval", "0"], b"burn-in 100/")

    def interrupted_fit(self, arguments, output, sig=signal.SIGINT, report=EXACT):
        """A long fit stopped by sig once its burn-in has reported; returns
        (status, stderr)."""
        status, _, stderr = self.interrupted_fit_outputs(arguments, output, sig, report)
        return status, stderr

    def interrupted_fit_outputs(self, arguments, output, sig=signal.SIGINT, report=EXACT):
        """The same, returning (status, the standard output after the line
        that showed the burn-in under way, stderr)."""
        options, started = report
        process = self.start("fit", *arguments, *options, "-o", output)
        for line in process.stdout:
            if line.startswith(started):
                break
        process.send_signal(sig)
        stdout, stderr = process.communicate(timeout=120)
        return process.returncode, stdout.decode(), stderr.decode()


class KilledRuns(CheckpointTest):
    ROUNDS = 6

    def kill_until_done(self, arguments, output, rng, window):
        """Starts the fit, kills it with SIGKILL after a random delay, and
        goes on (resume where there is a checkpoint, fit again where the
        first was killed before writing one) until the output is complete;
        returns the number of processes killed while running, and whether
        the last one finished by itself."""
        killed = 0
        finished = False
        for attempt in range(50):
            if os.path.isdir(self.path(output)):
                return killed, finished
            if os.path.exists(self.path(output + ".checkpoint")):
                command = ["resume", output]
            else:
                command = ["fit", *arguments, "-o", output, "--force"]
            process = self.start(*command)
            finished = True
            if attempt < 4:
                try:
                    process.wait(timeout=rng.uniform(0, window))
                except subprocess.TimeoutExpired:
                    process.kill()
                    killed += 1
                    finished = False
            _, stderr = process.communicate(timeout=120)
            self.assertIn(process.returncode, (0, -signal.SIGKILL), stderr.decode())
        self.fail("the run did not finish")

    def assertFinishedCleanly(self, output, finished):
        """A run that finished by itself leaves nothing beside its output;
        one killed after its output was in place may leave its checkpoint,
        which resume then calls finished."""
        if finished:
            self.assertNothingLeftBeside(output)
        elif os.path.exists(self.path(output + ".checkpoint")):
            result = run_velmora("resume", output, cwd=self.work)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn("exists already, so the run finished", result.stderr)

    def test_killed_and_resumed_runs_end_with_the_uninterrupted_files(self):
        rng = random.Random(21)
        killed = 0
        for rule, step, store in RUN_CASES:
            with self.subTest(rule=rule, step=step, store=store):
                arguments = [self.corpus, "-q", "--checkpoint-every", "1",
                             *model_arguments(rule, step, store)]
                full = "full-%s-%s-%s" % (rule, step, store)
                started = time.monotonic()
                result = run_velmora("fit", *arguments, "-o", full, cwd=self.work)
                self.assertEqual(result.returncode, 0, result.stderr)
                window = time.monotonic() - started
                self.assertNothingLeftBeside(full)
                for round_ in range(self.ROUNDS):
                    output = "killed-%s-%s-%s-%d" % (rule, step, store, round_)
                    kills, finished = self.kill_until_done(arguments, output, rng, window)
                    killed += kills
                    self.assertSameOutputs(self.path(full), self.path(output))
                    self.assertFinishedCleanly(output, finished)
        self.assertGreater(killed, 0, "no run was killed while it ran")


class Interrupts(CheckpointTest):
    def test_an_interrupt_leaves_a_checkpoint_that_resumes_to_the_same_files(self):
        arguments = [self.corpus, *model_arguments("joint", "defined", "all", burnin=20000)]
        result = run_velmora("fit", *arguments, "-q", "-o", "full", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        for sig, report in ((signal.SIGINT, self.EXACT), (signal.SIGTERM, self.HUMAN)):
            with self.subTest(signal=sig.name):
                output = "stopped-" + sig.name
                status, stderr = self.interrupted_fit(arguments, output, sig, report)
                self.assertEqual(status, 130, stderr)
                self.assertIn("interrupted by " + sig.name + " after iteration ", stderr)
                self.assertIn("velmora resume " + output, stderr)
                self.assertFalse(os.path.exists(self.path(output)))
                staged = [e for e in os.listdir(self.work) if e.startswith("." + output)]
                self.assertEqual(staged, [])
                resumed = run_velmora("resume", self.path(output))
                self.assertEqual(resumed.returncode, 0, resumed.stderr)
                self.assertSameOutputs(self.path("full"), self.path(output))
                self.assertNothingLeftBeside(output)

    def test_an_interrupted_sparse_run_resumes_to_the_same_files(self):
        arguments = [self.corpus, "--sampler", "sparse", "--partitions", "4", "--threads", "2",
                     *model_arguments("joint", "minka", "mean", burnin=20000)]
        result = run_velmora("fit", *arguments, "-q", "-o", "full", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        status, stderr = self.interrupted_fit(arguments, "stopped")
        self.assertEqual(status, 130, stderr)
        self.assertIn("velmora resume stopped", stderr)
        resumed = run_velmora("resume", self.path("stopped"))
        self.assertEqual(resumed.returncode, 0, resumed.stderr)
        self.assertSameOutputs(self.path("full"), self.path("stopped"))
        self.assertNothingLeftBeside("stopped")

    def test_with_checkpoints_off_an_interrupt_says_there_is_nothing_to_resume(self):
        arguments = [self.corpus, "--checkpoint-every", "off",
                     *model_arguments("joint", "minka", "all", burnin=20000)]
        status, stderr = self.interrupted_fit(arguments, "out")
        self.assertEqual(status, 130, stderr)
        self.assertIn("cannot be resumed", stderr)
        self.assertNothingLeftBeside("out")


class InterruptedRunReports(CheckpointTest):
    def test_an_interrupted_burnin_says_where_it_stopped_with_only_the_figures_it_reached(self):
        arguments = [self.corpus, *model_arguments("joint", "defined", "all", burnin=20000)]
        status, stdout, stderr = self.interrupted_fit_outputs(arguments, "out", signal.SIGINT,
                                                              self.HUMAN)
        self.assertEqual(status, 130, stderr)
        closing = stdout.splitlines()[-1]
        found = re.fullmatch(r"interrupted after iteration (\d+) of 20006 \(burn-in (\d+)/20000\)"
                             r" in \d+:\d\d; loglik/token (-\d+\.\d{4}) at burn-in iteration "
                             r"(\d+); beta .*", closing)
        self.assertIsNotNone(found, closing)
        done = found.group(1)
        self.assertEqual({found.group(2), found.group(4)}, {done}, closing)
        self.assertIn("after iteration " + done + " of 20006", stderr)
        # The figure is that of the last iteration done, as the finished
        # run's loglik.csv has it (the fixture's 40 documents of 24 tokens).
        resumed = run_velmora("resume", self.path("out"))
        self.assertEqual(resumed.returncode, 0, resumed.stderr)
        # The resumed run's closing line counts the whole run, and the time
        # of its own part.
        self.assertRegex(resumed.stdout.splitlines()[-1],
                         r"^done: 20006 iterations \(resumed after iteration %s: %d in "
                         r"\d+:\d\d\); loglik/token " % (done, 20006 - int(done)))
        with open(self.path("out/loglik.csv")) as file:
            loglik = float(file.read().splitlines()[int(done)].split(",")[1])
        self.assertEqual(found.group(3), "%.4f" % (loglik / (40 * 24)))

    def test_the_checkpoints_sizes_are_those_of_the_files(self):
        arguments = [self.corpus, *model_arguments("joint", "defined", "all", burnin=20000)]
        status, stderr = self.interrupted_fit(arguments, "out")
        self.assertEqual(status, 130, stderr)
        size = os.path.getsize(self.path("out.checkpoint"))
        self.assertIn("the run's state is in out.checkpoint (%.1f MB)" % (size / 1e6), stderr)

        # Each checkpoint of the sampling phase holds one sample more: a
        # vocabulary of 3000 words adds 0.1 MB a sample.
        with open(self.path("wide.txt"), "w") as file:
            for d in range(60):
                words = " ".join("zw%s" % _letters(d * 50 + k) for k in range(50))
                file.write("doc%d\t-\t%s\n" % (d, words))
        result = run_velmora("fit", "wide.txt", *model_arguments("joint", "defined", "all"),
                             "--checkpoint-every", "1", "-o", "wide", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        found = re.search(r"wrote \d+ checkpoints of (\d+\.\d) to (\d+\.\d) MB \(each holds "
                          r"the samples kept so far\)", result.stderr)
        self.assertIsNotNone(found, result.stderr)
        self.assertLess(float(found.group(1)), float(found.group(2)))


def _letters(number):
    """A distinct word of letters for each number."""
    text = ""
    while True:
        text += chr(ord("a") + number % 26)
        number //= 26
        if number == 0:
            return text


class Refusals(CheckpointTest):
    def checkpoint_of_an_interrupted_run(self):
        arguments = [self.corpus, *model_arguments("joint", "defined", "all", 20000)]
        status, stderr = self.interrupted_fit(arguments, "out")
        self.assertEqual(status, 130, stderr)
        return self.path("out.checkpoint")

    def assertRefused(self, expected, *arguments):
        result = run_velmora(*arguments, cwd=self.work)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(expected, result.stderr)
        self.assertFalse(os.path.exists(self.path("out")))

    def test_a_checkpoint_that_cannot_continue_the_run_is_refused(self):
        checkpoint = self.checkpoint_of_an_interrupted_run()
        intact = read_bytes(checkpoint)
        middle = len(intact) // 2
        changes = [
            ("truncated", intact[:middle], "the checkpoint is truncated"),
            ("flipped", intact[:middle] + bytes([intact[middle] ^ 4]) + intact[middle + 1:],
             "its checksum does not match"),
            ("empty", b"", "the checkpoint is empty"),
            ("foreign", b"GIF89a" + intact[6:], "is not a velmora checkpoint"),
        ]
        for name, content, expected in changes:
            with self.subTest(name):
                self.write("out.checkpoint", content)
                self.assertRefused(expected, "resume", "out")
        self.write("out.checkpoint", intact)
        with open(self.corpus, "a") as file:
            file.write("extra\tnorth\tzqaa zqba zqca\n")
        self.assertRefused(self.corpus + ": changed since the checkpoint was written, so the "
                           "checkpoint is of another corpus", "resume", "out.checkpoint")
        self.assertEqual(read_bytes(checkpoint), intact, "a refusal changed the checkpoint")

    def test_a_new_fit_keeps_an_interrupted_runs_checkpoint_unless_forced(self):
        checkpoint = self.checkpoint_of_an_interrupted_run()
        arguments = [self.corpus, "-q", *model_arguments("joint", "minka", "all")]
        self.assertRefused("holds the state of an interrupted run", "fit", *arguments, "-o", "out")
        self.assertTrue(os.path.exists(checkpoint))
        result = run_velmora("fit", *arguments, "-o", "out", "--force", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNothingLeftBeside("out")

    def test_resume_without_a_checkpoint_and_bad_intervals(self):
        self.assertRefused("no checkpoint to resume", "resume", "out")
        for value in ["10x", "-1", "1.5m", ""]:
            with self.subTest(value=value):
                result = run_velmora("fit", self.corpus, "-o", "out", "--checkpoint-every",
                                     value, cwd=self.work)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("--checkpoint-every", result.stderr)


if __name__ == "__main__":
    unittest.main()
