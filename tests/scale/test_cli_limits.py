"""Sizes at the edge of the int range given to the `velmora` tool.

Each call below asks for a model or a corpus beyond what the sampler's int
sizes allow. The tool must refuse it with its clear message, exit 1 and
leave nothing in the output's folder, and it must do so before it allocates anything
of that size: the tool runs with its memory capped (an address-space limit,
or under AddressSanitizer a cap on any single allocation), so a refusal
that comes only after a large allocation fails here as out of memory.

CTest passes the binary in VELMORA_BIN and VELMORA_SANITIZE=ON for the
sanitizer build.
"""

import os
import re
import resource
import shutil
import subprocess
import tempfile
import unittest

VELMORA = os.environ["VELMORA_BIN"]
UNDER_ASAN = os.environ.get("VELMORA_SANITIZE") == "ON"
MEMORY_CAP = 512 * 1024 * 1024

TEXT_CORPUS = ("d1\t-\tgold silver river\n"
               "d2\tnews\tgold market\n"
               "d3\tsport\tgoal river\n")  # NW = 5, ND = 3, labels news and sport
TOKENS_ONE_WORD = "1 1\n1 2\n1 3\n"        # NW = 1, ND = 3


def cap_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_CAP, MEMORY_CAP))


def run_capped(arguments):
    environment = dict(os.environ)
    if UNDER_ASAN:
        environment["ASAN_OPTIONS"] = ":".join(
            filter(None, [environment.get("ASAN_OPTIONS"),
                          "max_allocation_size_mb=%d" % (MEMORY_CAP >> 20)]))
    return subprocess.run([VELMORA, *arguments], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, env=environment, timeout=120,
                          preexec_fn=None if UNDER_ASAN else cap_memory)


