"""`cmake --install BUILD --prefix PREFIX` (what `make install PREFIX=...`
runs) into a temporary prefix, then each installed part run from there by
its bare name or folder, with nothing of the build tree on the paths: the
tool fits a corpus, velmora-mpi fits it under mpirun, the MEX function
runs docs/matlab.md's worked call in Octave, and the Python package fits
arrays. A part the build left out is skipped, saying why.

Run by CTest with the build folder in VELMORA_BUILD_DIR, the fixtures in
VELMORA_CLI_FIXTURES and what the build made in VELMORA_BUILT_PARTS."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["VELMORA_BUILD_DIR"]
FIXTURES = os.environ["VELMORA_CLI_FIXTURES"]
BUILT = os.environ.get("VELMORA_BUILT_PARTS", "").split(";")
FIT = ["fit", os.path.join(FIXTURES, "corpus.txt"), "--shared-topics", "2", "--class-topics", "1",
       "--burnin", "11", "--samples", "2", "--lag", "5", "--seed", "3", "--quiet"]


class InstalledParts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="velmora-install-")
        install = subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                                 capture_output=True, text=True)
        if install.returncode != 0:
            raise AssertionError(install.stdout + install.stderr)
        # Only the installed folders, and the system's own, are searched.
        cls.env = {"PATH": os.path.join(cls.prefix, "bin") + ":/usr/bin:/bin",
                   "HOME": cls.prefix, "LANG": "C.UTF-8",
                   "OMPI_ALLOW_RUN_AS_ROOT": "1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM": "1"}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, True)

    def run_installed(self, *command, cwd=None, env=None):
        result = subprocess.run(command, cwd=cwd or self.prefix, env=env or self.env,
                                capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result

    def test_the_tool_runs_by_its_name(self):
        self.run_installed("velmora", *FIT, "-o", "fit-out")
        self.assertIn("topics.txt", os.listdir(os.path.join(self.prefix, "fit-out")))
        self.assertTrue(os.path.samefile(shutil.which("velmora", path=self.env["PATH"]),
                                         os.path.join(self.prefix, "bin", "velmora")))

    def test_velmora_mpi_runs_by_its_name_under_mpirun(self):
        if "velmora-mpi" not in BUILT:
            self.skipTest("this build has no MPI, so no velmora-mpi")
        self.run_installed("mpirun", "-np", "2", "--oversubscribe", "velmora-mpi", *FIT,
                           "--sampler", "sparse", "-o", "mpi-out")
        self.assertIn("model.mat", os.listdir(os.path.join(self.prefix, "mpi-out")))

    def test_the_mex_function_runs_from_its_installed_folder(self):
        if "octave" not in BUILT:
            self.skipTest("this build has no Octave MEX files")
        folder = os.path.join(self.prefix, "lib", "velmora", "octave")
        self.assertEqual(sorted(os.listdir(folder)), ["Velmora.mex", "VelmoraInfer.mex"])
        call = (f"addpath('{folder}'); "
                "[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = Velmora([1 2 1 3 4 3 4 2], "
                "[1 1 1 2 2 3 3 3], [1 2 2], [2 1], 4, 3, 2, {[0.5 0.5 0], [0.5 0.5 0.5]}, "
                "0.1, 20, 2, 5, 1); printf('%d %.4f\\n', numel(PHI), BETAOUT); "
                "disp(which('Velmora'))")
        result = self.run_installed("octave-cli", "--no-history", "--no-init-file", "--quiet",
                                    "--eval", call)
        self.assertIn("2 1.5465\n", result.stdout)
        self.assertIn(os.path.join(folder, "Velmora.mex"), result.stdout)

    def test_the_python_package_imports_from_the_prefix(self):
        if "python" not in BUILT:
            self.skipTest("this build has no Python package")
        packages = glob.glob(os.path.join(self.prefix, "lib", "python3*", "*-packages"))
        self.assertEqual(len(packages), 1, packages)
        env = dict(self.env, PYTHONPATH=packages[0])
        result = self.run_installed(
            os.environ.get("VELMORA_PYTHON", sys.executable), "-c",
            "import velmora; print(velmora.__file__); r = velmora.fit_arrays("
            "ws=[0, 1, 0, 2, 3, 2, 3, 1], ds=[0, 0, 0, 1, 1, 2, 2, 2], dc=[0, 1, 1], tc=[2, 1], "
            "nw=4, nd=3, alpha=[[0.5, 0.5, 0], [0.5, 0.5, 0.5]], beta=0.1, n=20, ns=2, lag=5, "
            "seed=1); print(f'{r.beta:.4f}')", env=env)
        self.assertTrue(result.stdout.startswith(packages[0] + "/velmora/"), result.stdout)
        self.assertIn("\n1.5465\n", result.stdout)


if __name__ == "__main__":
    unittest.main()
