"""Failed writes: a full disk, a quota, a file-size limit or an I/O error
while an output of velmora fit, infer, report or resume is written. The
faults come from the preloaded library of write_faults/ (a write, fsync or
close of the chosen files fails), from `ulimit -f` (with SIGXFSZ ignored,
so that the writes fail with EFBIG) and from a full tmpfs. Each run must
end with an error that names the file the user will look for (out/model.mat,
not a hidden staging path) and what failed, commit nothing half-written,
and leave an earlier output that --force was replacing byte for byte as it
was, with nothing hidden beside it. An interrupt while the results are
written lets them commit and ends the run with status 130.

velmora-mpi's cases are in test_mpi.py."""

import errno
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from cli_support import (OUTPUT_FILES, REPORT_BUILT, VELMORA, WorkDirTest, file_size_limit,
                         fixture, snapshot_files, with_faults)

SHORT = ["--burnin", "3", "--samples", "2", "--lag", "1", "--quiet"]
QUICK_INFER = ["--burnin", "3", "--samples", "2", "--particles", "3", "--seed", "3",
               "--quiet"]
ERRORS = {"ENOSPC": errno.ENOSPC, "EFBIG": errno.EFBIG, "EDQUOT": errno.EDQUOT,
          "EIO": errno.EIO}


def run(arguments, env=None, preexec_fn=None, stdout=subprocess.PIPE, cwd=None):
    return subprocess.run([VELMORA, *arguments], stdout=stdout, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, text=True, timeout=120, env=env,
                          preexec_fn=preexec_fn, cwd=cwd)


def temporary_name(name):
    """The pattern of a file's path while it is written: report.html goes
    to a temporary file beside it first."""
    return "*/.report.html.??????" if name == "report.html" else "*/" + name


class FailedWriteTest(WorkDirTest):
    """An earlier output in WORK/out that the failing runs try to replace."""

    def setUp(self):
        super().setUp()
        self.out = self.path("out")

    def keep(self):
        """What is there before the failing run, to compare with after."""
        self.before = snapshot_files(self.out)
        self.beside = sorted(os.listdir(self.work))

    def assertFailedCleanly(self, result, status=1):
        """The run failed, and the earlier output is as it was, with nothing
        left beside it (no staging directory, lock or temporary file)."""
        self.assertEqual(result.returncode, status, result.stderr)
        self.assertEqual(snapshot_files(self.out), self.before)
        self.assertEqual(sorted(os.listdir(self.work)), self.beside)

    def assertNamesTheFile(self, result, name, what):
        """The one error line names out/NAME and what failed (a regular
        expression), and says the earlier output is as it was."""
        out = re.escape(self.out)
        self.assertRegex(result.stderr,
                         f"^velmora: {out}/{re.escape(name)}: cannot write: {what}; the results "
                         f"were not kept, and {out} is as it was\n$")


# The output files of a fit, each with the options that make it, and
# the faults of each of their writes, fsyncs and closes.
VERSION_73 = ["--mat-version", "7.3"]
FIT_FILES = [("model.mat", []), ("model.mat", VERSION_73), ("topics.txt", []),
             ("doc-topics.csv", []),
             ("doc-topics-sparse.csv", ["--doc-topics-max", "2"]),
             ("topic-state.gz", ["--save-state"]),
             ("topic-word-weights.txt", ["--topic-word-weights"]),
             ("word-topic-counts.txt", ["--word-topic-counts"]), ("loglik.csv", []), ("loglik.svg", []),
             ("summary.json", [])] + ([("report.html", [])] if REPORT_BUILT else [])
# (call, errno, where the writes stop: at the start or half-way)
FAULTS_OF_EACH_FILE = [("write", "ENOSPC", 0), ("write", "EFBIG", 0.5), ("fsync", "EIO", 0),
                       ("close", "EDQUOT", 0)]


