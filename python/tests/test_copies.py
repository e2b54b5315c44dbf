"""A Model pickled and unpickled, or deep-copied, fitted or not, is the same
model: the same parameters, the same fitted arrays to the bit, and the same
predictions; so joblib and multiprocessing can carry it."""

import copy
import logging
import multiprocessing
import pickle

import numpy as np
import pytest

import velmora
from conftest import assert_same_bits

DOCS = [["god", "earth", "heaven"], ["jesus", "disciples"], ["earth", "void", "god"],
        ["disciples", "jesus", "galilee"], ["heaven", "earth"], ["galilee", "jesus"]]
LABELS = ["-", "gospels", "-", "gospels", "-", "gospels"]
NEW = [["god", "jesus", "earth"], ["disciples", "galilee"]]


def pickled(model):
    return pickle.loads(pickle.dumps(model))


COPIES = {"pickle": pickled, "deepcopy": copy.deepcopy}


def predictions(model):
    return (model.transform(NEW, ["-", "gospels"], seed=3), model.predict_proba(NEW, seed=3),
            model.transform(NEW, seed=3), np.array([model.score(NEW)]))


@pytest.mark.parametrize("how", list(COPIES))
def test_a_copy_of_a_fitted_model_predicts_the_same_bits(how):
    model = velmora.Model(shared_topics=2, class_topics=2, burnin=10, samples=3, lag=2,
                          seed=5, logger=logging.getLogger("velmora.test"))
    model.fit(DOCS, LABELS)
    before = predictions(model)  # the compiled inference model is made and kept
    twin = COPIES[how](model)
    assert twin is not model and twin.get_params() == model.get_params()
    for name in ("phi_", "theta_", "loglik_", "alpha_", "doc_class_", "word_freq_"):
        assert_same_bits(getattr(twin, name), getattr(model, name), name)
    for s, sample in enumerate(model.phi_samples_):
        assert_same_bits(twin.phi_samples_[s], sample, f"phi sample {s}")
    assert twin.vocabulary_ == model.vocabulary_ and twin.classes_ == model.classes_
    for got, expected in zip(predictions(twin), before):
        assert_same_bits(got, expected, how)


@pytest.mark.parametrize("how", list(COPIES))
def test_a_copy_of_an_unfitted_model_fits_the_same_bits(how):
    model = velmora.Model(shared_topics=2, class_topics={"gospels": 1}, burnin=8, samples=2,
                          seed=2, stopwords=["void"])
    twin = COPIES[how](model)
    assert twin.get_params() == model.get_params() and not hasattr(twin, "phi_")
    assert_same_bits(twin.fit(DOCS, LABELS).phi_, model.fit(DOCS, LABELS).phi_, how)


def test_a_raw_text_model_keeps_its_tokenizer_through_a_pickle():
    texts = ["God made the heaven and the earth", "Jesus and his disciples",
             "the earth and the heaven", "the disciples of Jesus"]
    model = velmora.Model(shared_topics=2, class_topics=1, burnin=6, samples=2,
                          keep_digits=True).fit(texts, LABELS[:4])
    twin = pickled(model)
    assert twin.tokenizer_ == model.tokenizer_
    assert_same_bits(twin.transform(["EARTH and x86 heaven"], ["-"]),
                     model.transform(["EARTH and x86 heaven"], ["-"]), "text")


def _predict_in_a_child(model):
    return model.predict_proba(NEW, seed=3)


def test_a_fitted_model_goes_to_another_process():
    model = velmora.Model(shared_topics=2, class_topics=2, burnin=6, samples=2, seed=5)
    model.fit(DOCS, LABELS)
    with multiprocessing.get_context("spawn").Pool(1) as pool:
        child = pool.apply(_predict_in_a_child, (model,))
    assert_same_bits(child, model.predict_proba(NEW, seed=3), "another process")


def test_a_pickle_of_fewer_parameters_takes_the_defaults_of_the_others():
    """An unfitted Model pickled by an older velmora, before the text
    options: what it lacks takes its default."""
    model = velmora.Model(shared_topics=3, seed=9)
    state = model.__getstate__()
    for name in ("token_regex", "keep_digits", "held_out"):
        del state[name]
    twin = velmora.Model.__new__(velmora.Model)
    twin.__setstate__(state)
    assert twin.get_params() == model.get_params()
