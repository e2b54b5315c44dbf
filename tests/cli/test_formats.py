"""Each corpus format gives the sampler the same inputs as the token-list
form of the same corpus, and so the same results, bit for bit."""

import os
import unittest

from cli_support import EXACT, MODEL, WorkDirTest, fixture, mat_elements, read_bytes, read_text

TEXT = ["--format", "text", fixture("corpus.txt")]
UCI = ["--format", "uci", fixture("docword.txt"), "--labels", fixture("labels.txt")]
TOKENS = ["--format", "tokens", fixture("tokens.txt"), "--vocab", fixture("vocab.txt"),
          "--labels", fixture("labels.txt")]

# Files that depend on the inputs and the results only (summary.json also
# holds timings and file names).
RESULT_FILES = ["model.mat", "topics.txt", "doc-topics.csv", "loglik.csv", "loglik.svg"]

# What a text corpus's model.mat holds beyond the others': how the text was
# split into words, before MODELFORMAT.
TOKENIZER = ["TOKENREGEX", "KEEPDIGITS", "LOWERCASE", "STOPWORDS"]


class SameInputsAsTokenList(WorkDirTest):
    def assertSameRun(self, reference, other, name):
        reference_out, reference_result = reference
        other_out, other_result = other
        # The banner and the report show the sizes and the whole run.
        self.assertEqual(other_result.stdout, reference_result.stdout, name)
        for result_file in RESULT_FILES[1:]:
            self.assertEqual(read_bytes(os.path.join(other_out, result_file)),
                             read_bytes(os.path.join(reference_out, result_file)),
                             f"{name}: {result_file}")
        reference_mat = read_bytes(os.path.join(reference_out, "model.mat"))
        other_mat = read_bytes(os.path.join(other_out, "model.mat"))
        self.assertEqual(other_mat[:128], reference_mat[:128], f"{name}: model.mat's header")
        other_variables = mat_elements(other_mat)
        if name == "text":
            self.assertEqual([n for n, _ in other_variables[-5:]], TOKENIZER + ["MODELFORMAT"])
            other_variables = [v for v in other_variables if v[0] not in TOKENIZER]
        self.assertEqual(other_variables, mat_elements(reference_mat), f"{name}: model.mat")

    def fitInto(self, output, arguments):
        result = self.fit(*arguments, *MODEL, *EXACT, output=output)
        return self.path(output), result

    def test_text_and_uci_match_the_token_list(self):
        reference = self.fitInto("tokens", TOKENS)
        banner = reference[1].stdout
        for line in ["Number of words      NW = 7\n", "Number of docs       ND = 6\n",
                     "Number of topics     NT = 5\n", "Number of topics class 1: 2\n",
                     "Number of topics class 2: 1\n", "Number of cases      NC = 3\n",
                     "Seed number            = 7\n", "Number of tokens       = 18\n"]:
            self.assertIn(line, banner)
        for name, arguments in [("text", TEXT), ("uci", UCI)]:
            self.assertSameRun(reference, self.fitInto(name, arguments), name)

    def test_uci_finds_its_vocabulary_beside_the_docword_file(self):
        self.write("docword.txt", read_text(fixture("docword.txt")))
        self.write("vocab.txt", read_text(fixture("vocab.txt")))
        local = ["--format", "uci", self.path("docword.txt"), "--labels", fixture("labels.txt")]
        self.assertSameRun(self.fitInto("tokens", TOKENS), self.fitInto("uci", local), "uci")

    def test_document_frequency_limits_match_the_filtered_token_list(self):
        # silver, goal and market are in 2 of the 6 documents; gold, café and
        # ball in 1; river in 3, more than 0.4 of them.
        filtered_tokens = ["--format", "tokens", fixture("tokens_filtered.txt"),
                           "--vocab", fixture("vocab_filtered.txt"),
                           "--labels", fixture("labels.txt")]
        limits = ["--min-doc-freq", "2", "--max-doc-fraction", "0.4"]
        reference = self.fitInto("tokens", filtered_tokens)
        self.assertSameRun(reference, self.fitInto("text", TEXT + limits), "text")
        self.assertSameRun(reference, self.fitInto("uci", UCI + limits), "uci")

    def test_stopword_files_replace_or_extend_the_built_in_list(self):
        # The file lists the fixture's stopwords except "is", which only the
        # built-in list has: with --keep-stopwords it becomes a word.
        extra = ["--stopwords", fixture("extra_stopwords.txt")]
        cases = [([], 7, 18), (extra, 7, 18), (["--keep-stopwords"] + extra, 8, 19),
                 (["--keep-stopwords"], 12, 24)]
        for k, (options, words, tokens) in enumerate(cases):
            result = self.fit(*TEXT, *options, *MODEL, *EXACT, output=f"out{k}")
            self.assertIn(f"Number of words      NW = {words}\n", result.stdout, options)
            self.assertIn(f"Number of tokens       = {tokens}\n", result.stdout, options)


BOM = b"\xef\xbb\xbf"


class ByteOrderMark(WorkDirTest):
    def test_a_byte_order_mark_starting_any_input_is_skipped(self):
        # Without the skip, the mark joins the first document's name, the
        # first label (a class "\ufeff-"), the first word, or the comment
        # sign of the first stopword line, or spoils the header's D. Each
        # case: the arguments, with FILE where the file goes, and the file.
        unnamed_labels = b"-\nnews\nsport\nnews\nsport\n\n"
        stopwords = ["--keep-stopwords", "--stopwords", "FILE"]
        cases = [
            ("text corpus", ["FILE"], read_bytes(fixture("corpus.txt"))),
            ("docword file", ["--format", "uci", "FILE", "--vocab", fixture("vocab.txt"),
                              "--labels", fixture("labels.txt")],
             read_bytes(fixture("docword.txt"))),
            ("vocabulary", TOKENS[:4] + ["FILE"] + TOKENS[5:], read_bytes(fixture("vocab.txt"))),
            ("labels file", TOKENS[:6] + ["FILE"], read_bytes(fixture("labels.txt"))),
            ("labels without names", TOKENS[:6] + ["FILE"], unnamed_labels),
            ("stopwords", TEXT + stopwords, read_bytes(fixture("extra_stopwords.txt"))),
        ]
        for k, (name, arguments, content) in enumerate(cases):
            with self.subTest(name):
                runs = []
                for kind, prefix in [("plain", b""), ("marked", BOM)]:
                    file = self.write(f"{kind}{k}.txt", prefix + content)
                    runs.append(self.fitInto(f"{kind}{k}", [file if a == "FILE" else a
                                                            for a in arguments]))
                self.assertSameRun(runs[0], runs[1], name)
                summary = read_text(os.path.join(runs[1][0], "summary.json"))
                self.assertNotIn("\ufeff", summary)

    assertSameRun = SameInputsAsTokenList.assertSameRun
    fitInto = SameInputsAsTokenList.fitInto

if __name__ == "__main__":
    unittest.main()
