#!/usr/bin/python3
"""Two builds' velmora_bench side by side: each benchmark whose name matches
PATTERN run by turns in both builds (ABAB..., then BABA... on the next
round, so that drift falls on both), pinned to CORES, and the ratio of the
medians of processor time, B over A.

    /usr/bin/python3 tools/bench_two_builds.py A/bench/velmora_bench \\
        B/bench/velmora_bench PATTERN [ROUNDS] [CORES]

For example, a commit against its parent: build each in a worktree of its
own (cmake -DCMAKE_BUILD_TYPE=Release, target velmora_bench), then
PATTERN '^BM_(Sweep|BurninIteration|BurninStep)/', 6 rounds, cores 4."""
import os
import re
import statistics
import subprocess
import sys


def names_of(binary, pattern, env):
    listed = subprocess.run([binary, "--benchmark_list_tests"], env=env, capture_output=True,
                            text=True, check=True).stdout.split()
    return [name for name in listed if re.search(pattern, name)]


def seconds_of(binary, name, cores, env):
    out = subprocess.run(["taskset", "-c", cores, binary,
                          "--benchmark_filter=^" + re.escape(name) + "$",
                          "--benchmark_min_time=0.3", "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True).stdout
    return float(re.search(r'"cpu_time": ([0-9.e+-]+)', out).group(1))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    a, b, pattern = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    cores = sys.argv[5] if len(sys.argv) > 5 else "4"
    env = dict(os.environ)
    env.setdefault("VELMORA_DEMO_CORPUS", "examples/kjv")
    print(f"{'benchmark':44s} {'A':>12s} {'B':>12s}  B/A")
    for name in names_of(a, pattern, env):
        times = {a: [], b: []}
        for r in range(rounds):
            for binary in ((a, b) if r % 2 == 0 else (b, a)):
                times[binary].append(seconds_of(binary, name, cores, env))
        ta, tb = statistics.median(times[a]), statistics.median(times[b])
        print(f"{name:44s} {ta:12.3f} {tb:12.3f} {tb / ta:6.3f}", flush=True)


if __name__ == "__main__":
    main()
