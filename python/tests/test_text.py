"""Text given to a model that the velmora tool fitted on a text corpus is
split as the fit split its corpus, by the tokenizer its model.mat records;
Model.save keeps the record; a model without it takes token lists only."""

import subprocess

import numpy as np
import pytest

import velmora
from conftest import assert_same_bits

CORPUS = ("d1\tnews\tx86 amd64 cpu chip x86 cpu\n"
          "d2\tsport\tarm64 risc chip arm64 cpu risc\n"
          "d3\tnews\tx86 cpu chip amd64 the\n")


@pytest.fixture
def tool_model(velmora_bin, tmp_path):
    """A fit of the tool that keeps digits and drops "chip" besides the
    built-in stopwords."""
    (tmp_path / "corpus.txt").write_text(CORPUS)
    (tmp_path / "chip.txt").write_text("chip\n")
    result = subprocess.run(
        [velmora_bin, "fit", str(tmp_path / "corpus.txt"), "--keep-digits", "--stopwords",
         str(tmp_path / "chip.txt"), "--shared-topics", "1", "--class-topics", "1",
         "--burnin", "5", "--samples", "2", "--lag", "1", "--seed", "3", "-q",
         "-o", str(tmp_path / "model")], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    return tmp_path / "model" / "model.mat"


def test_text_is_split_as_the_tools_fit_split_its_corpus(tool_model, tmp_path):
    model = velmora.load(str(tool_model))
    assert model.tokenizer_["keep_digits"] is True
    assert model.tokenizer_["token_regex"] == ""
    assert "chip" in model.tokenizer_["stopwords"] and "the" in model.tokenizer_["stopwords"]
    # "chip" and "The" are stopwords; "X86" is lowercased, digits kept.
    text = ["X86 amd64, the cpu chip", "risc arm64"]
    words = [["x86", "amd64", "cpu"], ["risc", "arm64"]]
    labels = ["news", "sport"]
    assert_same_bits(model.transform(text, labels, seed=4),
                     model.transform(words, labels, seed=4), "transform")
    assert_same_bits(model.predict_proba(text, seed=4), model.predict_proba(words, seed=4),
                     "predict_proba")
    assert model.score(text, labels) == model.score(words, labels)
    # A list of tokens is taken as it is, text or not beside it.
    mixed = [text[0], ["risc", "arm64"]]
    assert_same_bits(model.transform(mixed, labels, seed=4),
                     model.transform(words, labels, seed=4), "mixed")

    model.save(str(tmp_path / "again.mat"))
    again = velmora.load(str(tmp_path / "again.mat"))
    assert again.tokenizer_ == model.tokenizer_
    # The tool reads the record that Model.save wrote.
    assert_same_bits(again.transform(text, labels, seed=4),
                     model.transform(text, labels, seed=4), "saved")


def test_a_pattern_is_applied_and_a_model_without_the_record_takes_token_lists(
        velmora_bin, tmp_path):
    (tmp_path / "corpus.txt").write_text(CORPUS)
    result = subprocess.run(
        [velmora_bin, "fit", str(tmp_path / "corpus.txt"), "--token-regex", "[a-z]+[0-9]+",
         "--shared-topics", "1", "--class-topics", "1", "--burnin", "5", "--samples", "2",
         "-q", "-o", str(tmp_path / "model")], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    model = velmora.load(str(tmp_path / "model" / "model.mat"))
    assert model.tokenizer_["token_regex"] == "[a-z]+[0-9]+"
    assert_same_bits(model.transform(["x86 amd64 cpu"], ["news"], seed=2),
                     model.transform([["x86", "amd64"]], ["news"], seed=2), "pattern")

    fitted = velmora.Model(shared_topics=1, class_topics=1, burnin=3, samples=1).fit(
        [["x86", "cpu"], ["arm64", "risc"]], ["news", "sport"])
    assert fitted.tokenizer_ is None
    with pytest.raises(ValueError, match="document 0 is text, but the model records no "
                                         "tokenizer"):
        fitted.transform(["x86 cpu"])
