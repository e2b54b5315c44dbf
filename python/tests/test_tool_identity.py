"""velmora.Model against the velmora tool on the same corpus and options:
the tool's model.mat and the estimator's attributes agree to the bit, and
velmora.load reads the tool's file back to the same attributes."""

import json
import subprocess

import numpy as np
import pytest
import scipy.io
import scipy.sparse

import velmora
from conftest import assert_same_bits

VOCABULARY = [f"w{w}" for w in range(15)]
LABELS = ["-", "news", "sport", "news", "-", "sport", "news", "sport", "-", "news", "sport"]


def documents(seed=5):
    rng = np.random.default_rng(seed)
    return [list(rng.integers(0, len(VOCABULARY), rng.integers(4, 12))) for _ in LABELS]


CASES = {
    # name: Model options; the tool's options are the same
    "minka_joint": dict(alpha_step="minka", alpha_rule="joint"),
    "defined_joint": dict(alpha_step="defined", alpha_rule="joint"),
    "minka_per_class": dict(alpha_step="minka", alpha_rule="per-class"),
    "defined_per_class_mean": dict(alpha_step="defined", alpha_rule="per-class",
                                   store_samples="mean"),
    "fixed_priors": dict(fixed_alpha=True, fixed_beta=True),
    "schedule": dict(optimize_after=5, optimize_every=3),
    "defined_schedule": dict(alpha_step="defined", optimize_after=2, optimize_every=4),
    "sparse": dict(sampler="sparse"),
    "sparse_partitions_per_class": dict(sampler="sparse", partitions=3, threads=2,
                                        alpha_rule="per-class"),
    "sparse_defined_fixed_alpha": dict(sampler="sparse", alpha_step="defined", fixed_alpha=True),
}
# The sampler's and the schedule's options, as the tool spells them.
TOOL_FLAGS = {"sampler": "--sampler", "partitions": "--partitions", "threads": "--threads",
              "optimize_after": "--optimize-after", "optimize_every": "--optimize-every"}
SCHEDULE = dict(shared_topics=3, class_topics=2, alpha=0.2, beta=0.05, burnin=14,
                samples=3, lag=2, seed=4)


def tool_arguments(options):
    arguments = ["--shared-topics", "3", "--class-topics", "2", "--alpha", "0.2",
                 "--beta", "0.05", "--burnin", "14", "--samples", "3", "--lag", "2",
                 "--seed", "4", "--quiet",
                 "--alpha-rule", options.get("alpha_rule", "joint"),
                 "--store-samples", options.get("store_samples", "all")]
    if "alpha_step" in options:
        arguments += ["--alpha-step", options["alpha_step"]]
    if options.get("fixed_alpha"):
        arguments.append("--fixed-alpha")
    if options.get("fixed_beta"):
        arguments.append("--fixed-beta")
    for name, flag in TOOL_FLAGS.items():
        if name in options:
            arguments += [flag, str(options[name])]
    return arguments


def write_tokens_corpus(folder, docs):
    (folder / "tokens.txt").write_text(
        "".join(f"{w + 1} {d + 1}\n" for d, doc in enumerate(docs) for w in doc))
    (folder / "vocab.txt").write_text("\n".join(VOCABULARY) + "\n")
    (folder / "labels.txt").write_text("\n".join(LABELS) + "\n")


def run_tool(velmora_bin, folder, options):
    out = folder / "out"
    subprocess.run([velmora_bin, "fit", str(folder / "tokens.txt"), "--format", "tokens",
                    "--vocab", str(folder / "vocab.txt"), "--labels",
                    str(folder / "labels.txt"), "-o", str(out), "--force",
                    *tool_arguments(options)], check=True, capture_output=True, timeout=120)
    return out / "model.mat"


def cells(variable):
    return [variable.reshape(-1, order="F")[i] for i in range(variable.size)]


