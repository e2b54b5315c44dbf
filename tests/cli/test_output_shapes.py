"""The options that shape the outputs as MALLET's users know them:
--top-words, the sparse doc-topics (--doc-topics-max, --doc-topics-threshold),
--save-state, --keep-digits, and loglik.svg's fitted y-axis."""

import csv
import gzip
import io
import json
import os
import unittest
import xml.etree.ElementTree as ElementTree

from cli_support import (MODEL, OUTPUT_FILES, WorkDirTest, fixture, read_text, run_velmora,
                         topic_lines)

TEXT = [fixture("corpus.txt")]
BLOCK_OF_TOPIC = [0, 0, 1, 1, 2]
CLASS_INDEX = {"-": 0, "news": 1, "sport": 2}
SVG = "{http://www.w3.org/2000/svg}"


def csv_rows(path):
    return list(csv.reader(io.StringIO(read_text(path))))


class OutputShapes(WorkDirTest):
    def test_top_words_sets_the_words_of_each_topic(self):
        for count, shown in [("1", 1), ("4", 4), ("50", 7)]:
            with self.subTest(count):
                self.fit(*TEXT, *MODEL, "--quiet", "--top-words", count, output=count)
                lines = topic_lines(self.path(count, "topics.txt"))
                self.assertEqual([len(line.split("\t")[5].split(" ")) for line in lines],
                                 [shown] * 5)
        # The first words are the same whatever the count.
        first = [line.split("\t")[5] for line in
                 topic_lines(self.path("1", "topics.txt"))]
        four = [line.split("\t")[5].split(" ")[0] for line in
                topic_lines(self.path("4", "topics.txt"))]
        self.assertEqual(first, four)

    def test_sparse_doc_topics_keep_the_dense_proportions_asked_for(self):
        self.fit(*TEXT, *MODEL, "--quiet", output="dense")
        dense = csv_rows(self.path("dense", "doc-topics.csv"))[1:]
        cases = [(["--doc-topics-max", "1"], 1, 0.0),
                 (["--doc-topics-max", "2"], 2, 0.0),
                 (["--doc-topics-threshold", "0.2"], 5, 0.2),
                 (["--doc-topics-max", "2", "--doc-topics-threshold", "0.3"], 2, 0.3),
                 (["--doc-topics-threshold", "0"], 5, 0.0)]
        for k, (options, most, threshold) in enumerate(cases):
            with self.subTest(options):
                name = f"sparse{k}"
                self.fit(*TEXT, *MODEL, "--quiet", *options, output=name)
                self.assertIn("doc-topics-sparse.csv", os.listdir(self.path(name)))
                self.assertNotIn("doc-topics.csv", os.listdir(self.path(name)))
                rows = csv_rows(self.path(name, "doc-topics-sparse.csv"))
                self.assertEqual(rows[0], ["document", "class", "topic", "proportion"])
                expected = []
                for row in dense:
                    kept = [(t + 1, p) for t, p in enumerate(row[2:])
                            if float(p) > 0 and float(p) >= threshold]
                    kept.sort(key=lambda entry: -float(entry[1]))
                    expected += [[row[0], row[1], str(t), p] for t, p in kept[:most]]
                self.assertEqual(rows[1:], expected)
                outputs = json.loads(read_text(self.path(name, "summary.json")))["outputs"]
                self.assertEqual(outputs["docTopics"]["file"], "doc-topics-sparse.csv")

    def test_save_state_writes_every_tokens_final_topic(self):
        self.fit(*TEXT, *MODEL, "--quiet", "--save-state")
        with gzip.open(self.path("out", "topic-state.gz"), "rt", encoding="utf-8") as file:
            lines = file.read().splitlines()
        self.assertEqual(lines[0], "#doc source pos typeindex type topic")
        topics = topic_lines(self.path("out", "topics.txt"))
        alpha = [float(value) for value in lines[1].split(" : ")[1].split(" ")]
        self.assertEqual([f"{a:.6g}" for a in alpha], [line.split("\t")[3] for line in topics])
        summary = json.loads(read_text(self.path("out", "summary.json")))
        self.assertEqual(float(lines[2].split(" : ")[1]), summary["result"]["beta"])
        self.assertTrue(summary["outputs"]["saveState"])
        vocabulary = read_text(fixture("vocab.txt")).split()
        classes = [row[1] for row in csv_rows(self.path("out", "doc-topics.csv"))[1:]]
        tokens = [line.split(" ") for line in lines[3:]]
        self.assertEqual(len(tokens), 18)
        positions = {}
        counts = [0] * 5
        for doc, source, pos, word, type_, topic in tokens:
            self.assertEqual(source, "NA")
            self.assertEqual(int(pos), positions.get(doc, 0))
            positions[doc] = int(pos) + 1
            self.assertEqual(type_, vocabulary[int(word)])
            self.assertIn(BLOCK_OF_TOPIC[int(topic)], (0, CLASS_INDEX[classes[int(doc)]]))
            counts[int(topic)] += 1
        self.assertEqual([int(doc) for doc, *rest in tokens],
                         sorted(int(doc) for doc, *rest in tokens))
        self.assertEqual(counts, [int(line.split("\t")[4]) for line in topics])

    def test_word_topic_files_hold_the_final_states_counts_as_mallets_do(self):
        self.fit(*TEXT, *MODEL, "--quiet", "--save-state", "--topic-word-weights",
                 "--word-topic-counts")
        with gzip.open(self.path("out", "topic-state.gz"), "rt", encoding="utf-8") as file:
            state = [line.split(" ") for line in file.read().splitlines()[3:]]
        vocabulary = read_text(fixture("vocab.txt")).split()
        expected = {}
        for *_, word, _type, topic in state:
            expected[(int(word), int(topic))] = expected.get((int(word), int(topic)), 0) + 1
        beta = json.loads(read_text(self.path("out", "summary.json")))["result"]["beta"]
        # Every topic (from 0) and word in order, the weight beta + count,
        # the same double beta + count is.
        weights = [line.split("\t") for line in
                   read_text(self.path("out", "topic-word-weights.txt")).splitlines()]
        self.assertEqual([(int(t), word) for t, word, _ in weights],
                         [(t, word) for t in range(5) for word in vocabulary])
        self.assertEqual([float(weight) for *_, weight in weights],
                         [beta + expected.get((w, t), 0) for t in range(5)
                          for w in range(len(vocabulary))])
        # Per word its index, the word and its topics, most tokens first.
        lines = read_text(self.path("out", "word-topic-counts.txt")).splitlines()
        self.assertEqual(len(lines), len(vocabulary))
        for w, line in enumerate(lines):
            index, word, *pairs = line.split(" ")
            self.assertEqual((int(index), word), (w, vocabulary[w]))
            counts = [tuple(int(n) for n in pair.split(":")) for pair in pairs]
            self.assertEqual(counts, sorted(((t, n) for (v, t), n in expected.items() if v == w),
                                            key=lambda pair: (-pair[1], pair[0])))
        outputs = json.loads(read_text(self.path("out", "summary.json")))["outputs"]
        self.assertEqual((outputs["topicWordWeights"], outputs["wordTopicCounts"]), (True, True))

    def test_keep_digits_and_token_regex_split_words_their_way(self):
        corpus = self.write("digits.txt",
                            "a\tx\tUTF8 x86 2024 3d don't\nb\ty\tutf8 Café-au-lait\n")
        # Stopwords go by the same rule: a stopword file of "x86".
        stopwords = self.write("stop.txt", "x86\n")
        cases = [([], ["utf", "don", "utf", "café", "au", "lait"]),
                 (["--keep-digits"], ["utf8", "x86", "3d", "don", "utf8", "café", "au", "lait"]),
                 (["--keep-digits", "--stopwords", stopwords],
                  ["utf8", "3d", "don", "utf8", "café", "au", "lait"]),
                 (["--token-regex", r"\p{L}[\p{L}\p{P}]*\p{L}"],
                  ["utf", "don't", "utf", "café-au-lait"]),
                 (["--token-regex", r"[\p{L}\p{N}]+", "--stopwords", stopwords],
                  ["utf8", "2024", "3d", "don", "utf8", "café", "au", "lait"]),  # "t": a stopword
                 (["--token-regex", "x*"], [])]
        for k, (options, words) in enumerate(cases):
            with self.subTest(options):
                name = f"rule{k}"
                arguments = [corpus, "--quiet", "--burnin", "2", "--samples", "1",
                             "--shared-topics", "1", "--class-topics", "1", "--save-state",
                             *options]
                if not words:  # "x86" gives "x", a stopword: no token is left
                    result = run_velmora("fit", *arguments, "-o", self.path(name))
                    self.assertEqual(result.returncode, 1)
                    self.assertIn("no tokens", result.stderr)
                    continue
                self.fit(*arguments, output=name)
                with gzip.open(self.path(name, "topic-state.gz"), "rt", encoding="utf-8") as file:
                    state = file.read().splitlines()[3:]
                self.assertEqual([line.split(" ")[4] for line in state], words)
                summary = json.loads(read_text(self.path(name, "summary.json")))
                self.assertEqual(summary["corpus"]["keepDigits"], "--keep-digits" in options)

    def test_loglik_svg_fits_its_y_axis_after_the_first_iterations(self):
        # Two vocabularies in two sets of documents: the random start is far
        # below the plateau the chain climbs to.
        lines = [f"d{d}\t-\t" + " ".join(f"w{chr(97 + (d % 2) * 10 + k % 10)}x"
                                         for k in range(30)) for d in range(30)]
        corpus = self.write("climb.txt", "\n".join(lines) + "\n")
        self.fit(corpus, "--quiet", "--shared-topics", "2", "--class-topics", "0",
                 "--burnin", "100", "--samples", "1", "--seed", "3")
        root = ElementTree.parse(self.path("out", "loglik.svg")).getroot()
        frame = root.find(SVG + "rect[@stroke]")
        top = float(frame.get("y"))
        bottom = top + float(frame.get("height"))
        line = root.find(SVG + "polyline")
        self.assertEqual(line.get("clip-path"), "url(#plot-area)")
        ys = [float(point.split(",")[1]) for point in line.get("points").split()]
        self.assertEqual(len(ys), 100)
        self.assertGreater(ys[0], bottom)  # the start runs off below
        for y in ys[10:]:
            self.assertTrue(top <= y <= bottom, y)
        trace = [float(row[1]) for row in csv_rows(self.path("out", "loglik.csv"))[1:]]
        later = trace[10:]
        span = max(later) - min(later)
        # The plateau fills most of the plot's height.
        self.assertGreater(max(ys[10:]) - min(ys[10:]), 0.8 * (bottom - top))
        self.assertGreater(max(later) - trace[0], 3 * span)

    def test_force_replaces_an_output_with_the_optional_files(self):
        self.fit(*TEXT, *MODEL, "--quiet", "--save-state", "--doc-topics-max", "2")
        self.fit(*TEXT, *MODEL, "--quiet", "--force")
        self.assertEqual(sorted(os.listdir(self.path("out"))), OUTPUT_FILES)

    def test_bad_values_are_usage_errors(self):
        cases = [(["--top-words", "0"], "--top-words"),
                 (["--doc-topics-max", "0"], "--doc-topics-max"),
                 (["--doc-topics-threshold", "1.5"], "--doc-topics-threshold"),
                 (["--format", "uci", fixture("docword.txt"), "--keep-digits"], "--keep-digits"),
                 (["--format", "uci", fixture("docword.txt"), "--token-regex", "a"],
                  "--token-regex"),
                 (["--token-regex", "(a"], "missing closing parenthesis at offset 2"),
                 (["--token-regex", "a", "--keep-digits"], "give one of the two")]
        for options, named in cases:
            with self.subTest(options):
                corpus = [] if "uci" in options else TEXT
                result = run_velmora("fit", *corpus, *MODEL, *options, "-o", self.path("out"))
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(named, result.stderr)


if __name__ == "__main__":
    unittest.main()
