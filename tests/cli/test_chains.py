"""`velmora fit --chains C`: chain 1's outputs are the run without
--chains, chain c is the run with seed SEED+c-1 and writes its files in
chain-c, summary.json and standard error report the convergence and what
to do where the chains disagree, bad requests are refused, and a chain that
dies or a tool that is interrupted leaves no output and no process
behind."""

import json
import os
import random
import signal
import subprocess
import time
import unittest

from cli_support import (MODEL, VELMORA, WorkDirTest, alive, children_of, fixture, read_bytes,
                         run_velmora)

TEXT = [fixture("corpus.txt")]
# MODEL without its seed and burn-in, for the cases that set them.
UNSEEDED = [value for k, value in enumerate(MODEL)
            if value not in ("--seed", "--burnin") and MODEL[k - 1] not in ("--seed", "--burnin")]
OUTPUT_FILES = ["doc-topics.csv", "loglik.csv", "loglik.svg", "model.mat", "topics.txt"]


def summary(path):
    with open(os.path.join(path, "summary.json"), encoding="utf-8") as file:
        return json.load(file)


class ManyChains(WorkDirTest):
    def test_chain_one_is_the_plain_run_and_chain_c_the_run_with_its_seed(self):
        chains = self.fit(*TEXT, *MODEL, "--chains", "3", output="chains")
        self.fit(*TEXT, *MODEL, "--quiet", output="plain")
        for name in OUTPUT_FILES:
            self.assertEqual(read_bytes(self.path("chains", name)),
                             read_bytes(self.path("plain", name)), name)
        convergence = summary(self.path("chains"))["convergence"]
        self.assertEqual(convergence["chains"], 3)
        self.assertEqual([c["seed"] for c in convergence["byChain"]], [7, 8, 9])
        self.assertEqual([c["folder"] for c in convergence["byChain"]],
                         [".", "chain-2", "chain-3"])
        self.assertEqual(sorted(os.listdir(self.path("chains"))),
                         sorted(["chain-2", "chain-3", "report.html", "summary.json",
                                 *OUTPUT_FILES]))
        for chain in convergence["byChain"][1:]:
            seed = str(chain["seed"])
            alone = self.fit(*TEXT, *UNSEEDED, "--burnin", "25", "--quiet", "--seed", seed,
                             output="seed" + seed)
            self.assertEqual(alone.stderr, "")
            # The chain's folder holds the files of its run alone, which
            # keeps its samples' mean.
            folder = self.path("chains", chain["folder"])
            self.assertEqual(sorted(os.listdir(folder)), sorted(["summary.json", *OUTPUT_FILES]))
            mean = "seed" + seed + "-mean"
            self.fit(*TEXT, *UNSEEDED, "--burnin", "25", "--quiet", "--seed", seed,
                     "--store-samples", "mean", output=mean)
            for name in OUTPUT_FILES:
                self.assertEqual(read_bytes(os.path.join(folder, name)),
                                 read_bytes(self.path(mean, name)), name)
            # Every file but model.mat is the run's that keeps every sample.
            for name in set(OUTPUT_FILES) - {"model.mat"}:
                self.assertEqual(read_bytes(os.path.join(folder, name)),
                                 read_bytes(self.path("seed" + seed, name)), name)
            own = summary(folder)
            self.assertEqual(own["chain"], {"chain": chain["chain"], "of": 3})
            for part in ["run", "result", "coherence", "classes"]:
                self.assertEqual(own[part], summary(self.path(mean))[part], part)
            result = summary(self.path("seed" + seed))["result"]
            self.assertEqual(chain["lastLoglik"], result["lastLoglik"])
            self.assertEqual(chain["beta"], result["beta"])
            self.assertGreater(chain["meanTopicDistance"], 0)
            self.assertLessEqual(chain["meanTopicDistance"], 1)
        # velmora infer takes a chain's folder as it takes the run of its seed.
        for model in [self.path("chains", "chain-2"), self.path("seed8-mean")]:
            inferred = run_velmora("infer", model, *TEXT, "--seed", "3", "--quiet",
                                   "-o", model + "-infer")
            self.assertEqual(inferred.returncode, 0, inferred.stderr)
        for name in ["doc-topics.csv", "doc-loglik.csv", "predicted-classes.csv"]:
            self.assertEqual(read_bytes(self.path("chains", "chain-2-infer", name)),
                             read_bytes(self.path("seed8-mean-infer", name)), name)
        self.assertEqual(convergence["byChain"][0]["meanTopicDistance"], 0)
        # 25 burn-in iterations: the R-hat's are 12 to 24.
        self.assertEqual((convergence["rhat"]["firstIteration"],
                          convergence["rhat"]["lastIteration"]), (12, 24))
        self.assertGreater(convergence["rhat"]["value"], 0)
        self.assertIn("velmora: 3 chains: split R-hat of the log-likelihood over burn-in "
                      "iterations 12-24 ", chains.stderr)
        self.assertNotIn("convergence", summary(self.path("plain")))
        # These chains disagree: the advice ends the run, and summary.json
        # keeps it.
        self.assertGreaterEqual(convergence["rhat"]["value"], 1.1)
        self.assertTrue(convergence["advice"].startswith("the chains disagree (R-hat "))
        self.assertEqual(chains.stderr.splitlines()[-2:],
                         ["velmora: wrote " + self.path("chains"),
                          "velmora: " + convergence["advice"]])

    def test_requests_many_chains_cannot_serve_are_refused(self):
        cases = [
            (["--chains", "0"], "--chains must be from 1 to 64, not 0"),
            (["--chains", "65"], "--chains must be from 1 to 64, not 65"),
            (["--chains", "2", "--burnin", "7"], "needs --burnin 8 or more"),
            (["--chains", "3", "--seed", "2147483646"],
             "chain 3 would need a seed above 2147483647"),
        ]
        for extra, message in cases:
            with self.subTest(extra):
                result = run_velmora("fit", *TEXT, *UNSEEDED, *extra, "-o", self.path("out"))
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assertEqual(os.listdir(self.work), [])
        # The last seed that fits is fine.
        self.fit(*TEXT, *UNSEEDED, "--quiet", "--chains", "2", "--seed", "2147483646")


