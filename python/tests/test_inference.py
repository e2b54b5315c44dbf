"""transform, predict and score on held-out documents of the planted corpus:
the planted topics and classes come back, unknown words are dropped, the
same seed gives the same bits, and a file loaded back gives the same; more
threads than the system gives run as fewer."""

import os
import subprocess
import sys

import numpy as np
import pytest
import scipy.sparse

import velmora
from conftest import assert_same_bits
from test_model import GROUP, PLANTED_BLOCKS, fitted, planted_corpus  # noqa: F401


def matched_topics(model):
    """Each planted topic's fitted topic: the one whose top words are its words."""
    matches = []
    for k in range(len(PLANTED_BLOCKS)):
        group = {f"w{w}" for w in range(k * GROUP, (k + 1) * GROUP)}
        overlaps = [len({w for w, _ in model.top_words(t, GROUP)} & group) for t in range(7)]
        matches.append(int(np.argmax(overlaps)))
    return matches


def pure_documents(rng, count=30, length=30):
    """Documents of one planted topic each, labelled by its block."""
    topics = rng.integers(0, len(PLANTED_BLOCKS), count)
    docs = [[f"w{k * GROUP + rng.integers(GROUP)}" for _ in range(length)] for k in topics]
    return docs, [PLANTED_BLOCKS[k] for k in topics], topics


def test_transform_finds_each_documents_topic(fitted):  # noqa: F811
    model, _, _ = fitted
    docs, labels, topics = pure_documents(np.random.default_rng(7))
    proportions = model.transform(docs, labels)
    assert proportions.shape == (30, 7)
    np.testing.assert_allclose(proportions.sum(axis=1), 1.0)
    expected = np.array(matched_topics(model))[topics]
    assert np.array_equal(np.argmax(proportions, axis=1), expected)
    assert np.all(proportions[np.arange(30), expected] > 0.7)
    # Without labels the class is predicted first: the same topics.
    assert np.array_equal(np.argmax(model.transform(docs), axis=1), expected)


def test_predict_gives_the_class_of_class_words(fitted):  # noqa: F811
    model, _, _ = fitted
    rng = np.random.default_rng(8)
    docs, labels, topics = pure_documents(rng)
    own = [d for d, k in enumerate(topics) if PLANTED_BLOCKS[k] != "-"]
    predicted = model.predict([docs[d] for d in own])
    assert list(predicted) == [labels[d] for d in own]
    posterior = model.predict_proba(docs)
    assert posterior.shape == (30, 3)
    np.testing.assert_allclose(posterior.sum(axis=1), 1.0)


def test_the_fast_predictor_gives_the_class_of_class_words(fitted):  # noqa: F811
    model, _, _ = fitted
    docs, labels, topics = pure_documents(np.random.default_rng(8))
    own = [d for d, k in enumerate(topics) if PLANTED_BLOCKS[k] != "-"]
    predicted = model.predict([docs[d] for d in own], method="fold-in")
    assert list(predicted) == [labels[d] for d in own]
    posterior = model.predict_proba(docs, method="fold-in", prior="uniform")
    np.testing.assert_allclose(posterior.sum(axis=1), 1.0)
    assert not np.array_equal(posterior, model.predict_proba(docs, prior="uniform"))
    assert_same_bits(model.predict_proba(docs, method="fold-in", prior="uniform", threads=1),
                     posterior, "the fast predictor on one thread")


def test_score_prefers_the_models_own_documents(fitted):  # noqa: F811
    model, _, _ = fitted
    rng = np.random.default_rng(9)
    held_out, labels = planted_corpus(seed=10, documents=30)
    shuffled = [list(rng.permutation([f"w{w}" for w in rng.integers(0, 7 * GROUP, 40)]))
                for _ in held_out]
    planted_score = model.score(held_out, labels) / sum(map(len, held_out))
    shuffled_score = model.score(shuffled, labels) / sum(map(len, shuffled))
    assert planted_score > shuffled_score + 0.5
    assert model.perplexity(held_out, labels) == pytest.approx(np.exp(-planted_score))


def test_unknown_words_are_dropped_and_the_seed_repeats(fitted, tmp_path):  # noqa: F811
    model, _, _ = fitted
    docs, labels = planted_corpus(seed=11, documents=6)
    noisy = [doc[:3] + ["never-seen", 10**6] + doc[3:] for doc in docs]
    plain = model.transform(docs, labels, seed=5)
    assert_same_bits(model.transform(noisy, labels, seed=5), plain, "with unknown words")
    assert not np.array_equal(model.transform(docs, labels, seed=6), plain)
    path = str(tmp_path / "model.mat")
    model.save(path)
    loaded = velmora.load(path)
    assert_same_bits(loaded.transform(docs, labels, seed=5), plain, "after load")
    assert loaded.score(docs, labels) == model.score(docs, labels)


def test_a_matrix_of_the_vocabularys_columns(fitted):  # noqa: F811
    model, _, _ = fitted
    docs, labels, _ = pure_documents(np.random.default_rng(12), count=5)
    counts = np.zeros((5, len(model.vocabulary_)), dtype=np.int64)
    for d, doc in enumerate(docs):
        for word in doc:
            counts[d, model.vocabulary_.index(word)] += 1
    ordered = [sorted(doc, key=model.vocabulary_.index) for doc in docs]
    assert_same_bits(model.transform(scipy.sparse.csr_matrix(counts), labels),
                     model.transform(ordered, labels), "from a matrix")
    with pytest.raises(ValueError, match="vocabulary has"):
        model.transform(scipy.sparse.csr_matrix(counts[:, :5]), labels)


