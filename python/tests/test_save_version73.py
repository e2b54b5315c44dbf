"""Model.save as MAT version 7.3, through the tool's own HDF5 writer: the
file is MATLAB's -v7.3 layout, velmora.load reads it to the very bits of
the same model saved as version 5, and a version that cannot hold the
model is refused by name."""

import numpy as np
import pytest

import velmora
from conftest import assert_same_bits

DOCS = [["god", "earth", "light"] * 20, ["jesus", "disciples", "bread", "ünïcode"] * 20,
        ["earth", "bread", "light", "god"] * 10] * 5
LABELS = ["-", "gospels", "-"] * 5


@pytest.fixture(scope="module")
def model():
    return velmora.Model(shared_topics=3, class_topics=2, burnin=5, samples=3, lag=2,
                         seed=4).fit(DOCS, LABELS)


def test_version_7_3_reads_back_as_version_5(tmp_path, model):
    five, seven = tmp_path / "five.mat", tmp_path / "seven.mat"
    model.save(str(five))
    model.save(str(seven), mat_version="7.3")
    assert five.read_bytes()[:10] == b"MATLAB 5.0"
    header = seven.read_bytes()[:128]
    assert header.startswith(b"MATLAB 7.3") and header[-4:] == b"\x00\x02IM"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["five.mat", "seven.mat"]
    a, b = velmora.load(str(seven)), velmora.load(str(five))
    for name in ("phi_samples_", "theta_samples_"):
        assert len(getattr(a, name)) == len(getattr(b, name)) == 3
        for s, (x, y) in enumerate(zip(getattr(a, name), getattr(b, name))):
            assert_same_bits(x, y, f"{name}[{s}]")
    for name in ("phi_", "theta_", "loglik_", "alpha_", "beta_trace_", "alpha_trace_",
                 "doc_length_", "word_freq_"):
        assert_same_bits(getattr(a, name), getattr(b, name), name)
    assert a.beta_ == b.beta_
    assert list(a.vocabulary_) == list(b.vocabulary_) and "ünïcode" in a.vocabulary_
    assert list(a.documents_) == list(b.documents_)
    assert list(a.classes_) == list(b.classes_)
    assert a.class_topics_ == b.class_topics_
    assert np.array_equal(a.doc_class_, b.doc_class_)
    assert a.get_params() == b.get_params()


def test_a_version_that_cannot_hold_the_model_is_refused(tmp_path, model, monkeypatch):
    from velmora import _matfile

    # A limit below THETA's size stands in for a THETA of over 2 GB.
    monkeypatch.setattr(_matfile, "VERSION5_LIMIT", 200)
    with pytest.raises(ValueError, match="PHI would need .* bytes, more than the 2 GB"):
        model.save(str(tmp_path / "model.mat"), mat_version="5")
    assert not (tmp_path / "model.mat").exists()
    model.save(str(tmp_path / "model.mat"))
    assert (tmp_path / "model.mat").read_bytes()[:10] == b"MATLAB 7.3"
    with pytest.raises(ValueError, match="mat_version must be"):
        model.save(str(tmp_path / "other.mat"), mat_version="6")
