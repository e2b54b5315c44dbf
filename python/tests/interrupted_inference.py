"""The child of test_interrupt.py's inference tests: fits a small model,
builds a long call of the method named on the command line (transform,
predict or score: minutes of work on one thread, many seconds on every
processor), says "running" as it starts it, and
after the KeyboardInterrupt reports, as one line of JSON, what it raised
and when, then makes a short call of the same method to show the
interpreter is usable."""

import json
import sys
import time

import numpy as np
import scipy.sparse

import velmora

WORDS = 400


def fitted_model():
    rng = np.random.default_rng(3)
    documents = [[int(w) for w in rng.integers(0, WORDS, 50)] for _ in range(60)]
    labels = ["-", "a", "b"] * 20
    return velmora.Model(shared_topics=20, class_topics=15, burnin=3, samples=3, lag=1,
                         seed=1).fit(documents, labels, vocabulary=list(range(WORDS)))


def documents(count, rng):
    """count documents of 300 tokens each, as a document-term matrix (so
    that taking them in is quick and the time goes to the call itself)."""
    counts = rng.multinomial(300, np.full(WORDS, 1.0 / WORDS), size=count)
    return scipy.sparse.csr_matrix(counts)


def call(model, method, matrix):
    if method == "transform":
        return model.transform(matrix, burnin=1000, samples=1000)
    if method == "predict":
        return model.predict(matrix, particles=50)
    return model.score(matrix, particles=50)


def main():
    method = sys.argv[1]
    model = fitted_model()
    rng = np.random.default_rng(4)
    long_documents, short_documents = documents(20000, rng), documents(2, rng)
    print("running", flush=True)
    started = time.monotonic()
    try:
        call(model, method, long_documents)
        outcome = "finished"
    except KeyboardInterrupt:
        outcome = "KeyboardInterrupt"
    print(json.dumps({"outcome": outcome, "seconds": time.monotonic() - started}), flush=True)
    again = call(model, method, short_documents)
    print("usable", np.ndim(again) == 0 or len(again) == 2, flush=True)


if __name__ == "__main__":
    sys.exit(main())