class FitWrites(FailedWriteTest):
    def setUp(self):
        super().setUp()
        self.corpus = fixture("corpus.txt")

    def earlier_fit(self, *options):
        result = run(["fit", self.corpus, *SHORT, *options, "-o", self.out, "--force"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.keep()

    def test_a_failed_write_of_any_file_is_an_error_naming_it_and_keeps_the_earlier_fit(self):
        for name, options in FIT_FILES:
            self.earlier_fit(*options)
            size = len(self.before[name])
            for call, error, where in FAULTS_OF_EACH_FILE:
                with self.subTest(file=name, call=call, error=error, where=where):
                    env = with_faults(temporary_name(name), call, error, int(size * where))
                    result = run(["fit", self.corpus, *SHORT, *options, "-o", self.out,
                                  "--force"], env=env)
                    self.assertFailedCleanly(result)
                    what = re.escape(os.strerror(ERRORS[error]))
                    self.assertNamesTheFile(result, name, what)

    def test_model_mat_cut_short_anywhere_is_never_committed(self):
        # Wherever the disk fills up, version 5's writes fail, and the
        # check after closing would find the file incomplete. HDF5,
        # which writes version 7.3, must neither crash nor loop wherever
        # its writes stop, nor the file be taken for whole. It writes less
        # than the file's size (parts of the file it never fills, such as
        # most of the user block), so a stop beyond all it writes is no
        # fault: the run then writes the whole file, byte for byte.
        for options, step in [([], 37), (VERSION_73, 211)]:
            self.earlier_fit(*options)
            whole = self.before["model.mat"]
            for after in [*range(0, len(whole), step), len(whole) - 1]:
                with self.subTest(options=options, after=after):
                    result = run(["fit", self.corpus, *SHORT, *options, "-o", self.out,
                                  "--force"],
                                 env=with_faults("*/model.mat", "write", "ENOSPC", after))
                    if result.returncode == 0 and options == VERSION_73:
                        self.assertEqual(snapshot_files(self.out)["model.mat"], whole)
                        self.earlier_fit(*options)
                        continue
                    self.assertFailedCleanly(result)
                    self.assertRegex(result.stderr, f"^velmora: {re.escape(self.out)}/model.mat: "
                                                    "cannot write: [^\n]*\n$")

    def test_the_staging_directory_is_flushed_before_it_is_renamed(self):
        self.earlier_fit("--no-report")
        result = run(["fit", self.corpus, *SHORT, "--no-report", "-o", self.out, "--force"],
                     env=with_faults("*/.out.tmp-??????", "fsync", "EIO"))
        self.assertFailedCleanly(result)
        self.assertEqual(result.stderr, f"velmora: {self.out}: cannot write the results to "
                                        f"the disk: {os.strerror(errno.EIO)}\n")

    def test_once_in_place_the_results_stay_if_the_move_cannot_be_flushed(self):
        self.earlier_fit("--no-report")
        result = run(["fit", self.corpus, *SHORT, "--no-report", "-o", self.out, "--force"],
                     env=with_faults(self.work, "fsync", "EIO"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, f"velmora: warning: {self.out}: the results are in "
                                        "place, but the move could not be flushed to the disk: "
                                        f"{os.strerror(errno.EIO)}\n")
        self.assertNotEqual(snapshot_files(self.out), self.before)
        self.assertEqual(sorted(os.listdir(self.work)), ["out"])

    def test_a_file_size_limit_is_an_error_naming_the_file(self):
        # (limit, the file that passes it first): model.mat is written
        # first, then the text files, the report last.
        self.earlier_fit()
        model, report = len(self.before["model.mat"]), len(self.before.get("report.html", ""))
        cases = [(0, "model.mat", []), (model // 2, "model.mat", []),
                 (0, "model.mat", VERSION_73), (model // 2, "model.mat", VERSION_73)]
        if REPORT_BUILT:
            cases.append((report // 2, "report.html", []))
        for limit, name, options in cases:
            with self.subTest(limit=limit, options=options):
                result = run(["fit", self.corpus, *SHORT, *options, "-o", self.out, "--force"],
                             preexec_fn=file_size_limit(limit))
                self.assertFailedCleanly(result)
                self.assertNamesTheFile(result, name, re.escape(os.strerror(errno.EFBIG)))

    def test_a_full_file_system_keeps_the_earlier_fit(self):
        disk = tempfile.mkdtemp(prefix="velmora-full-")
        self.addCleanup(shutil.rmtree, disk, True)
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", disk],
                          capture_output=True).returncode != 0:
            self.skipTest("cannot mount a tmpfs here (it takes root and a mount namespace "
                          "that allows it)")
        self.addCleanup(subprocess.run, ["umount", disk], capture_output=True)
        self.work, self.out = disk, os.path.join(disk, "out")
        self.earlier_fit("--no-report")
        # What is left of the 256 KiB is filled to one page, so the new
        # results do not fit beside the earlier ones.
        filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass
        os.ftruncate(filler, os.fstat(filler).st_size - 4096)
        os.close(filler)
        self.keep()
        result = run(["fit", self.corpus, *SHORT, "--no-report", "-o", self.out, "--force"])
        self.assertFailedCleanly(result)
        self.assertRegex(result.stderr, f"^velmora: {self.out}/[a-z.-]+: cannot write: "
                                        f"{os.strerror(errno.ENOSPC)}")

    def test_an_interrupt_while_writing_commits_the_results_or_keeps_the_earlier_ones(self):
        # (the signal, the file at whose first write it comes, a fault of
        # a later file or none)
        cases = [(signal.SIGINT, "topics.txt", None), (signal.SIGTERM, "model.mat", None),
                 (signal.SIGINT, "model.mat", "summary.json"),
                 (signal.SIGHUP, "doc-topics.csv", "loglik.svg")]
        if REPORT_BUILT:
            cases.append((signal.SIGINT, "report.html", None))
        for interrupt, at, failing in cases:
            with self.subTest(interrupt=interrupt.name, at=at, failing=failing):
                self.earlier_fit()
                env = with_faults("*/" + (failing or at), "write" if failing else None,
                                  interrupt=interrupt, interrupt_at=temporary_name(at))
                result = run(["fit", self.corpus, *SHORT, "-o", self.out, "--force"], env=env)
                self.assertEqual(result.returncode, 130, result.stderr)
                self.assertEqual(sorted(os.listdir(self.work)), ["out"])
                if failing is None:
                    self.assertEqual(result.stderr,
                                     f"velmora: interrupted by {interrupt.name} while writing the "
                                     f"results; they were completed first, and {self.out} holds "
                                     "them complete\n")
                    self.assertEqual(sorted(os.listdir(self.out)), OUTPUT_FILES)
                    self.assertNotEqual(snapshot_files(self.out), self.before)
                    continue
                self.assertEqual(snapshot_files(self.out), self.before)
                self.assertEqual(result.stderr,
                                 f"velmora: interrupted by {interrupt.name} while writing the "
                                 f"results, and {self.out}/{failing}: cannot write: "
                                 f"{os.strerror(errno.ENOSPC)}; none were kept, and {self.out} "
                                 "is as it was\n")

    def test_a_failed_write_to_standard_output_is_an_error(self):
        with open("/dev/full", "w") as full:
            result = run(["fit", self.corpus, *SHORT[:-1], "--print-topics", "2",
                          "-o", self.out], stdout=full)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertTrue(result.stderr.splitlines()[-1].startswith(
            "velmora: standard output: cannot write: "), result.stderr)


class ChainWrites(FailedWriteTest):
    """Chain 2 of --chains 2 writes its folder in its own process."""

    CHAINS = ["--burnin", "8", *SHORT[2:], "--chains", "2"]

    def chains_fit(self, env=None):
        return run(["fit", fixture("corpus.txt"), *self.CHAINS, "-o", self.out, "--force"],
                   env=env)

    def test_a_failed_write_of_a_chains_file_is_an_error_naming_it(self):
        self.assertEqual(self.chains_fit().returncode, 0)
        self.keep()
        for name in ["model.mat", "topics.txt", "doc-topics.csv", "summary.json"]:
            for call, error, where in FAULTS_OF_EACH_FILE:
                with self.subTest(file=name, call=call, error=error):
                    size = len(self.before["chain-2/" + name])
                    result = self.chains_fit(
                        with_faults("*/chain-2/" + name, call, error, int(size * where)))
                    self.assertFailedCleanly(result)
                    what = re.escape(os.strerror(ERRORS[error]))
                    self.assertNamesTheFile(result, "chain-2/" + name, what)

    def test_an_interrupt_of_a_chain_while_it_writes_waits_for_its_files(self):
        self.assertEqual(self.chains_fit().returncode, 0)
        self.keep()
        result = self.chains_fit(with_faults("*/chain-2/topics.txt", interrupt=signal.SIGINT))
        self.assertEqual(result.returncode, 0, result.stderr)
        # The same run again: the same files but the timings'.
        chain = {name: content for name, content in snapshot_files(self.out).items()
                 if name.startswith("chain-2/") and name != "chain-2/summary.json"}
        self.assertEqual(sorted(chain), [f"chain-2/{name}" for name in OUTPUT_FILES
                                         if name not in ("report.html", "summary.json")])
        self.assertEqual(chain, {name: self.before[name] for name in chain})


INFER_FILES = ["doc-topics.csv", "doc-loglik.csv", "predicted-classes.csv", "summary.json"]


class InferWrites(FailedWriteTest):
    def setUp(self):
        super().setUp()
        result = run(["fit", fixture("corpus.txt"), *SHORT, "--no-report", "-o",
                      self.path("model")])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.infer = ["infer", self.path("model"), fixture("corpus.txt"), *QUICK_INFER,
                      "-o", self.out, "--force"]
        result = run(self.infer)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.keep()

    def test_a_failed_write_of_any_file_is_an_error_naming_it_and_keeps_the_earlier_output(self):
        for name in INFER_FILES:
            size = len(self.before[name])
            for call, error, where in FAULTS_OF_EACH_FILE:
                with self.subTest(file=name, call=call, error=error, where=where):
                    result = run(self.infer,
                                 env=with_faults("*/" + name, call, error, int(size * where)))
                    self.assertFailedCleanly(result)
                    self.assertNamesTheFile(result, name, re.escape(os.strerror(ERRORS[error])))

    def test_a_file_size_limit_is_an_error_naming_the_file(self):
        result = run(self.infer,
                     preexec_fn=file_size_limit(len(self.before["doc-topics.csv"]) - 1))
        self.assertFailedCleanly(result)
        self.assertNamesTheFile(result, "doc-topics.csv", re.escape(os.strerror(errno.EFBIG)))

    def test_an_interrupt_while_writing_commits_the_results(self):
        result = run(self.infer, env=with_faults("*/doc-loglik.csv", interrupt=signal.SIGINT))
        self.assertEqual(result.returncode, 130, result.stderr)
        self.assertEqual(result.stderr, f"velmora: interrupted by SIGINT while writing the "
                                        f"results; they were completed first, and {self.out} "
                                        "holds them complete\n")
        self.assertEqual(sorted(os.listdir(self.out)), sorted(INFER_FILES))
        self.assertEqual(sorted(os.listdir(self.work)), self.beside)

    def test_evaluate_says_when_its_figures_cannot_be_written(self):
        with open("/dev/full", "w") as full:
            result = run(["evaluate", self.path("model"), fixture("corpus.txt"), "--particles",
                          "3", "--quiet"], stdout=full)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr, "velmora: standard output: cannot write: "
                                        f"{os.strerror(errno.ENOSPC)}\n")


@unittest.skipUnless(REPORT_BUILT, "the tool is built without the report")
class ReportWrites(FailedWriteTest):
    def test_a_failed_write_keeps_the_earlier_report(self):
        result = run(["fit", fixture("corpus.txt"), *SHORT, "-o", self.out])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.keep()
        size = len(self.before["report.html"])
        cases = [(temporary_name("report.html"), call, error, int(size * where))
                 for call, error, where in FAULTS_OF_EACH_FILE]
        cases.append(("*/out", "fsync", "EIO", 0))  # the directory, after the rename
        for pattern, call, error, after in cases:
            with self.subTest(pattern=pattern, call=call, error=error, after=after):
                result = run(["report", self.out, "--quiet"],
                             env=with_faults(pattern, call, error, after))
                self.assertEqual(result.stderr, f"velmora: {self.out}/report.html: cannot "
                                                f"write: {os.strerror(ERRORS[error])}\n")
                if pattern == "*/out":
                    continue  # the new report is in place, but not known to be on the disk
                self.assertFailedCleanly(result)
        result = run(["report", self.out, "--quiet"], preexec_fn=file_size_limit(size // 2))
        self.assertFailedCleanly(result)
        self.assertEqual(result.stderr, f"velmora: {self.out}/report.html: cannot write: "
                                        f"{os.strerror(errno.EFBIG)}\n")

    def test_an_interrupt_while_writing_lets_the_report_finish(self):
        result = run(["fit", fixture("corpus.txt"), *SHORT, "-o", self.out])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.keep()
        result = run(["report", self.out, "--quiet"],
                     env=with_faults(temporary_name("report.html"), interrupt=signal.SIGINT))
        self.assertEqual(result.returncode, 130, result.stderr)
        self.assertEqual(result.stderr, "velmora: interrupted by SIGINT while writing the "
                                        f"report; it was completed first: {self.out}/report.html\n")
        self.assertEqual(sorted(os.listdir(self.out)), sorted(self.before))
        self.assertEqual(sorted(os.listdir(self.work)), self.beside)


class ResumeWrites(FailedWriteTest):
    def test_a_resumed_run_that_cannot_write_keeps_the_earlier_output_and_its_checkpoint(self):
        fit = ["fit", fixture("corpus.txt"), "--burnin", "40", "--samples", "2", "--lag", "1",
               "--quiet",
               "--checkpoint-every", "5", "-o", self.out, "--force"]
        result = run(fit[:-1])
        self.assertEqual(result.returncode, 0, result.stderr)
        # Interrupted at its first checkpoint: the run stops there.
        result = run(fit, env=with_faults("*/.out.checkpoint.tmp-*", interrupt=signal.SIGINT))
        self.assertEqual(result.returncode, 130, result.stderr)
        self.keep()
        self.assertIn("out.checkpoint", self.beside)
        for name, call in [("model.mat", "write"), ("summary.json", "fsync")]:
            with self.subTest(file=name, call=call):
                result = run(["resume", self.out], env=with_faults("*/" + name, call))
                # The checkpoint stays (and moves on), so the run can go on.
                self.assertFailedCleanly(result)
                self.assertNamesTheFile(result, name, re.escape(os.strerror(errno.ENOSPC)))
        result = run(["resume", self.out])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(os.listdir(self.work)), ["out"])


if __name__ == "__main__":
    unittest.main()
