"""`mpirun -np R velmora-mpi fit ... --sampler sparse`: the same bits as
`velmora fit` in one process with the same partitions, for R = 2 and 4 and
any threads; what cannot be spread is refused; a rank killed with SIGKILL
ends the job with a clear message and leaves nothing behind but the last
checkpoint, which `velmora-mpi resume` continues with any R, and `velmora
resume` in one process, to the bits of the run never stopped.

CTest passes velmora-mpi in VELMORA_MPI_BIN and mpiexec in VELMORA_MPIEXEC,
and Open MPI's settings for running as root."""

import errno
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time
import unittest

from cli_support import (VELMORA, WorkDirTest, alive, children_of, read_bytes, snapshot_files,
                         with_faults)

VELMORA_MPI = os.environ["VELMORA_MPI_BIN"]
MPIEXEC = os.environ["VELMORA_MPIEXEC"]
COMPARED = ["model.mat", "loglik.csv", "loglik.svg", "topics.txt", "doc-topics.csv"]
MODEL = ["--format", "tokens", "--shared-topics", "3", "--class-topics", "2", "--alpha", "0.2",
         "--beta", "0.05", "--burnin", "13", "--samples", "2", "--lag", "3", "--seed", "5",
         "--sampler", "sparse", "--quiet"]


def replaced(arguments, option, value):
    """The arguments with option's value replaced, or the option added."""
    if option not in arguments:
        return [*arguments, option, value]
    k = arguments.index(option)
    return [*arguments[:k + 1], value, *arguments[k + 2:]]


def mpirun(ranks, *arguments, command="fit", passed=(), wrapper=()):
    """The command line; passed names environment variables that mpirun
    hands to every rank, wrapper what runs velmora-mpi."""
    forwarded = [part for name in passed for part in ("-x", name)]
    return [MPIEXEC, "--oversubscribe", *forwarded, "-np", str(ranks), *wrapper, VELMORA_MPI,
            command, *arguments]


# `ulimit -f` (argv[1] bytes, SIGXFSZ ignored) for rank 0 alone, which
# writes the output: Open MPI's own shared-memory files pass a small limit.
LIMIT_RANK_0 = """
import os, resource, signal, sys
if os.environ.get("OMPI_COMM_WORLD_RANK") == "0":
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (int(sys.argv[1]),) * 2)
os.execv(sys.argv[2], sys.argv[2:])
"""


def rank_of(pid):
    """The MPI rank of a process that mpirun started."""
    with open(f"/proc/{pid}/environ", "rb") as file:
        for entry in file.read().split(b"\0"):
            if entry.startswith(b"OMPI_COMM_WORLD_RANK="):
                return int(entry.split(b"=", 1)[1])
    raise AssertionError(f"process {pid} has no MPI rank")


def wait_for_ranks(process, count):
    deadline = time.monotonic() + 60
    while len(children_of(process.pid)) < count:
        assert time.monotonic() < deadline, "the ranks did not start"
        time.sleep(0.01)
    return sorted(children_of(process.pid))


