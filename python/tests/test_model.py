"""The estimator on a planted corpus: it finds the planted topics in the
right blocks; its save and load round trip to the bit, in a file that
scipy.io.loadmat and Octave read; its means are the tool's means."""

import os
import shutil
import subprocess

import numpy as np
import pytest
import scipy.io

import velmora
from conftest import assert_same_bits

GROUP = 8  # words per planted topic
# Planted topics: three shared, two of class "a", two of class "b"; topic k
# uses words k*GROUP .. (k+1)*GROUP-1 only.
PLANTED_BLOCKS = ["-", "-", "-", "a", "a", "b", "b"]


def planted_corpus(seed=0, documents=150, length=40):
    rng = np.random.default_rng(seed)
    docs, labels = [], []
    for d in range(documents):
        label = ["-", "a", "b"][d % 3]
        open_topics = [k for k, block in enumerate(PLANTED_BLOCKS) if block in ("-", label)]
        weights = rng.dirichlet(np.full(len(open_topics), 0.3))
        topics = rng.choice(open_topics, size=length, p=weights)
        docs.append([f"w{t * GROUP + rng.integers(GROUP)}" for t in topics])
        labels.append(label)
    return docs, labels


PLANTED_FIT = dict(shared_topics=3, class_topics=2, alpha=0.1, beta=0.01, burnin=150,
                   samples=5, lag=5, seed=3)


@pytest.fixture(scope="module")
def fitted():
    docs, labels = planted_corpus()
    model = velmora.Model(**PLANTED_FIT)
    return model.fit(docs, labels), docs, labels


@pytest.fixture(scope="module")
def fitted_sparse():
    docs, labels = planted_corpus()
    model = velmora.Model(**PLANTED_FIT, sampler="sparse", partitions=4, threads=2)
    return model.fit(docs, labels), docs, labels


@pytest.mark.parametrize("fit", ["fitted", "fitted_sparse"])
def test_finds_the_planted_topics_in_their_blocks(fit, request):
    model, _, _ = request.getfixturevalue(fit)
    assert model.classes_ == ["-", "a", "b"]
    assert model.class_topics_ == [3, 2, 2]
    found = set()
    for k, block in enumerate(PLANTED_BLOCKS):
        group = {f"w{w}" for w in range(k * GROUP, (k + 1) * GROUP)}
        matches = [t for t in range(7)
                   if len({word for word, _ in model.top_words(t, GROUP)} & group) >= GROUP - 1]
        assert len(matches) == 1, f"planted topic {k}: fitted topics {matches}"
        assert model.topic_block(matches[0]) == block
        found.add(matches[0])
    assert len(found) == 7
    # Documents stay in their blocks: no weight on another class's topics.
    theta = model.theta_
    assert np.all(theta[model.doc_class_ == 1][:, 5:] == 0)
    assert np.all(theta[model.doc_class_ == 0][:, 3:] == 0)
    np.testing.assert_allclose(theta.sum(axis=1), 1.0)
    np.testing.assert_allclose(model.phi_.sum(axis=0), 1.0)


def test_top_words_are_the_columns_largest(fitted):
    model, _, _ = fitted
    top = model.top_words(4, 5)
    column = model.phi_[:, 4]
    assert [p for _, p in top] == sorted(column, reverse=True)[:5]
    assert [model.vocabulary_.index(w) for w, _ in top] == list(np.argsort(-column, kind="stable")[:5])
    assert model.components_.shape == (7, len(model.vocabulary_))
    with pytest.raises(ValueError, match="topic must be a topic number 0..6"):
        model.top_words(7)


def test_mean_store_gives_the_mean_of_the_samples(fitted):
    model, docs, labels = fitted
    mean_only = velmora.Model(**model.get_params()).set_params(store_samples="mean")
    mean_only.fit(docs, labels)
    assert len(mean_only.phi_samples_) == 1
    assert_same_bits(mean_only.phi_, model.phi_, "phi_")
    assert_same_bits(mean_only.theta_, model.theta_, "theta_")


def test_sampler_parameters_pass_through_get_params(fitted_sparse):
    """A clone from get_params runs the same sparse fit; other partitions,
    set by set_params, another; the repr names the sampler's parameters."""
    model, docs, labels = fitted_sparse
    assert {name: model.get_params()[name] for name in
            ("sampler", "partitions", "threads", "optimize_after", "optimize_every")} == \
        dict(sampler="sparse", partitions=4, threads=2, optimize_after=None,
             optimize_every=None)
    assert "sampler='sparse'" in repr(model) and "partitions=4" in repr(model)
    clone = velmora.Model(**model.get_params()).set_params(burnin=20, threads=1)
    again = velmora.Model(**clone.get_params()).set_params(threads=4)
    assert_same_bits(again.fit(docs, labels).phi_, clone.fit(docs, labels).phi_, "phi_")
    other = clone.set_params(partitions=3).fit(docs, labels)
    assert not np.array_equal(other.phi_, again.phi_)


def assert_same_model(loaded, model):
    for name in ("phi_", "theta_", "loglik_", "alpha_"):
        assert_same_bits(getattr(loaded, name), getattr(model, name), name)
    for s, sample in enumerate(model.phi_samples_):
        assert_same_bits(loaded.phi_samples_[s], sample, f"phi sample {s}")
    for s, sample in enumerate(model.theta_samples_):
        assert_same_bits(loaded.theta_samples_[s], sample, f"theta sample {s}")
    assert_same_bits([loaded.beta_], [model.beta_], "beta_")
    assert loaded.vocabulary_ == model.vocabulary_
    assert loaded.classes_ == model.classes_
    assert loaded.class_topics_ == model.class_topics_
    assert loaded.documents_ == model.documents_
    np.testing.assert_array_equal(loaded.doc_class_, model.doc_class_)
    for name in ("doc_length_", "word_freq_", "beta_trace_", "alpha_trace_"):
        assert_same_bits(getattr(loaded, name), getattr(model, name), name)


