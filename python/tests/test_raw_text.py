"""Raw text in Model.fit is the velmora tool's text fit: the same words by
the same rule and options, the same bits, the tokenizer recorded so that
new text is split the same way; fit_transform gives the fit's topics of
its documents; print_topics prints what the tool prints."""

import json
import subprocess

import numpy as np
import pytest

import velmora
from conftest import assert_same_bits
from test_tool_identity import assert_model_is_file

TEXTS = ["In the beginning God created the heaven and the earth, x86 style.",
         "Jesus and his disciples went to Galilee; the disciples preached.",
         "And the earth was without form, and void: x86 amd64 chips.",
         "The disciples asked Jesus: who is the greatest in heaven?",
         "God said, Let there be light: and there was light, 3d light.",
         "Jesus went up into a mountain, and his disciples came unto him.",
         "amd64 and x86 chips, the cpu of God's earth",
         "Blessed are the meek: for they shall inherit the earth."]
LABELS = ["-", "gospels", "-", "gospels", "-", "gospels", "news", "gospels"]
RUN = dict(shared_topics=2, class_topics=2, alpha=0.3, beta=0.05, burnin=12, samples=3, lag=2,
           seed=6)
RUN_FLAGS = ["--shared-topics", "2", "--class-topics", "2", "--alpha", "0.3", "--beta", "0.05",
             "--burnin", "12", "--samples", "3", "--lag", "2", "--seed", "6"]

CASES = {
    # name: the Model's text options; the tool's flags for the same split
    "defaults": ({}, []),
    "digits_and_stopwords": (dict(keep_digits=True, stopwords=["chips", "Earth"]),
                             ["--keep-digits", "--stopwords", "{stopwords}"]),
    "pattern_keeping_stopwords": (dict(token_regex=r"[a-z]+[0-9]*", keep_stopwords=True),
                                  ["--token-regex", "[a-z]+[0-9]*", "--keep-stopwords"]),
    "document_frequency": (dict(min_doc_freq=2, max_doc_fraction=0.5),
                           ["--min-doc-freq", "2", "--max-doc-fraction", "0.5"]),
}


