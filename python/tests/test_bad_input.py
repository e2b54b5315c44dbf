"""Bad arguments give a ValueError that says what is wrong, never a crash
and never another exception: a table of cases, then random malformed calls."""

import math
import resource

import numpy as np
import pytest
import scipy.sparse

import velmora
from conftest import assert_same_bits

GOOD = dict(ws=[0, 1, 0, 2, 3, 2, 3, 1], ds=[0, 0, 0, 1, 1, 2, 2, 2], dc=[0, 1, 1], tc=[2, 1],
            nw=4, nd=3, alpha=[[0.5, 0.5, 0.0], [0.5, 0.5, 0.5]], beta=0.1, n=4, ns=2, lag=2,
            seed=1)


def with_(**changes):
    call = dict(GOOD)
    call.update(changes)
    return call


ARRAY_CASES = {
    "ragged ws": (with_(ws=[[0, 1], [2]]), "ws must be a vector of integers"),
    "negative word": (with_(ws=[0, 1, -1, 2, 3, 2, 3, 1]), "tokenWord[2] = -1 is outside 0..3"),
    "word beyond nw": (with_(nw=3), "tokenWord[4] = 3 is outside 0..2"),
    "negative document": (with_(ds=[0, 0, 0, 1, 1, 2, 2, -2]), "tokenDoc[7] = -2 is outside 0..2"),
    "ds shorter": (with_(ds=[0, 0, 0, 1, 1, 2, 2]), "tokenWord has 8 entries but tokenDoc has 7"),
    "labels of the wrong length": (with_(dc=[0, 1]), "docClass has 2 entries but ND = 3"),
    "class beyond tc": (with_(dc=[0, 2, 1]), "docClass[1] = 2 is outside 0..1"),
    "NaN alpha": (with_(alpha=[[0.5, 0.5, 0], [0.5, 0.5, math.nan]]),
                  "classAlpha[1][2] = nan must be a non-negative, finite number"),
    "negative alpha": (with_(alpha=[[0.5, -0.5, 0], [0.5, 0.5, 0.5]]), "classAlpha[0][1] = -0.5"),
    "ragged alpha": (with_(alpha=[[0.5, 0.5], [0.5, 0.5, 0.5]]),
                     "classAlpha[0] has 2 entries but NT = 3"),
    "alpha of one class": (with_(alpha=[[0.5, 0.5, 0.5]]),
                           "classAlpha has 1 vectors but there are 2 classes"),
    "alpha of text": (with_(alpha=[["a", "b", "c"], [0.5, 0.5, 0.5]]),
                      "alpha[0] must be a vector of numbers"),
    "alpha a number": (with_(alpha=0.5), "alpha must be NC vectors"),
    "zero beta": (with_(beta=0.0), "beta = 0 must be a positive, finite number"),
    "infinite beta": (with_(beta=math.inf), "beta = inf must be a positive, finite number"),
    "beta of text": (with_(beta="0.1"), "beta must be a number"),
    # Outside the range where the sampler's arithmetic is sound: a NaN beta
    # or garbage alpha at the end of the run, or a psi summing for minutes.
    "subnormal beta": (with_(beta=1e-320), "beta = 9.99989e-321 must be from 1e-15 to 1e+06, "
                       "where the sampler's arithmetic is sound"),
    "beta of infinite log-gamma": (with_(beta=1e-20), "beta = 1e-20 must be from 1e-15 to 1e+06"),
    "huge alpha": (with_(alpha=[[0.5, 1e308, 0], [0.5, 0.5, 0.5]]),
                   "classAlpha[0][1] = 1e+308 must be 0 or from 1e-15 to 1e+06"),
    "whole alpha whose psi sums for long": (with_(alpha=[[0.5, 0.5, 0], [0.5, 0.5, 2e9]]),
                                            "classAlpha[1][2] = 2e+09 must be 0 or from"),
    "float words": (with_(ws=np.array(GOOD["ws"], dtype=float)), "ws must hold integers, not float64"),
    "boolean documents": (with_(ds=np.ones(8, dtype=bool)), "ds must hold integers, not bool"),
    "object classes": (with_(dc=np.array([0, None, 1], dtype=object)), "dc must hold integers, not object"),
    "matrix of words": (with_(ws=np.zeros((2, 4), dtype=int)), "ws must be a vector"),
    "word beyond int": (with_(ws=np.array([2**33] * 8)), "ws holds a value outside the int range"),
    "no tokens": (with_(ws=[], ds=[]), "the corpus has no tokens"),
    "negative topics": (with_(tc=[2, -1]), "classTopics[1] = -1 is negative"),
    "no class": (with_(tc=[], alpha=[]), "classTopics is empty"),
    "no open topic": (with_(tc=[0, 3], alpha=[[0, 0, 0], [.5, .5, .5]]),
                      "class 0 holds tokens but the shared block has no topic"),
    "negative burn-in": (with_(n=-1), "N = -1 is negative"),
    "iterations beyond int": (with_(ns=2**30, lag=4), "is outside the int range"),
    "nw beyond int": (with_(nw=2**40), "nw = 1099511627776 is outside the int range"),
    "fractional seed": (with_(seed=1.5), "seed must be an integer"),
}


