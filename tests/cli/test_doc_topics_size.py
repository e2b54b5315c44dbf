"""doc-topics.csv beyond 10,000,000 proportions (ND*NT) gives way to
doc-topics-sparse.csv of each document's topics that held one of its
tokens in some sample, with the very proportions the dense file shows;
--dense-doc-topics keeps the dense file, and below the size the dense file
is the default (the other output tests)."""

import csv
import gzip
import os
import unittest

from cli_support import WorkDirTest, run_velmora

TOPICS = 10001  # 1,000 documents: 10,001,000 proportions, just beyond


class DocTopicsBySize(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.corpus = self.write(
            "tokens.txt", "".join("%d %d\n" % ((d * 7 + k) % 30 + 1, d + 1)
                                  for d in range(1000) for k in range(1 + d % 3)))

    def fitted(self, output, *arguments):
        self.fit("--format", "tokens", self.corpus, "--shared-topics", str(TOPICS),
                 "--sampler", "sparse", "--burnin", "3", "--seed", "5", "-q", "--no-report",
                 *arguments, output=output)
        return self.path(output)

    @staticmethod
    def rows(path):
        with open(path, newline="", encoding="utf-8") as file:
            return list(csv.reader(file))

    def test_the_sparse_form_holds_the_topics_with_tokens_at_the_dense_proportions(self):
        # One sample, after the last sweep: the topics with tokens are the
        # final topics of topic-state.gz.
        schedule = ["--samples", "1", "--lag", "1", "--store-samples", "mean"]
        sparse = self.fitted("sparse", *schedule, "--save-state")
        dense = self.fitted("dense", *schedule, "--dense-doc-topics")
        self.assertFalse(os.path.exists(os.path.join(sparse, "doc-topics.csv")))
        self.assertFalse(os.path.exists(os.path.join(dense, "doc-topics-sparse.csv")))

        with gzip.open(os.path.join(sparse, "topic-state.gz"), "rt", encoding="utf-8") as state:
            final = {}
            for line in state:
                if line.startswith("#"):
                    continue
                fields = line.split()
                final.setdefault(int(fields[0]), set()).add(int(fields[5]) + 1)
        kept = {}
        rows = self.rows(os.path.join(sparse, "doc-topics-sparse.csv"))
        self.assertEqual(rows[0], ["document", "class", "topic", "proportion"])
        for document, _, topic, proportion in rows[1:]:
            kept.setdefault(document, []).append((int(topic), proportion))
        dense_rows = self.rows(os.path.join(dense, "doc-topics.csv"))
        self.assertEqual(len(dense_rows[0]), 2 + TOPICS)
        self.assertEqual(len(dense_rows), 1 + 1000)
        for d, dense_row in enumerate(dense_rows[1:]):
            topics = kept[dense_row[0]]
            self.assertEqual({t for t, _ in topics}, final[d], dense_row[0])
            for topic, proportion in topics:
                self.assertEqual(proportion, dense_row[1 + topic])
            shown = [float(p) for _, p in topics]
            self.assertEqual(shown, sorted(shown, reverse=True))

    def test_every_sample_adds_its_topics(self):
        # Three samples: each document keeps at least its final topics
        # (documents are named by their numbers from 1).
        out = self.fitted("every", "--samples", "3", "--lag", "1", "--save-state")
        kept = {}
        for document, _, topic, _ in self.rows(os.path.join(out, "doc-topics-sparse.csv"))[1:]:
            kept.setdefault(int(document) - 1, set()).add(int(topic))
        self.assertEqual(sorted(kept), list(range(1000)))
        with gzip.open(os.path.join(out, "topic-state.gz"), "rt", encoding="utf-8") as state:
            for line in state:
                if line.startswith("#"):
                    continue
                fields = line.split()
                self.assertIn(int(fields[5]) + 1, kept[int(fields[0])])

    def test_dense_cannot_go_with_the_sparse_options(self):
        result = run_velmora("fit", "--format", "tokens", self.corpus, "--dense-doc-topics",
                             "--doc-topics-max", "3", "-o", self.path("out"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("--dense-doc-topics: cannot go with --doc-topics-max", result.stderr)


if __name__ == "__main__":
    unittest.main()