@pytest.mark.parametrize("call, message", [
    (lambda m: m.transform([["w1"]], ["no-such-class"]), "is not a class of the model"),
    (lambda m: m.transform([["w1"]], ["a", "b"]), "labels has 2 entries but there are 1"),
    (lambda m: m.transform([["w1"]], ["a"], samples=0), "samples"),
    (lambda m: m.predict([["w1"]], prior="flat"), "prior must be 'training' or 'uniform'"),
    (lambda m: m.score([["w1"]], particles=0), "particles"),
])
def test_inference_refuses(fitted, call, message):  # noqa: F811
    model, _, _ = fitted
    with pytest.raises(ValueError, match=message):
        call(model)


def test_inference_needs_a_fitted_model():
    with pytest.raises(ValueError, match="not fitted yet"):
        velmora.Model().transform([["a"]])


# A child process: with its address space limited to a little more than it
# uses, transform on a thousand threads (whose stacks cannot all be
# mapped), then without the limit on one; says whether the two gave the
# same bits. With a few MB to spare not even the call's own thread can be
# had; with a few hundred, some of its helpers start and the rest do not.
MORE_THREADS_THAN_THE_SYSTEM_GIVES = """
import resource, sys
import numpy as np
import velmora
docs = [["a", "b", "c"] * 5, ["c", "d"] * 5] * 10
model = velmora.Model(shared_topics=2, class_topics=1, burnin=2, samples=2, lag=1,
                      seed=1, threads=1).fit(docs, ["x", "y"] * 10)
new = [["a", "d", "c"]] * 8000
with open("/proc/self/statm") as statm:
    size = int(statm.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + int(sys.argv[1]) * 2**20, resource.RLIM_INFINITY))
many = model.transform(new, ["x"] * 8000, threads=1000)
resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
alone = model.transform(new, ["x"] * 8000, threads=1)
print("same", bool((many.view(np.uint64) == alone.view(np.uint64)).all()))
"""


@pytest.mark.parametrize("spare_megabytes", [4, 300])
def test_threads_the_system_refuses_are_done_without(spare_megabytes):
    child = subprocess.run([sys.executable, "-c", MORE_THREADS_THAN_THE_SYSTEM_GIVES,
                            str(spare_megabytes)],
                           capture_output=True, text=True, timeout=120, env=os.environ)
    assert child.returncode == 0, child.stderr
    assert child.stdout.split() == ["same", "True"]


@pytest.mark.parametrize("method, labelled", [
    ("transform", True), ("transform", False), ("predict_proba", False), ("score", True),
    ("score", False)])
def test_the_same_bits_on_one_eight_and_every_processors_threads(fitted, method,  # noqa: F811
                                                                 labelled):
    model, docs, labels = fitted
    arguments = (docs, labels) if labelled else (docs,)
    alone = getattr(model, method)(*arguments, threads=1)
    assert_same_bits(getattr(model, method)(*arguments, threads=8), alone, f"{method}, 8 threads")
    # The default: one thread a processor.
    assert_same_bits(getattr(model, method)(*arguments), alone, f"{method}, every processor")


@pytest.mark.parametrize("method, labelled, passes", [
    ("transform", True, 1), ("transform", False, 2), ("predict_proba", False, 1),
    ("score", True, 1), ("perplexity", False, 1)])
def test_progress_counts_every_document(fitted, method, labelled, passes):  # noqa: F811
    model, docs, labels = fitted
    seen = []
    arguments = (docs, labels) if labelled else (docs,)
    quiet = getattr(model, method)(*arguments)
    followed = getattr(model, method)(*arguments, progress=seen.append)
    assert_same_bits(followed, quiet, f"{method} with progress")
    total = passes * len(docs)
    assert seen and seen[-1] == velmora.DocumentsDone(total, total), seen
    assert all(p.total == total for p in seen)
    assert [p.done for p in seen] == sorted({p.done for p in seen}), "done went back or repeated"


def test_progress_bar_gives_the_same_bits(fitted):  # noqa: F811
    model, docs, labels = fitted
    assert_same_bits(model.transform(docs, progress=True), model.transform(docs),
                     "transform with a progress bar")


class Enough(Exception):
    pass


def test_an_exception_of_the_progress_callable_stops_the_call(fitted):  # noqa: F811
    model, _, _ = fitted
    rng = np.random.default_rng(5)
    # Minutes of fold-in, uninterrupted.
    documents = scipy.sparse.csr_matrix(
        rng.multinomial(300, np.full(len(model.vocabulary_), 1 / len(model.vocabulary_)),
                        size=20000))
    seen = []

    def stop_at_once(progress):
        seen.append(progress)
        raise Enough()

    with pytest.raises(Enough):
        model.transform(documents, burnin=200, samples=200, progress=stop_at_once)
    assert len(seen) == 1 and seen[0].done < seen[0].total, seen
    # The model is usable afterwards.
    assert model.transform(documents[:2]).shape == (2, model.phi_.shape[1])
