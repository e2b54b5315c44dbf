"""Shared helpers of the end-to-end tests of the `velmora` tool.

CTest passes the binary in VELMORA_BIN, the fixtures' folder in
VELMORA_CLI_FIXTURES, VELMORA_REPORT=1 where the tool writes reports, and
the preloaded library that makes writes fail in VELMORA_WRITE_FAULTS.
"""

import os
import resource
import shutil
import signal
import subprocess
import tempfile
import unittest

VELMORA = os.environ["VELMORA_BIN"]
FIXTURES = os.environ["VELMORA_CLI_FIXTURES"]
# Whether the tool was built with the report, so that a fit writes
# report.html.
REPORT_BUILT = os.environ.get("VELMORA_REPORT", "0") == "1"

# The files of a fit's output directory, sorted.
OUTPUT_FILES = sorted(["doc-topics.csv", "loglik.csv", "loglik.svg", "model.mat",
                       "summary.json", "topics.txt"] + (["report.html"] if REPORT_BUILT else []))

# The model of most tests: two shared topics, news with two of its own and
# sport with one, so NT = 5 and TC = [2 2 1].
MODEL = ["--shared-topics", "2", "--class-topics", "1,news=2",
         "--alpha", "0.3", "--beta", "0.05",
         "--burnin", "25", "--samples", "3", "--lag", "2", "--seed", "7"]

# The MEX function's banner and progress text on standard output, byte for
# byte, for the tests that read it (the human report is the default).
EXACT = ["--report", "exact"]


def with_faults(pattern, call=None, error="ENOSPC", after=0, interrupt=None, interrupt_at=None):
    """The environment of a run whose writes to the files matching the
    shell pattern fail (write_faults/write_faults.cc: the call "write",
    "fsync" or "close" fails with error, a write once after bytes have
    gone), or that is interrupted at its first write to one of them (or
    to one matching interrupt_at)."""
    env = dict(os.environ)
    env["LD_PRELOAD"] = ":".join(filter(None, [env.get("LD_PRELOAD"),
                                               os.environ["VELMORA_WRITE_FAULTS"]]))
    # The sanitizer build's runtime then does not come first; it works.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"),
                                                 "verify_asan_link_order=0"]))
    env["VELMORA_FAULT_FILE"] = pattern
    env["VELMORA_FAULT_ERRNO"] = error
    env["VELMORA_FAULT_AFTER"] = str(after)
    if call is not None:
        env["VELMORA_FAULT_CALL"] = call
    if interrupt is not None:
        env["VELMORA_FAULT_SIGNAL"] = str(int(interrupt))
    if interrupt_at is not None:
        env["VELMORA_FAULT_SIGNAL_FILE"] = interrupt_at
    return env


def file_size_limit(limit):
    """A preexec_fn: `ulimit -f` in bytes, SIGXFSZ ignored (so a write past
    the limit fails with EFBIG rather than killing the run)."""
    def limit_files():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return limit_files


def snapshot_files(folder):
    """Every file below folder with its bytes."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            files[os.path.relpath(path, folder)] = read_bytes(path)
    return files
def mat_elements(content):
    """The variables of an uncompressed MAT version 5 file, in file order:
    [(name, the element's bytes)], after the 128-byte header."""
    elements = []
    at = 128
    while at < len(content):
        size = int.from_bytes(content[at + 4:at + 8], "little")
        element = content[at:at + 8 + size]
        # The name follows the array flags (16 bytes) and the dimensions.
        dims = int.from_bytes(element[28:32], "little")
        name_at = 32 + dims + (-dims % 8)
        tag = int.from_bytes(element[name_at:name_at + 4], "little")
        if tag >> 16:  # a small element: the length in the tag, 4 bytes of data
            name = element[name_at + 4:name_at + 4 + (tag >> 16)]
        else:
            length = int.from_bytes(element[name_at + 4:name_at + 8], "little")
            name = element[name_at + 8:name_at + 8 + length]
        elements.append((name.decode(), element))
        at += 8 + size + (-size % 8)
    return elements


def fixture(name):
    return os.path.join(FIXTURES, name)


def run_velmora(*arguments, cwd=None):
    """Runs the tool (in cwd, if given); returns the CompletedProcess with
    text output."""
    return subprocess.run([VELMORA, *arguments], capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=120, cwd=cwd)


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


# The header of topics.txt with a fit's coherence columns.
TOPICS_HEADER = "topic\tblock\tclass\talpha\ttokens\twords\tumass\tnpmi"


def topic_lines(path):
    """The topics' lines of topics.txt, its header line left out."""
    lines = read_text(path).splitlines()
    if not lines or lines[0] != TOPICS_HEADER:
        raise AssertionError(f"{path}: the header is {lines[:1]}, not {TOPICS_HEADER!r}")
    return lines[1:]


class WorkDirTest(unittest.TestCase):
    """Each test gets a fresh scratch folder, removed afterwards."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="velmora-cli-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def write(self, name, content):
        """Writes text, or bytes as they are."""
        with open(self.path(name), "wb" if isinstance(content, bytes) else "w") as file:
            file.write(content)
        return self.path(name)

    def fit(self, *arguments, output="out"):
        """Runs `velmora fit ... -o WORK/output` and requires success."""
        result = run_velmora("fit", *arguments, "-o", self.path(output))
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def assertNoStagingLeft(self):
        left = [name for name in os.listdir(self.work) if name.startswith(".")]
        self.assertEqual(left, [], "staging directories left behind")


def children_of(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def alive(pid):
    """Whether pid runs (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as file:
            return file.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False
