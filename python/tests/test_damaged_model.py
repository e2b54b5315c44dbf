"""One table of damaged model.mat files, made from a small fit of the tool:
cut short at several points, with a size field made huge, and with each
variable of a bad class, shape or value. Each is refused by velmora.load
(ValueError naming the file and what is wrong) and by velmora infer,
evaluate and report (exit status 1, the same message, nothing written).
The model re-saved by scipy, compressed or not, and by Octave's
`save -v7` (compressed) reads as the original."""

import os
import shutil
import subprocess

import numpy as np
import pytest
import scipy.io
import scipy.sparse

import velmora
from conftest import SOURCE_ROOT, assert_same_bits

FIXTURES = SOURCE_ROOT / "tests" / "cli" / "fixtures"
MODEL = ["--shared-topics", "2", "--class-topics", "1,news=2", "--alpha", "0.3",
         "--beta", "0.05", "--burnin", "10", "--samples", "2", "--lag", "2", "--seed", "7"]
ESTIMATOR = ["--particles", "3", "--seed", "3"]


def run(velmora_bin, *arguments):
    return subprocess.run([velmora_bin, *arguments], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=120)


@pytest.fixture(scope="module")
def good_model(velmora_bin, tmp_path_factory):
    """The directory of a small fit (model.mat, summary.json, ...)."""
    directory = tmp_path_factory.mktemp("fit") / "model"
    result = run(velmora_bin, "fit", str(FIXTURES / "corpus.txt"), *MODEL, "-q",
                 "-o", str(directory))
    assert result.returncode == 0, result.stderr
    return directory


def variables_of(path):
    variables = scipy.io.loadmat(str(path))
    return {name: value for name, value in variables.items() if not name.startswith("__")}


def save(path, variables, **options):
    scipy.io.savemat(str(path), variables, format="5", oned_as="column", **options)


def cut(count):
    def fault(path):
        data = path.read_bytes()
        path.write_bytes(data[:len(data) - count])
    return fault


