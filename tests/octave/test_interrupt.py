"""Ctrl-C during a long MEX call in an interactive octave-cli: the call
returns within a sweep or two of the interrupt (beyond what Octave itself
takes to answer one), assigns nothing, gives back its memory (the
process's resident size stays flat over repeated interrupted calls), and
the next call gives the usual bits. The call's sampling phase has a lag of
ten million iterations, so a run that did not ask for interrupts once a
sweep would not return for hours.

Run by CTest with the MEX folders in VELMORA_MEX_DIR and VELMORA_MEXGLX_DIR."""

import os
import pty
import re
import select
import signal
import time
import unittest

INTERRUPTED_CALLS = 5
# Beyond the first interrupted call, whose pages may stay with the
# allocator, the resident size may grow by this much in all; one call's
# scratch for the corpus below is above 25 MB.
RSS_SLACK_KB = 12 * 1024
# Under AddressSanitizer (preloaded into octave-cli by make check-sanitize)
# every free goes to its quarantine first, so the resident size grows with
# what was freed: memory is checked in the uninstrumented build only.
UNDER_ADDRESS_SANITIZER = "libasan" in os.environ.get("LD_PRELOAD", "")


class Octave:
    """An interactive octave-cli on a pseudo-terminal."""

    def __init__(self):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvp("octave-cli", ["octave-cli", "--interactive", "--no-init-file",
                                     "--no-history", "--quiet"])
        self.buffer = b""
        self.marks = 0

    def read_until(self, pattern, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = re.search(pattern, self.buffer)
            if found:
                text, self.buffer = self.buffer[:found.end()], self.buffer[found.end():]
                return text.decode(errors="replace")
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                self.buffer += os.read(self.fd, 65536)
        raise AssertionError("octave-cli did not print %r in %g s; last output: %r"
                             % (pattern, timeout, self.buffer[-400:]))

    def send(self, text):
        os.write(self.fd, text.encode() + b"\n")

    def mark(self, timeout=120):
        """Waits until everything typed so far has run."""
        self.marks += 1
        self.send("disp('MARK%d')" % self.marks)
        return self.read_until(rb"[\r\n]MARK%d\r?\n" % self.marks, timeout)

    def run(self, command, timeout=120):
        self.send(command)
        return self.mark(timeout)

    def value(self, expression):
        """A number Octave prints between markers."""
        text = self.run("printf('VALUE=%%.9g\\n', %s)" % expression)
        return float(re.findall(r"VALUE=([-0-9.e+inf]+)", text)[-1])

    def resident_kb(self):
        with open("/proc/%d/status" % self.pid) as status:
            return int(re.search(r"VmRSS:\s+(\d+)", status.read()).group(1))

    def interrupt_after(self, started_pattern, pause):
        """Waits for the pattern, pauses, sends SIGINT; returns the seconds
        until Octave runs the next command."""
        self.read_until(started_pattern, 120)
        time.sleep(pause)
        sent = time.monotonic()
        os.kill(self.pid, signal.SIGINT)
        self.mark(120)
        return time.monotonic() - sent

    def close(self):
        self.send("exit")
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return status


SETUP = ("more off; rand('seed', 1); NW = 2000; ND = 3000; n = 600000; "
         "WS = floor(rand(1, n) * NW) + 1; DS = sort(floor(rand(1, n) * ND) + 1); "
         "DC = mod(0:ND-1, 3) + 1; TC = [10 10 10]; "
         "A = {[0.1*ones(1,10) zeros(1,20)], [0.1*ones(1,20) zeros(1,10)], "
         "[0.1*ones(1,10) zeros(1,10) 0.1*ones(1,10)]};")
CALL = "[P, T, L] = Velmora(WS, DS, DC, TC, NW, ND, 3, A, 0.01, %d, 1, %d, 1);"


class InterruptedMexCalls(unittest.TestCase):
    def check_folder(self, folder):
        octave = Octave()
        try:
            octave.run("addpath('%s'); %s" % (folder, SETUP))
            octave.run(CALL % (3, 1) + " P0 = P; T0 = T; L0 = L;")
            # One sweep's time, from two calls that differ by twenty.
            octave.run("tic; " + CALL % (1, 1) + " short = toc; tic; " + CALL % (1, 21) +
                       " long = toc;")
            sweep = max(octave.value("(long - short) / 20"), 0.0)
            # What Octave itself takes to answer an interrupt of m-code.
            octave.send("disp('LOOPING'); x = 0; while true, x = x + 1; end")
            own = octave.interrupt_after(rb"[\r\n]LOOPING\r?\n", 0.3)

            resident = []
            for k in range(INTERRUPTED_CALLS):
                octave.send("clear P T L; " + CALL % (1, 10000000))
                latency = octave.interrupt_after(rb"Burnin iteration: 0/", 0.3 + 0.1 * k)
                self.assertLess(latency, own + 2 * sweep + 1.0,
                                "call %d: %.3f s to stop; a sweep takes %.3f s, Octave "
                                "answers in %.3f s" % (k, latency, sweep, own))
                self.assertEqual(octave.value("exist('P')"), 0, "the call assigned P")
                resident.append(octave.resident_kb())
            if not UNDER_ADDRESS_SANITIZER:
                self.assertLess(resident[-1] - resident[0], RSS_SLACK_KB,
                                "resident sizes after each interrupted call (kB): %s" % resident)

            octave.run(CALL % (3, 1))
            same = ("isequal(typecast(P{1}(:), 'uint64'), typecast(P0{1}(:), 'uint64')) && "
                    "isequal(typecast(T{1}(:), 'uint64'), typecast(T0{1}(:), 'uint64')) && "
                    "isequal(typecast(L(:), 'uint64'), typecast(L0(:), 'uint64'))")
            self.assertEqual(octave.value(same), 1, "the call after the interrupts differs")
        finally:
            status = octave.close()
        self.assertEqual(status, 0, "octave-cli did not exit cleanly")

    def test_each_build_stops_within_a_sweep_and_releases_everything(self):
        for variable in ["VELMORA_MEX_DIR", "VELMORA_MEXGLX_DIR"]:
            with self.subTest(variable):
                self.check_folder(os.environ[variable])


if __name__ == "__main__":
    unittest.main()