def test_save_and_load_round_trip_to_the_bit(fitted, tmp_path):
    model, _, _ = fitted
    path = str(tmp_path / "model.mat")
    model.save(path)
    loaded = velmora.load(path)
    assert_same_model(loaded, model)
    assert loaded.top_words(2, 4) == model.top_words(2, 4)
    # Saved again, the file is the same past its 116 bytes of header text,
    # which carry the second it was saved in.
    loaded.save(str(tmp_path / "again.mat"))
    again, first = (tmp_path / "again.mat").read_bytes(), (tmp_path / "model.mat").read_bytes()
    assert len(again) == len(first) and again[116:] == first[116:]
    # scipy.io.loadmat reads it as the tool's file reads: MATLAB's shapes.
    raw = scipy.io.loadmat(path)
    assert raw["PHI"].shape == (5, 1) and raw["PHI"][0, 0].shape == (len(model.vocabulary_), 7)
    assert raw["THETA"][4, 0].shape == (150, 7)
    assert raw["LOGLIK"].shape == (150, 1) and raw["BETAOUT"].shape == (1, 1)
    assert raw["ALPHAOUT"].shape == (3, 1) and raw["ALPHAOUT"][2, 0].shape == (1, 7)
    assert raw["CLASSES"].shape == (3, 1) and raw["CLASSES"][1, 0][0] == "a"


def test_a_file_without_blocks_gives_them_from_alpha(fitted, tmp_path):
    model, _, _ = fitted
    path = str(tmp_path / "model.mat")
    model.save(path)
    variables = scipy.io.loadmat(path)
    assert variables["TC"].tolist() == [[3, 2, 2]]
    assert variables["DOCCLASS"].reshape(-1).tolist() == (model.doc_class_ + 1).tolist()
    for name in ("TC", "DOCCLASS", "MODELFORMAT", "__header__", "__version__", "__globals__"):
        del variables[name]
    scipy.io.savemat(path, variables, format="5")
    loaded = velmora.load(path)
    assert loaded.class_topics_ == [3, 2, 2]
    assert loaded.doc_class_ is None
    assert_same_bits(loaded.phi_, model.phi_, "phi_")


def test_unicode_words_round_trip(tmp_path):
    words = [["über", "naïve", "日本"], ["日本", "𝄞"]]
    model = velmora.Model(shared_topics=2, burnin=2, samples=1, lag=1).fit(words)
    path = str(tmp_path / "model.mat")
    model.save(path)
    assert velmora.load(path).vocabulary_ == ["über", "naïve", "日本", "𝄞"]


def test_load_refuses_another_file(tmp_path):
    path = str(tmp_path / "other.mat")
    scipy.io.savemat(path, {"PHI": np.zeros((2, 2))})
    with pytest.raises(ValueError, match="not a velmora model.mat: no THETA"):
        velmora.load(path)


def test_octave_loads_the_saved_model(fitted, tmp_path):
    octave = shutil.which("octave-cli")
    if not octave:
        pytest.skip("octave-cli is not installed")
    model, _, _ = fitted
    path = str(tmp_path / "model.mat")
    model.save(path)
    script = (f"load('{path}'); "
              "printf('%d %d %d %d %s %s\\n', numel(PHI), rows(PHI{1}), columns(THETA{5}), "
              "numel(LOGLIK), num2hex(BETAOUT), CLASSES{3});")
    run = subprocess.run([octave, "--no-history", "--no-init-file", "--quiet", "--eval", script],
                         capture_output=True, text=True, timeout=120, check=True)
    beta_hex = np.array([model.beta_]).view(np.uint64)[0]
    assert run.stdout.split() == ["5", str(len(model.vocabulary_)), "7", "150",
                                  f"{beta_hex:016x}", "b"]


def test_the_run_options_defaults_and_docstrings_are_the_tables():
    import inspect
    from velmora import _velmora
    model_defaults = inspect.signature(velmora.Model).parameters
    arrays_defaults = inspect.signature(velmora.fit_arrays).parameters
    for entry in _velmora.run_option_table():
        name = entry["name"]
        assert f"``{name}``: {entry['help'].split()[0]}" in velmora.Model.__doc__, name
        signature_default = model_defaults[name].default
        if entry["default_rule"] is None and name != "partitions":
            assert signature_default == entry["tool_default"], name
        if name in arrays_defaults and name in ("optimize_after", "optimize_every"):
            assert arrays_defaults[name].default == entry["defined_call_default"], name
    assert "``sampler``" in velmora.fit_arrays.__doc__


def test_report_interval_zero_logs_every_iteration(caplog):
    import logging
    model = velmora.Model(shared_topics=2, class_topics=1, burnin=3, samples=1, lag=1,
                          report_interval=0, progress=True)
    with caplog.at_level(logging.INFO, logger="velmora"):
        import velmora._progress as progress_module
        real = progress_module._bar_or_log
        progress_module._bar_or_log = lambda total, logger, interval: (
            progress_module._log_every(interval, logger), lambda: None)
        try:
            model.fit([["a", "b"], ["b", "c"]], ["-", "x"])
        finally:
            progress_module._bar_or_log = real
    lines = [r.getMessage() for r in caplog.records if r.getMessage().startswith("iteration")]
    assert lines == [f"iteration {k}/4" for k in range(1, 5)]