@pytest.mark.parametrize("name", list(ARRAY_CASES))
def test_fit_arrays_refuses(name):
    call, message = ARRAY_CASES[name]
    with pytest.raises(ValueError, match=None) as raised:
        velmora.fit_arrays(**call)
    assert message in str(raised.value)


OPTION_CASES = {
    "alpha step": (dict(alpha_step="newton"), "alpha_step must be 'defined' or 'minka'"),
    "alpha rule": (dict(alpha_rule="joint-blocks"), "alpha_rule must be 'joint' or 'per-class'"),
    "threads": (dict(threads=9),
                "threads must be from 0 to 8 with the exact sampler (0: the run chooses), not 9"),
    "unknown sampler": (dict(sampler="gibbs"), "sampler must be 'exact' or 'sparse', not 'gibbs'"),
    "sampler of another type": (dict(sampler=1), "sampler must be 'exact' or 'sparse', not 1"),
    "partitions with exact": (dict(partitions=4), "partitions applies to sampler='sparse' only"),
    "no partitions": (dict(sampler="sparse", partitions=0), "partitions must be from 1 to 256"),
    "partitions of text": (dict(sampler="sparse", partitions="4"), "partitions must be an integer"),
    "threads beyond partitions": (dict(sampler="sparse", partitions=2, threads=3),
                                  "threads (3) must not exceed partitions (2)"),
    "negative sparse threads": (dict(sampler="sparse", threads=-1),
                                "threads must be from 0 to 256, not -1"),
    "defined step with sparse": (dict(sampler="sparse", alpha_step="defined"),
                                 "alpha_step='defined': the sparse sampler re-estimates alpha "
                                 "by alpha_step='minka' only, or keeps alpha fixed"),
    "negative optimize_after": (dict(optimize_after=-1), "optimize_after must be 0 or more"),
    "optimize_every of 0": (dict(optimize_every=0), "optimize_every must be at least 1, not 0"),
    "fractional optimize_every": (dict(optimize_every=1.5), "optimize_every must be an integer"),
    "progress": (dict(progress="yes"), "progress must be True, False or a callable"),
}


@pytest.mark.parametrize("name", list(OPTION_CASES))
def test_fit_arrays_refuses_options(name):
    options, message = OPTION_CASES[name]
    with pytest.raises(ValueError) as raised:
        velmora.fit_arrays(**GOOD, **options)
    assert message in str(raised.value)


