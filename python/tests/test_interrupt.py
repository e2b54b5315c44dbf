"""Ctrl-C: SIGINT sent to a Python process in the middle of a long fit
stops it within an iteration with KeyboardInterrupt, gives its memory back
and leaves the interpreter usable; in the middle of a long transform,
predict or score, within a document. And the GIL is released during a run."""

import json
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import velmora

CHILD = os.path.join(os.path.dirname(__file__), "interrupted_fit.py")
INFERENCE_CHILD = os.path.join(os.path.dirname(__file__), "interrupted_inference.py")


def test_sigint_stops_a_long_fit():
    child = subprocess.Popen([sys.executable, CHILD], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=os.environ)
    # Without the check between iterations the fit would run for hours.
    watchdog = threading.Timer(120, child.kill)
    watchdog.start()
    try:
        assert child.stdout.readline().strip() == "running"
        time.sleep(0.3)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        report = json.loads(child.stdout.readline())
        took = time.monotonic() - sent
        usable = child.stdout.readline().split()
        child.wait(timeout=60)
    finally:
        watchdog.cancel()
        child.kill()
    assert report["outcome"] == "KeyboardInterrupt", child.stderr.read()
    assert usable == ["usable", "True"]
    # It stopped at the end of the iteration under way: no iteration ran
    # after the last the callback saw, and the signal came through within
    # a few iterations' time (the machine is shared, hence the slack).
    assert report["since_last_iteration"] < max(1.0, 2 * report["iteration_seconds"])
    assert took < 5 * report["iteration_seconds"] + 2.0, (took, report)
    assert report["iterations"] < 1000
    # The run's scratch is tens of megabytes; it is all given back.
    grown = report["during"] - report["before"]
    assert grown > 20e6, report
    assert report["after"] - report["before"] < 0.2 * grown, report


@pytest.mark.parametrize("method", ["transform", "predict", "score"])
def test_sigint_stops_a_long_inference_call(method):
    child = subprocess.Popen([sys.executable, INFERENCE_CHILD, method], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, env=os.environ)
    # Uninterrupted, each call runs for minutes.
    watchdog = threading.Timer(120, child.kill)
    watchdog.start()
    try:
        assert child.stdout.readline().strip() == "running", child.stderr.read()
        time.sleep(1.0)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        line = child.stdout.readline()
        took = time.monotonic() - sent
        usable = child.stdout.readline().split()
        child.wait(timeout=60)
    finally:
        watchdog.cancel()
        child.kill()
    assert line, child.stderr.read()
    report = json.loads(line)
    assert report["outcome"] == "KeyboardInterrupt", report
    assert usable == ["usable", "True"], child.stderr.read()
    # A document's work is milliseconds; the slack is for a shared machine.
    assert took < 10.0, took


def test_the_gil_is_released_during_a_fit():
    rng = np.random.default_rng(0)
    call = dict(ws=rng.integers(0, 500, 100000), ds=np.sort(rng.integers(0, 2000, 100000)),
                dc=np.zeros(2000, dtype=int), tc=[20], nw=500, nd=2000,
                alpha=np.full((1, 20), 0.1), beta=0.01, n=30, ns=1, lag=1, seed=0)
    done = threading.Event()
    fitted = []

    def fit():
        fitted.append(velmora.fit_arrays(**call))
        done.set()

    counted = 0
    worker = threading.Thread(target=fit)
    worker.start()
    while not done.is_set():
        counted += 1
    worker.join()
    assert fitted, "the fit in the thread did not finish"
    # Held through the run, the GIL would leave this loop a few turns at most.
    assert counted > 10000, counted
