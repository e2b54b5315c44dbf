"""The tool's model.mat in MAT version 7.3 against independent readers:
h5py reads every variable with the very numbers and texts that scipy
reads from the same fit's version 5 file, in the same shapes, as MATLAB's
-v7.3 layout gives them (each variable a dataset of the reversed
dimensions with its MATLAB_class, cells as references, text as UTF-16);
and velmora.load reads both to the same bits."""

import subprocess

import numpy as np
import pytest
import scipy.io

import velmora
from conftest import SOURCE_ROOT, assert_same_bits

h5py = pytest.importorskip("h5py")

CORPUS = SOURCE_ROOT / "tests" / "cli" / "fixtures" / "corpus.txt"
MODEL = ["--shared-topics", "2", "--class-topics", "1,news=2", "--alpha", "0.3",
         "--beta", "0.05", "--burnin", "12", "--samples", "3", "--lag", "2", "--seed", "7",
         "--quiet", "--no-report"]


def fit(velmora_bin, folder, version, storage):
    out = folder / version
    subprocess.run([velmora_bin, "fit", str(CORPUS), *MODEL, "--store-samples", storage,
                    "--mat-version", version, "-o", str(out)],
                   check=True, capture_output=True, timeout=120)
    return out / "model.mat"


def h5_value(file, dataset):
    """A variable as scipy.io.loadmat gives it: a double matrix, an object
    array of cells, or a char array of one string."""
    matlab_class = dataset.attrs["MATLAB_class"].decode()
    if dataset.attrs.get("MATLAB_empty", 0):
        dims = tuple(int(n) for n in dataset[()])
        return np.empty(dims, dtype=object if matlab_class == "cell" else np.float64)
    if matlab_class == "cell":
        references = dataset[()].T
        cells = np.empty(references.shape, dtype=object)
        for index in np.ndindex(references.shape):
            cells[index] = h5_value(file, file[references[index]])
        return cells
    if matlab_class == "char":
        assert dataset.attrs["MATLAB_int_decode"] == 2
        units = dataset[()].T.reshape(-1).astype("<u2")
        return np.array([units.tobytes().decode("utf-16-le")])
    assert matlab_class == "double" and dataset.dtype == np.float64
    return dataset[()].T


def assert_same_variable(actual, expected, what):
    assert actual.shape == expected.shape, f"{what}: shape {actual.shape} != {expected.shape}"
    if expected.dtype == object:
        for index in np.ndindex(expected.shape):
            assert_same_variable(actual[index], expected[index], f"{what}{{{index}}}")
    elif expected.dtype.kind == "U":
        assert list(actual) == list(expected), what
    else:
        assert_same_bits(actual, expected, what)


@pytest.mark.parametrize("storage", ["all", "mean", "none"])
def test_h5py_reads_version_7_3_as_scipy_reads_version_5(velmora_bin, tmp_path, storage):
    # Version 5 text is UTF-16 too.
    expected = scipy.io.loadmat(fit(velmora_bin, tmp_path, "5", storage),
                                uint16_codec="utf-16-le")
    names = sorted(name for name in expected if not name.startswith("__"))
    with h5py.File(fit(velmora_bin, tmp_path, "7.3", storage), "r") as file:
        assert file.userblock_size == 512
        assert sorted(name for name in file if name != "#refs#") == names
        for name in names:
            assert_same_variable(h5_value(file, file[name]), expected[name], name)


@pytest.mark.parametrize("storage", ["all", "mean"])
def test_velmora_load_reads_both_versions_to_the_same_bits(velmora_bin, tmp_path, storage):
    five = velmora.load(str(fit(velmora_bin, tmp_path, "5", storage)))
    seven = velmora.load(str(fit(velmora_bin, tmp_path, "7.3", storage)))
    for name in ("phi_samples_", "theta_samples_"):
        assert len(getattr(five, name)) == len(getattr(seven, name))
        for s, (a, b) in enumerate(zip(getattr(seven, name), getattr(five, name))):
            assert_same_bits(a, b, f"{name}[{s}]")
    for name in ("phi_", "theta_", "loglik_", "alpha_", "beta_trace_", "alpha_trace_",
                 "doc_length_", "word_freq_"):
        assert_same_bits(getattr(seven, name), getattr(five, name), name)
    assert seven.beta_ == five.beta_
    assert list(seven.vocabulary_) == list(five.vocabulary_)
    assert list(seven.classes_) == list(five.classes_)
    assert seven.class_topics_ == five.class_topics_
    assert seven.tokenizer_ == five.tokenizer_


def test_the_readmes_h5py_lines_read_theta_and_the_words(velmora_bin, tmp_path, monkeypatch):
    expected = scipy.io.loadmat(fit(velmora_bin, tmp_path, "5", "all"), uint16_codec="utf-16-le")
    fit(velmora_bin, tmp_path, "7.3", "all")
    (tmp_path / "7.3").rename(tmp_path / "out")
    monkeypatch.chdir(tmp_path)
    # docs/file-formats.md's lines, as they are there.
    with h5py.File("out/model.mat") as f:
        theta = f[f["THETA"][0, 0]][()].T                 # the first sample: ND x NT
        words = [f[r][()].tobytes().decode("utf-16-le") for r in f["VOCABULARY"][0]]
    assert_same_bits(theta, expected["THETA"][0, 0], "THETA{1}")
    assert words == [str(w[0][0]) for w in expected["VOCABULARY"]]