DOCS = [["a", "b"], ["b", "c", "c"], ["a"]]
MODEL_CASES = {
    "labels of the wrong length": (dict(documents=DOCS, labels=["x", "y"]),
                                   "labels has 2 entries but there are 3 documents"),
    "mixed tokens": (dict(documents=[["a", 1]]), "the tokens mix strings and integer word ids"),
    "a float token": (dict(documents=[["a", 1.5]]), "a token must be a string or an integer"),
    # A str is raw text (test_raw_text.py); bytes are neither text nor tokens.
    "bytes for a document": (dict(documents=[b"a b"]), "document 0 must be a list of tokens"),
    "a word outside the vocabulary": (dict(documents=DOCS, vocabulary=["a", "b"]),
                                      "document 1: 'c' is not in the vocabulary"),
    "a negative word id": (dict(documents=[[0, -1]]), "document 0: word id -1 is outside"),
    "a word id beyond int": (dict(documents=[[0, 2**40]]),
                             "document 0: word id 1099511627776 is beyond the int range"),
    "a dense matrix": (dict(documents=np.ones((2, 3))), "must be a scipy.sparse matrix"),
    "a negative count": (dict(documents=scipy.sparse.csr_matrix(np.array([[1, -1]]))),
                         "negative count"),
    "a fractional count": (dict(documents=scipy.sparse.csr_matrix(np.array([[1.5, 1.0]]))),
                           "whole counts"),
    "a vocabulary of another size": (dict(documents=scipy.sparse.csr_matrix(np.ones((2, 3))),
                                          vocabulary=["a"]), "vocabulary has 1 words"),
    # Before, np.repeat asked for the tokens' 8 TiB and raised MemoryError.
    "a count beyond the int range": (
        dict(documents=scipy.sparse.csr_matrix(np.array([[1, 2**40]]))),
        "the document-term matrix grows beyond 2^31-1 tokens at row 0, column 1 "
        "(count 1099511627776)"),
    "counts beyond the int range together": (
        dict(documents=scipy.sparse.csr_matrix(np.array([[2**30, 0], [0, 2**30]]))),
        "grows beyond 2^31-1 tokens at row 1, column 1 (count 1073741824)"),
    "a count beyond int64": (
        dict(documents=scipy.sparse.csr_matrix(np.array([[2**64 - 1]], dtype=np.uint64))),
        "the document-term matrix holds a count beyond 2^63"),
}


@pytest.mark.parametrize("alpha, beta", [(1e308, 0.01), (0.1, 1e-320)])
def test_model_priors_beyond_the_sound_range_are_refused(alpha, beta):
    with pytest.raises(ValueError) as raised:
        velmora.Model(burnin=2, samples=1, lag=1, alpha=alpha, beta=beta).fit(DOCS)
    assert "must be" in str(raised.value) and "from 1e-15 to 1e+06" in str(raised.value)


def test_a_matrix_of_more_tokens_than_memory_holds_is_refused_where_it_grows():
    """The declared counts pass the process's memory at the 16 bytes a
    token of the two int64 token arrays (within the int range). The address
    space is capped at 256 MB above what the process maps, so that the test
    takes no more of the machine even where the check is missing."""
    with open("/proc/self/status") as status:
        mapped = next(int(line.split()[1]) * 1024 for line in status
                      if line.startswith("VmSize:"))
    soft, hard = resource.getrlimit(resource.RLIMIT_AS)
    cap = mapped + 256 * 1024 * 1024
    if hard != resource.RLIM_INFINITY and hard < cap:
        pytest.skip("the address space is capped already")
    resource.setrlimit(resource.RLIMIT_AS, (cap, hard))
    try:
        limit, what = velmora._corpus._memory_limit()
        beyond = limit // 16 + 1
        if beyond > 2**31 - 1:
            pytest.skip("the process may hold more than 2^31-1 tokens")
        documents = scipy.sparse.csr_matrix(np.array([[1, 0], [0, beyond]]))
        with pytest.raises(ValueError) as raised:
            velmora.Model(burnin=2, samples=1, lag=1).fit(documents)
    finally:
        resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
    assert str(raised.value) == (
        f"the document-term matrix grows beyond {limit // 16} tokens at row 1, column 1 "
        f"(count {beyond}): 16 bytes a token, more than the "
        f"{velmora._corpus._in_words(limit)} of {what}")


@pytest.mark.parametrize("name", list(MODEL_CASES))
def test_model_fit_refuses(name):
    arguments, message = MODEL_CASES[name]
    with pytest.raises(ValueError) as raised:
        velmora.Model(burnin=2, samples=1, lag=1).fit(**arguments)
    assert message in str(raised.value)