class Spread(WorkDirTest):
    def corpus(self, documents=120, tokens=30):
        """Documents of three labels over 80 words."""
        engine = random.Random(4)
        lines = [f"{engine.randint(1, 80)} {d}" for d in range(1, documents + 1)
                 for _ in range(tokens)]
        self.write("labels.txt", "".join(f"{('-', 'a', 'b')[d % 3]}\n" for d in range(documents)))
        return [self.write("tokens.txt", "\n".join(lines) + "\n"),
                "--labels", self.path("labels.txt")]

    def summary(self, name):
        with open(self.path(name, "summary.json"), encoding="utf-8") as file:
            return json.load(file)

    def test_any_ranks_and_threads_give_one_process_bits(self):
        corpus = self.corpus()
        self.fit(*corpus, *MODEL, "--partitions", "4", "--threads", "4", output="one")
        # Keeping the mean, which rank 0 alone sums, the other ranks none.
        mean = ["--store-samples", "mean"]
        self.fit(*corpus, *MODEL, *mean, "--partitions", "4", "--threads", "4", output="mean")
        # Three ranks over seven partitions hold two, two and three shards:
        # rank 0 takes the others' topics in groups of two, across ranks.
        self.fit(*corpus, *MODEL, *mean, "--partitions", "7", "--threads", "1", output="p7")
        for ranks, threads, extra, reference, partitions in [
                (2, 1, [], "one", 4), (2, 2, [], "one", 4), (4, 1, [], "one", 4),
                (4, 1, mean, "mean", 4), (3, 1, mean, "p7", 7)]:
            with self.subTest(ranks=ranks, threads=threads, extra=extra, partitions=partitions):
                name = f"r{ranks}t{threads}{reference}"
                result = subprocess.run(
                    mpirun(ranks, *corpus, *MODEL, *extra, "--partitions", str(partitions),
                           "--threads", str(threads), "-o", self.path(name)),
                    capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                # Rank 0 alone says anything.
                self.assertEqual(result.stderr, "")
                for file in COMPARED:
                    self.assertEqual(read_bytes(self.path(name, file)),
                                     read_bytes(self.path(reference, file)), file)
                self.assertEqual(self.summary(name)["result"], self.summary(reference)["result"])
        self.assertNotEqual(read_bytes(self.path("mean", "model.mat")),
                            read_bytes(self.path("one", "model.mat")))
        # Another P gives other bits: the comparison can fail.
        self.fit(*corpus, *MODEL, "--partitions", "2", "--threads", "2", output="p2")
        self.assertNotEqual(read_bytes(self.path("p2", "model.mat")),
                            read_bytes(self.path("one", "model.mat")))

    def test_what_cannot_be_spread_is_refused(self):
        corpus = self.corpus()
        cases = [
            (["--sampler", "exact"], "over 2 processes the fit needs --sampler sparse"),
            (["--partitions", "1"], "--partitions 1 is fewer than the 2 processes"),
        ]
        for extra, message in cases:
            with self.subTest(extra):
                model = replaced(MODEL, extra[0], extra[1])
                result = subprocess.run(mpirun(2, *corpus, *model, "-o", self.path("out")),
                                        capture_output=True, text=True, timeout=120)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("velmora: " + message, result.stderr)
                self.assertEqual(result.stderr.count("velmora: " + message), 1, result.stderr)
                self.assertNotIn("out", os.listdir(self.work))

    def test_a_rank_killed_ends_the_job_and_leaves_nothing(self):
        corpus = self.corpus(documents=400, tokens=50)
        process = subprocess.Popen(
            mpirun(4, *corpus, *replaced(MODEL, "--burnin", "1000000"), "--partitions", "4",
                   "--threads", "1", "-o", self.path("out")),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        ranks = wait_for_ranks(process, 4)
        # Rank 0 catches SIGTERM once its staging directory is made; on a
        # loaded machine the ranks may take more than a second to get there.
        deadline = time.monotonic() + 60
        while not any(name.startswith(".out.tmp-") for name in os.listdir(self.work)):
            self.assertIsNone(process.poll(), "the job ended before its staging directory")
            self.assertLess(time.monotonic(), deadline, "no staging directory was made")
            time.sleep(0.01)
        time.sleep(1)  # into the sweeps
        os.kill(ranks[2], signal.SIGKILL)
        # Open MPI ends the job when a rank dies: about a second here; 30 s
        # would be a hang.
        stderr = process.communicate(timeout=30)[1].decode()
        self.assertNotEqual(process.returncode, 0)
        self.assertIn("exited on signal 9 (Killed)", stderr)
        self.assertIn("velmora: interrupted by SIGTERM; nothing was written", stderr)
        deadline = time.monotonic() + 10
        while any(alive(pid) for pid in ranks) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual([pid for pid in ranks if alive(pid)], [])
        self.assertEqual(sorted(os.listdir(self.work)), ["labels.txt", "tokens.txt"])

    def kill_once_checkpointed(self, command):
        """Runs the job, SIGKILLs its rank 1 once out.checkpoint exists and
        returns the job's stderr."""
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        ranks = wait_for_ranks(process, 2)
        deadline = time.monotonic() + 60
        while not os.path.exists(self.path("out.checkpoint")):
            self.assertIsNone(process.poll(), "the job ended before its first checkpoint")
            self.assertLess(time.monotonic(), deadline, "no checkpoint was written")
            time.sleep(0.01)
        os.kill(next(pid for pid in ranks if rank_of(pid) == 1), signal.SIGKILL)
        stderr = process.communicate(timeout=30)[1].decode()
        self.assertNotEqual(process.returncode, 0)
        self.assertIn("exited on signal 9 (Killed)", stderr)
        return stderr

    def test_an_interrupted_job_names_its_checkpoint_and_the_resume(self):
        corpus = self.corpus()
        model = [*replaced(MODEL, "--burnin", "1000000"), "--partitions", "2", "--threads", "1"]
        stderr = self.kill_once_checkpointed(
            mpirun(2, *corpus, *model, "--checkpoint-every", "10", "-o", self.path("out")))
        out = self.path("out")
        self.assertIn(f"velmora: interrupted by SIGTERM; the run's last checkpoint is in "
                      f"{out}.checkpoint; continue it with: velmora resume {out} ({out} is "
                      f"as it was)", stderr)
        self.assertNotIn("nothing was written", stderr)
        self.assertTrue(os.path.exists(out + ".checkpoint"))
        self.assertFalse(os.path.exists(out))

    def test_a_killed_jobs_checkpoint_resumes_with_any_ranks(self):
        corpus = self.corpus()
        spread = ["--partitions", "4", "--threads", "1"]
        in_burnin = [*replaced(MODEL, "--burnin", "3000"), *spread]
        # Checkpointed among the samples, keeping the mean: rank 0 alone
        # holds and restores its sums.
        among_samples = [*replaced(replaced(MODEL, "--burnin", "3"), "--samples", "1000"),
                         "--store-samples", "mean", *spread]
        for phase, model in [("in the burn-in", in_burnin), ("among the samples", among_samples)]:
            with self.subTest(phase):
                self.resumes_with_any_ranks(corpus, model)
                shutil.rmtree(self.path("one"))
                os.remove(self.path("saved.checkpoint"))

    def resumes_with_any_ranks(self, corpus, model):
        self.fit(*corpus, *model, output="one")
        self.kill_once_checkpointed(
            mpirun(2, *corpus, *model, "--checkpoint-every", "10", "-o", self.path("out")))
        # The last checkpoint is left, whole, and no output or staging; a
        # killed writer's temporary file may be, which the resume removes.
        self.assertFalse(os.path.exists(self.path("out")))
        hidden = [name for name in os.listdir(self.work) if name.startswith(".")]
        self.assertEqual([name for name in hidden if not name.startswith(".out.checkpoint.tmp-")],
                         [])
        shutil.copy(self.path("out.checkpoint"), self.path("saved.checkpoint"))
        cases = [
            ("4 processes", mpirun(4, self.path("out"), command="resume")),
            ("2 processes", mpirun(2, self.path("out"), command="resume")),
            ("one process", [VELMORA, "resume", self.path("out")]),
        ]
        for name, command in cases:
            with self.subTest(name):
                shutil.copy(self.path("saved.checkpoint"), self.path("out.checkpoint"))
                result = subprocess.run(command, capture_output=True, text=True, timeout=120,
                                        stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 0, result.stderr)
                for file in COMPARED:
                    self.assertEqual(read_bytes(self.path("out", file)),
                                     read_bytes(self.path("one", file)), file)
                self.assertEqual(sorted(os.listdir(self.work)),
                                 ["labels.txt", "one", "out", "saved.checkpoint", "tokens.txt"])
                shutil.rmtree(self.path("out"))


class FailedWrites(WorkDirTest):
    corpus = Spread.corpus

    def test_a_failed_write_ends_the_job_naming_the_file_and_keeps_the_earlier_output(self):
        out = self.path("out")
        arguments = [*self.corpus(), *MODEL, "--partitions", "4", "-o", out, "--force"]
        result = subprocess.run(mpirun(2, *arguments), capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        before, beside = snapshot_files(out), sorted(os.listdir(self.work))
        # (the file, the environment of the faults or None, what runs
        # velmora-mpi, what the message says failed)
        limit = [sys.executable, "-c", LIMIT_RANK_0, str(len(before["model.mat"]) // 2)]
        cases = [("model.mat", with_faults("*/model.mat", "write"), [], os.strerror(errno.ENOSPC)),
                 ("topics.txt", with_faults("*/topics.txt", "fsync", "EIO"), [],
                  os.strerror(errno.EIO)),
                 ("model.mat", None, limit, os.strerror(errno.EFBIG))]
        for name, env, wrapper, what in cases:
            with self.subTest(file=name, limited=wrapper != []):
                passed = [key for key in env if key.startswith(("VELMORA_FAULT", "LD_PRELOAD",
                                                                "ASAN_OPTIONS"))] if env else []
                result = subprocess.run(mpirun(2, *arguments, passed=passed, wrapper=wrapper),
                                        env=env, capture_output=True, text=True, timeout=120)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"velmora: {out}/{name}: cannot write: {what}", result.stderr)
                self.assertIn(f"the results were not kept, and {out} is as it was",
                              result.stderr)
                self.assertEqual(snapshot_files(out), before)
                self.assertEqual(sorted(os.listdir(self.work)), beside)


if __name__ == "__main__":
    unittest.main()
