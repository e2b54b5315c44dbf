"""velmora.fit_arrays: the MATLAB call's inputs and results as numpy arrays."""

from __future__ import annotations

import logging
from typing import Any, Callable, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np

from . import _velmora
from ._checks import INT_MAX, INT_MIN, choice, flag, integer, logger as logger_or_none, number
from ._progress import Iteration, report_callables
from ._run_options import DEFINED_CALL, TABLE, add_parameter_list, default

ArrayLike = Union[np.ndarray, Sequence[int]]

class FitResult(NamedTuple):
    """The five results of the MATLAB call, and what the run reports besides.

    ``phi[s]`` is sample s of word-given-topic, NW-by-NT (``phi[s][w, t]``
    is MATLAB's ``PHI{s+1}(w+1, t+1)``); ``theta[s]`` is ND-by-NT; ``loglik``
    has the N burn-in iterations' word log-likelihoods; ``alpha`` is NC-by-NT,
    each class's alpha vector as re-estimated; ``beta`` the final beta. The
    sample arrays view the run's own memory: nothing was copied.
    """

    phi: Tuple[np.ndarray, ...]
    theta: Tuple[np.ndarray, ...]
    loglik: np.ndarray
    alpha: np.ndarray
    beta: float
    # Entries of alpha that the defined step's guard kept at their previous
    # value, and the first burn-in iteration (0-based) where it did (-1: never).
    alpha_entries_kept: int
    first_kept_iteration: int
    # The final state: each token's topic, and the count tables.
    token_topic: np.ndarray
    word_topic_count: np.ndarray
    doc_topic_count: np.ndarray
    topic_count: np.ndarray
    # The priors each burn-in iteration's sweep used: beta (N), and each
    # class's alpha total (N-by-NC).
    beta_trace: np.ndarray
    alpha_total_trace: np.ndarray


def index_array(name: str, values: ArrayLike) -> np.ndarray:
    """values as a contiguous int32 vector, or ValueError naming the argument.

    Any integer dtype is taken (the values must fit in an int); floats,
    booleans, objects and arrays of more than one dimension are refused. A
    strided array is copied, as every index array is for the run anyway.
    """
    try:
        array = np.asarray(values)
    except ValueError as error:  # a ragged list
        raise ValueError(f"{name} must be a vector of integers: {error}") from None
    if array.dtype.kind not in "iu" and not (array.size == 0 and array.dtype.kind == "f"):
        raise ValueError(f"{name} must hold integers, not {array.dtype}")
    if array.ndim != 1:
        raise ValueError(f"{name} must be a vector, not an array of shape {array.shape}")
    if array.size and (array.min() < INT_MIN or array.max() > INT_MAX):
        raise ValueError(f"{name} holds a value outside the int range")
    return np.ascontiguousarray(array, dtype=np.int32)


def _alpha_vectors(alpha: Any) -> list:
    try:
        rows = list(alpha)
    except TypeError:
        raise ValueError("alpha must be NC vectors of NT numbers, one per class") from None
    vectors = []
    for c, row in enumerate(rows):
        try:
            vector = np.asarray(row)
        except ValueError as error:
            raise ValueError(f"alpha[{c}] must be a vector of numbers: {error}") from None
        if vector.dtype.kind not in "iuf" or vector.ndim != 1:
            raise ValueError(f"alpha[{c}] must be a vector of numbers, "
                             f"not {vector.dtype} of shape {vector.shape}")
        vectors.append(vector.astype(np.float64).tolist())
    return vectors