PARAMETER_CASES = {
    "NaN alpha": (dict(alpha=math.nan), "alpha must be a positive number"),
    "boolean alpha": (dict(alpha=True), "alpha must be a positive number, not True"),
    "no samples": (dict(samples=0), "samples must be a whole number of 1 or more"),
    "a negative burn-in": (dict(burnin=-1), "burnin must be a whole number of 0 or more, not -1"),
    "a negative lag": (dict(lag=-3), "lag must be a whole number of 1 or more, not -3"),
    "a class without a count": (dict(class_topics={"x": 2}),
                                "class_topics has no entry for the label 'y'"),
    "a count for no class": (dict(class_topics={"x": 1, "y": 1, "z": 1}),
                             "class_topics names 'z', which no document has"),
    "a negative count": (dict(class_topics=-2), "must be a whole number of 0 or more"),
    "a class without open topics": (dict(shared_topics=0, class_topics={"x": 0, "y": 1}),
                                    "class 1 holds tokens but has no open topic"),
    "store samples": (dict(store_samples="none"), "store_samples must be 'all' or 'mean'"),
    "unknown sampler": (dict(sampler="fast"), "sampler must be 'exact' or 'sparse', not 'fast'"),
    "partitions with exact": (dict(sampler="exact", partitions=2),
                              "partitions applies to sampler='sparse' only"),
    "threads beyond partitions": (dict(sampler="sparse", partitions=2, threads=4),
                                  "threads (4) must not exceed partitions (2)"),
    "defined step with sparse": (dict(sampler="sparse", alpha_step="defined"),
                                 "alpha_step='defined': the sparse sampler re-estimates alpha "
                                 "by alpha_step='minka' only, or keeps alpha fixed"),
    "optimize_every of 0": (dict(optimize_every=0), "optimize_every must be at least 1, not 0"),
    "report_interval below 0": (dict(report_interval=-1),
                                "report_interval must be from 0 to 86400, not -1"),
}


@pytest.mark.parametrize("name", list(PARAMETER_CASES))
def test_model_parameters_refused(name):
    parameters, message = PARAMETER_CASES[name]
    with pytest.raises(ValueError) as raised:
        velmora.Model(**{"burnin": 2, "samples": 1, "lag": 1, **parameters}).fit(
            DOCS, ["x", "y", "y"])
    assert message in str(raised.value)


# Random malformed calls: each argument of a good call replaced, with some
# probability, by one of these. Every call must give results or a
# ValueError; any other exception, or a crash of the interpreter, fails.
def junk_values(rng, good):
    n = len(good) if isinstance(good, list) else 3
    return [
        None, "x", -1, 0, 2**31, -(2**31) - 1, 1.5, math.nan, math.inf, [], [[]], {},
        [[0, 1], [2]], np.zeros((2, 2), dtype=np.int32), np.arange(n, dtype=np.int64)[::-1],
        np.arange(2 * n, dtype=np.int16)[::2], np.arange(n, dtype=np.uint8),
        np.full(n, np.nan), np.array(["a"] * n), rng.integers(-3, 6, n).tolist(),
        rng.integers(-3, 6, n + 1), np.array([1, 2], dtype=object), b"bytes",
    ]


SAFE_SIZES = {"nw": [-1, 0, 2, 4, 5, 2**31], "nd": [-1, 0, 2, 3, 2**31],
              "n": [-1, 0, 3, 2**31], "ns": [-1, 0, 1, 3, 2**31], "lag": [-2, 0, 1, 2**31],
              "seed": [-1, 0, 7, 2**31 - 1, 2**31]}


def test_random_malformed_calls_raise_value_error():
    rng = np.random.default_rng(2026)
    outcomes = {"results": 0, "refused": 0}
    for _ in range(400):
        call = dict(GOOD)
        for name, good in GOOD.items():
            if rng.random() < 0.3:
                if name in SAFE_SIZES:
                    values = SAFE_SIZES[name] + [None, "x", 1.5, math.nan]
                else:
                    values = junk_values(rng, good)
                call[name] = values[rng.integers(len(values))]
        try:
            velmora.fit_arrays(**call)
            outcomes["results"] += 1
        except ValueError:
            outcomes["refused"] += 1
    # Both outcomes happen, so the mutations reach past the first check.
    assert outcomes["results"] > 0 and outcomes["refused"] > 0, outcomes


