#!/usr/bin/env python3
"""Writes the corpus of docs/performance.md's figures for the tool's report:
a UCI bag of words (docword.txt, vocab.txt, labels.txt) of NW = 50,000
words and ND = 5,000 documents in 10 classes (the shared class's label
"-"), 200 tokens a document, 80% of them from a run of 300 words that
starts at random, the rest from the whole vocabulary. Fitted with
--shared-topics 100 --class-topics 100 it makes NT = 1,000.

usage: report_corpus.py DIR
"""

import os
import random
import sys

NW, ND, NC, LENGTH, RUN = 50000, 5000, 10, 200, 300


def word(w):
    """Four letters: no stopword, no digit, one token each."""
    return "w" + "".join(chr(97 + (w // 26 ** k) % 26) for k in range(4))


def main():
    folder = sys.argv[1]
    generator = random.Random(3)
    rows, labels = [], []
    for d in range(ND):
        c = d % NC
        labels.append("doc%d\t%s" % (d + 1, "-" if c == 0 else "class%d" % c))
        start = generator.randrange(NW - RUN)
        counts = {}
        for _ in range(LENGTH):
            w = start + generator.randrange(RUN) if generator.random() < 0.8 else generator.randrange(NW)
            counts[w] = counts.get(w, 0) + 1
        rows += ["%d %d %d" % (d + 1, w + 1, n) for w, n in sorted(counts.items())]
    with open(os.path.join(folder, "vocab.txt"), "w") as file:
        file.write("".join(word(w) + "\n" for w in range(NW)))
    with open(os.path.join(folder, "docword.txt"), "w") as file:
        file.write("%d\n%d\n%d\n" % (ND, NW, len(rows)) + "\n".join(rows) + "\n")
    with open(os.path.join(folder, "labels.txt"), "w") as file:
        file.write("\n".join(labels) + "\n")


if __name__ == "__main__":
    main()