def tool_fit(velmora_bin, folder, flags, *extra):
    (folder / "corpus.txt").write_text(
        "".join(f"doc{d}\t{label}\t{text}\n" for d, (label, text) in
                enumerate(zip(LABELS, TEXTS))))
    (folder / "stopwords.txt").write_text("chips\nEarth\n")
    flags = [flag.replace("{stopwords}", str(folder / "stopwords.txt")) for flag in flags]
    result = subprocess.run([velmora_bin, "fit", str(folder / "corpus.txt"), *RUN_FLAGS, *flags,
                             *extra, "-o", str(folder / "out")],
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return folder / "out" / "model.mat", result.stdout


@pytest.mark.parametrize("name", list(CASES))
def test_a_text_fit_is_the_tools_fit_of_the_same_text(velmora_bin, tmp_path, name):
    options, flags = CASES[name]
    path, _ = tool_fit(velmora_bin, tmp_path, flags, "--quiet")
    model = velmora.Model(**RUN, **options).fit(TEXTS, LABELS,
                                                document_names=[f"doc{d}" for d in range(8)])
    assert_model_is_file(model, str(path))
    tool = velmora.load(str(path))
    assert model.tokenizer_ == tool.tokenizer_
    # The tool's model gives back the options of its split, so that a refit
    # from its parameters (sklearn.clone's) is the same fit.
    params = tool.get_params()
    assert {k: params[k] for k in options} == {
        k: sorted(w.lower() for w in v) if k == "stopwords" else v for k, v in options.items()}
    refit = velmora.Model(**params).fit(TEXTS, LABELS, document_names=model.documents_)
    assert_model_is_file(refit, str(path))
    # New text is split as the fit split its own, here and in the tool's model.
    new = ["God's disciples and x86 chips on the EARTH", "light unto Galilee, Jesus"]
    assert_same_bits(model.transform(new, ["-", "gospels"], seed=2),
                     tool.transform(new, ["-", "gospels"], seed=2), "transform")
    # The record survives Model.save, and the parameters that made it load().
    model.save(str(tmp_path / "saved.mat"))
    saved = velmora.load(str(tmp_path / "saved.mat"))
    assert saved.tokenizer_ == model.tokenizer_
    assert {k: saved.get_params()[k] for k in options} == options


def test_fit_transform_gives_the_fits_topics_of_its_documents():
    model = velmora.Model(**RUN)
    topics = model.fit_transform(TEXTS, LABELS)
    again = velmora.Model(**RUN).fit(TEXTS, LABELS)
    assert_same_bits(topics, again.theta_, "fit_transform")
    assert topics.shape == (len(TEXTS), 6)
    tokens = [["god", "earth"], ["jesus"], ["earth"]]
    assert_same_bits(velmora.Model(**RUN).fit_transform(tokens, ["-", "a", "-"]),
                     velmora.Model(**RUN).fit(tokens, ["-", "a", "-"]).theta_, "token lists")


def test_print_topics_prints_what_the_tool_prints(velmora_bin, tmp_path, capsys):
    _, stdout = tool_fit(velmora_bin, tmp_path, [], "--print-topics", "4")
    model = velmora.Model(**RUN).fit(TEXTS, LABELS)
    model.print_topics(4)
    printed = capsys.readouterr().out
    assert printed.startswith("\nTop words of each topic, by class:\n")
    assert 'Class "news"' in printed and "topic  6:" in printed
    assert printed in stdout
    assert model.topics_text(4) == printed
    # top_words of every topic at once, the words of the printout.
    every = model.top_words(n=4)
    assert len(every) == 6 and every[2] == model.top_words(2, 4)
    assert " ".join(word for word, _ in every[0]) in printed


@pytest.mark.parametrize("documents, options, message", [
    (["some text", ["a", "list"]], {}, "document 1 is a token list but document 0 is text"),
    ([["a", "list"], "some text"], {}, "document 1 is text but document 0 is a token list"),
    (TEXTS, dict(vocabulary=["god"]), "vocabulary is for token lists"),
    (["the of and", "a to"], {}, "the texts have no tokens once the stopwords"),
    # Bytes are no text (nor, as they iterate to ints, a list of word ids).
    ([b"god made the earth", b"jesus"], {}, "document 0 must be a list of tokens or text \\(a str\\), not bytes"),
    (["god", None, "earth"], {}, "document 1 is None, neither text \\(a str\\) nor a list"),
    ([7, "god"], {}, "document 0 is 7, neither text \\(a str\\) nor a list of tokens"),
    (["god", "jesus", b"earth"], {}, "document 2 must be a list of tokens or text \\(a str\\), not bytes"),
    # A lone surrogate (bytes that were not UTF-8, decoded with
    # surrogateescape) cannot reach model.mat or the report: refused at
    # the fit, where it came in, not at a later save.
    (["god made", "the earth \udcff"], {}, r"documents\[1\] holds '\\udcff' at character 10, "
                                           "a lone surrogate that UTF-8 cannot encode"),
    ([["god", "ea\udcffrth"], ["jesus"]], {}, r"vocabulary\[1\] holds '\\udcff' at character 2"),
    ([["god"], ["jesus"]], dict(labels=["-", "gosp\udce9ls"]), r"labels\[1\] holds '\\udce9'"),
    ([["god"], ["jesus"]], dict(document_names=["\udc80", "b"]),
     r"document_names\[0\] holds '\\udc80' at character 0"),
])
def test_documents_are_refused_where_they_cannot_be_fitted(documents, options, message):
    with pytest.raises(ValueError, match=message):
        velmora.Model(**RUN).fit(documents, **options)


def test_new_text_that_utf8_cannot_encode_is_refused_in_the_packages_words():
    model = velmora.Model(**RUN).fit(TEXTS, LABELS)
    with pytest.raises(ValueError, match=r"documents\[1\] holds '\\udcff' at character 4"):
        model.transform(["god", "the \udcff earth"])


@pytest.mark.parametrize("options, message", [
    (dict(token_regex="[a-z"), r"token_regex: .* at offset 4 of \"\[a-z\""),
    (dict(token_regex=""), "token_regex must be a pattern"),
    (dict(stopwords="the"), "stopwords must be a list of words, not the str 'the'"),
    (dict(stopwords=["two words"]), r"stopword 0 \('two words'\) holds one word, but this "
                                    "one holds 2"),
    (dict(stopwords=[3]), r"stopwords\[0\] must be a str"),
    (dict(keep_digits="yes"), "keep_digits"),
    (dict(min_doc_freq=0), "min_doc_freq"),
    (dict(max_doc_fraction=1.5), "max_doc_fraction must be a number from 0 to 1, not 1.5"),
])
def test_the_text_options_are_checked_in_their_own_names(options, message):
    with pytest.raises(ValueError, match=message):
        velmora.Model(**RUN, **options).fit(TEXTS, LABELS)


def test_held_out_is_the_tools_held_out(velmora_bin, tmp_path):
    """Model(held_out=F) keeps out the documents velmora fit --held-out F
    keeps out, fits the same bits on the others and estimates the same
    figures of the held-out ones."""
    path, _ = tool_fit(velmora_bin, tmp_path, ["--held-out", "0.5"], "--quiet")
    model = velmora.Model(**RUN, held_out=0.5).fit(
        TEXTS, LABELS, document_names=[f"doc{d}" for d in range(8)])
    assert_model_is_file(model, str(path))
    summary = json.loads((path.parent / "summary.json").read_text())["heldOut"]
    figures = model.held_out_
    assert figures["tokens"] == summary["tokens"] and len(figures["names"]) == summary["documents"]
    for ours, theirs in (("loglik", "loglik"), ("loglik_per_token", "loglikPerToken"),
                         ("perplexity", "perplexity"), ("class_accuracy", "classAccuracy"),
                         ("majority_accuracy", "majorityAccuracy")):
        assert_same_bits([figures[ours]], [summary[theirs]], ours)
    assert sorted(model.documents_ + figures["names"]) == [f"doc{d}" for d in range(8)]
    assert list(figures["documents"]) == [int(name[3:]) for name in figures["names"]]
    assert velmora.load(str(path.parent)).get_params()["held_out"] == 0.5
    with pytest.raises(ValueError, match="held_out must be a fraction from 0 to 1, not 2"):
        velmora.Model(**RUN, held_out=2).fit(TEXTS, LABELS)


def test_a_fraction_that_holds_out_no_document_is_the_plain_fit_as_in_the_tool(velmora_bin,
                                                                               tmp_path):
    """Too small to take a document from any class, held_out holds none out,
    as --held-out does: no figures, and the fit of every document (it was
    run whole and then refused with "no document is held out")."""
    path, _ = tool_fit(velmora_bin, tmp_path, ["--held-out", "0.001"], "--quiet")
    assert "heldOut" not in json.loads((path.parent / "summary.json").read_text())
    assert not (path.parent / "held-out.csv").exists()
    with pytest.warns(UserWarning, match=r"^held_out=0\.001 holds out no document \(each "
                      r"class's share of its documents rounds down to none\)"):
        model = velmora.Model(**RUN, held_out=0.001).fit(
            TEXTS, LABELS, document_names=[f"doc{d}" for d in range(8)])
    assert model.held_out_ is None and len(model.documents_) == len(TEXTS)
    assert_model_is_file(model, str(path))
