"""model.mat in MAT version 5 and 7.3: a fit writes version 5 wherever
every variable fits in one (7.3 where one passes its 2 GB, or as
--mat-version says), and every reader of the model (infer, evaluate,
report, and resume writing it again) gives from a version 7.3 file exactly
what it gives from the version 5 one. The variables themselves are read
back with h5py and scipy in python/tests/test_model_file_versions.py."""

import os
import shutil
import subprocess
import unittest

from cli_support import MODEL, REPORT_BUILT, WorkDirTest, fixture, read_bytes, run_velmora
from test_checkpoints import CheckpointTest, model_arguments

VERSIONS = {"5": b"MATLAB 5.0 MAT-file", "7.3": b"MATLAB 7.3 MAT-file"}


class ModelVersions(WorkDirTest):
    def fit_both(self, *options):
        """The same fit in WORK/5/model and WORK/7.3/model."""
        for version in VERSIONS:
            os.makedirs(self.path(version), exist_ok=True)
            result = run_velmora("fit", fixture("corpus.txt"), *MODEL, *options, "-q",
                                 "--mat-version", version, "-o", "model", cwd=self.path(version))
            self.assertEqual(result.returncode, 0, result.stderr)

    def assertSameFiles(self, name, but=()):
        """WORK/5/name and WORK/7.3/name hold the same files, byte for byte
        (but those named, which record the run's times)."""
        files = {version: sorted(os.listdir(self.path(version, name))) for version in VERSIONS}
        self.assertEqual(files["5"], files["7.3"])
        for file in sorted(set(files["5"]) - set(but)):
            with self.subTest(file=file):
                self.assertEqual(read_bytes(self.path("5", name, file)),
                                 read_bytes(self.path("7.3", name, file)))

    def use_both(self, *arguments):
        """A command run on each model in its folder; their results."""
        results = {}
        for version in VERSIONS:
            results[version] = run_velmora(*arguments, cwd=self.path(version))
        return results

    def test_each_version_is_written_as_asked_and_version_5_by_default(self):
        self.fit_both()
        for version, header in VERSIONS.items():
            with open(self.path(version, "model", "model.mat"), "rb") as file:
                self.assertTrue(file.read(128).startswith(header))
        self.fit(fixture("corpus.txt"), *MODEL, "-q", output="auto")
        self.assertTrue(read_bytes(self.path("auto", "model.mat")).startswith(VERSIONS["5"]))
        self.assertEqual(read_bytes(self.path("auto", "model.mat")),
                         read_bytes(self.path("5", "model", "model.mat")))

    def test_the_outputs_beside_model_mat_are_the_same_in_either_version(self):
        self.fit_both("--save-state", "--no-report")
        for version in VERSIONS:
            os.rename(self.path(version, "model", "model.mat"), self.path(version, "model.mat"))
        self.assertSameFiles("model", but=["summary.json"])

    def test_infer_and_evaluate_read_version_7_3_as_version_5(self):
        self.fit_both()
        for command, output in (("infer", ["-o", "infer"]), ("evaluate", [])):
            with self.subTest(command=command):
                results = self.use_both(command, "model", fixture("corpus.txt"), "--seed", "3",
                                        *output)
                for result in results.values():
                    self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(results["5"].stdout, results["7.3"].stdout)
                if output:
                    self.assertSameFiles("infer")

    @unittest.skipUnless(REPORT_BUILT, "the tool is built without the report")
    def test_report_reads_version_7_3_as_version_5(self):
        self.fit_both()
        # The report shows the run's record too, with its times.
        summary = read_bytes(self.path("5", "model", "summary.json"))
        with open(self.path("7.3", "model", "summary.json"), "wb") as file:
            file.write(summary)
        for version in VERSIONS:
            os.remove(self.path(version, "model", "report.html"))
        for result in self.use_both("report", "-q", "model").values():
            self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_bytes(self.path("5", "model", "report.html")),
                         read_bytes(self.path("7.3", "model", "report.html")))

    def test_the_mean_and_no_samples_are_read_in_either_version(self):
        for storage, infers in (("mean", True), ("none", False)):
            with self.subTest(storage=storage):
                self.fit_both("--store-samples", storage, "--force")
                results = self.use_both("infer", "model", fixture("corpus.txt"), "-o", "infer",
                                        "--force")
                self.assertEqual(results["5"].returncode, 0 if infers else 1)
                self.assertEqual(results["5"].returncode, results["7.3"].returncode)
                self.assertEqual(results["5"].stderr, results["7.3"].stderr)
                if infers:
                    self.assertSameFiles("infer")

    @unittest.skipUnless(shutil.which("octave-cli"), "octave-cli is missing")
    def test_octave_reads_a_version_7_3_files_matrices_as_version_5s(self):
        # Octave 7 reads the matrices of a version 7.3 file (not its cells).
        self.fit_both()
        names = ["LOGLIK", "BETAOUT", "TC", "DOCCLASS", "DOCLENGTH", "WORDFREQ", "BETATRACE",
                 "ALPHATRACE", "KEEPDIGITS", "LOWERCASE", "MODELFORMAT"]
        script = (
            "names = {%s};"
            "five = load('5/model/model.mat', names{:});"
            "seven = load('7.3/model/model.mat', names{:});"
            "for k = 1:numel(names)"
            "  a = five.(names{k}); b = seven.(names{k});"
            "  if ~(isequal(size(a), size(b)) && isequal(a, b) && isa(b, 'double'))"
            "    error('differs: %%s', names{k}); end;"
            "end; disp('same')" % ", ".join("'%s'" % name for name in names))
        result = subprocess.run(["octave-cli", "--no-init-file", "--quiet", "--eval", script],
                                capture_output=True, text=True, timeout=120, cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "same")

    def test_an_unknown_version_is_refused(self):
        result = run_velmora("fit", fixture("corpus.txt"), "--mat-version", "7", "-o",
                             self.path("out"))
        self.assertEqual(result.returncode, 2)
        self.assertIn('--mat-version must be auto, 5 or 7.3, not "7"', result.stderr)
        self.assertFalse(os.path.exists(self.path("out")))



class ResumedVersions(CheckpointTest):
    def test_an_interrupted_run_resumes_to_the_same_version_7_3_model(self):
        # The resumed run writes model.mat in the version the command line
        # asked for, as the uninterrupted one did.
        arguments = [self.corpus, "--mat-version", "7.3",
                     *model_arguments("joint", "minka", "all", burnin=6000)]
        result = run_velmora("fit", *arguments, "-q", "-o", "full", cwd=self.work)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(read_bytes(self.path("full", "model.mat")).startswith(b"MATLAB 7.3"))
        status, stderr = self.interrupted_fit(arguments, "stopped")
        self.assertEqual(status, 130, stderr)
        resumed = run_velmora("resume", self.path("stopped"))
        self.assertEqual(resumed.returncode, 0, resumed.stderr)
        self.assertSameOutputs(self.path("full"), self.path("stopped"))
        self.assertNothingLeftBeside("stopped")


if __name__ == "__main__":
    unittest.main()
