"""tools/check_include_cycles.py on small source trees: it passes on a
graph without cycles or with its cycles listed, and fails, naming the
files and the way back, on a cycle not listed and on a listed edge that
is on no cycle; and --print gives the allow-list of the graph as it is.

CTest passes the source folder in VELMORA_SOURCE_DIR."""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(os.environ["VELMORA_SOURCE_DIR"]) / "tools" / "check_include_cycles.py"


def write_tree(root, files):
    src = pathlib.Path(root) / "src"
    for path, includes in files.items():
        (src / path).parent.mkdir(parents=True, exist_ok=True)
        (src / path).write_text("".join(f'#include {name}\n' for name in includes))
    return src


def run_script(*arguments):
    done = subprocess.run([sys.executable, str(SCRIPT), *map(str, arguments)],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def run_check(files, allowed):
    """The check over a tree of {path: [included paths]} and an allow-list
    of lines: its exit status and its output."""
    with tempfile.TemporaryDirectory() as root:
        src = write_tree(root, files)
        allow_list = pathlib.Path(root) / "allowed.txt"
        allow_list.write_text("".join(line + "\n" for line in allowed))
        return run_script(src, allow_list)


# a/x.h -> b/y.h -> a/z.h: a two-way pair of folders.
PAIR = {"a/x.h": ['"b/y.h"'], "b/y.h": ['"a/z.h"'], "a/z.h": []}
# a -> b -> c -> a, round three folders.
RING = {"a/x.h": ['"b/y.h"'], "b/y.h": ['"c/z.h"'], "c/z.h": ['"a/w.h"'], "a/w.h": []}
# A folder and the one inside it, each including the other.
NESTED = {"cli/main.cc": ['"cli/read/reader.h"'], "cli/read/reader.h": ['"cli/error.h"'],
          "cli/error.h": []}


class IncludeCycleCheck(unittest.TestCase):
    def test_passes(self):
        cases = {
            "one way only": ({"a/x.h": ['"b/y.h"'], "b/y.h": []}, []),
            "within a folder, a system header, a missing one": (
                {"a/x.h": ['"a/y.h"', '"mex.h"', '"b/gone.h"', "<vector>"], "a/y.h": ['"y2.h"'],
                 "b/z.h": ['<a/x.h>']}, []),
            "a pair listed": (PAIR, ["a -> b", "b -> a  # the pair of today"]),
            "a ring listed, with comments": (RING, ["# today's ring", "", "a -> b", "b -> c",
                                                    "c -> a"]),
        }
        for name, (files, allowed) in cases.items():
            with self.subTest(name):
                status, output = run_check(files, allowed)
                self.assertEqual(status, 0, output)

    def test_a_new_cycle_fails_with_its_files_and_the_way_back(self):
        status, output = run_check(PAIR, [])
        self.assertEqual(status, 1, output)
        self.assertIn('error: a new include cycle: a -> b (a/x.h includes "b/y.h"); and back: b -> a',
                      output)
        self.assertIn('error: a new include cycle: b -> a (b/y.h includes "a/z.h"); and back: a -> b',
                      output)

    def test_a_new_edge_round_a_listed_cycle_fails_alone(self):
        status, output = run_check(RING, ["a -> b", "b -> c"])
        self.assertEqual(status, 1, output)
        self.assertIn('error: a new include cycle: c -> a (c/z.h includes "a/w.h"); '
                      'and back: a -> b -> c', output)
        self.assertEqual(output.count("error:"), 1, output)

    def test_a_folder_and_its_subfolder_make_a_cycle(self):
        status, output = run_check(NESTED, [])
        self.assertEqual(status, 1, output)
        self.assertIn("cycle among cli, cli/read:", output)
        self.assertIn("error: a new include cycle: cli/read -> cli", output)

    def test_a_listed_edge_on_no_cycle_fails_until_deleted(self):
        status, output = run_check({"a/x.h": ['"b/y.h"'], "b/y.h": []}, ["a -> b", "b -> a"])
        self.assertEqual(status, 1, output)
        self.assertIn("error: a -> b is in the allow-list but on no cycle now: delete its line",
                      output)
        self.assertIn("error: b -> a is in the allow-list but on no cycle now: delete its line",
                      output)

    def test_the_printed_list_is_the_allow_list_of_the_graph_as_it_is(self):
        with tempfile.TemporaryDirectory() as root:
            src = write_tree(root, {**RING, **NESTED, "d/v.h": ['"a/x.h"']})
            status, printed = run_script(src, "--print")
            self.assertEqual(status, 0, printed)
            listed = [line for line in printed.splitlines() if line and not line.startswith("#")]
            self.assertEqual(listed, ["a -> b", "b -> c", "c -> a", "cli -> cli/read",
                                      "cli/read -> cli"])
            allow_list = pathlib.Path(root) / "allowed.txt"
            allow_list.write_text(printed)
            status, output = run_script(src, allow_list)
            self.assertEqual(status, 0, output)
            self.assertIn("5 include edges on cycles, all in the allow-list", output)

    def test_a_malformed_allow_list_line_is_named(self):
        status, output = run_check(PAIR, ["a -> b", "b a"])
        self.assertNotEqual(status, 0)
        self.assertIn("allowed.txt:2: expected 'from/folder -> to/folder', got 'b a'", output)


if __name__ == "__main__":
    unittest.main()
