"""The mallet and dir formats give the sampler what the text format gives
it for the same documents, and so the same results, bit for bit; what
each reads as a name, a label and text; what they refuse, and where."""

import json
import os
import unittest

from cli_support import EXACT, MODEL, WorkDirTest, fixture, read_bytes, read_text, run_velmora

RESULT_FILES = ["model.mat", "topics.txt", "doc-topics.csv", "loglik.csv", "loglik.svg"]

# The text fixture's documents as (name, label, text), d6's empty label as
# "-", which is the same shared class.
DOCUMENTS = [tuple(line.rstrip("\r").split("\t", 2))
             for line in read_text(fixture("corpus.txt")).splitlines() if line]
DOCUMENTS = [(name, label or "-", text) for name, label, text in DOCUMENTS]


def text_corpus(documents):
    return "".join(f"{name}\t{label}\t{text}\n" for name, label, text in documents)


class TextFormats(WorkDirTest):
    def fit_into(self, output, *arguments):
        result = self.fit(*arguments, *MODEL, *EXACT, output=output)
        return self.path(output), result

    def assertSameRun(self, reference, other, name):
        self.assertEqual(other[1].stdout, reference[1].stdout, name)
        for result_file in RESULT_FILES:
            self.assertEqual(read_bytes(os.path.join(other[0], result_file)),
                             read_bytes(os.path.join(reference[0], result_file)),
                             f"{name}: {result_file}")

    def make_directory(self, files):
        for name, text in files.items():
            os.makedirs(os.path.dirname(self.path("docs", name)), exist_ok=True)
            self.write(os.path.join("docs", name), text)
        return self.path("docs")


