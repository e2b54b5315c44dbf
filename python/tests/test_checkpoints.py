"""Checkpoints of a Python fit: Model(checkpoint=PATH) keeps the fit's state
as the tool's fit does, and fit(..., resume=True) goes on from it with the
bits of the fit never stopped, however often it is stopped (by Ctrl-C or
by the progress callable); a checkpoint of another run, or a file that is
no checkpoint, is refused and left as it is; a finished fit leaves none."""

import os
import signal
import subprocess

import numpy as np
import pytest

import velmora
from conftest import assert_same_bits

LABELS = ["-", "news", "sport", "news", "-", "sport", "news", "sport", "-", "news", "sport"] * 2
RUN = dict(shared_topics=3, class_topics=2, alpha=0.2, beta=0.05, burnin=12, samples=3, lag=2,
           seed=4)
TOTAL = 12 + 3 * 2


def documents(seed=5):
    rng = np.random.default_rng(seed)
    return [[f"w{w}" for w in rng.integers(0, 20, rng.integers(6, 14))] for _ in LABELS]


def assert_same_fit(actual, expected):
    for name in ("phi_samples_", "theta_samples_"):
        for k, (a, e) in enumerate(zip(getattr(actual, name), getattr(expected, name))):
            assert_same_bits(a, e, f"{name}[{k}]")
    for name in ("phi_", "theta_", "loglik_", "alpha_", "beta_", "beta_trace_", "alpha_trace_"):
        assert_same_bits(getattr(actual, name), getattr(expected, name), name)


def stopping_at(*iterations, by_signal=False):
    """A progress callable that stops the fit after each of the given
    iterations (counted from 1), the first time it sees it: by raising
    KeyboardInterrupt, or by sending the process SIGINT as Ctrl-C does."""
    left = set(iterations)

    def progress(iteration):
        done = iteration.iteration + 1
        if done in left:
            left.discard(done)
            if by_signal:
                os.kill(os.getpid(), signal.SIGINT)
            raise KeyboardInterrupt
    return progress


def resume_recording(model):
    """Resumes the fit; returns the iterations it ran (counted from 1)."""
    ran = []
    model.set_params(progress=lambda iteration: ran.append(iteration.iteration + 1))
    model.fit(documents(), LABELS, resume=True)
    return ran


def interrupted(model, docs=None, resume=False):
    """Fits until the KeyboardInterrupt; returns its notes."""
    with pytest.raises(KeyboardInterrupt) as stop:
        model.fit(documents() if docs is None else docs, LABELS, resume=resume)
    return getattr(stop.value, "__notes__", [])


CASES = {
    # name: (Model options, the iterations after which the fit is stopped)
    "sparse_in_burnin": (dict(), (5,)),
    "sparse_mean_twice": (dict(store_samples="mean", partitions=2), (4, 15)),
    "exact_in_sampling": (dict(sampler="exact"), (14,)),
    "exact_defined_mean_twice": (dict(sampler="exact", alpha_step="defined",
                                      store_samples="mean"), (3, 13)),
    "exact_per_class_at_burnins_end": (dict(sampler="exact", alpha_rule="per-class"), (12,)),
}


@pytest.mark.parametrize("name", sorted(CASES))
def test_an_interrupted_and_resumed_fit_has_the_uninterrupted_bits(tmp_path, name):
    options, stops = CASES[name]
    whole = velmora.Model(**RUN, **options).fit(documents(), LABELS)
    path = str(tmp_path / "fit.checkpoint")
    # Periodic checkpoints too, the last of them older than the stop.
    model = velmora.Model(**RUN, **options, checkpoint=path, checkpoint_every="3",
                          progress=stopping_at(*stops))
    notes = interrupted(model)
    assert notes == [f"the fit's state after iteration {stops[0]} of {TOTAL} is in {path}; "
                     "continue it with fit(..., resume=True) on the same data and parameters"]
    for _ in stops[1:]:
        interrupted(model, resume=True)
    assert resume_recording(model) == list(range(stops[-1] + 1, TOTAL + 1))
    assert_same_fit(model, whole)
    assert os.listdir(tmp_path) == []


def test_ctrl_c_leaves_a_checkpoint_from_which_the_fit_goes_on(tmp_path):
    whole = velmora.Model(**RUN).fit(documents(), LABELS)
    path = str(tmp_path / "fit.checkpoint")
    model = velmora.Model(**RUN, checkpoint=path, progress=stopping_at(7, by_signal=True))
    interrupted(model)
    assert os.path.isfile(path)
    assert resume_recording(model)[0] == 8
    assert_same_fit(model, whole)
    assert not os.path.exists(path)


def test_a_finished_fit_leaves_no_checkpoint(tmp_path):
    path = tmp_path / "fit.checkpoint"
    written = []
    model = velmora.Model(**RUN, checkpoint=path, checkpoint_every="2",
                          progress=lambda _: written.append(path.exists()))
    model.fit(documents(), LABELS)
    assert any(written), "no checkpoint was written while the fit ran"
    assert os.listdir(tmp_path) == []