class DyingChains(WorkDirTest):
    """A long run of four chains over a corpus of 20,000 tokens."""

    def start(self):
        engine = random.Random(3)
        lines = [f"{engine.randint(1, 300)} {d}" for d in range(1, 401) for _ in range(50)]
        corpus = self.write("tokens.txt", "\n".join(lines) + "\n")
        process = subprocess.Popen(
            [VELMORA, "fit", corpus, "--format", "tokens", "--shared-topics", "20",
             "--burnin", "1000000", "--chains", "4", "--quiet", "-o", self.path("out")],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        deadline = time.monotonic() + 30
        while len(children_of(process.pid)) < 3:
            self.assertLess(time.monotonic(), deadline, "the chains did not start")
            time.sleep(0.05)
        return process, children_of(process.pid)

    def assertNothingLeft(self, chains):
        deadline = time.monotonic() + 10
        while any(alive(pid) for pid in chains) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual([pid for pid in chains if alive(pid)], [], "chains left running")
        self.assertEqual(sorted(os.listdir(self.work)), ["tokens.txt"])

    def test_a_chain_killed_ends_the_run_with_its_number_and_no_output(self):
        process, chains = self.start()
        os.kill(chains[1], signal.SIGKILL)
        # The bound: chain 1 sees it after its current iteration, a few
        # milliseconds here; 30 s means a hang.
        stderr = process.communicate(timeout=30)[1].decode()
        self.assertEqual(process.returncode, 1)
        self.assertRegex(stderr, r"^velmora: chain [234] \(seed [123]\) was killed by signal 9 "
                                 r"\(Killed\) before sending its results; the run is stopped "
                                 r"and nothing was written\n$")
        self.assertNothingLeft(chains)

    def test_an_interrupted_tool_takes_its_chains_with_it(self):
        for interrupt in [signal.SIGTERM, signal.SIGKILL]:
            with self.subTest(interrupt.name):
                process, chains = self.start()
                process.send_signal(interrupt)
                process.communicate(timeout=30)
                self.assertEqual(process.returncode, -interrupt)
                # A killed tool leaves its lock and staging directory for
                # the next run to remove, as without --chains.
                if interrupt == signal.SIGKILL:
                    for name in os.listdir(self.work):
                        if name.startswith(".out."):
                            subprocess.run(["rm", "-rf", self.path(name)], check=True)
                self.assertNothingLeft(chains)


if __name__ == "__main__":
    unittest.main()
