"""The corpus of docs/scaling.md's measured speed-ups: 20,000 documents of
log-normal lengths (10 to 2,000 tokens, 1,446,960 in all), each mixing
three of 100 topics, each topic a Zipf distribution over its own ordering
of 20,000 words. Writes `word doc` lines (velmora's tokens format) to the
file named, or to tokens.txt."""

import bisect
import itertools
import random
import sys

WORDS, TOPICS, DOCUMENTS = 20000, 100, 20000


def main(path):
    engine = random.Random(11)
    cumulative = list(itertools.accumulate(1.0 / (i + 1) ** 1.05 for i in range(WORDS)))
    topics = []
    for _ in range(TOPICS):
        order = list(range(WORDS))
        engine.shuffle(order)
        topics.append(order)
    with open(path, "w", encoding="utf-8") as out:
        for d in range(1, DOCUMENTS + 1):
            length = int(min(2000, max(10, engine.lognormvariate(3.8, 1.0))))
            mix = [engine.randrange(TOPICS) for _ in range(3)]
            for _ in range(length):
                topic = topics[mix[engine.randrange(3)]]
                word = topic[bisect.bisect_left(cumulative, engine.random() * cumulative[-1])]
                out.write(f"{word + 1} {d}\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tokens.txt")
