#!/usr/bin/env python3
"""The golden calls through Velmora.mexw32 under Wine and through a Linux
reference host, under one x87 precision control: the same printed text,
and the same results to within MAX_ULPS units in the last place; a case
named in SKIPPED_CASE... is left out.

Against the 32-bit x87 reference they are not the same bits, and this is
why: the two C libraries' log
(mingw-w64's and glibc's, both the x87 unit's fyl2x) hand their result back
in st(0) with a 64-bit significand, and the two differ there, though they
round to the same double (the stored-log builds, which round it, give
the same bits); lgamma and psi use log's
result in their next product or sum before it is stored, so that product
can differ in its last bit, and a run gathers those differences. Under
64-bit precision the two compilers' different spills of intermediate
values to memory add their own.

Against the 64-bit reference under 53-bit precision they are the same
bits: then every sum, product and quotient rounds as in SSE2, and
mingw-w64's log gives glibc's bits; only the x87 unit's wider exponent
range remains (the zero alpha entry case).

usage: compare_golden.py WINE HOST MEX_FILE REFERENCE PRECISION MAX_ULPS [SKIPPED_CASE...]
"""
import struct
import subprocess
import sys


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
    return done.stdout.decode().replace("\r\n", "\n").splitlines()


def ordered(bits):
    # Negative doubles count down from zero, so that the order is the number line's.
    return bits if bits < 1 << 63 else (1 << 63) - bits


def ulps(a, b):
    x, y = int(a, 16), int(b, 16)
    if x == y:
        return 0
    value_a, value_b = (struct.unpack("<d", struct.pack("<Q", v))[0] for v in (x, y))
    if value_a != value_a or value_b != value_b:
        return float("inf")
    return abs(ordered(x) - ordered(y))


RESULTS = ("PHI", "THETA", "LOGLIK", "ALPHAOUT", "BETAOUT")


def without_cases(lines, skipped):
    kept, keep = [], True
    for line in lines:
        if line.startswith("case "):
            keep = line[5:] not in skipped
        if keep:
            kept.append(line)
    return kept


def main():
    wine, host, mex_file, reference, precision, max_ulps = sys.argv[1:7]
    skipped = set(sys.argv[7:])
    dll = without_cases(run([wine, host, mex_file, "golden", precision]), skipped)
    linux = without_cases(run([reference, "-", "golden", precision]), skipped)
    if len(dll) != len(linux):
        sys.exit(f"precision {precision}: {len(dll)} lines from the DLL, {len(linux)} from the reference")
    worst, differing, values, case = 0, 0, 0, "?"
    for number, (a, b) in enumerate(zip(dll, linux), 1):
        if a.startswith("case "):
            case = a[5:]
        words_a, words_b = a.split(), b.split()
        if not words_a or words_a[0] not in RESULTS:
            if a != b:
                sys.exit(f"precision {precision}, case {case}, line {number}: printed text differs:\n{a}\n{b}")
            continue
        start = 1 if words_a[0] in ("LOGLIK", "BETAOUT") else 2
        if len(words_a) != len(words_b) or words_a[:start] != words_b[:start]:
            sys.exit(f"precision {precision}, case {case}, line {number}: results of other shapes")
        for x, y in zip(words_a[start:], words_b[start:]):
            distance = ulps(x, y)
            values += 1
            differing += distance > 0
            worst = max(worst, distance)
            if distance > int(max_ulps):
                sys.exit(f"precision {precision}, case {case}, line {number}: {x} and {y} are "
                         f"{distance} ulps apart, more than {max_ulps}")
    print(f"precision {precision}: the same text; {differing} of {values} result values differ, "
          f"by at most {worst} ulps")


if __name__ == "__main__":
    main()
