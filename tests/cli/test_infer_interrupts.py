"""velmora infer and velmora evaluate under SIGINT and SIGTERM: the first
stops the inference before its next document, on every thread, and the
command ends with status 130 and one line, having written nothing (no
output directory, nothing staged, no checkpoint); on a terminal a live line
follows the documents done."""

import os
import pty
import random
import signal
import subprocess
import time
import unittest

from cli_support import MODEL, VELMORA, WorkDirTest, fixture

WORDS = ["gold", "silver", "river", "ball", "goal", "market"]


class LongInference(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.fit(fixture("corpus.txt"), *MODEL, "-q", output="model")
        rng = random.Random(1)
        # Tens of seconds of inference on two threads, uninterrupted.
        lines = [f"d{d}\t?\t" + " ".join(rng.choice(WORDS) for _ in range(60))
                 for d in range(20000)]
        self.corpus = self.write("long.txt", "\n".join(lines) + "\n")

    def start(self, command, *arguments, **streams):
        output = ["-o", self.path("out")] if command == "infer" else []
        return subprocess.Popen([VELMORA, command, self.path("model"), self.corpus,
                                 "--threads", "2", *arguments, *output],
                                stdin=subprocess.DEVNULL, cwd=self.work, **streams)

    def interrupted(self, command, sig, *arguments):
        """(status, stderr, seconds from the signal to the end)."""
        process = self.start(command, *arguments, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
        try:
            # The note on the corpus comes just before the inference starts.
            for line in process.stderr:
                if line.startswith(b"velmora: read "):
                    break
            time.sleep(0.5)
            sent = time.monotonic()
            process.send_signal(sig)
            _, stderr = process.communicate(timeout=60)
            return process.returncode, stderr.decode(), time.monotonic() - sent
        finally:
            process.kill()
            process.wait()

    def test_the_first_interrupt_stops_either_command_before_its_next_document(self):
        cases = [("infer", signal.SIGINT, ("--burnin", "300", "--samples", "1")),
                 ("infer", signal.SIGTERM, ("--burnin", "300", "--samples", "1")),
                 ("evaluate", signal.SIGINT, ("--particles", "400"))]
        for command, sig, arguments in cases:
            with self.subTest(command=command, signal=sig.name):
                status, stderr, took = self.interrupted(command, sig, *arguments)
                self.assertEqual(status, 130, stderr)
                self.assertIn("velmora: interrupted: stopping before the next document", stderr)
                self.assertIn(f"velmora: interrupted by {sig.name} before the inference's end; ",
                              stderr)
                if command == "infer":
                    self.assertIn("nothing was written, and " + self.path("out") +
                                  " is as it was", stderr)
                # A document is milliseconds; the slack is for a shared machine.
                self.assertLess(took, 10.0)
                self.assertEqual(sorted(os.listdir(self.work)), ["long.txt", "model"])

    def test_a_terminal_sees_the_documents_done(self):
        main, child = pty.openpty()
        process = self.start("evaluate", "--particles", "400", stdout=subprocess.DEVNULL,
                             stderr=child)
        os.close(child)
        seen = b""
        try:
            deadline = time.monotonic() + 60
            while b" of 20000 documents" not in seen and time.monotonic() < deadline:
                seen += os.read(main, 4096)
        finally:
            process.send_signal(signal.SIGINT)
            process.wait(timeout=60)
            os.close(main)
        self.assertIn(b"velmora: classes and log-likelihood: ", seen)
        self.assertIn(b" of 20000 documents", seen)
        self.assertEqual(process.returncode, 130)


if __name__ == "__main__":
    unittest.main()