def fit_arrays(ws: ArrayLike, ds: ArrayLike, dc: ArrayLike, tc: ArrayLike,
               nw: int, nd: int, alpha: Any, beta: float, n: int, ns: int, lag: int,
               seed: int, *, alpha_step: Optional[str] = None, alpha_rule: str = "joint",
               reestimate_alpha: bool = True, reestimate_beta: bool = True,
               sampler: Optional[str] = None, threads: int = 0,
               partitions: Optional[int] = None,
               optimize_after: int = default("optimize_after", DEFINED_CALL),
               optimize_every: int = default("optimize_every", DEFINED_CALL),
               keep_mean: bool = False, column_major: bool = False,
               verbose: bool = False,
               progress: Union[bool, Callable[[Iteration], Any], None] = None,
               logger: Optional[logging.Logger] = None) -> FitResult:
    """Fits the model: the MATLAB call ``Velmora(WS, DS, DC, TC, NW, ND, NC,
    ALPHA, BETA, N, NS, LAG, SEED)`` on numpy arrays, bit for bit.

    Every index is 0-based, as Python counts (the MATLAB call's are 1-based):

    - ``ws``, ``ds``: the word (0..nw-1) and the document (0..nd-1) of each
      token, integer vectors of the same length;
    - ``dc``: the class (0..NC-1) of each of the nd documents;
    - ``tc``: the topics of each class, NC entries (NC = len(tc)); class 0's
      topics are the shared block, open to every document, and class c's
      block is open to class c's documents;
    - ``alpha``: NC vectors of NT = sum(tc) numbers (an NC-by-NT array);
    - ``beta``, ``n`` (burn-in), ``ns`` (samples), ``lag``, ``seed``: the
      call's own. The run has n + ns*lag iterations.

    ``alpha_step='defined'`` (the exact sampler's default here) is the
    MATLAB function's step, ``'minka'`` the sound one; ``alpha_rule='per-class'``
    is the 32-bit Linux build's rule. ``keep_mean`` keeps one sample, the
    samples' mean; ``column_major`` gives Fortran-ordered samples (as MATLAB
    holds them). Neither ``threads`` (the burn-in's alpha step's, 1 to 8, 0:
    the run chooses) nor the layout changes the bits.

    ``sampler='sparse'`` is the sparse sampler (the tool's ``--sampler
    sparse``): the same model, its own random streams, so not the defined
    bits; its results depend on the inputs, ``seed`` and ``partitions`` (1
    to 256), never on ``threads`` (its sweep's, 1 to
    ``partitions``; 0: the smaller of ``partitions`` and the processors). It
    re-estimates alpha by the minka step only (its default here), or keeps
    it fixed, and needs each class's alpha 0 outside its open topics.
    ``partitions`` is the sparse sampler's alone.

    ``optimize_after`` and ``optimize_every`` are the burn-in's
    re-estimation schedule (the tool's ``--optimize-after`` and
    ``--optimize-every``): alpha and beta keep their starting values through
    the first ``optimize_after`` iterations (default 0), then are
    re-estimated every ``optimize_every``-th iteration (default 1: every
    one), keeping their values in between.

    The report the MEX function prints goes, with ``verbose``, line by line to
    ``logger`` (default: the ``velmora`` logger) at INFO level where it is
    shown, else to standard error; ``progress``
    is True for a tqdm bar (a log line every tenth of the run without tqdm)
    or a callable given an :class:`Iteration` after each iteration; an
    exception it raises stops the run and comes out of this call.

    The run releases the GIL. Ctrl-C stops it after the iteration under way
    and raises KeyboardInterrupt, with its memory given back.

    Raises ValueError for arguments of the wrong type (or beyond the int
    range, or an option not among its choices) and for a call outside
    the sampler's domain, with the C++ interface's message (its names:
    tokenWord is ws, tokenDoc ds, docClass dc, classTopics tc, classAlpha
    alpha; N, NS, LAG as here).

    Example, the sparse sampler on 4 partitions with 2 threads, alpha and
    beta re-estimated every 5th iteration from the 10th on::

        r = fit_arrays(ws, ds, dc, tc, nw, nd, alpha, 0.1, 50, 5, 10, 1,
                       sampler="sparse", partitions=4, threads=2,
                       optimize_after=10, optimize_every=5)
    """
    return run_fit(DEFINED_CALL, ws, ds, dc, tc, nw, nd, alpha, beta, n, ns, lag, seed,
                   alpha_step=alpha_step, alpha_rule=alpha_rule,
                   reestimate_alpha=reestimate_alpha, reestimate_beta=reestimate_beta,
                   sampler=sampler, threads=threads, partitions=partitions,
                   optimize_after=optimize_after, optimize_every=optimize_every,
                   keep_mean=keep_mean, column_major=column_major, verbose=verbose,
                   progress=progress, logger=logger)


add_parameter_list(fit_arrays, ("sampler", "alpha_step", "partitions", "threads",
                                "optimize_after", "optimize_every"), DEFINED_CALL)


