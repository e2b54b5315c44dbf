"""The exact sampler's dense arrays of NW*NT and ND*NT entries are checked
against the memory the process may use before the first sweep: a run that
cannot hold them is refused at once, naming the sparse sampler, and leaves
no output; one that fits runs under the same limit."""

import os
import resource
import subprocess
import unittest

from cli_support import VELMORA, WorkDirTest

UNDER_ASAN = os.environ.get("VELMORA_SANITIZE") == "ON"

# 1.5 GB of address space: far below this run's dense arrays at 200,000
# topics (1,000 documents: 2.4 GB of counts and one sample, a THETA that
# model.mat can still hold), far above what the tool needs at 5.
LIMIT = 1500 * 2**20


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (LIMIT, LIMIT))


@unittest.skipIf(UNDER_ASAN, "AddressSanitizer's shadow memory does not fit an address-space limit")
class DenseArraysAgainstMemory(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.corpus = self.write("tokens.txt",
                                 "".join("%d %d\n" % (d % 10 + 1, d + 1) for d in range(1000)))

    def fit(self, *arguments):
        return subprocess.run([VELMORA, "fit", "--format", "tokens", self.corpus,
                               "--burnin", "2", "--samples", "1", "--lag", "1", "-q",
                               "-o", self.path("out"), *arguments],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL,
                              timeout=120, preexec_fn=limited)

    def test_an_exact_run_beyond_the_memory_is_refused_naming_the_sparse_sampler(self):
        result = self.fit("--shared-topics", "200000", "--sampler", "exact")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("the exact sampler keeps dense arrays of NW*NT and ND*NT entries",
                      result.stderr)
        self.assertIn("2.4 GB for this run, more than the 1.6 GB", result.stderr)
        self.assertIn("--sampler sparse", result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertFalse(os.path.exists(self.path("out")))
        self.assertNoStagingLeft()

    def test_a_sparse_run_whose_samples_pass_the_memory_is_refused_before_the_fit(self):
        # No dense count array, but the samples' means it writes are dense.
        result = self.fit("--shared-topics", "200000", "--sampler", "sparse")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("the run's tokens and kept samples (NW*NT = 10*200000, ND*NT = 1000*200000 "
                      "doubles each) need at least", result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertFalse(os.path.exists(self.path("out")))
        self.assertNoStagingLeft()

    def test_a_run_that_fits_runs_under_the_same_limit(self):
        result = self.fit("--shared-topics", "5")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(self.path("out/model.mat")))


if __name__ == "__main__":
    unittest.main()
