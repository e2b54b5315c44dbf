"""Bad input gives a clear error that names the file and line, a non-zero
exit status, and no output at all: no output directory, no staging
directory, an existing directory untouched."""

import os
import signal
import subprocess
import unittest

from cli_support import EXACT, MODEL, VELMORA, WorkDirTest, fixture, read_text, run_velmora

CORPUS = read_text(fixture("corpus.txt"))
VOCAB = read_text(fixture("vocab.txt"))
LABELS = read_text(fixture("labels.txt"))
TOKENS = read_text(fixture("tokens.txt"))
DOCWORD = read_text(fixture("docword.txt"))


class BadInput(WorkDirTest):
    def expectFailure(self, arguments, message, status=1, output=None):
        output = output or self.path("out")
        result = run_velmora("fit", *arguments, "-o", output)
        self.assertEqual(result.returncode, status, result.stderr)
        self.assertIn(message, result.stderr)
        self.assertEqual(result.stdout, "", "nothing may be printed before the error")
        self.assertNoStagingLeft()
        return result

    def text(self, content):
        return [self.write("corpus.txt", content)]

    def tokens(self, tokens, vocab=VOCAB, labels=LABELS):
        return ["--format", "tokens", self.write("tokens.txt", tokens),
                "--vocab", self.write("vocab.txt", vocab),
                "--labels", self.write("labels.txt", labels)]

    def uci(self, docword, vocab=VOCAB, labels=LABELS):
        return ["--format", "uci", self.write("docword.txt", docword),
                "--vocab", self.write("vocab.txt", vocab),
                "--labels", self.write("labels.txt", labels)]

    def test_nul_bytes_and_cr_only_line_ends_are_refused_where_they_are(self):
        # A NUL was taken as part of a name, label or word; a file of CR-only
        # line ends (old Mac files) as one line.
        p = self.path
        cr_only = lambda text: text.replace("\n", "\r")
        nul = "a NUL byte (0x00) at column {}: no word, label or name may hold one"
        cr = ("a CR (0x0D) at column {} ends no line: lines must end in LF or CR-LF, not in "
              "CR alone (as in old Mac files)")
        first_text = CORPUS.splitlines(keepends=True)[0]
        cases = [
            ("a NUL in a document name (text)", lambda: self.text("a\0b\tnews\tgold\n"),
             p("corpus.txt") + ":1: " + nul.format(2)),
            ("a NUL in a label (labels)",
             lambda: self.uci(DOCWORD, labels=LABELS.replace("d2\tnews", "d2\tne\0ws")),
             p("labels.txt") + ":2: " + nul.format(6)),
            ("a NUL in a word (vocabulary)",
             lambda: self.tokens(TOKENS, vocab="\0" + VOCAB), p("vocab.txt") + ":1: " + nul.format(1)),
            ("a NUL in a stopword file",
             lambda: self.text(CORPUS) + ["--stopwords", self.write("stop.txt", "the\nan\0d\n")],
             p("stop.txt") + ":2: " + nul.format(3)),
            ("CR-only line ends (text)", lambda: self.text(cr_only(CORPUS)),
             p("corpus.txt") + ":1: " + cr.format(len(first_text))),
            ("CR-only line ends (uci)", lambda: self.uci(cr_only(DOCWORD)),
             p("docword.txt") + ":1: " + cr.format(len(DOCWORD.splitlines()[0]) + 1)),
            ("CR-only line ends (tokens)", lambda: self.tokens(cr_only(TOKENS)),
             p("tokens.txt") + ":1: " + cr.format(len(TOKENS.splitlines()[0]) + 1)),
            ("CR-only line ends (labels)", lambda: self.uci(DOCWORD, labels=cr_only(LABELS)),
             p("labels.txt") + ":1: " + cr.format(len(LABELS.splitlines()[0]) + 1)),
            ("CR-only line ends (vocabulary)", lambda: self.uci(DOCWORD, vocab=cr_only(VOCAB)),
             p("vocab.txt") + ":1: " + cr.format(len(VOCAB.splitlines()[0]) + 1)),
            ("CR-only line ends (stopwords)",
             lambda: self.text(CORPUS) + ["--stopwords", self.write("stop.txt", "the\ran\r")],
             p("stop.txt") + ":1: " + cr.format(4)),
        ]
        for name, arguments, message in cases:
            with self.subTest(name):
                self.expectFailure(arguments(), message)
        # CR-LF line ends stay accepted.
        self.fit(*self.text(CORPUS.replace("\n", "\r\n")), *MODEL, "-q")

    def test_each_bad_input_names_its_file_and_line(self):
        p = self.path
        lines = DOCWORD.splitlines(keepends=True)
        cases = [
            ("missing file", lambda: [p("none.txt")],
             p("none.txt") + ": cannot open: No such file or directory"),
            ("a directory", lambda: [self.work],
             self.work + ": not a regular file"),
            ("bad UTF-8 in the text", lambda: self.text(b"a\tnews\tgold\nb\tnews\tgo\xffld\n"),
             p("corpus.txt") + ":2: invalid UTF-8: byte 0xFF at column 10"),
            ("bad UTF-8 after a byte-order mark",
             lambda: self.text(b"\xef\xbb\xbfa\tnews\tgo\xffld\n"),
             p("corpus.txt") + ":1: invalid UTF-8: byte 0xFF at column 13"),
            ("overlong UTF-8", lambda: self.text(b"a\tnews\t\xc0\xafgold\n"),
             p("corpus.txt") + ":1: invalid UTF-8: byte 0xC0 at column 8"),
            ("a UTF-16 surrogate", lambda: self.text(b"a\tnews\tgo\xed\xa0\x80ld\n"),
             p("corpus.txt") + ":1: invalid UTF-8: byte 0xED at column 10"),
            ("UTF-8 cut short", lambda: self.text(b"a\tnews\tgold\xe2\x82\n"),
             p("corpus.txt") + ":1: invalid UTF-8: byte 0xE2 at column 12"),
            ("bad UTF-8 in a vocabulary",
             lambda: self.tokens(TOKENS, vocab=VOCAB.replace("river", "riv\xe9r").encode("latin-1")),
             p("vocab.txt") + ":3: invalid UTF-8"),
            ("no tabs", lambda: self.text("d1 news gold\n"),
             p("corpus.txt") + ':1: expected "name<TAB>label<TAB>text" but found no tab'),
            ("word out of range (tokens)", lambda: self.tokens(TOKENS.replace("3 2\n", "8 2\n")),
             p("tokens.txt") + ":7: word 8 is outside 1..7 (the words of " + p("vocab.txt") + ")"),
            ("document out of range (tokens)", lambda: self.tokens(TOKENS + "1 7\n"),
             p("tokens.txt") + ":19: document 7 is outside 1..6"),
            ("word 0 (tokens)", lambda: self.tokens("0 1\n"),
             p("tokens.txt") + ":1: word 0 is outside 1..7"),
            ("not an integer", lambda: self.tokens("1 1\n2 x\n"),
             p("tokens.txt") + ':2: "x" is not an integer'),
            ("word out of range (uci)", lambda: self.uci(DOCWORD.replace("2 4 2\n", "2 9 2\n")),
             p("docword.txt") + ":7: word 9 is outside 1..7"),
            ("short uci file", lambda: self.uci("".join(lines[:-1])),
             "the header's NNZ = 12 but the file ends after 11 entries"),
            ("negative count", lambda: self.uci(DOCWORD.replace("6 7 1", "6 7 -1")),
             p("docword.txt") + ":15: count -1 is negative"),
            ("vocabulary shorter than W", lambda: self.uci(DOCWORD, vocab="gold\n"),
             p("vocab.txt") + ": has 1 words but " + p("docword.txt") + " gives W = 7"),
            ("labels fewer than D", lambda: self.uci(DOCWORD, labels="a\tnews\n"),
             p("labels.txt") + ": has 1 documents but " + p("docword.txt") + " gives D = 6"),
            ("repeated vocabulary word", lambda: self.tokens(TOKENS, vocab="gold\nriver\ngold\n"),
             p("vocab.txt") + ':3: the word "gold" is listed already on line 1'),
            ("empty corpus file", lambda: self.text(""),
             p("corpus.txt") + ": the corpus has no tokens"),
            ("only stopwords", lambda: self.text("d1\tnews\tThe and of it.\n"),
             p("corpus.txt") + ": the corpus has no tokens once the stopwords"),
            ("a label with no topics",
             lambda: self.text("a\tnews\tgold silver\nb\tsport\tball goal\n")
             + ["--shared-topics", "0", "--class-topics", "0,news=2"],
             p("corpus.txt") + ':2: the label "sport" has tokens but no topic'),
            ("the shared label with no topics",
             lambda: [fixture("corpus.txt"), "--shared-topics", "0"],
             fixture("corpus.txt") + ':1: the shared label "-" has tokens but the shared '
             "block has no topics"),
            ("an unknown --class-topics label",
             lambda: [fixture("corpus.txt"), "--class-topics", "weather=3"],
             '--class-topics: no document has the label "weather"'),
            ("no topics at all",
             lambda: [fixture("corpus.txt"), "--shared-topics", "0", "--class-topics", "0"],
             "the model has no topics"),
        ]
        for name, arguments, message in cases:
            with self.subTest(name):
                self.expectFailure(arguments(), message)
                self.assertFalse(os.path.exists(p("out")))

    def test_usage_errors_exit_with_status_2(self):
        cases = [
            (["--vocab", fixture("vocab.txt")], "--vocab: applies to --format uci and tokens only"),
            (["--class-topics", "news=many"], '"news=many" needs a topic count of 0 or more'),
            (["--no-such-option"], "--no-such-option"),
            (["--sampler", "exact", "--partitions", "4"],
             "--partitions applies to --sampler sparse only"),
            # --alpha-step defined alone chooses the exact sampler.
            (["--alpha-step", "defined", "--partitions", "4"],
             "--partitions applies to --sampler sparse only"),
            (["--sampler", "exact", "--threads", "9"],
             "--threads must be from 0 to 8 with the exact sampler (0: the run chooses), not 9"),
            (["--threads", "17"],
             "--threads (17) must not exceed --partitions (16): raise --partitions or lower "
             "--threads"),
            (["--sampler", "sparse", "--partitions", "2", "--threads", "3"],
             "--threads (3) must not exceed --partitions (2)"),
            (["--sampler", "sparse", "--alpha-step", "defined"],
             "--alpha-step defined: the sparse sampler re-estimates alpha by --alpha-step minka"
             " only, or keeps alpha fixed"),
            (["--chains", "2", "--burnin", "100", "--checkpoint-every", "5"],
             "--checkpoint-every: --chains takes no checkpoints yet (only off)"),
            # An empty value after "=" is the option's, not the next argument (-o DIR).
            (["--class-topics="], '--class-topics: "" needs a topic count of 0 or more'),
            (["--seed="], '--seed: "" is not an integer'),
            (["--format="], '--format must be text, uci, tokens, mallet or dir, not ""'),
            # An empty file, directory or pattern was taken as not given.
            (["--labels="], "--labels: the value is empty"),
            (["--token-regex", ""], "--token-regex: the value is empty"),
            (["--output="], "--output: the value is empty"),
        ]
        for extra, message in cases:
            with self.subTest(" ".join(extra)):
                self.expectFailure([fixture("corpus.txt"), *extra], message, status=2)

    def test_an_unknown_option_gets_the_options_it_may_mean(self):
        cases = [
            (["fit", fixture("corpus.txt"), "--topics", "10"],
             "Did you mean --shared-topics, --class-topics, --num-topics, --print-topics or "
             "--dense-doc-topics?\n"
             'Run "velmora fit --help" for the options.'),
            (["fit", fixture("corpus.txt"), "--burnn=10"], "Did you mean --burnin?\n"),
            (["infer", self.path("model"), fixture("corpus.txt"), "-o", self.path("out"),
              "--sed", "3"], 'Did you mean --seed?\nRun "velmora infer --help"'),
        ]
        for arguments, message in cases:
            with self.subTest(" ".join(arguments)):
                result = run_velmora(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr)
        # Nothing near: no guess.
        result = run_velmora("fit", fixture("corpus.txt"), "--qwertyuiop", "-o", self.path("out"))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertNotIn("Did you mean", result.stderr)

    def test_each_bad_option_value_says_what_the_option_takes(self):
        # The whole message: no range spelled out as a 309-digit number.
        cases = [
            ("--beta", "0", "--beta must be a positive number, not 0"),
            ("--beta", "-0.5", "--beta must be a positive number, not -0.5"),
            ("--beta", "inf", "--beta must be a positive number, not inf"),
            ("--beta", "nan", "--beta must be a positive number, not nan"),
            ("--beta", "1e999", "--beta must be a positive number, not 1e999"),
            ("--beta", "0.1x", '--beta: "0.1x" is not a number'),
            ("--alpha", "0", "--alpha must be a positive number, not 0"),
            # Outside the range where the sampler's arithmetic is sound: a
            # subnormal beta, one whose log-gamma is infinite, alpha sums
            # that lose the counts, an alpha whose psi sums for minutes.
            *[(option, value, f"{option} must be from 1e-15 to 1e+06, where the sampler's "
               f"arithmetic is sound, not {value}")
              for option, value in [("--beta", "1e-320"), ("--beta", "1e-300"),
                                    ("--beta", "1e-20"), ("--beta", "2e6"),
                                    ("--alpha", "1e308"), ("--alpha", "2e9"),
                                    ("--alpha", "1e-16")]],
            ("--max-doc-fraction", "1.5", "--max-doc-fraction must be a number from 0 to 1, not 1.5"),
            ("--max-doc-fraction", "half", '--max-doc-fraction: "half" is not a number'),
            ("--shared-topics", "abc", '--shared-topics: "abc" is not an integer'),
            ("--shared-topics", "2.5", '--shared-topics: "2.5" is not an integer'),
            ("--shared-topics", "-1", "--shared-topics must be 0 or more, not -1"),
            ("--burnin", "1e3", '--burnin: "1e3" is not an integer'),
            ("--samples", "0", "--samples must be at least 1, not 0"),
            ("--lag", "3000000000", "--lag must be at most 2147483647, not 3000000000"),
            ("--min-doc-freq", "0", "--min-doc-freq must be at least 1, not 0"),
            ("--print-topics", "-2", "--print-topics must be 0 or more, not -2"),
            ("--seed", "x", '--seed: "x" is not an integer'),
            ("--seed", "-3000000000", "--seed must be at least -2147483648, not -3000000000"),
            ("--threads", "257", "--threads must be from 0 to 256, not 257"),
            ("--threads", "-1", "--threads must be from 0 to 256, not -1"),
            ("--partitions", "0", "--partitions must be from 1 to 256, not 0"),
            ("--sampler", "fast", '--sampler must be exact or sparse, not "fast"'),
            ("--format", "1", '--format must be text, uci, tokens, mallet or dir, not "1"'),
            ("--alpha-rule", "fast", '--alpha-rule must be joint or per-class, not "fast"'),
            ("--store-samples", "some", '--store-samples must be all, mean or none, not "some"'),
        ]
        for option, value, message in cases:
            with self.subTest(f"{option} {value}"):
                result = self.expectFailure([fixture("corpus.txt"), option, value], message,
                                            status=2)
                self.assertEqual(result.stderr.splitlines()[0], "velmora: " + message)

    def test_integers_are_decimal(self):
        # CLI11 alone reads 010 as octal 8 and 0x10 as 16.
        for value, burnin in [("010", 10), ("+7", 7)]:
            with self.subTest(value):
                result = self.fit(fixture("corpus.txt"), "--burnin", value, "--samples", "1",
                                  "--lag", "1", *EXACT, output="out" + value)
                self.assertIn(f"Number of burnin iterations N = {burnin}\n", result.stdout)
        self.expectFailure([fixture("corpus.txt"), "--burnin", "0x10"],
                           '--burnin: "0x10" is not an integer', status=2)

    def test_an_unwritable_place_fails_before_any_work(self):
        self.write("plain-file", "")
        for parent, reason in [("plain-file", "Not a directory"),
                               ("missing", "No such file or directory")]:
            with self.subTest(parent):
                output = self.path(parent, "out")
                self.expectFailure([fixture("corpus.txt"), *MODEL],
                                   output + ": cannot create the output directory: cannot "
                                   "write in " + self.path(parent) + ": " + reason,
                                   output=output)

    @unittest.skipIf(os.geteuid() == 0, "root writes into read-only directories")
    def test_a_read_only_directory_is_unwritable(self):
        os.mkdir(self.path("locked"), 0o555)
        self.addCleanup(os.chmod, self.path("locked"), 0o755)
        self.expectFailure([fixture("corpus.txt"), *MODEL], "Permission denied",
                           output=self.path("locked", "out"))

    def test_an_existing_directory_is_left_alone(self):
        os.mkdir(self.path("out"))
        self.write(os.path.join("out", "keep.txt"), "mine")
        self.expectFailure([fixture("corpus.txt"), *MODEL],
                           self.path("out") + ": the output directory exists already "
                           "(give --force to replace it)")
        self.assertEqual(os.listdir(self.path("out")), ["keep.txt"])
        self.assertEqual(read_text(self.path("out", "keep.txt")), "mine")

    def test_a_failed_run_with_force_keeps_the_old_results(self):
        self.fit(fixture("corpus.txt"), *MODEL, "--quiet")
        before = {name: read_text(self.path("out", name)) for name in os.listdir(self.path("out"))
                  if name != "model.mat"}
        self.expectFailure([self.path("none.txt"), "--force"], "cannot open")
        self.assertEqual({name: read_text(self.path("out", name)) for name in before}, before)

    def test_an_existing_file_is_never_replaced(self):
        self.write("out", "not a directory")
        self.expectFailure([fixture("corpus.txt"), *MODEL, "--force"],
                           self.path("out") + ": exists and is not a directory")
        self.assertEqual(read_text(self.path("out")), "not a directory")


class Interrupted(WorkDirTest):
    def test_an_interrupted_run_leaves_nothing_behind(self):
        # The report of a long burn-in fills the pipe, which is read no
        # further, so the run is still going when the signal comes.
        for interrupt in [signal.SIGINT, signal.SIGTERM]:
            with self.subTest(interrupt.name):
                process = subprocess.Popen(
                    [VELMORA, "fit", fixture("corpus.txt"), "--burnin", "100000", *EXACT,
                     "-o", self.path("out")],
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                    stdin=subprocess.DEVNULL)
                self.assertEqual(process.stdout.readline(), b"Arguments:\n")
                process.send_signal(interrupt)
                process.communicate(timeout=30)
                # The sweep finishes and its checkpoint is all that stays.
                self.assertEqual(process.returncode, 130)
                self.assertEqual(os.listdir(self.work), ["out.checkpoint"])
                os.remove(self.path("out.checkpoint"))


if __name__ == "__main__":
    unittest.main()
