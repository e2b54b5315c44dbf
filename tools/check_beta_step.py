#!/usr/bin/python3
"""The burn-in's beta step on a corpus of the shape where the defined alpha
step goes wrong: tens of thousands of short documents of long-tailed
lengths, each mixing several of K = 100 planted topics whose word
distributions are drawn from a symmetric Dirichlet of a known beta. Prints
the beta trace under each alpha step, so that one sees whether the beta
step stays positive and finite, settles, and lands near the planted value.

    PYTHONPATH=build/python /usr/bin/python3 tools/check_beta_step.py [ITERATIONS]
"""
import sys

import numpy as np

import velmora

DOCUMENTS, WORDS, TOPICS, PLANTED_BETA, PLANTED_ALPHA = 20000, 5000, 100, 0.01, 0.05


def planted_corpus(seed=7):
    rng = np.random.default_rng(seed)
    phi = rng.dirichlet(np.full(WORDS, PLANTED_BETA), size=TOPICS)
    lengths = np.minimum(5 + rng.lognormal(2.8, 0.9, DOCUMENTS).astype(int), 2000)
    words, docs = [], []
    for d, length in enumerate(lengths):
        theta = rng.dirichlet(np.full(TOPICS, PLANTED_ALPHA))
        topics = rng.choice(TOPICS, size=length, p=theta)
        for t in topics:
            words.append(rng.choice(WORDS, p=phi[t]))
        docs.extend([d] * length)
    return np.array(words), np.array(docs)


def main():
    iterations = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    ws, ds = planted_corpus()
    print(f"{DOCUMENTS} documents, {len(ws)} tokens (median length "
          f"{int(np.median(np.bincount(ds)))}), {WORDS} words, K = {TOPICS}, "
          f"planted beta {PLANTED_BETA}, planted alpha {PLANTED_ALPHA}")
    marks = [0, 9, 19, 49, 99, 199, iterations - 1]
    for step in ["minka", "defined"]:
        result = velmora.fit_arrays(ws, ds, np.zeros(DOCUMENTS, dtype=int), [TOPICS], WORDS,
                                    DOCUMENTS, [[0.1] * TOPICS], 0.01, iterations, 0, 1, 1,
                                    alpha_step=step)
        trace = np.asarray(result.beta_trace)
        shown = ", ".join(f"{i + 1}: {trace[i]:.5f}" for i in marks if i < len(trace))
        print(f"alpha step {step}: beta at iterations {shown}; final {result.beta:.5f}; "
              f"all positive and finite: {bool(np.all(np.isfinite(trace)) and np.all(trace > 0))}; "
              f"alpha total {float(np.sum(result.alpha[0])):.3f}")


if __name__ == "__main__":
    main()
