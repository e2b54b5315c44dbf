"""The sampler's report and progress, as Python sees them: with verbose, the
tool's report for people (Model: its lines made by the tool's own report)
or the MEX function's text (fit_arrays), line by line to a logger that
shows INFO, else to standard error; and after each iteration a callable, a tqdm bar where tqdm is
installed, or a log line every tenth of the run; and the same for the
documents an inference call has done. Silent by default."""

from __future__ import annotations

import logging
import sys
import time
from typing import Any, Callable, NamedTuple, Optional, Tuple, Union

from ._checks import logger as checked_logger

LOGGER = logging.getLogger("velmora")


class Iteration(NamedTuple):
    """A run as a progress callable sees it after each iteration."""

    iteration: int      # the iteration just done, 0-based
    total: int          # N + NS*LAG
    burnin: int         # N
    samples_taken: int
    loglik: float       # after a burn-in iteration its log-likelihood, else NaN
    beta: float         # the beta this iteration's sweep used


def _log_every_tenth(total: int, logger: logging.Logger) -> Callable:
    step = max(1, total // 10)

    def log(it: Iteration) -> None:
        if (it.iteration + 1) % step == 0 or it.iteration + 1 == it.total:
            logger.info("iteration %d/%d", it.iteration + 1, it.total)

    return log


def _log_every(interval: float, logger: logging.Logger) -> Callable:
    """A line once interval seconds have passed since the last (0: after
    every iteration), and after the last iteration."""
    last = {"logged": time.monotonic()}

    def log(it: Iteration) -> None:
        now = time.monotonic()
        if now - last["logged"] >= interval or it.iteration + 1 == it.total:
            last["logged"] = now
            logger.info("iteration %d/%d", it.iteration + 1, it.total)

    return log


def _bar_or_log(total: int, logger: logging.Logger,
                interval: Optional[float]) -> Tuple[Callable, Callable[[], None]]:
    try:
        from tqdm.auto import tqdm
    except ImportError:
        log = _log_every_tenth(total, logger) if interval is None else _log_every(interval, logger)
        return log, lambda: None
    bar = tqdm(total=total, unit="it", desc="velmora",
               **({} if interval is None else {"mininterval": interval}))

    def advance(it: Iteration) -> None:
        bar.update(1)
        if it.iteration < it.burnin:
            bar.set_postfix(loglik=f"{it.loglik:.6g}", refresh=False)

    return advance, bar.close


def _report_line(logger: logging.Logger) -> Callable[[str], None]:
    """Where verbose's lines go: the logger where it shows INFO somewhere,
    else standard error, so that verbose=True is seen with no logging set
    up."""
    if logger.isEnabledFor(logging.INFO) and logger.hasHandlers():
        return logger.info

    def to_stderr(line: str) -> None:
        print(line, file=sys.stderr, flush=True)

    return to_stderr


def report_callables(verbose: bool, progress: Union[bool, Callable[[Iteration], Any], None],
                     logger: Optional[logging.Logger], total: int,
                     interval: Optional[float] = None
                     ) -> Tuple[Optional[Callable], Optional[Callable], Callable]:
    """on_line and on_iteration for _velmora.fit, and what to call after it;
    interval: the seconds between two lines of progress=True (None: a line
    every tenth of the run). With verbose, on_line takes the report's
    lines: the MEX function's text, or the tool's report for people where
    _velmora.fit is asked for it (people_report)."""
    logger = logger or LOGGER
    on_line = _report_line(logger) if verbose else None
    callbacks = []
    finish: Callable[[], None] = lambda: None
    if progress is True:
        callback, finish = _bar_or_log(total, logger, interval)
        callbacks.append(callback)
    elif callable(progress):
        callbacks.append(progress)
    elif progress is not None and progress is not False:
        raise ValueError(f"progress must be True, False or a callable, not {progress!r}")
    if not callbacks:
        return on_line, None, finish

    def on_iteration(*fields: Any) -> None:
        it = Iteration(*fields)
        for callback in callbacks:
            callback(it)

    return on_line, on_iteration, finish


class DocumentsDone(NamedTuple):
    """An inference call as a progress callable sees it, every few tens of
    milliseconds while the count moves and once at its end."""

    done: int   # the documents done so far (a call of two passes counts both)
    total: int  # what done is at the end


def _document_bar_or_log(logger: logging.Logger) -> Tuple[Callable, Callable[[], None]]:
    try:
        from tqdm.auto import tqdm
    except ImportError:
        tenths = {"logged": 0}

        def log(progress: DocumentsDone) -> None:
            tenth = 10 * progress.done // max(1, progress.total)
            if tenth > tenths["logged"]:
                tenths["logged"] = tenth
                logger.info("documents %d/%d", progress.done, progress.total)

        return log, lambda: None
    bars: list = []

    def advance(progress: DocumentsDone) -> None:
        if not bars:
            bars.append(tqdm(total=progress.total, unit="doc", desc="velmora"))
        bars[0].update(progress.done - bars[0].n)

    def close() -> None:
        if bars:
            bars[0].close()

    return advance, close


def document_callables(progress: Union[bool, Callable[[DocumentsDone], Any], None],
                       logger: Optional[logging.Logger] = None
                       ) -> Tuple[Optional[Callable[[int, int], None]], Callable[[], None]]:
    """progress for _velmora.infer and analyse (None: nothing to call), and
    what to call after the call."""
    finish: Callable[[], None] = lambda: None
    if progress is None or progress is False:
        return None, finish
    if progress is True:
        callback, finish = _document_bar_or_log(checked_logger("logger", logger) or LOGGER)
    elif callable(progress):
        callback = progress
    else:
        raise ValueError(f"progress must be True, False or a callable, not {progress!r}")

    def on_documents(done: int, total: int) -> None:
        callback(DocumentsDone(done, total))

    return on_documents, finish