def test_random_malformed_documents_raise_value_error():
    """Random corpora for the estimator: documents of odd tokens, labels of
    odd kinds and lengths, matrices of odd counts; results or a ValueError."""
    rng = np.random.default_rng(7)
    tokens = ["a", "b", "", "ü", 0, 3, -1, 2**40, 1.5, None, b"x", ("t",), True, np.int64(2)]
    labels = [None, "", "-", "x", "y", 0, 1.5, ["unhashable"], ("t",), math.nan]
    outcomes = {"results": 0, "refused": 0}
    for _ in range(300):
        kind = rng.integers(3)
        nd = int(rng.integers(0, 5))
        if kind == 0:
            documents = [[tokens[i] for i in rng.integers(0, len(tokens), rng.integers(0, 5))]
                         for _ in range(nd)]
        elif kind == 1:
            documents = ["text", 5, None, [["nested"]]][: nd]
        else:
            counts = rng.integers(-1, 3, (nd, 4)).astype(rng.choice([np.int64, np.float64]))
            documents = scipy.sparse.csr_matrix(counts if nd else np.zeros((0, 4)))
        doc_labels = None if rng.random() < 0.3 else \
            [labels[i] for i in rng.integers(0, len(labels), max(0, nd + int(rng.integers(-1, 2))))]
        vocabulary = None if rng.random() < 0.7 else ["a", "b", "c", "d"][: rng.integers(5)]
        try:
            velmora.Model(shared_topics=int(rng.integers(0, 3)), class_topics=1, burnin=2,
                          samples=1, lag=1).fit(documents, doc_labels, vocabulary=vocabulary)
            outcomes["results"] += 1
        except ValueError:
            outcomes["refused"] += 1
    assert outcomes["results"] > 0 and outcomes["refused"] > 0, outcomes


# Arguments of the wrong type or beyond what the compiled module can take,
# for every public function: each is refused in the package's words,
# naming the argument, before anything is converted (a pybind11 "incompatible
# function arguments" or an integer cast's OverflowError would fail).
ARGUMENT_CASES = {
    "fit_arrays alpha_rule of a number": (
        lambda: velmora.fit_arrays(**GOOD, alpha_rule=3),
        "alpha_rule must be 'joint' or 'per-class', not 3"),
    "fit_arrays alpha_step of a number": (
        lambda: velmora.fit_arrays(**GOOD, alpha_step=2),
        "alpha_step must be 'defined' or 'minka', not 2"),
    "fit_arrays seed beyond int": (
        lambda: velmora.fit_arrays(**with_(seed=2**70)),
        "seed = 1180591620717411303424 is outside the int range"),
    "fit_arrays partitions beyond int": (
        lambda: velmora.fit_arrays(**GOOD, sampler="sparse", partitions=2**40),
        "partitions = 1099511627776 is outside the int range"),
    "fit_arrays flag of text": (
        lambda: velmora.fit_arrays(**GOOD, reestimate_alpha="no"),
        "reestimate_alpha must be True or False, not 'no'"),
    "fit_arrays keep_mean of 2": (
        lambda: velmora.fit_arrays(**GOOD, keep_mean=2), "keep_mean must be True or False"),
    "fit_arrays beta beyond a double": (
        lambda: velmora.fit_arrays(**with_(beta=10**400)),
        "beta is a number too large for a double"),
    "Model beta beyond a double": (lambda: velmora.Model(beta=10**400).fit(DOCS),
                                   "beta is a number too large for a double"),
    "Model alpha beyond a double": (lambda: velmora.Model(alpha=10**400).fit(DOCS),
                                    "alpha must be a positive number"),
    "Model shared_label of a list": (
        lambda: velmora.Model(shared_label=["x"]).fit(DOCS, ["x", "y", "y"]),
        "shared_label must be a label (hashable), not ['x']"),
    "fit_arrays logger of text": (
        lambda: velmora.fit_arrays(**GOOD, verbose=True, logger="velmora"),
        "logger must be a logging.Logger or None, not 'velmora'"),
    "Model alpha_rule of a number": (
        lambda: velmora.Model(alpha_rule=3, burnin=2).fit(DOCS),
        "alpha_rule must be 'joint' or 'per-class', not 3"),
    "Model burnin beyond int": (
        lambda: velmora.Model(burnin=2**70).fit(DOCS),
        "burnin = 1180591620717411303424 is outside the int range"),
    "Model seed of text": (lambda: velmora.Model(seed="1").fit(DOCS),
                           "seed must be an integer, not '1'"),
    "Model fixed_alpha of text": (lambda: velmora.Model(fixed_alpha="no").fit(DOCS),
                                  "fixed_alpha must be True or False, not 'no'"),
    "Model threads of a fraction": (lambda: velmora.Model(threads=1.5).fit(DOCS),
                                    "threads must be an integer, not 1.5"),
    "Model shared_topics beyond int": (
        lambda: velmora.Model(shared_topics=2**40).fit(DOCS),
        "the topics of class '-' must be a whole number of 0 or more, not 1099511627776"),
    "Model topics beyond int in all": (
        lambda: velmora.Model(shared_topics=2**30, class_topics=2**30).fit(DOCS, ["x"] * 3),
        "the classes have 2147483648 topics in all, more than the int range"),
    "fit documents of a number": (lambda: velmora.Model().fit(5),
                                  "documents must be a sequence of token lists"),
    "fit documents of text": (lambda: velmora.Model().fit("a b c"),
                              "documents must be a sequence of token lists (or a scipy.sparse "
                              "matrix), not str"),
    "fit labels of a number": (lambda: velmora.Model().fit(DOCS, 5),
                               "labels must be a sequence of labels, one per document, not int"),
    "fit labels of text": (lambda: velmora.Model().fit(DOCS, "xyy"),
                           "labels must be a sequence of labels, one per document, not str"),
    "fit vocabulary of a number": (lambda: velmora.Model().fit(DOCS, vocabulary=5),
                                   "vocabulary must be a sequence of words, not int"),
    "fit vocabulary with a word twice": (
        lambda: velmora.Model().fit(DOCS, vocabulary=["a", "b", "a", "c"]),
        "vocabulary[2] = 'a' is vocabulary[0] again"),
    "fit vocabulary of lists": (lambda: velmora.Model().fit(DOCS, vocabulary=[["a"], "b"]),
                                "vocabulary[0] = ['a'] is not hashable"),
    "fit document_names of a number": (lambda: velmora.Model().fit(DOCS, document_names=3),
                                       "document_names must be a sequence of names, not int"),
    "fit counts beyond int": (
        lambda: velmora.Model().fit(scipy.sparse.csr_matrix(np.array([[2**40, 1]]))),
        "the document-term matrix grows beyond 2^31-1 tokens at row 0, column 0"),
    "fit counts beyond int64": (
        lambda: velmora.Model().fit(scipy.sparse.csr_matrix(np.array([[1e19, 1.0]]))),
        "the document-term matrix holds a count beyond 2^63"),
    "fit counts of booleans": (
        lambda: velmora.Model().fit(scipy.sparse.csr_matrix(np.array([[True, False]]))),
        "the document-term matrix must hold counts, not bool"),
    "fit counts of complex numbers": (
        lambda: velmora.Model().fit(scipy.sparse.csr_matrix(np.array([[1 + 1j, 1]]))),
        "the document-term matrix must hold counts, not complex128"),
}