def assert_model_is_file(model, path):
    expected = scipy.io.loadmat(path)
    phi = cells(expected["PHI"])
    assert len(model.phi_samples_) == len(phi)
    for s, sample in enumerate(phi):
        assert_same_bits(model.phi_samples_[s], sample, f"PHI{{{s + 1}}}")
    for s, sample in enumerate(cells(expected["THETA"])):
        assert_same_bits(model.theta_samples_[s], sample, f"THETA{{{s + 1}}}")
    assert_same_bits(model.loglik_, expected["LOGLIK"].reshape(-1), "LOGLIK")
    assert_same_bits(model.alpha_, np.vstack([r.reshape(-1) for r in cells(expected["ALPHAOUT"])]),
                     "ALPHAOUT")
    assert_same_bits([model.beta_], expected["BETAOUT"].reshape(-1), "BETAOUT")
    assert [str(c[0]) for c in cells(expected["CLASSES"])] == list(map(str, model.classes_))
    assert [str(w[0]) for w in cells(expected["VOCABULARY"])] == list(map(str, model.vocabulary_))
    # What the tool writes for using and reporting on the model.
    columns = {"TC": [model.class_topics_], "DOCCLASS": model.doc_class_ + 1,
               "DOCLENGTH": model.doc_length_, "WORDFREQ": model.word_freq_,
               "BETATRACE": model.beta_trace_, "ALPHATRACE": model.alpha_trace_}
    for name, values in columns.items():
        if name in expected:
            assert_same_bits(np.asarray(values, dtype=float).reshape(expected[name].shape),
                             expected[name], name)


@pytest.mark.parametrize("name", list(CASES))
def test_model_gives_the_tools_bits(velmora_bin, tmp_path, name):
    docs = documents()
    write_tokens_corpus(tmp_path, docs)
    path = run_tool(velmora_bin, tmp_path, CASES[name])
    model = velmora.Model(**SCHEDULE, **CASES[name]).fit(docs, LABELS, vocabulary=VOCABULARY)
    assert_model_is_file(model, path)
    loaded = velmora.load(str(path))
    assert loaded.class_topics_ == model.class_topics_ == [3, 2, 2]
    assert_model_is_file(loaded, path)
    assert_same_bits(loaded.phi_, model.phi_, "phi_")


def test_the_tools_and_models_default_runs_give_the_same_bits(velmora_bin, tmp_path):
    """The tool's default run and Model's, by default and on 7 threads: the
    sparse sampler at its default partitions (a corpus this small sweeps on
    one thread by default)."""
    docs = documents()
    write_tokens_corpus(tmp_path, docs)
    path = run_tool(velmora_bin, tmp_path, {})
    for threads in (0, 7):
        model = velmora.Model(**SCHEDULE, threads=threads).fit(docs, LABELS,
                                                               vocabulary=VOCABULARY)
        assert_model_is_file(model, path)
    summary = json.loads((path.parent / "summary.json").read_text())
    assert summary["run"]["sampler"] == "sparse"
    table = {entry["name"]: entry for entry in velmora._velmora.run_option_table()}
    assert summary["run"]["partitions"] == table["partitions"]["tool_default"]
    assert summary["run"]["threads"] == 1


def test_matrix_and_token_lists_give_the_same_bits():
    docs = documents(seed=8)
    counts = np.zeros((len(docs), len(VOCABULARY)), dtype=np.int64)
    for d, doc in enumerate(docs):
        for w in doc:
            counts[d, w] += 1
    # The matrix gives each document's tokens in word order.
    ordered = [sorted(doc) for doc in docs]
    from_lists = velmora.Model(**SCHEDULE).fit(ordered, LABELS, vocabulary=VOCABULARY)
    for matrix in (scipy.sparse.csr_matrix(counts), scipy.sparse.coo_matrix(counts).tocsc()):
        from_matrix = velmora.Model(**SCHEDULE).fit(matrix, LABELS, vocabulary=VOCABULARY)
        assert_same_bits(from_matrix.phi_, from_lists.phi_, "phi_")
        assert_same_bits(from_matrix.theta_, from_lists.theta_, "theta_")
    words = [[VOCABULARY[w] for w in doc] for doc in ordered]
    from_words = velmora.Model(**SCHEDULE).fit(words, LABELS, vocabulary=VOCABULARY)
    assert_same_bits(from_words.phi_, from_lists.phi_, "phi_ from words")


def test_the_tool_uses_a_model_saved_from_python(velmora_bin, tmp_path):
    """velmora infer reads a model.mat that Model.save wrote, and finds the
    topics that Model.transform finds (to the 6 decimals it writes)."""
    docs = documents()
    model = velmora.Model(**SCHEDULE).fit(docs, LABELS, vocabulary=VOCABULARY)
    (tmp_path / "model").mkdir()
    model.save(str(tmp_path / "model" / "model.mat"))
    new_docs = documents(seed=21)[:6]
    new_labels = LABELS[:6]
    folder = tmp_path / "new"
    folder.mkdir()
    (folder / "tokens.txt").write_text(
        "".join(f"{w + 1} {d + 1}\n" for d, doc in enumerate(new_docs) for w in doc))
    (folder / "vocab.txt").write_text("\n".join(VOCABULARY) + "\n")
    (folder / "labels.txt").write_text("\n".join(new_labels) + "\n")
    out = tmp_path / "inferred"
    subprocess.run([velmora_bin, "infer", str(tmp_path / "model"), str(folder / "tokens.txt"),
                    "--format", "tokens", "--vocab", str(folder / "vocab.txt"),
                    "--labels", str(folder / "labels.txt"), "-o", str(out), "--quiet"],
                   check=True, capture_output=True, timeout=120)
    rows = (out / "doc-topics.csv").read_text().splitlines()[1:]
    expected = model.transform([[VOCABULARY[w] for w in doc] for doc in new_docs], new_labels)
    assert len(rows) == len(new_docs)
    for d, row in enumerate(rows):
        fields = row.split(",")
        assert fields[1] == new_labels[d]
        assert fields[2:] == [f"{p:.6f}" for p in expected[d]], f"document {d}"



