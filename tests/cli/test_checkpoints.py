"""Checkpoints of `velmora fit` and `velmora resume`: runs killed with
SIGKILL at random moments (during checkpoint writes too) and resumed, again
and again, end with the very files of the run that was never stopped;
SIGINT and SIGTERM stop a run after its sweep with a checkpoint and status
130, the sparse sampler's too (taking the default interval); a checkpoint
that cannot continue the run is refused, saying why, and so is one that
is not the run's own; the place of a checkpoint and of the output are
never taken from something velmora did not write."""

import os
import random
import shlex
import shutil
import re
import signal
import struct
import subprocess
import time
import unittest
import zlib

from cli_support import VELMORA, WorkDirTest, fixture, read_bytes, run_velmora, snapshot_files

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


def model_arguments(rule, step, store, burnin=14, seed=3):
    return ["--shared-topics", "2", "--class-topics", "2", "--alpha", "0.2",
            "--beta", "0.05", "--burnin", str(burnin), "--samples", "3", "--lag", "2",
            "--seed", str(seed), "--alpha-rule", rule, "--alpha-step", step,
            "--store-samples", store, "--save-state"]


def decode_checkpoint(data):
    """(version, [[name, bytearray of values]]) of a checkpoint's bytes."""
    assert data[:8] == b"VLMRCKPT"
    version, count, _ = struct.unpack_from("<IIQ", data, 8)
    at, sections = 24, []
    for _ in range(count):
        (length,) = struct.unpack_from("<I", data, at)
        name = data[at + 4:at + 4 + length].decode()
        at += 4 + length
        (length,) = struct.unpack_from("<Q", data, at)
        sections.append([name, bytearray(data[at + 8:at + 8 + length])])
        at += 8 + length
    return version, sections


def encode_checkpoint(version, sections):
    """The bytes of a checkpoint, with its checksum made again."""
    body = b"".join(struct.pack("<I", len(name.encode())) + name.encode() +
                    struct.pack("<Q", len(values)) + bytes(values) for name, values in sections)
    data = b"VLMRCKPT" + struct.pack("<IIQ", version, len(sections), len(body)) + body
    return data + struct.pack("<I", zlib.crc32(data))


def with_section_changed(data, name, change):
    """The checkpoint with change(values) applied to one section's bytearray."""
    version, sections = decode_checkpoint(data)
    for section in sections:
        if section[0] == name:
            change(section[1])
    return encode_checkpoint(version, sections)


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


class InterruptedRunTest(CheckpointTest):
    def checkpoint_of_an_interrupted_run(self, output="out", seed=3):
        arguments = [self.corpus, *model_arguments("joint", "defined", "all", 20000, seed)]
        status, stderr = self.interrupted_fit(arguments, output)
        self.assertEqual(status, 130, stderr)
        return self.path(output + ".checkpoint")

    def assertRefused(self, expected, *arguments):
        result = run_velmora(*arguments, cwd=self.work)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(expected, result.stderr)
        self.assertFalse(os.path.exists(self.path("out")))


