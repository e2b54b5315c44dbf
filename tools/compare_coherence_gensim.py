#!/usr/bin/python3
"""Velmora's topic coherence against gensim's CoherenceModel, once, on the
files that build/bench/inference_demo writes (topics.tsv: topic, block,
UMass, NPMI, top words; training.txt: one training document a line).

    build/bench/inference_demo examples/kjv OUT
    /usr/bin/python3 tools/compare_coherence_gensim.py OUT

Needs Debian's python3-gensim. gensim's NPMI (c_npmi) counts sliding
windows; with a window as long as the longest document every document is
one window, which is document co-occurrence. gensim's UMass (u_mass) adds
1e-12 to P(v_m, v_l) where Mimno et al. add 1 to the count D(v_m, v_l);
the script also applies Mimno's +1 to gensim's own document counts, so
that the counting is compared exactly.
"""
import math
import sys

from gensim.corpora import Dictionary
from gensim.models.coherencemodel import CoherenceModel
from gensim.topic_coherence import probability_estimation, segmentation


def read(out):
    topics = []
    with open(out + "/topics.tsv") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            topics.append((int(fields[0]), fields[1], float(fields[2]), float(fields[3]), fields[4:]))
    with open(out + "/training.txt") as f:
        texts = [line.split() for line in f]
    return topics, texts


def from_gensim_counts(words, dictionary, corpus):
    """Mimno's UMass from gensim's document counts, and the number of pairs
    that share no document (NPMI -1 for Velmora, about -1 + log(1 /
    (P(v) P(u))) / log(1e12) for gensim)."""
    ids = [[dictionary.token2id[w] for w in words]]
    segmented = segmentation.s_one_pre(ids)
    counts = probability_estimation.p_boolean_document(corpus, segmented)
    pairs = segmented[0]
    total = sum(math.log((counts[w_prime, w_star] + 1.0) / counts[w_star]) for w_prime, w_star in pairs)
    apart = sum(1 for w_prime, w_star in pairs if counts[w_prime, w_star] == 0)
    return total / len(pairs), apart


def main(out):
    topics, texts = read(out)
    dictionary = Dictionary(texts)
    corpus = [dictionary.doc2bow(text) for text in texts]
    words = [t[4] for t in topics]
    top = len(words[0])
    umass = CoherenceModel(topics=words, corpus=corpus, dictionary=dictionary,
                           coherence="u_mass", topn=top).get_coherence_per_topic()
    npmi = CoherenceModel(topics=words, texts=texts, dictionary=dictionary, coherence="c_npmi",
                          window_size=max(len(t) for t in texts), topn=top).get_coherence_per_topic()
    counted = [from_gensim_counts(w, dictionary, corpus) for w in words]
    mimno = [c[0] for c in counted]
    print("topic block      UMass ours  +1 on gensim's counts  gensim u_mass   NPMI ours  gensim c_npmi"
          "  pairs apart")
    for (t, block, ours_umass, ours_npmi, _), g_umass, (g_mimno, apart), g_npmi in zip(
            topics, umass, counted, npmi):
        print(f"{t:5d} {block:9s} {ours_umass:11.6f} {g_mimno:22.6f} {g_umass:14.6f} {ours_npmi:11.6f}"
              f" {g_npmi:14.6f} {apart:12d}")
    print("largest |ours - gensim's counts with +1| (UMass): %.3g" %
          max(abs(t[2] - m) for t, m in zip(topics, mimno)))
    together = [(t, n) for t, n, c in zip(topics, npmi, counted) if c[1] == 0]
    print("largest |ours - gensim c_npmi| (NPMI), the %d topics whose pairs all meet: %.3g" % (
        len(together), max(abs(t[3] - n) for t, n in together)))
    print("largest |ours - gensim c_npmi| (NPMI), every topic: %.3g" %
          max(abs(t[3] - n) for t, n in zip(topics, npmi)))
    print("mean UMass: ours %.4f, gensim u_mass %.4f; mean NPMI: ours %.4f, gensim %.4f" % (
        sum(t[2] for t in topics) / len(topics), sum(umass) / len(umass),
        sum(t[3] for t in topics) / len(topics), sum(npmi) / len(npmi)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: compare_coherence_gensim.py OUT_DIR")
    main(sys.argv[1])