def test_with_checkpoints_off_an_interrupt_leaves_nothing_to_resume(tmp_path):
    path = str(tmp_path / "fit.checkpoint")
    model = velmora.Model(**RUN, checkpoint=path, checkpoint_every="off",
                          progress=stopping_at(5))
    assert interrupted(model) == []
    with pytest.raises(FileNotFoundError, match="no checkpoint to resume"):
        model.fit(documents(), LABELS, resume=True)


@pytest.fixture
def checkpoint_of_an_interrupted_fit(tmp_path):
    path = str(tmp_path / "fit.checkpoint")
    interrupted(velmora.Model(**RUN, checkpoint=path, progress=stopping_at(6)))
    with open(path, "rb") as file:
        return path, file.read()


def other_document(seed=5):
    docs = documents(seed)
    docs[3] = docs[3][:-1]
    return docs


REFUSED = {
    # name: (Model options, documents, what the refusal says)
    "another_seed": (dict(seed=5), documents(), "it is of another configuration"),
    "another_burnin": (dict(burnin=13), documents(), "it is of another configuration"),
    "another_sampler": (dict(sampler="exact"), documents(),
                        "it was written by the sparse sampler"),
    "other_documents": (dict(), other_document(), "it is of another corpus"),
}


@pytest.mark.parametrize("name", sorted(REFUSED))
def test_a_checkpoint_of_another_run_is_refused_and_kept(checkpoint_of_an_interrupted_fit, name):
    path, content = checkpoint_of_an_interrupted_fit
    options, docs, reason = REFUSED[name]
    model = velmora.Model(**{**RUN, **options}, checkpoint=path)
    with pytest.raises(ValueError) as refused:
        model.fit(docs, LABELS, resume=True)
    message = str(refused.value)
    assert message.startswith(path + ": the checkpoint cannot continue this run")
    assert reason in message and message.endswith("; the checkpoint is left as it is")
    with open(path, "rb") as file:
        assert file.read() == content


def test_a_new_fit_keeps_an_interrupted_fits_checkpoint(checkpoint_of_an_interrupted_fit):
    path, content = checkpoint_of_an_interrupted_fit
    with pytest.raises(FileExistsError, match="holds the state of an interrupted fit"):
        velmora.Model(**RUN, checkpoint=path).fit(documents(), LABELS)
    with open(path, "rb") as file:
        assert file.read() == content


DAMAGED = {
    # name: (the file's bytes from the checkpoint's, what a new fit's refusal
    # and what a resume's says)
    "not_a_checkpoint": (lambda data: b"my notes\n", "is not a velmora checkpoint, but",
                         "the checkpoint is not a velmora checkpoint"),
    "truncated": (lambda data: data[:len(data) // 2],
                  r"is not a whole velmora checkpoint \(its length", r"is truncated \(\d+ bytes of"),
    "corrupted": (lambda data: data[:100] + bytes([data[100] ^ 1]) + data[101:],
                  r"is not a whole velmora checkpoint \(its checksum",
                  r"is corrupted \(its checksum does not match\)"),
}


@pytest.mark.parametrize("name", sorted(DAMAGED))
def test_a_file_that_is_no_whole_checkpoint_is_refused_and_kept(checkpoint_of_an_interrupted_fit,
                                                                name):
    path, content = checkpoint_of_an_interrupted_fit
    damage, new_fit_reason, resume_reason = DAMAGED[name]
    with open(path, "wb") as file:
        file.write(damage(content))
    for resume, reason in ((False, new_fit_reason), (True, resume_reason)):
        with pytest.raises(ValueError, match=reason):
            velmora.Model(**RUN, checkpoint=path).fit(documents(), LABELS, resume=resume)
        with open(path, "rb") as file:
            assert file.read() == damage(content)


def test_the_tool_refuses_a_python_checkpoint_saying_why(checkpoint_of_an_interrupted_fit,
                                                         velmora_bin):
    path, content = checkpoint_of_an_interrupted_fit
    result = subprocess.run([velmora_bin, "resume", path], capture_output=True, text=True)
    assert result.returncode != 0
    assert "the checkpoint holds no command line to resume (it was not written by velmora fit)" \
        in result.stderr
    with open(path, "rb") as file:
        assert file.read() == content


@pytest.mark.parametrize("options, resume, message", [
    (dict(checkpoint_every="10 minutes"), False, "checkpoint_every: "),
    (dict(checkpoint_every=600), False, "checkpoint_every must be a str"),
    (dict(checkpoint=""), False, "checkpoint must be a file name"),
    (dict(), True, "resume=True needs the checkpoint"),
])
def test_checkpoint_options_are_checked(tmp_path, options, resume, message):
    options = {"checkpoint": str(tmp_path / "fit.checkpoint"), **options} \
        if "checkpoint" in options or not resume else options
    with pytest.raises(ValueError, match=message):
        velmora.Model(**RUN, **options).fit(documents(), LABELS, resume=resume)
    assert os.listdir(tmp_path) == []