class IntRangeLimits(unittest.TestCase):

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="velmora-limits-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def write(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path

    def test_each_limit_is_refused_before_allocating(self):
        text = self.write("corpus.txt", TEXT_CORPUS)
        tokens = self.write("tokens.txt", TOKENS_ONE_WORD)
        far_document = self.write("far.txt", "1 2147483648\n")
        docword = self.write("docword.txt", "1\n1\n1\n1 1 2147483648\n")
        self.write("vocab.txt", "gold\n")
        outside = "the model is outside the sampler's limits: "
        cases = [
            ("NW*NT beyond 2^31-1",
             [text, "--shared-topics", "1000000000", "--class-topics", "0"],
             outside + "NW*NT = 5*1000000000 exceeds 2^31-1"),
            ("ND*NT beyond 2^31-1",
             [tokens, "--format", "tokens", "--shared-topics", "1000000000"],
             outside + "ND*NT = 3*1000000000 exceeds 2^31-1"),
            ("NT beyond 2^31-1",
             [text, "--shared-topics", "2147483647", "--class-topics", "1"],
             "the model has 2147483649 topics, more than 2^31-1"),
            ("N + NS*LAG beyond 2^31-1",
             [text, "--burnin", "2147483647", "--samples", "1", "--lag", "1"],
             outside + "N + NS*LAG = 2147483647 + 1*1 is outside the int range"),
            ("NS*LAG beyond 2^31-1",
             [text, "--burnin", "1", "--samples", "2147483647", "--lag", "2"],
             outside + "N + NS*LAG = 1 + 2147483647*2 is outside the int range"),
            ("a document number beyond 2^31-1",
             [far_document, "--format", "tokens"],
             far_document + ":1: document 2147483648 is outside 1..2^31-1"),
            ("more tokens than 2^31-1",
             [docword, "--format", "uci"],
             docword + ":4: the corpus grows beyond 2^31-1 tokens"),
        ]
        inputs = sorted(os.listdir(self.work))
        for what, arguments, message in cases:
            self.expect_refusal(what, arguments, message, inputs)

    def test_model_mat_beyond_2_gb_in_version_5_is_refused_before_the_first_sweep(self):
        # The run itself lies within the sampler's limits. THETA: 30
        # samples of 3 documents by 3,400,000 topics; LOGLIK: 300,000,000
        # burn-in iterations. Refused only after the fit, the first would
        # have run for hours and the second run out of memory. (Without
        # --mat-version 5, model.mat would be version 7.3.)
        tokens = self.write("tokens.txt", TOKENS_ONE_WORD)
        model_mat = os.path.join(self.work, "out", "model.mat")
        beyond = " bytes, more than the 2 GB that a MAT version 5 variable can hold; use " \
                 "fewer samples, topics, words or documents, --store-samples mean or none, " \
                 "or --mat-version 7.3"
        cases = [
            ("THETA's samples", [tokens, "--format", "tokens", "--shared-topics", "3400000",
                                 "--samples", "30", "--mat-version", "5"],
             model_mat + ": THETA would need " + str(64 + 30 * (64 + 3 * 3400000 * 8)) + beyond),
            ("LOGLIK", [tokens, "--format", "tokens", "--shared-topics", "1", "--mat-version", "5",
                        "--burnin", "300000000", "--store-samples", "none"],
             model_mat + ": LOGLIK would need " + str(64 + 300000000 * 8) + beyond),
        ]
        inputs = sorted(os.listdir(self.work))
        for what, arguments, message in cases:
            self.expect_refusal(what, arguments, message, inputs)

    def test_a_corpus_beyond_the_memory_is_refused_where_it_grows_beyond_it(self):
        # Before, "1 1 2000000000" grew the tool to 24 GB until the kernel's
        # OOM killer ended it, leaving its lock and staging directory; under a
        # cap it said "velmora: out of memory" without a file or line. The
        # tool sees the cap (an address-space limit) or, under ASan, this
        # machine's memory; each corpus declares more than that at 16 bytes a
        # token, or at 16 bytes or more a record of an unnamed word or document.
        if UNDER_ASAN:
            limit = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
            of = "this machine's physical memory"
        else:
            limit = MEMORY_CAP
            of = "the process's address-space limit (ulimit -v)"
        beyond = limit // 16 + 1
        if beyond > 2**31 - 1:
            self.skipTest("this machine holds more than 2^31-1 tokens")
        self.write("vocab.txt", "gold\n")
        counted = self.write("counted.txt", "1\n1\n1\n1 1 %d\n" % beyond)
        unnamed = self.write("unnamed.txt", "%d\n1\n1\n1 1 1\n" % beyond)
        far_document = self.write("far-document.txt", "1 1\n1 %d\n" % beyond)
        far_word = self.write("far-word.txt", "1 1\n%d 1\n" % beyond)
        figure = r" at least (\d+) bytes \([0-9.]+ [MG]iB\), more than the [0-9.]+ [MG]iB of " + \
            re.escape(of) + "\n$"
        cases = [
            ("a UCI count", [counted, "--format", "uci"],
             counted + ":4: count %d: the corpus grows to %d tokens, which need" % (beyond, beyond)),
            ("UCI documents without labels", [unnamed, "--format", "uci"],
             unnamed + ":1: D = %d documents without --labels need" % beyond),
            ("token-list documents without labels", [far_document, "--format", "tokens"],
             far_document + ":2: the corpus grows to 2 tokens, 1 words without --vocab and "
             "%d documents without --labels, which need" % beyond),
            ("token-list words without a vocabulary", [far_word, "--format", "tokens"],
             far_word + ":2: the corpus grows to 2 tokens, %d words without --vocab and "
             "1 documents without --labels, which need" % beyond),
        ]
        inputs = sorted(os.listdir(self.work))
        for what, arguments, message in cases:
            with self.subTest(what):
                output = os.path.join(self.work, "out")
                result = run_capped(["fit", *arguments, "-o", output, "--quiet"])
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertRegex(result.stderr, "^velmora: " + re.escape(message) + figure)
                needed = int(re.search(figure, result.stderr).group(1))
                self.assertGreater(needed, limit)
                self.assertEqual(sorted(os.listdir(self.work)), inputs)

    @unittest.skipIf(UNDER_ASAN, "ASan caps single allocations, not the address space")
    def test_a_model_beyond_the_memory_is_refused_before_the_fit(self):
        # Within the int range and model.mat's limits, but 480 MB of counts
        # and twice as many bytes of the samples' mean under a 512 MB cap:
        # before, "velmora: out of memory" at the fit.
        tokens = self.write("tokens.txt", TOKENS_ONE_WORD)
        inputs = sorted(os.listdir(self.work))
        self.expect_refusal(
            "count arrays", [tokens, "--format", "tokens", "--shared-topics", "30000000",
                             "--sampler", "exact", "--store-samples", "none"],
            "the exact sampler keeps dense arrays of NW*NT and ND*NT entries (its counts and "
            "samples): 2.4 GB for this run, more than the 0.5 GB of memory this process may use; "
            "the sparse sampler (--sampler sparse) holds no such array while it runs, only its "
            "outputs' means", inputs)

    def expect_refusal(self, what, arguments, message, inputs):
        with self.subTest(what):
            output = os.path.join(self.work, "out")
            result = run_capped(["fit", *arguments, "-o", output, "--quiet"])
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertEqual(result.stderr, "velmora: " + message + "\n")
            # Neither the output directory nor a staging folder is left.
            self.assertEqual(sorted(os.listdir(self.work)), inputs)


if __name__ == "__main__":
    unittest.main()