def corpus_arrays(docs):
    """The tool's call for documents() and LABELS with SCHEDULE's blocks: the
    classes in order of first appearance, alpha 0.2 on each class's open
    topics."""
    ws = [w for doc in docs for w in doc]
    ds = [d for d, doc in enumerate(docs) for _ in doc]
    number = {"-": 0, "news": 1, "sport": 2}
    alpha = np.zeros((3, 7))
    alpha[:, :3] = 0.2
    alpha[1, 3:5] = 0.2
    alpha[2, 5:7] = 0.2
    return dict(ws=ws, ds=ds, dc=[number[label] for label in LABELS], tc=[3, 2, 2],
                nw=len(VOCABULARY), nd=len(docs), alpha=alpha, beta=0.05, n=14, ns=3, lag=2,
                seed=4)


def assert_result_is_file(result, path, what):
    expected = scipy.io.loadmat(path)
    phi, theta = cells(expected["PHI"]), cells(expected["THETA"])
    assert len(result.phi) == len(phi) == len(theta) == 3
    for s in range(3):
        assert_same_bits(result.phi[s], phi[s], f"{what}: PHI{{{s + 1}}}")
        assert_same_bits(result.theta[s], theta[s], f"{what}: THETA{{{s + 1}}}")
    assert_same_bits(result.loglik, expected["LOGLIK"].reshape(-1), f"{what}: LOGLIK")
    assert_same_bits(result.alpha, np.vstack([r.reshape(-1) for r in cells(expected["ALPHAOUT"])]),
                     f"{what}: ALPHAOUT")
    assert_same_bits([result.beta], expected["BETAOUT"].reshape(-1), f"{what}: BETAOUT")
    assert_same_bits(result.beta_trace, expected["BETATRACE"].reshape(-1), f"{what}: BETATRACE")


ARRAY_CASES = {
    # name: fit_arrays's options (the tool's the same, its threads its own
    # choice); the threads fit_arrays is run with
    "sparse": (dict(sampler="sparse"), [1, 8]),
    "sparse_three_partitions_per_class": (dict(sampler="sparse", partitions=3,
                                               alpha_rule="per-class"), [1, 3]),
    "sparse_schedule": (dict(sampler="sparse", partitions=2, optimize_after=4,
                             optimize_every=3), [1, 2]),
    "exact_schedule": (dict(sampler="exact", alpha_step="minka", optimize_after=6,
                            optimize_every=2), [1, 8]),
}


@pytest.mark.parametrize("name", list(ARRAY_CASES))
def test_fit_arrays_gives_the_tools_bits_on_any_threads(velmora_bin, tmp_path, name):
    options, threads = ARRAY_CASES[name]
    docs = documents()
    write_tokens_corpus(tmp_path, docs)
    path = run_tool(velmora_bin, tmp_path, options)
    for count in threads:
        result = velmora.fit_arrays(**corpus_arrays(docs), **options, threads=count)
        assert_result_is_file(result, path, f"{count} threads")


def test_the_schedule_keeps_the_priors_between_reestimations():
    """optimize_after=4, optimize_every=3: the sweeps of iterations 0..3 use
    the starting beta; it is re-estimated before the sweeps of 4, 7, 10 and
    13 and kept in between."""
    call = corpus_arrays(documents())
    for options in (dict(alpha_step="minka"), dict(sampler="sparse", partitions=2)):
        trace = velmora.fit_arrays(**call, **options, optimize_after=4,
                                   optimize_every=3).beta_trace
        assert np.all(trace[:4] == call["beta"]), trace
        for start in (4, 7, 10, 13):
            kept = trace[start:start + 3]
            assert trace[start] != trace[start - 1] and np.all(kept == trace[start]), trace
