"""The child of test_interrupt.py: starts a long fit, says "running" once it
is under way, and after the KeyboardInterrupt reports what it measured, as
one line of JSON, then fits again to show the interpreter is usable."""

import ctypes
import json
import os
import sys
import time

import numpy as np

import velmora

PAGE = os.sysconf("SC_PAGE_SIZE")


def trimmed_rss():
    """The resident size once glibc has handed its free heap pages back (it
    keeps them for the next allocations otherwise): what is still held is
    what is still allocated."""
    ctypes.CDLL("libc.so.6").malloc_trim(0)
    return rss()


def rss():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE


def long_call():
    rng = np.random.default_rng(1)
    nd, tokens = 20000, 300000
    ds = np.sort(rng.integers(0, nd, tokens))
    ws = rng.integers(0, 3000, tokens)
    dc = rng.integers(0, 4, nd)
    tc = [20, 10, 10, 10]
    alpha = np.zeros((4, 50))
    for c in range(4):
        alpha[c, :20] = 0.1
        if c:
            alpha[c, 10 + 10 * c:20 + 10 * c] = 0.1
    return dict(ws=ws, ds=ds, dc=dc, tc=tc, nw=3000, nd=nd, alpha=alpha, beta=0.01,
                n=1000000, ns=10, lag=10, seed=1)


def main():
    call = long_call()
    small = dict(call, n=2, ns=1, lag=1)
    velmora.fit_arrays(**dict(small, ws=call["ws"][:100], ds=np.zeros(100, dtype=int)))
    before = trimmed_rss()
    seen = {"iterations": 0, "during": 0, "times": []}

    def progress(it):
        seen["iterations"] += 1
        seen["times"].append(time.monotonic())
        if it.iteration == 3:
            seen["during"] = rss()
            print("running", flush=True)

    try:
        velmora.fit_arrays(**call, progress=progress)
        outcome = "finished"
    except KeyboardInterrupt:
        outcome = "KeyboardInterrupt"
    stopped_at = time.monotonic()
    times = np.diff(seen["times"])
    print(json.dumps({"outcome": outcome, "before": before, "during": seen["during"],
                      "after": trimmed_rss(), "iterations": seen["iterations"],
                      "iteration_seconds": float(np.median(times)) if times.size else 0.0,
                      "since_last_iteration": stopped_at - seen["times"][-1]}), flush=True)
    again = velmora.fit_arrays(**dict(small, ws=call["ws"][:100], ds=np.zeros(100, dtype=int)))
    print("usable", again.beta > 0, flush=True)


if __name__ == "__main__":
    sys.exit(main())