class MalletFormat(TextFormats):
    def test_mallet_lines_give_the_text_formats_run(self):
        reference = self.fit_into("text", "--format", "text",
                                  self.write("corpus.txt", text_corpus(DOCUMENTS)))
        # Blanks of either kind end the name and the label (a comma right
        # after a field belongs to it, as in MALLET); the commas and blanks
        # after them are skipped; tabs in the text stay text.
        separators = [" ", "\t", " , ", "\t,\t ", " ", "  "]
        lines = "".join(f"{name}{separator}{label}{separator}{text}\n"
                        for (name, label, text), separator in zip(DOCUMENTS, separators))
        mallet = self.write("corpus.mallet", lines + "\n   \n")
        self.assertSameRun(reference, self.fit_into("mallet", "--format", "mallet", mallet),
                           "mallet")

    def test_a_name_alone_is_an_empty_document_of_the_shared_class(self):
        corpus = self.write("corpus.mallet", "a news gold river\nb\nc sport river ball\n")
        self.fit("--format", "mallet", corpus, "--quiet", "--burnin", "5")
        rows = read_text(self.path("out", "doc-topics.csv")).splitlines()[1:]
        self.assertEqual([row.split(",")[:2] for row in rows],
                         [["a", "news"], ["b", "-"], ["c", "sport"]])

    def test_a_line_without_a_name_is_refused_with_its_place(self):
        corpus = self.write("corpus.mallet", "a news gold\n b news river\n")
        result = run_velmora("fit", "--format", "mallet", corpus, "-o", self.path("out"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(f"{corpus}:2: expected \"name label text\" but the line starts with a "
                      "blank, so it has no name", result.stderr)
        self.assertFalse(os.path.exists(self.path("out")))


class DirectoryFormat(TextFormats):
    def test_a_directory_gives_the_text_formats_run_labelled_by_subfolder(self):
        files = {}
        for name, label, text in DOCUMENTS:
            files[name if label == "-" else f"{label}/{name}"] = text
        # Left out: hidden files and folders, and a link to a folder.
        files[".notes"] = "ball ball ball"
        files[".hidden/d9"] = "gold gold"
        docs = self.make_directory(files)
        os.symlink(os.path.join(docs, "news"), os.path.join(docs, "linked"))
        # The documents in the byte order of their paths, the shared ones
        # first.
        ordered = sorted(files.items())
        expected = [(path, path.split("/")[0] if "/" in path else "-", text)
                    for path, text in ordered if not path.startswith(".")]
        reference = self.fit_into("text", "--format", "text",
                                  self.write("corpus.txt", text_corpus(expected)))
        self.assertSameRun(reference, self.fit_into("dir", "--format", "dir", docs), "dir")

    def test_a_directory_without_subfolders_is_one_class(self):
        docs = self.make_directory({"a.txt": "gold river\nriver", "b.txt": "ball goal"})
        self.fit("--format", "dir", docs, "--quiet", "--burnin", "5")
        summary = json.loads(read_text(self.path("out", "summary.json")))
        self.assertEqual(summary["classes"], [{"class": 0, "label": "-", "topics": 5,
                                               "documents": 2, "tokens": 5}])

    def test_a_labels_file_gives_the_labels_in_place_of_the_subfolders(self):
        files = {name: text for name, label, text in DOCUMENTS}
        docs = self.make_directory(files)
        labels = self.write("labels.txt", "".join(f"{name}\t{label}\n"
                                                  for name, label, _ in reversed(DOCUMENTS)))
        reference = self.fit_into("text", "--format", "text",
                                  self.write("corpus.txt", text_corpus(DOCUMENTS)))
        self.assertSameRun(reference,
                           self.fit_into("dir", "--format", "dir", docs, "--labels", labels),
                           "dir --labels")

    def test_a_labels_file_that_misses_or_adds_a_document_is_refused(self):
        docs = self.make_directory({"a": "gold river", "news/b": "silver market"})
        cases = [("a\tnews\n", f"{docs}/news/b: has no line in "),
                 ("a\tnews\nnews/b\tsport\nc\tnews\n", ":3: \"c\" is no document file"),
                 ("a\tnews\na\tsport\nnews/b\tx\n",
                  ":2: \"a\" is given a label a second time (first at "),
                 ("news\nnews/b\tx\n", ":1: expected \"name<TAB>label\"")]
        for content, message in cases:
            with self.subTest(content):
                labels = self.write("labels.txt", content)
                result = run_velmora("fit", "--format", "dir", docs, "--labels", labels,
                                     "-o", self.path("out"))
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(self.path("out")))

    def test_bad_directories_and_files_are_refused_with_their_place(self):
        docs = self.make_directory({"news/a.txt": "gold\nriver\x00x\n"})
        not_a_directory = self.write("corpus.txt", "a\tnews\tgold\n")
        cases = [(docs, self.path("out"), f"{docs}/news/a.txt:2:"),
                 (not_a_directory, self.path("out"), f"{not_a_directory}: is not a directory"),
                 (docs, os.path.join(docs, "results"),
                  f"{docs}/results: is inside the corpus directory {docs}")]
        for corpus, output, message in cases:
            with self.subTest(message):
                result = run_velmora("fit", "--format", "dir", corpus, "-o", output)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(output))

    def test_infer_reads_the_new_formats(self):
        self.fit("--format", "text", fixture("corpus.txt"), *MODEL, "--quiet")
        docs = self.make_directory({"news/n1": "silver market river", "x": "ball goal"})
        mallet = self.write("new.mallet", "n1 news silver market river\nx - ball goal\n")
        for name, arguments in [("dir", ["--format", "dir", docs]),
                                ("mallet", ["--format", "mallet", mallet])]:
            with self.subTest(name):
                result = run_velmora("infer", self.path("out"), *arguments,
                                     "-o", self.path(f"infer-{name}"))
                self.assertEqual(result.returncode, 0, result.stderr)
                rows = read_text(self.path(f"infer-{name}", "predicted-classes.csv")).splitlines()
                self.assertEqual([row.split(",")[:2] for row in rows[1:]],
                                 [["n1" if name == "mallet" else "news/n1", "news"],
                                  ["x", "-" if name == "mallet" else ""]])


if __name__ == "__main__":
    unittest.main()
