#!/usr/bin/env python3
"""The cost of a fit through Python against the same fit through the C++
interface: velmora.fit_arrays in this process and velmora_fit_timer (fit()
of the C++ interface) on the demo corpus, by turns, and the ratios of the medians,
of wall-clock time and of processor time (the run's one thread: the
processor time is the less disturbed by other work on the machine). Both must end on the same beta, to the bit.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_overhead.py \\
        build/bench/velmora_fit_timer examples/kjv [REPETITIONS]

make bench-python runs it."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import velmora
from velmora._corpus import classes_of

BURNIN, SAMPLES, LAG, SEED = 100, 5, 5, 1


def demo_call(folder):
    with open(os.path.join(folder, "docword.txt")) as docword:
        nd, nw, _ = (int(docword.readline()) for _ in range(3))
        entries = np.loadtxt(docword, dtype=np.int64, ndmin=2)
    ds = np.repeat(entries[:, 0] - 1, entries[:, 2])
    ws = np.repeat(entries[:, 1] - 1, entries[:, 2])
    with open(os.path.join(folder, "labels.txt")) as labels_file:
        labels = [line.rstrip("\n").split("\t")[-1] for line in labels_file]
    classes = classes_of(labels, nd, 8, 4, 0.1, None)
    return dict(ws=ws, ds=ds, dc=classes.dc, tc=classes.tc, nw=nw, nd=nd,
                alpha=classes.alpha, beta=0.01, n=BURNIN, ns=SAMPLES, lag=LAG, seed=SEED)


def write_call(path, call):
    with open(path, "wb") as out:
        header = [len(call["ws"]), call["nw"], call["nd"], len(call["tc"]), call["n"],
                  call["ns"], call["lag"], call["seed"]]
        for ints in (header, call["tc"], call["ws"], call["ds"], call["dc"]):
            out.write(np.asarray(ints, dtype=np.int32).tobytes())
        out.write(np.float64(call["beta"]).tobytes())
        out.write(np.ascontiguousarray(call["alpha"], dtype=np.float64).tobytes())


def main():
    timer, folder = sys.argv[1], sys.argv[2]
    repetitions = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    call = demo_call(folder)
    python_seconds, cpp_seconds, python_cpu, cpp_cpu = [], [], [], []
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "call.bin")
        write_call(path, call)
        for _ in range(repetitions):
            start, cpu_start = time.perf_counter(), time.process_time()
            result = velmora.fit_arrays(**call, alpha_step="minka")
            python_seconds.append(time.perf_counter() - start)
            python_cpu.append(time.process_time() - cpu_start)
            run = subprocess.run([timer, path, "minka", "1"], check=True, capture_output=True,
                                 text=True).stdout.split("\n")
            cpp_seconds.append(float(run[0].split()[0]))
            cpp_cpu.append(float(run[0].split()[1]))
            beta_bits = f"{np.array([result.beta]).view(np.uint64)[0]:016x}"
            assert run[1] == f"beta {beta_bits}", (run[1], beta_bits)
    python_median = statistics.median(python_seconds)
    cpp_median = statistics.median(cpp_seconds)
    print(f"demo corpus, {len(call['ws'])} tokens, {BURNIN} burn-in iterations, "
          f"{SAMPLES} samples every {LAG}; {repetitions} runs each, by turns")
    print(f"C++ interface fit():  median {cpp_median:.3f} s  "
          f"(min {min(cpp_seconds):.3f}, max {max(cpp_seconds):.3f})")
    print(f"velmora.fit_arrays(): median {python_median:.3f} s  "
          f"(min {min(python_seconds):.3f}, max {max(python_seconds):.3f})")
    print(f"ratio Python / C++: {python_median / cpp_median:.4f} (wall clock), "
          f"{statistics.median(python_cpu) / statistics.median(cpp_cpu):.4f} (processor: "
          f"{statistics.median(python_cpu):.3f} s against {statistics.median(cpp_cpu):.3f} s)")
    print(f"ratio of the fastest runs: {min(python_seconds) / min(cpp_seconds):.4f} (wall clock), "
          f"{min(python_cpu) / min(cpp_cpu):.4f} (processor)")


if __name__ == "__main__":
    main()