def halve(path):
    data = path.read_bytes()
    path.write_bytes(data[:len(data) // 2])


def huge_size(path):
    # VOCABULARY's first dimension, the int32 just before its name's tag.
    data = bytearray(path.read_bytes())
    at = data.index(b"VOCABULARY") - 16
    data[at:at + 4] = (2**31 - 1).to_bytes(4, "little")
    path.write_bytes(bytes(data))


def changed(change):
    """A fault that loads the file, changes its variables and saves it."""
    def fault(path):
        variables = variables_of(path)
        change(variables)
        save(path, variables)
    return fault


def set_value(name, value):
    def change(variables):
        variables[name] = np.array([[value]], dtype=np.float64)
    return changed(change)


def set_cell_entry(name, index, entry):
    def change(variables):
        variables[name][index, 0] = entry(variables[name][index, 0])
    return changed(change)


def twice(name):
    def change(variables):
        variables[name][1, 0] = variables[name][0, 0]
    return changed(change)


def struct(variables):
    variables["MODELFORMAT"] = {"value": 1.0}


def cells_of(array):
    cell = np.empty((len(array), 1), dtype=object)
    for i, entry in enumerate(array):
        cell[i, 0] = entry
    return cell


# (name, fault, message, whether velmora.load takes it: an earlier
# velmora's file has no MODELFORMAT)
CASES = [
    ("cut by one byte", cut(1), "cut short: the file has", False),
    ("cut by 80 bytes", cut(80), "cut short", False),
    ("cut in half", halve, "cut short: the file has", False),
    ("empty", cut(10**9), "cannot be read as a MAT file", False),
    ("a size field made huge", huge_size, "is damaged: a variable's sizes do not fit", False),
    ("BETAOUT NaN", set_value("BETAOUT", np.nan), "BETAOUT is NaN, not a beta above 0", False),
    ("BETAOUT 0", set_value("BETAOUT", 0.0), "BETAOUT is 0, not a beta above 0", False),
    ("BETAOUT -1", set_value("BETAOUT", -1.0), "BETAOUT is -1, not a beta above 0", False),
    ("a negative alpha", set_cell_entry("ALPHAOUT", 1, lambda a: -a),
     "ALPHAOUT{2}(1) is -", False),
    ("a NaN alpha", set_cell_entry("ALPHAOUT", 0, lambda a: a * np.nan),
     "ALPHAOUT{1}(1) is NaN, not an alpha of 0 or more", False),
    ("no MODELFORMAT", changed(lambda v: v.pop("MODELFORMAT")),
     "holds TC and DOCCLASS but no MODELFORMAT: it is cut short or damaged", False),
    ("an earlier velmora's", changed(lambda v: [v.pop(n) for n in ("MODELFORMAT", "TC",
                                                                    "DOCCLASS")]),
     "holds no MODELFORMAT: it was written by an earlier velmora", True),
    ("a later MODELFORMAT", set_value("MODELFORMAT", 2.0),
     "is model format 2; this velmora reads format 1", False),
    ("MODELFORMAT as text", changed(lambda v: v.update(MODELFORMAT="1")),
     "MODELFORMAT is not a real 1-by-1 double matrix: it is a 1-by-1 char array", False),
    ("MODELFORMAT as a struct", changed(struct),
     "MODELFORMAT is not a real 1-by-1 double matrix: it is a 1-by-1 struct", False),
    ("a 3-dimensional PHI", set_cell_entry("PHI", 0, lambda p: np.stack([p, p], axis=2)),
     "PHI{1} is not a real 7-by-5 double matrix: it is a 3-dimensional (7-by-5-by-2)", False),
    ("a single PHI", set_cell_entry("PHI", 0, lambda p: p.astype(np.float32)),
     "PHI{1} is not a real 7-by-5 double matrix: it is a 7-by-5 single matrix", False),
    ("an int32 PHI", set_cell_entry("PHI", 0, lambda p: p.astype(np.int32)),
     "it is a 7-by-5 int32 matrix", False),
    ("a complex PHI", set_cell_entry("PHI", 0, lambda p: p + 0j),
     "it is a 7-by-5 complex double matrix", False),
    ("a sparse PHI", set_cell_entry("PHI", 0, scipy.sparse.csc_matrix),
     "it is a 7-by-5 sparse matrix", False),
    ("a DOCCLASS of 10 for 6 documents",
     changed(lambda v: v.update(DOCCLASS=np.ones((10, 1)))),
     "DOCCLASS is not a real 6-by-1 double matrix: it is a 10-by-1 double matrix "
     "(DOCUMENTS has 6 documents)", False),
    ("a word twice", twice("VOCABULARY"), "VOCABULARY holds \"", False),
    ("a label twice", twice("CLASSES"), "CLASSES holds \"-\" twice: CLASSES{1} and CLASSES{2}",
     False),
    ("TC(1) beyond int", changed(lambda v: v["TC"].__setitem__((0, 0), 1e10)),
     "TC(1) is 10000000000, not a whole number of topics from 0", False),
    ("PHI's rows for another vocabulary",
     set_cell_entry("PHI", 1, lambda p: p[:-1]), "PHI{2} is not a real 7-by-5", False),
]


def broken_copy(good_model, tmp_path, fault):
    directory = tmp_path / "broken"
    shutil.copytree(good_model, directory)
    fault(directory / "model.mat")
    return directory


def check_every_reader_refuses(velmora_bin, directory, message, load_takes_it, tmp_path):
    path = directory / "model.mat"
    if load_takes_it:
        velmora.load(str(path))
    else:
        with pytest.raises(ValueError) as refused:
            velmora.load(str(path))
        assert str(refused.value).startswith(f"{path}: ")
        assert message in str(refused.value)
    before = sorted(os.listdir(directory))
    corpus = str(FIXTURES / "corpus.txt")
    output = tmp_path / "inferred"
    for arguments in (["infer", str(directory), corpus, *ESTIMATOR, "-o", str(output)],
                      ["evaluate", str(directory), corpus, *ESTIMATOR],
                      ["report", str(directory)]):
        result = run(velmora_bin, *arguments)
        assert result.returncode == 1, (arguments[0], result.stderr)
        assert f"{path}: " in result.stderr and message in result.stderr, (arguments[0],
                                                                          result.stderr)
        assert result.stdout == ""
    assert not output.exists()
    assert sorted(os.listdir(directory)) == before


@pytest.mark.parametrize("name,fault,message,load_takes_it", CASES, ids=[c[0] for c in CASES])
def test_a_damaged_model_is_refused_by_every_reader(velmora_bin, good_model, tmp_path, name,
                                                    fault, message, load_takes_it):
    directory = broken_copy(good_model, tmp_path, fault)
    check_every_reader_refuses(velmora_bin, directory, message, load_takes_it, tmp_path)


def resaved_by_scipy(compressed):
    return lambda path: save(path, variables_of(path), do_compression=compressed)


def resaved_by_octave(path):
    octave = shutil.which("octave-cli")
    if not octave:
        pytest.skip("octave-cli is not installed")
    script = f"load('{path}'); save('-v7', '{path}');"
    subprocess.run([octave, "--no-history", "--no-init-file", "--quiet", "--eval", script],
                   check=True, capture_output=True, timeout=120)


def evaluation_of(velmora_bin, directory):
    result = run(velmora_bin, "evaluate", str(directory), str(FIXTURES / "corpus.txt"),
                 *ESTIMATOR)
    assert result.returncode == 0, result.stderr
    return result.stdout.replace(str(directory), "MODEL")


def assert_read_alike(velmora_bin, original_directory, directory):
    original, resaved = velmora.load(str(original_directory / "model.mat")), \
        velmora.load(str(directory / "model.mat"))
    for name in ("phi_", "theta_", "alpha_", "loglik_", "doc_length_", "alpha_trace_"):
        assert_same_bits(getattr(resaved, name), getattr(original, name), name)
    assert resaved.vocabulary_ == original.vocabulary_
    assert resaved.class_topics_ == original.class_topics_
    assert evaluation_of(velmora_bin, directory) == evaluation_of(velmora_bin,
                                                                  original_directory)
    result = run(velmora_bin, "report", str(directory))
    assert result.returncode == 0, result.stderr


def test_a_model_resaved_by_octave_reads_as_the_original(velmora_bin, good_model, tmp_path):
    assert_read_alike(velmora_bin, good_model, broken_copy(good_model, tmp_path,
                                                           resaved_by_octave))


def test_a_model_resaved_by_scipy_compressed_reads_as_uncompressed(velmora_bin, good_model,
                                                                  tmp_path):
    # scipy.io.loadmat reads the UTF-16 "café" of the tool's file as "caf\ufffd",
    # so its re-saves are compared with each other.
    plain = broken_copy(good_model, tmp_path / "plain", resaved_by_scipy(False))
    compressed = broken_copy(good_model, tmp_path / "compressed", resaved_by_scipy(True))
    assert_read_alike(velmora_bin, plain, compressed)
    assert velmora.load(str(compressed / "model.mat")).vocabulary_ == \
        [str(w[0]) for w in scipy.io.loadmat(str(good_model / "model.mat"))["VOCABULARY"][:, 0]]