# The same for a fitted model's methods: name -> (call on the model, message).
METHOD_CASES = {
    "transform of word id -1": (lambda m: m.transform([[0, -1]]),
                                "document 0: word id -1 is negative"),
    "transform of word id -1 with labels": (lambda m: m.transform([[-1]], ["x"]),
                                            "document 0: word id -1 is negative"),
    "transform seed beyond 64 bits": (lambda m: m.transform(DOCS, seed=2**70),
                                      "seed = 1180591620717411303424 is outside "
                                      "0..18446744073709551615"),
    "transform negative seed": (lambda m: m.transform(DOCS, ["x", "y", "y"], seed=-1),
                                "seed = -1 is outside 0..18446744073709551615"),
    "transform negative burnin": (lambda m: m.transform(DOCS, burnin=-1),
                                  "burnin = -1 is outside 0..2147483647"),
    "transform no samples": (lambda m: m.transform(DOCS, ["x", "y", "y"], samples=0),
                             "samples = 0 is outside 1..2147483647"),
    "transform samples of text": (lambda m: m.transform(DOCS, samples="2"),
                                  "samples must be an integer, not '2'"),
    "transform threads beyond int": (lambda m: m.transform(DOCS, threads=2**31),
                                     "threads = 2147483648 is outside the int range"),
    "transform burnin of a fraction": (lambda m: m.transform(DOCS, burnin=1.5),
                                       "burnin must be an integer, not 1.5"),
    "transform labels of a number": (lambda m: m.transform(DOCS, 5),
                                     "labels must be a sequence of labels"),
    "transform an unknown label": (lambda m: m.transform(DOCS, ["x", "y", "z"]),
                                   "labels[2] = 'z' is not a class of the model"),
    "transform an unhashable label": (lambda m: m.transform(DOCS, ["x", ["y"], "y"]),
                                      "labels[1] = ['y'] is not a class of the model"),
    "transform a label of an array": (lambda m: m.transform(DOCS, [np.array(["-", "x"]), "y", "y"]),
                                      "labels[0] = array(['-', 'x'], dtype='<U1') is not a class"),
    "transform documents of a number": (lambda m: m.transform(5),
                                        "documents must be a sequence of token lists"),
    "transform documents of text": (lambda m: m.transform("a b"),
                                    "documents must be a sequence of token lists (or a "
                                    "scipy.sparse matrix), not str"),
    "transform a matrix of other columns": (
        lambda m: m.transform(scipy.sparse.csr_matrix(np.ones((2, 5)))),
        "the model's vocabulary has 3 words but the matrix has 5 columns"),
    "transform a matrix of a negative count": (
        lambda m: m.transform(scipy.sparse.csr_matrix(np.array([[1, -1, 0]]))),
        "the document-term matrix holds a negative count"),
    "predict_proba prior of a number": (lambda m: m.predict_proba(DOCS, prior=3),
                                        "prior must be 'training' or 'uniform', not 3"),
    "predict_proba an unknown prior": (lambda m: m.predict_proba(DOCS, prior="flat"),
                                       "prior must be 'training' or 'uniform', not 'flat'"),
    "predict_proba an unknown method": (lambda m: m.predict_proba(DOCS, method="fast"),
                                        "method must be 'left-to-right' or 'fold-in', not "
                                        "'fast'"),
    "predict_proba no particles": (lambda m: m.predict_proba(DOCS, particles=0),
                                   "particles = 0 is outside 1..2147483647"),
    "predict_proba rejuvenated beyond int": (
        lambda m: m.predict_proba(DOCS, rejuvenated=2**31),
        "rejuvenated = 2147483648 is outside the int range"),
    "predict particles of text": (lambda m: m.predict(DOCS, particles="many"),
                                  "particles must be an integer, not 'many'"),
    "predict of word id -1": (lambda m: m.predict([[2, -1]]),
                              "document 0: word id -1 is negative"),
    "score seed beyond 64 bits": (lambda m: m.score(DOCS, seed=2**70),
                                  "seed = 1180591620717411303424 is outside"),
    "score negative rejuvenated": (lambda m: m.score(DOCS, ["x", "y", "y"], rejuvenated=-1),
                                   "rejuvenated = -1 is outside 0..2147483647"),
    "score labels of text": (lambda m: m.score(DOCS, "xyy"),
                             "labels must be a sequence of labels"),
    "perplexity negative threads": (lambda m: m.perplexity(DOCS, threads=-1),
                                    "threads = -1 is outside 0..2147483647"),
    "top_words a negative count": (lambda m: m.top_words(0, -3), "n = -3 must be 0 or more"),
    "top_words a fractional count": (lambda m: m.top_words(0, 1.5),
                                     "n must be an integer, not 1.5"),
    "top_words a negative topic": (lambda m: m.top_words(-1), "topic must be a topic number"),
    "topic_block a fractional topic": (lambda m: m.topic_block(1.5),
                                       "topic must be a topic number 0..3, not 1.5"),
    "topic_block a topic of text": (lambda m: m.topic_block("a"),
                                    "topic must be a topic number 0..3, not 'a'"),
    "transform progress of text": (lambda m: m.transform(DOCS, progress="yes"),
                                   "progress must be True, False or a callable, not 'yes'"),
    "score progress of a number": (lambda m: m.score(DOCS, progress=1),
                                   "progress must be True, False or a callable, not 1"),
    "save to a number": (lambda m: m.save(5), "path must be a file name, not 5"),
    "load a number": (lambda m: velmora.load(5), "path must be a file name, not 5"),
    "load None": (lambda m: velmora.load(None), "path must be a file name, not None"),
}


