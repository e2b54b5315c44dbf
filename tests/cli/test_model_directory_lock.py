"""The readers of a model directory (velmora report, infer, evaluate) hold
a shared lock on the file on which `velmora fit -o DIR` holds its
exclusive one, PARENT/.DIR.lock: while a fit writes the directory they
refuse to read it, and a fit is refused while they read. The lock is
named as the fit names it (trailing slashes dropped, a link followed), and
the last reader out removes the file."""

import fcntl
import os
import unittest

from cli_support import MODEL, WorkDirTest, fixture, read_bytes, run_velmora

READERS = [["report", "{model}"],
           ["infer", "{model}", fixture("corpus.txt"), "--particles", "3", "-o", "{work}/inferred"],
           ["evaluate", "{model}", fixture("corpus.txt"), "--particles", "3"]]


class ModelDirectoryLock(WorkDirTest):
    def setUp(self):
        super().setUp()
        self.fit(fixture("corpus.txt"), *MODEL, "-q", output="model")
        self.lock_path = self.path(".model.lock")

    def hold(self, mode, pid=None):
        """The lock file, locked here as a fit (LOCK_EX, with its process
        id) or a reader (LOCK_SH) holds it."""
        fd = os.open(self.lock_path, os.O_RDWR | os.O_CREAT, 0o644)
        self.addCleanup(os.close, fd)
        fcntl.flock(fd, mode | fcntl.LOCK_NB)
        if pid is not None:
            os.write(fd, f"{pid}\n".encode())
        return fd

    def run_reader(self, arguments, model, cwd=None):
        return run_velmora(*[a.format(model=model, work=self.work) for a in arguments], cwd=cwd)

    def test_the_readers_refuse_a_directory_that_a_fit_writes(self):
        self.hold(fcntl.LOCK_EX, pid=os.getpid())
        before = {name: read_bytes(self.path("model", name))
                  for name in os.listdir(self.path("model"))}
        os.symlink("model", self.path("link"))
        places = [(self.path("model"), None), (self.path("model") + "//", None),
                  (self.path("link"), None), (".", self.path("model")), ("model", self.work)]
        for model, cwd in places:
            for arguments in READERS:
                with self.subTest(arguments[0], model=model):
                    result = self.run_reader(arguments, model, cwd)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(": a velmora fit is writing this directory; wait for it",
                                  result.stderr)
                    self.assertFalse(os.path.exists(self.path("inferred")))
        after = {name: read_bytes(self.path("model", name))
                 for name in os.listdir(self.path("model"))}
        # Named ".", the directory was locked beside it, not in it.
        self.assertEqual(after, before)

    def test_a_fit_is_refused_while_a_reader_reads(self):
        self.hold(fcntl.LOCK_SH)
        model = read_bytes(self.path("model", "model.mat"))
        result = run_velmora("fit", fixture("corpus.txt"), *MODEL, "-q",
                             "--force", "-o", self.path("model"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("is writing this output directory", result.stderr)
        self.assertEqual(read_bytes(self.path("model", "model.mat")), model)
        # Readers share the lock; the file stays while another holds it.
        for arguments in READERS:
            with self.subTest(arguments[0]):
                result = self.run_reader(arguments, self.path("model"))
                self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(self.lock_path))

    def test_the_last_reader_removes_the_lock_file(self):
        for arguments in READERS:
            with self.subTest(arguments[0]):
                result = self.run_reader(arguments, self.path("model"))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertFalse(os.path.exists(self.lock_path))
        self.assertNoStagingLeft()


if __name__ == "__main__":
    unittest.main()
