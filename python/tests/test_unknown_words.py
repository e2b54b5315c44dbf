"""New documents of which the model knows no word are warned of
(velmora.UnknownWordsWarning), by their numbers: their results are the
model's prior alone. A document with one known word, and an empty one,
are not."""

import warnings

import pytest

import velmora

DOCS = [["god", "earth"], ["jesus", "disciples"], ["earth", "heaven"], ["jesus", "galilee"]]
LABELS = ["-", "gospels", "-", "gospels"]


@pytest.fixture(scope="module")
def model():
    return velmora.Model(shared_topics=2, class_topics=1, burnin=5, samples=2).fit(DOCS, LABELS)


CALLS = {
    "transform": lambda m, docs: m.transform(docs, ["-"] * len(docs)),
    "transform without labels": lambda m, docs: m.transform(docs),
    "predict": lambda m, docs: m.predict(docs),
    "predict fold-in": lambda m, docs: m.predict_proba(docs, method="fold-in"),
    "score": lambda m, docs: m.score(docs),
    "perplexity": lambda m, docs: m.perplexity(docs),
}


@pytest.mark.parametrize("call", list(CALLS))
def test_every_inference_call_warns_once_of_documents_it_knows_no_word_of(model, call):
    documents = [["zzz", "qqq"], ["god", "zzz"], [], ["xyz"]]
    with pytest.warns(velmora.UnknownWordsWarning,
                      match=r"2 of 4 documents have no word the model knows \(documents 0, 3\): "
                            "their words are dropped") as caught:
        CALLS[call](model, documents)
    assert [w.category for w in caught].count(velmora.UnknownWordsWarning) == 1


def test_documents_with_a_known_word_give_no_warning(model):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        model.transform([["god", "zzz"], []], ["-", "-"])
        model.predict([["jesus"]])


def test_the_warning_lists_a_few_documents_and_counts_the_rest(model):
    with pytest.warns(velmora.UnknownWordsWarning,
                      match=r"1 of 1 documents has no word the model knows \(document 0\): its "):
        model.predict([["zzz"]])
    with pytest.warns(velmora.UnknownWordsWarning,
                      match=r"\(documents 0, 1, 2, 3, 4 and 2 more\)"):
        model.predict([["zzz"]] * 7)