@pytest.fixture(scope="module")
def small_model():
    return velmora.Model(shared_topics=2, class_topics=1, burnin=2, samples=2, lag=1,
                         seed=1).fit(DOCS, ["x", "y", "y"])


@pytest.mark.parametrize("name", list(ARGUMENT_CASES))
def test_public_functions_refuse_bad_arguments(name):
    call, message = ARGUMENT_CASES[name]
    with pytest.raises(ValueError) as raised:
        call()
    assert message in str(raised.value)


@pytest.mark.parametrize("name", list(METHOD_CASES))
def test_fitted_model_methods_refuse_bad_arguments(name, small_model):
    call, message = METHOD_CASES[name]
    with pytest.raises(ValueError) as raised:
        call(small_model)
    assert message in str(raised.value)


# The inference's whole-number options, their least values (the library's
# one check) and the calls that take them: below the least is refused in
# Python's keyword, beyond a C int by the conversion, the least is taken.
INFERENCE_LEAST = {"burnin": 0, "samples": 1, "particles": 1, "rejuvenated": 0, "threads": 0}
INFERENCE_CALLS = {
    "transform": (lambda m, **o: m.transform(DOCS, **o), ("burnin", "samples", "threads")),
    "transform with labels": (lambda m, **o: m.transform(DOCS, ["x", "y", "y"], **o),
                              ("burnin", "samples", "threads")),
    "predict_proba": (lambda m, **o: m.predict_proba(DOCS, **o),
                      ("particles", "rejuvenated", "threads")),
    "score": (lambda m, **o: m.score(DOCS, ["x", "y", "y"], **o),
              ("particles", "rejuvenated", "threads")),
}
INFERENCE_OPTION_CASES = [(call, option) for call, (_, options) in INFERENCE_CALLS.items()
                          for option in options]