def run_fit(profile: str, ws: ArrayLike, ds: ArrayLike, dc: ArrayLike, tc: ArrayLike,
            nw: int, nd: int, alpha: Any, beta: float, n: int, ns: int, lag: int,
            seed: int, *, alpha_step: Optional[str], alpha_rule: str,
            reestimate_alpha: bool, reestimate_beta: bool, sampler: Optional[str],
            threads: int, partitions: Optional[int], optimize_after: Optional[int],
            optimize_every: Optional[int], keep_mean: bool, column_major: bool, verbose: bool,
            progress: Union[bool, Callable[[Iteration], Any], None],
            logger: Optional[logging.Logger],
            report_interval: Optional[int] = None, people_report: bool = False,
            checkpoint: Optional[str] = None, checkpoint_every: str = "10m",
            resume: bool = False) -> FitResult:
    """fit_arrays with the profile's defaults of the run options (the
    table's): Model's are the tool's. report_interval: the seconds between
    two lines of progress=True (None: a line every tenth of the run).
    people_report: verbose gives the report for people, not the MEX
    function's text. checkpoint, checkpoint_every, resume: the fit's
    checkpoints, as Model takes them."""
    token_word = index_array("ws", ws)
    token_doc = index_array("ds", ds)
    doc_class = index_array("dc", dc)
    class_topics = index_array("tc", tc).tolist()
    vectors = _alpha_vectors(alpha)
    sizes = {name: integer(name, value) for name, value in
             (("nw", nw), ("nd", nd), ("n", n), ("ns", ns), ("lag", lag), ("seed", seed),
              ("threads", threads))}
    # None: the profile's default, which under the tool's follows the alpha
    # step and the burn-in.
    for name, value in (("optimize_after", optimize_after), ("optimize_every", optimize_every)):
        sizes[name] = None if value is None else integer(name, value)
    flags = {name: flag(name, value) for name, value in
             (("reestimate_alpha", reestimate_alpha), ("reestimate_beta", reestimate_beta),
              ("keep_mean", keep_mean), ("column_major", column_major), ("verbose", verbose))}
    for name, value in (("sampler", sampler), ("alpha_step", alpha_step)):
        if value is not None and not isinstance(value, str):
            raise ValueError(f"{name} must be {TABLE[name]['values']}, not {value!r}")
    choice("alpha_rule", alpha_rule, ("joint", "per-class"))
    if partitions is not None:
        partitions = integer("partitions", partitions)
    beta = number("beta", beta)
    # The run's iterations: N + NS*LAG (with LAG <= 0, N + NS*LAG of the N).
    total = max(0, sizes["n"] + max(sizes["ns"], 0) * sizes["lag"])
    on_line, on_iteration, finish = report_callables(flags["verbose"], progress,
                                                     logger_or_none("logger", logger), total,
                                                     report_interval)
    try:
        raw = _velmora.fit(
            token_word, token_doc, doc_class, class_topics, sizes["nw"], sizes["nd"],
            vectors, beta, sizes["n"], sizes["ns"], sizes["lag"],
            sizes["seed"], alpha_rule=alpha_rule, alpha_step=alpha_step,
            reestimate_alpha=flags["reestimate_alpha"], reestimate_beta=flags["reestimate_beta"],
            sampler=sampler, threads=sizes["threads"], partitions=partitions,
            optimize_after=sizes["optimize_after"], optimize_every=sizes["optimize_every"],
            profile=profile, keep_mean=flags["keep_mean"],
            column_major=flags["column_major"], on_line=on_line, on_iteration=on_iteration,
            people_report=people_report,
            report_interval=float(report_interval) if report_interval is not None else 5.0,
            checkpoint=checkpoint, checkpoint_every=checkpoint_every, resume=resume)
    finally:
        finish()
    return FitResult(raw["phi"], raw["theta"], raw["loglik"], raw["alpha"], raw["beta"],
                     raw["alpha_entries_kept"], raw["first_kept_iteration"],
                     raw["token_topic"], raw["word_topic_count"], raw["doc_topic_count"],
                     raw["topic_count"], raw["beta_trace"], raw["alpha_total_trace"])
