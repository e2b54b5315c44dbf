"""A Model's pickled state: its attributes, marked with the format of the
pickle, and checked when it is unpickled, so that a pickle of a later
velmora, or one damaged on its way, is refused in the package's words
rather than used, or failing later inside the compiled module."""

from __future__ import annotations

import numbers
from typing import Any, Dict

import numpy as np

# The pickle's format; a pickle without one is of an earlier velmora (an
# attribute it lacks takes its default).
PICKLE_FORMAT = 1
FORMAT_KEY = "_pickle_format"


def _damaged(what: str) -> ValueError:
    return ValueError(f"the pickled velmora Model is damaged: {what}")


def _check_format(state: Dict[str, Any]) -> None:
    number = state.get(FORMAT_KEY, 0)
    if isinstance(number, bool) or not isinstance(number, numbers.Integral) or number < 0:
        raise _damaged(f"its pickle format is {number!r}, not a whole number")
    if number > PICKLE_FORMAT:
        raise ValueError(f"the pickled velmora Model is of a later velmora (pickle format "
                         f"{number}; this velmora reads {PICKLE_FORMAT} and earlier): save it "
                         "there with Model.save and read it here with velmora.load")


def _matrices(name: str, samples: Any, shape: tuple) -> None:
    if not isinstance(samples, (tuple, list)):
        raise _damaged(f"{name} is a {type(samples).__name__}, not a sequence of samples")
    for s, sample in enumerate(samples):
        if not isinstance(sample, np.ndarray) or sample.dtype != np.float64 \
                or sample.shape != shape:
            got = sample.shape if isinstance(sample, np.ndarray) else type(sample).__name__
            raise _damaged(f"{name}[{s}] is {got}, not a {shape[0]}-by-{shape[1]} array of "
                           "float64")
        if not np.all(np.isfinite(sample)) or np.any(sample < 0):
            raise _damaged(f"{name}[{s}] holds a value that is negative, infinite or NaN")


def _check_fitted(state: Dict[str, Any]) -> None:
    """The fitted attributes against each other: PHI's words and topics,
    the blocks, ALPHA's rows, THETA's documents, and their values."""
    try:
        class_topics = [int(n) for n in state["class_topics_"]]
        nw, nd = len(state["vocabulary_"]), len(state["documents_"])
        nc = len(state["classes_"])
        phi, theta = state["phi_samples_"], state["theta_samples_"]
        alpha, beta = np.asarray(state["alpha_"]), state["beta_"]
    except KeyError as missing:
        raise _damaged(f"it has alpha_ but not {missing.args[0]}") from None
    except TypeError as error:
        raise _damaged(f"an attribute has the wrong type ({error})") from None
    nt = sum(class_topics)
    if len(class_topics) != nc or any(n < 0 for n in class_topics):
        raise _damaged(f"class_topics_ {class_topics} does not give a block to each of "
                       f"the {nc} classes")
    if not phi:
        raise _damaged("phi_samples_ holds no sample")
    _matrices("phi_samples_", phi, (nw, nt))
    _matrices("theta_samples_", theta, (nd, nt))
    if alpha.shape != (nc, nt) or not np.all(np.isfinite(alpha)) or np.any(alpha < 0):
        raise _damaged(f"alpha_ is not {nc}-by-{nt} of finite values of 0 or more")
    if isinstance(beta, bool) or not isinstance(beta, numbers.Real) \
            or not np.isfinite(beta) or not beta > 0:
        raise _damaged(f"beta_ is {beta!r}, not a positive, finite number")
    doc_class = state.get("doc_class_")
    if doc_class is not None and len(doc_class) != nd:
        raise _damaged(f"doc_class_ has {len(doc_class)} entries for {nd} documents")


def pickled_state(attributes: Dict[str, Any]) -> Dict[str, Any]:
    """The attributes to pickle, marked with the pickle's format."""
    state = dict(attributes)
    state.pop("_inference_cache", None)
    state[FORMAT_KEY] = PICKLE_FORMAT
    return state


def unpickled_state(state: Any) -> Dict[str, Any]:
    """The attributes of a pickled state, checked; without its mark."""
    if not isinstance(state, dict):
        raise TypeError(f"the pickled velmora Model is damaged: its state is a "
                        f"{type(state).__name__}, not a dict")
    _check_format(state)
    state = {name: value for name, value in state.items() if name != FORMAT_KEY}
    if "alpha_" in state:
        _check_fitted(state)
    return state