@pytest.mark.parametrize("call,option", INFERENCE_OPTION_CASES)
def test_inference_options_are_refused_below_their_least_and_beyond_an_int(call, option,
                                                                          small_model):
    method = INFERENCE_CALLS[call][0]
    least = INFERENCE_LEAST[option]
    with pytest.raises(ValueError) as raised:
        method(small_model, **{option: least - 1})
    assert str(raised.value) == f"{option} = {least - 1} is outside {least}..2147483647"
    with pytest.raises(ValueError) as raised:
        method(small_model, **{option: 2**31})
    assert str(raised.value) == f"{option} = 2147483648 is outside the int range"
    method(small_model, **{option: least})


def test_words_beyond_the_vocabulary_are_dropped_not_refused(small_model):
    """An id of NW or more is a word the model does not know, as a string
    outside its vocabulary is: dropped, as the documented behaviour has it."""
    known = small_model.transform([[0, 1]], ["x"])
    with_unknown = small_model.transform([[0, 2**40, 1, "zebra"]], ["x"])
    assert_same_bits(with_unknown, known, "topics with unknown words dropped")


def test_random_malformed_inference_calls_raise_value_error(small_model):
    """Random arguments for transform, predict_proba and score: results or
    a ValueError, never another exception nor a crash."""
    rng = np.random.default_rng(11)
    junk = [None, "x", -1, 0, 1, 3, 2**31, 2**64, 2**70, 1.5, math.nan, True, np.int64(2),
            np.uint64(2**63), [], [1]]
    documents = [DOCS, [["a", -1]], [[0, 1, 2, 3]], [], [["a"], 5], "text", 7,
                 scipy.sparse.csr_matrix(np.array([[1, 0, 2]])),
                 scipy.sparse.csr_matrix(np.array([[1.5, 0, 2]])), [[np.int64(-2)]]]
    labels = [None, ["x", "y", "y"], ["x"], ["z"], [["x"]], "x", 3, [None, "-", ""]]
    outcomes = {"results": 0, "refused": 0}
    for _ in range(300):
        method = ["transform", "predict_proba", "score"][rng.integers(3)]
        options = {}
        names = {"transform": ["burnin", "samples", "seed", "threads"],
                 "predict_proba": ["particles", "rejuvenated", "seed", "threads", "prior"],
                 "score": ["particles", "rejuvenated", "seed", "threads"]}[method]
        for name in names:
            if rng.random() < 0.3:
                options[name] = junk[rng.integers(len(junk))] if name != "prior" else \
                    [None, "uniform", "training", 3, "flat"][rng.integers(5)]
        arguments = [documents[rng.integers(len(documents))]]
        if method != "predict_proba" and rng.random() < 0.5:
            arguments.append(labels[rng.integers(len(labels))])
        try:
            getattr(small_model, method)(*arguments, **options)
            outcomes["results"] += 1
        except ValueError:
            outcomes["refused"] += 1
    assert outcomes["results"] > 0 and outcomes["refused"] > 0, outcomes