class Refusals(InterruptedRunTest):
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

    def test_a_finished_output_stays_though_its_run_was_started_with_force(self):
        # A run killed after its results were in place, before its checkpoint
        # was removed: --force was for what stood there before the run.
        arguments = [self.corpus, *model_arguments("joint", "minka", "all", 20000), "--force"]
        status, stderr = self.interrupted_fit(arguments, "out")
        self.assertEqual(status, 130, stderr)
        checkpoint = self.path("out.checkpoint")
        kept, written = read_bytes(checkpoint), os.stat(checkpoint).st_mtime_ns
        result = run_velmora("resume", "out", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        finished = snapshot_files(self.path("out"))
        with open(checkpoint, "wb") as file:
            file.write(kept)
        os.utime(checkpoint, ns=(written, written))
        result = run_velmora("resume", "out", cwd=self.work)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("exists already, so the run finished", result.stderr)
        self.assertEqual(snapshot_files(self.path("out")), finished)
        self.assertEqual(read_bytes(checkpoint), kept)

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


class DamagedContent(InterruptedRunTest):
    """Checkpoints whose checksum is valid and whose values are not."""

    def test_values_out_of_range_are_refused_before_the_run(self):
        checkpoint = self.checkpoint_of_an_interrupted_run()
        intact = read_bytes(checkpoint)

        def double_at(index, value):
            return lambda values: struct.pack_into("<d", values, 8 * index, value)

        def zeros(values):
            values[:624 * 4] = bytes(624 * 4)

        # Document 0 is unlabelled: only the shared block (topics 0 and 1) is
        # open to it.
        changes = [
            ("beta NaN", "run.beta", double_at(0, float("nan")), "run.beta = nan is not a positive"),
            ("beta 0", "run.beta", double_at(0, 0.0), "run.beta = 0 is not a positive"),
            ("beta -1", "run.beta", double_at(0, -1.0), "run.beta = -1 is not a positive"),
            ("beta Inf", "run.beta", double_at(0, float("inf")), "run.beta = inf is not a positive"),
            ("alpha NaN", "run.classAlpha", double_at(1, float("nan")),
             "alpha of class 0, topic 1 = nan"),
            ("generator of zeros", "run.generator", zeros, "generator state is all zeros"),
            ("a topic the class cannot use", "run.tokenTopic",
             lambda values: struct.pack_into("<i", values, 0, 2),
             "token 0 has topic 2, which is not open to its document's class 0"),
            ("an iteration out of range", "run.iterationsDone",
             lambda values: struct.pack_into("<i", values, 0, 10 ** 6), "is outside 1.."),
        ]
        for name, section, change, expected in changes:
            with self.subTest(name):
                damaged = with_section_changed(intact, section, change)
                self.assertNotEqual(damaged, intact)
                self.write("out.checkpoint", damaged)
                self.assertRefused("velmora: out.checkpoint: the checkpoint cannot continue this "
                                   "run: ", "resume", "out")
                self.assertRefused(expected, "resume", "out")
                self.assertEqual(read_bytes(checkpoint), damaged, "the checkpoint was changed")


class Ownership(InterruptedRunTest):
    """A checkpoint is resumed only as its own run's; what is in the way is
    named, and nothing that velmora did not write is taken for its own."""

    def test_swapped_or_copied_checkpoints_are_refused_and_kept(self):
        a = self.checkpoint_of_an_interrupted_run("out-a", seed=1)
        b = self.checkpoint_of_an_interrupted_run("out-b", seed=2)
        of_a, of_b = read_bytes(a), read_bytes(b)
        self.write("out-a.checkpoint", of_b)
        self.write("out-b.checkpoint", of_a)
        for output, other in (("out-a", "out-b"), ("out-b", "out-a")):
            with self.subTest(output):
                result = run_velmora("resume", output, cwd=self.work)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(output + ".checkpoint: the checkpoint is of the run that writes " +
                              other + " (its checkpoint is " + other + ".checkpoint)",
                              result.stderr)
        self.assertEqual((read_bytes(a), read_bytes(b)), (of_b, of_a))
        # A copy elsewhere (the folder copied, or the file moved) is not
        # where its run keeps its checkpoint.
        os.mkdir(self.path("copy"))
        shutil.copy(self.path("out-b.checkpoint"), self.path("copy", "out-a.checkpoint"))
        result = run_velmora("resume", self.path("copy", "out-a"))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("copy/out-a.checkpoint: the checkpoint is not where its run keeps it (" +
                      self.path("out-a.checkpoint") + ", which holds another file): it was "
                      "copied from there", result.stderr)
        self.assertEqual(read_bytes(self.path("copy", "out-a.checkpoint")), of_a)
        self.assertFalse(any(os.path.exists(self.path(n)) for n in ("out-a", "out-b")))

    def test_a_run_whose_whole_folder_was_moved_goes_on_in_its_new_place(self):
        os.makedirs(self.path("project", "results"))
        shutil.copy(self.corpus, self.path("project", "corpus.txt"))
        arguments = ["corpus.txt", *model_arguments("joint", "defined", "all", burnin=20000)]
        options, started = self.EXACT
        full = run_velmora("fit", *arguments, "-q", "-o", "results/full",
                           cwd=self.path("project"))
        self.assertEqual(full.returncode, 0, full.stderr)
        process = subprocess.Popen([VELMORA, "fit", *arguments, *options, "-o", "results/out"],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, cwd=self.path("project"))
        for line in process.stdout:
            if line.startswith(started):
                break
        process.send_signal(signal.SIGINT)
        _, stderr = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 130, stderr.decode())
        # A copy while the run's own folder still holds its checkpoint is
        # not the run's; the folder moved is.
        shutil.copytree(self.path("project"), self.path("copy"))
        copied = run_velmora("resume", self.path("copy", "results", "out"))
        self.assertEqual(copied.returncode, 1, copied.stderr)
        self.assertIn("it was copied from there, and is resumed only there", copied.stderr)
        os.rename(self.path("project"), self.path("moved"))
        resumed = run_velmora("resume", self.path("moved", "results", "out"))
        self.assertEqual(resumed.returncode, 0, resumed.stderr)
        self.assertIn("the run was started in " + self.path("project") + ", whose folder is now " +
                      self.path("moved") + ", so it goes on there", resumed.stderr)
        self.assertSameOutputs(self.path("moved", "results", "full"),
                               self.path("moved", "results", "out"))
        self.assertFalse(os.path.exists(self.path("moved", "results", "out.checkpoint")))
        self.assertFalse(os.path.exists(self.path("copy", "results", "out")))

    def test_what_is_in_the_way_of_a_resume_is_named_and_the_checkpoint_kept(self):
        # The same command finished once before the run that was stopped.
        same = run_velmora("fit", self.corpus, "-q",
                           *model_arguments("joint", "defined", "all", 20000), "-o", "same",
                           cwd=self.work)
        self.assertEqual(same.returncode, 0, same.stderr)
        checkpoint = self.checkpoint_of_an_interrupted_run()
        intact = read_bytes(checkpoint)
        other = run_velmora("fit", self.corpus, "-q", *model_arguments("joint", "defined", "all"),
                            "-o", "other", cwd=self.work)
        self.assertEqual(other.returncode, 0, other.stderr)

        def notes():
            os.mkdir(self.path("out"))
            self.write(os.path.join("out", "notes.txt"), "mine")

        scenes = [
            ("an empty directory", lambda: os.mkdir(self.path("out")), "is an empty directory"),
            ("a directory of the user's", notes,
             "holds \"notes.txt\", which velmora did not write"),
            ("a file", lambda: self.write("out", "mine"), "is not a directory"),
            ("another run's results", lambda: os.rename(self.path("other"), self.path("out")),
             "holds the results of another velmora run"),
            ("an earlier run's results", lambda: os.rename(self.path("same"), self.path("out")),
             "holds the results of an earlier run of the same command, written before the "
             "checkpoint"),
        ]
        for name, make, expected in scenes:
            with self.subTest(name):
                make()
                result = run_velmora("resume", "out", cwd=self.work)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("velmora: out: " + expected + ", in the way of the interrupted "
                              "run whose state out.checkpoint keeps; the checkpoint is left as "
                              "it is", result.stderr)
                self.assertNotIn("may be removed", result.stderr)
                self.assertEqual(read_bytes(checkpoint), intact)
                subprocess.run(["rm", "-rf", self.path("out")], check=True)

    def test_fit_replaces_only_a_whole_checkpoint_of_velmora(self):
        checkpoint = self.checkpoint_of_an_interrupted_run()
        intact = read_bytes(checkpoint)
        os.rename(checkpoint, self.path("kept.checkpoint"))
        arguments = ["fit", self.corpus, "-q", *model_arguments("joint", "minka", "all"),
                     "-o", "out", "--force"]
        scenes = [
            ("a file of the user's", lambda: self.write("out.checkpoint", "my own notes\n"),
             "is not a velmora checkpoint"),
            ("a truncated checkpoint", lambda: self.write("out.checkpoint", intact[:-1]),
             "is not a whole velmora checkpoint (its length is not the one its header gives)"),
            ("a link to a checkpoint", lambda: os.symlink("kept.checkpoint", checkpoint),
             "is a symbolic link"),
        ]
        for name, make, expected in scenes:
            with self.subTest(name):
                make()
                before = os.readlink(checkpoint) if os.path.islink(checkpoint) else None
                content = read_bytes(checkpoint)
                self.assertRefused("velmora: out.checkpoint: " + expected + ", but has the name "
                                   "of the checkpoint of out; it is left as it is", *arguments)
                self.assertEqual(read_bytes(checkpoint), content)
                if before is not None:
                    self.assertEqual(os.readlink(checkpoint), before)
                os.unlink(checkpoint)
        self.assertEqual(read_bytes(self.path("kept.checkpoint")), intact)

    def test_the_resume_command_printed_for_a_name_with_blanks_can_be_pasted(self):
        arguments = [self.corpus, *model_arguments("joint", "defined", "all", burnin=20000)]
        result = run_velmora("fit", *arguments, "-q", "-o", "full", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        status, stderr = self.interrupted_fit(arguments, "my results")
        self.assertEqual(status, 130, stderr)
        self.assertIn("continue it with: velmora resume 'my results'\n", stderr)
        again = run_velmora("fit", *arguments, "-o", "my results", cwd=self.work)
        self.assertEqual(again.returncode, 1, again.stderr)
        self.assertIn("continue it with \"velmora resume 'my results'\"", again.stderr)
        command = stderr.rsplit("continue it with: ", 1)[1].strip()
        pasted = subprocess.run(shlex.quote(VELMORA) + command[len("velmora"):], shell=True,
                                cwd=self.work, capture_output=True, text=True, timeout=120)
        self.assertEqual(pasted.returncode, 0, pasted.stderr)
        self.assertSameOutputs(self.path("full"), self.path("my results"))


if __name__ == "__main__":
    unittest.main()
