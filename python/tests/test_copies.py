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


def _fitted_state():
    model = velmora.Model(shared_topics=2, class_topics=2, burnin=6, samples=2, seed=5)
    return model.fit(DOCS, LABELS).__getstate__()


def _unpickle(state):
    twin = velmora.Model.__new__(velmora.Model)
    twin.__setstate__(state)
    return twin


DAMAGED_STATES = {
    "PHI of fewer words than the vocabulary":
        (lambda s: {**s, "vocabulary_": s["vocabulary_"][:2]},
         r"phi_samples_\[0\] is \(7, 4\), not a 2-by-4 array"),
    "PHI cut to one word": (lambda s: {**s, "phi_samples_": tuple(p[:1] for p in s["phi_samples_"])},
                            r"phi_samples_\[0\] is \(1, 4\), not a 7-by-4"),
    "a NaN in PHI": (lambda s: {**s, "phi_samples_": tuple(np.full_like(p, np.nan)
                                                            for p in s["phi_samples_"])},
                     r"phi_samples_\[0\] holds a value that is negative, infinite or NaN"),
    "THETA of other documents": (lambda s: {**s, "documents_": s["documents_"] + ["x"]},
                                 r"theta_samples_\[0\] is \(6, 4\), not a 7-by-4"),
    "blocks that do not match the classes": (lambda s: {**s, "class_topics_": [2, 2, 2]},
                                             r"class_topics_ \[2, 2, 2\] does not give a block"),
    "a NaN alpha": (lambda s: {**s, "alpha_": np.full_like(s["alpha_"], np.nan)},
                    "alpha_ is not 2-by-4 of finite values"),
    "a negative beta": (lambda s: {**s, "beta_": -1.0}, "beta_ is -1.0, not a positive"),
    "no vocabulary": (lambda s: {k: v for k, v in s.items() if k != "vocabulary_"},
                      "it has alpha_ but not vocabulary_"),
    "a pickle format that is no number": (lambda s: {**s, "_pickle_format": "1"},
                                          "its pickle format is '1', not a whole number"),
}


@pytest.mark.parametrize("name", list(DAMAGED_STATES))
def test_a_damaged_pickle_is_refused_when_it_is_unpickled(name):
    change, message = DAMAGED_STATES[name]
    with pytest.raises(ValueError, match="the pickled velmora Model is damaged: " + message):
        _unpickle(change(_fitted_state()))


def test_a_pickle_of_a_later_velmora_or_of_no_state_is_refused():
    state = _fitted_state()
    assert state["_pickle_format"] == 1
    with pytest.raises(ValueError, match=r"of a later velmora \(pickle format 2; this velmora "
                                         r"reads 1 and earlier\)"):
        _unpickle({**state, "_pickle_format": 2})
    with pytest.raises(TypeError, match="its state is a list, not a dict"):
        _unpickle([1, 2])
    # A pickle of an earlier velmora, unmarked, is read as it is.
    del state["_pickle_format"]
    twin = _unpickle(state)
    assert_same_bits(twin.phi_, _unpickle(_fitted_state()).phi_, "an unmarked pickle")

