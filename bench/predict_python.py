#!/usr/bin/env python3
"""Python's class prediction of the demo corpus's 1,189 chapters: the demo's
fit through velmora.Model (make demo's settings), then Model.predict over
every chapter by the left-to-right estimator and by the fast fold-in
predictor, on the default threads (one a processor) and on one, with the
accuracy against the chapters' kinds of book; the bits of each prediction
are the same on both thread counts.

    PYTHONPATH=build/python /usr/bin/python3 bench/predict_python.py examples/kjv"""

import os
import sys
import time

import numpy as np

import velmora


def demo_documents(folder):
    with open(os.path.join(folder, "docword.txt")) as docword:
        nd, _, _ = (int(docword.readline()) for _ in range(3))
        entries = np.loadtxt(docword, dtype=np.int64, ndmin=2)
    with open(os.path.join(folder, "vocab.txt")) as vocab:
        words = [line.rstrip("\n") for line in vocab]
    documents = [[] for _ in range(nd)]
    for d, w, count in entries:
        documents[d - 1].extend([words[w - 1]] * int(count))
    with open(os.path.join(folder, "labels.txt")) as labels_file:
        labels = [line.rstrip("\n").split("\t")[-1] for line in labels_file]
    return documents, labels


def main():
    documents, labels = demo_documents(sys.argv[1])
    model = velmora.Model(shared_topics=8, class_topics=4, alpha=0.1, beta=0.01, burnin=400,
                          samples=10, lag=10, seed=1)
    start = time.perf_counter()
    model.fit(documents, labels)
    print(f"fit of {len(documents)} chapters: {time.perf_counter() - start:.2f} s")
    truth = np.array(labels, dtype=object)
    for method in ("left-to-right", "fold-in"):
        predicted = {}
        for threads in (0, 1):
            start = time.perf_counter()
            predicted[threads] = model.predict_proba(documents, method=method, threads=threads)
            seconds = time.perf_counter() - start
            classes = np.array([model.classes_[c] for c in np.argmax(predicted[threads], 1)],
                               dtype=object)
            shown = "default" if threads == 0 else "1"
            print(f"predict, {method:13}, {shown:>7} threads: {seconds:6.2f} s, accuracy "
                  f"{np.mean(classes == truth):.4f}")
        assert predicted[0].tobytes() == predicted[1].tobytes(), method


if __name__ == "__main__":
    main()
