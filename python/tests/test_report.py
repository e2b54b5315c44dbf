"""The sampler's report and progress from Python: silent by default, the
MEX function's text line by line on the logger when verbose, a callable
after each iteration, whose exception stops the run."""

import logging
import math
import re
import subprocess

import numpy as np
import pytest

import velmora
from conftest import GOLDEN_DIR, assert_same_bits
from test_golden_run import golden  # noqa: F401  (the fixture)


class Lines(logging.Handler):
    def __init__(self):
        super().__init__(logging.DEBUG)
        self.lines = []

    def emit(self, record):
        self.lines.append(record.getMessage())


@pytest.fixture
def captured():
    logger = logging.getLogger("velmora.test")
    logger.setLevel(logging.INFO)
    handler = Lines()
    logger.addHandler(handler)
    yield logger, handler
    logger.removeHandler(handler)


def test_verbose_gives_the_mex_functions_report(golden, captured):  # noqa: F811
    call, _ = golden
    logger, handler = captured
    velmora.fit_arrays(**call, verbose=True, logger=logger)
    expected = (GOLDEN_DIR / "golden_run_report.txt").read_text()
    assert "\n".join(handler.lines) + "\n" == expected


def test_silent_by_default(golden, captured, capfd):  # noqa: F811
    call, _ = golden
    logging.getLogger("velmora").setLevel(logging.DEBUG)
    try:
        velmora.fit_arrays(**call)
        velmora.Model(burnin=3, samples=1, lag=1).fit([["a", "b"], ["b"]])
    finally:
        logging.getLogger("velmora").setLevel(logging.NOTSET)
    out, err = capfd.readouterr()
    assert out == "" and err == ""
    _, handler = captured
    assert handler.lines == []


def test_progress_callable_sees_every_iteration(golden):  # noqa: F811
    call, _ = golden
    seen = []
    result = velmora.fit_arrays(**call, progress=seen.append)
    total = call["n"] + call["ns"] * call["lag"]
    assert [it.iteration for it in seen] == list(range(total))
    assert {(it.total, it.burnin) for it in seen} == {(total, call["n"])}
    assert_same_bits([it.loglik for it in seen[:call["n"]]], result.loglik, "loglik")
    assert all(math.isnan(it.loglik) for it in seen[call["n"]:])
    assert seen[-1].samples_taken == call["ns"]


def test_an_exception_in_the_callable_stops_the_run(golden):  # noqa: F811
    call, _ = golden
    seen = []

    def stop_at_five(it):
        seen.append(it.iteration)
        if it.iteration == 5:
            raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        velmora.fit_arrays(**call, progress=stop_at_five)
    assert seen == list(range(6))


def test_progress_bar_on_stderr(golden, capfd):  # noqa: F811
    pytest.importorskip("tqdm")
    call, _ = golden
    velmora.fit_arrays(**call, progress=True)
    _, err = capfd.readouterr()
    total = call["n"] + call["ns"] * call["lag"]
    assert "velmora" in err and f"{total}/{total}" in err


def test_model_verbose_prints_the_report_for_people_with_no_logging_set_up(capfd):
    # The velmora logger does not show INFO (logging as it comes, with no
    # basicConfig): the lines go to standard error, one per iteration with
    # report_interval=0, and the closing line.
    assert not logging.getLogger("velmora").isEnabledFor(logging.INFO)
    velmora.Model(burnin=4, samples=2, lag=3, verbose=True,
                  report_interval=0).fit([["a", "b", "c"], ["b", "c"], ["a", "a"]])
    out, err = capfd.readouterr()
    lines = err.splitlines()
    assert out == ""
    assert [line.split(":")[0].split(" (")[0] for line in lines] == (
        [f"burn-in {i}/4" for i in range(1, 5)] + [f"sampling {i}/6" for i in range(1, 7)] +
        ["done"])
    assert all(": loglik/token -" in line and ", alpha shared " in line for line in lines[:4])
    assert lines[-2].startswith("sampling 6/6 (sample 2/2); ")
    assert lines[-1].startswith("done: 10 iterations in ")
    assert "Iternations" not in err and "Burnin iteration" not in err


def test_model_verbose_lines_go_to_a_logger_that_shows_them(captured, capfd):
    logger, handler = captured
    velmora.Model(burnin=3, samples=1, lag=1, verbose=True, report_interval=3600,
                  logger=logger).fit([["a", "b"], ["b"]])
    out, err = capfd.readouterr()
    assert out == "" and err == ""
    # With a long interval: the first and last line of each phase only.
    assert [line.split(":")[0].split(" (")[0] for line in handler.lines] == [
        "burn-in 1/3", "burn-in 3/3", "sampling 1/1", "done"]


def without_times(lines):
    """The report's lines less their clock readings ("0:00 elapsed")."""
    return [re.sub(r"\d+:\d\d", "T", line) for line in lines]


def test_model_verbose_prints_the_tools_report_for_people(velmora_bin, tmp_path, captured):
    """Python's lines are made by the tool's own report: the same as velmora
    fit's of the same text and run, but for the clock."""
    logger, handler = captured
    texts = ["God made heaven and earth", "Jesus and his disciples", "the earth was void",
             "the disciples of Jesus", "heaven and earth and God"]
    labels = ["-", "gospels", "-", "gospels", "-"]
    (tmp_path / "corpus.txt").write_text(
        "".join(f"d{d}\t{label}\t{text}\n" for d, (label, text) in
                enumerate(zip(labels, texts))))
    tool = subprocess.run([velmora_bin, "fit", str(tmp_path / "corpus.txt"), "--shared-topics",
                           "2", "--class-topics", "1", "--burnin", "6", "--samples", "2",
                           "--lag", "2", "--seed", "3", "--report-interval", "0", "-o",
                           str(tmp_path / "out")], capture_output=True, text=True, timeout=120)
    assert tool.returncode == 0, tool.stderr
    velmora.Model(shared_topics=2, class_topics=1, burnin=6, samples=2, lag=2, seed=3,
                  verbose=True, report_interval=0, logger=logger).fit(texts, labels)
    ours = without_times(handler.lines)
    tools = without_times(tool.stdout.splitlines())
    assert len(ours) == 6 + 4 + 1
    start = tools.index(ours[0])
    assert tools[start:start + len(ours)] == ours


def test_fit_arrays_verbose_reaches_stderr_with_no_logging_set_up(golden, capfd):  # noqa: F811
    call, _ = golden
    velmora.fit_arrays(**call, verbose=True)
    _, err = capfd.readouterr()
    assert err == (GOLDEN_DIR / "golden_run_report.txt").read_text()
