"""tools/setup-deps.sh installs what a target needs and only what is
missing, or says what is missing and how to get it; `make demo` and `make
test` run it first; and the demo's build configures without the test
packages and without Octave.

CTest passes the source folder in VELMORA_SOURCE_DIR and the compiler in
VELMORA_CXX."""

import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

SOURCE = os.environ["VELMORA_SOURCE_DIR"]
SCRIPT = os.path.join(SOURCE, "tools", "setup-deps.sh")
BASH = shutil.which("bash")

DEMO = ["build-essential", "cmake", "pkgconf", "libcli11-dev", "libmatio-dev",
        "nlohmann-json3-dev", "zlib1g-dev", "libpcre2-dev", "libeigen3-dev", "python3"]
TEST = DEMO + ["googletest", "libgtest-dev", "libboost-dev", "g++-multilib",
               "octave", "liboctave-dev", "libbenchmark-dev", "chromium", "chromium-driver",
               "python3-selenium", "python3-pil", "python3-jsonschema", "python3-pandas",
               "r-base-core", "r-cran-jsonlite", "openmpi-bin",
               "libopenmpi-dev",
               "python3-dev", "pybind11-dev", "python3-pybind11", "python3-numpy",
               "python3-scipy", "python3-pytest", "python3-tqdm", "python3-h5py",
               "python3-build", "python3-venv"]
RELIABILITY = TEST + ["clang-14", "libclang-rt-14-dev", "valgrind"]


class FakeSystem:
    """A folder of commands standing in for a machine's: id, dpkg-query and
    apt-get (on Debian), sudo, cmake, and the real env. What apt-get and
    sudo are asked is logged; apt-get install adds to the installed."""

    def __init__(self, folder, debian=True, uid=0, sudo=False, installed=(),
                 cmake="3.25.1", apt_fails=False):
        self.bin = os.path.join(folder, "bin")
        self.log = os.path.join(folder, "log")
        self.installed = os.path.join(folder, "installed")
        os.mkdir(self.bin)
        with open(self.installed, "w") as file:
            file.write("".join(p + "\n" for p in installed))
        open(self.log, "w").close()
        self.command("id", f'echo {uid}')
        self.command("cmake", f'echo "cmake version {cmake}"')
        os.symlink(shutil.which("env"), os.path.join(self.bin, "env"))
        if sudo:
            self.command("sudo", f'echo "sudo $*" >> {self.log}; exec "$@"')
        if debian:
            self.command("dpkg-query", f'''
                for package; do :; done
                while read -r known; do
                  if [ "$known" = "$package" ]; then printf 'ii '; exit 0; fi
                done < {self.installed}
                echo "dpkg-query: no packages found matching $package" >&2; exit 1''')
            self.command("apt-get", f'''
                echo "apt-get $*" >> {self.log}
                {"exit 100" if apt_fails else ""}
                if [ "$1" = install ]; then
                  for word; do case "$word" in -*|install) ;; *) echo "$word" >> {self.installed};; esac; done
                fi''')

    def command(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as file:
            file.write("#!" + BASH + "\n" + textwrap.dedent(body).strip() + "\n")
        os.chmod(path, 0o755)

    def run(self, *targets, skip=None):
        environment = {"PATH": self.bin}
        if skip:
            environment["VELMORA_SKIP_SETUP"] = skip
        return subprocess.run([BASH, SCRIPT, *targets], capture_output=True, text=True,
                              env=environment, timeout=60)

    def logged(self):
        with open(self.log) as file:
            return file.read().splitlines()


def install_line(packages):
    return "apt-get install -y -qq --no-install-recommends " + " ".join(packages)


class SetupScript(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="velmora-setup-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.count = 0

    def system(self, **settings):
        self.count += 1
        folder = os.path.join(self.folder, str(self.count))
        os.mkdir(folder)
        return FakeSystem(folder, **settings)

    def test_only_the_missing_packages_are_installed(self):
        missing_two = [p for p in DEMO if p not in ("libmatio-dev", "nlohmann-json3-dev")]
        cases = [
            # name, the system, targets, the commands logged
            ("all there", dict(installed=RELIABILITY), ["demo", "test", "reliability"], []),
            ("demo, as root", dict(installed=missing_two), ["demo"],
             ["apt-get update -qq", install_line(["libmatio-dev", "nlohmann-json3-dev"])]),
            ("demo, through sudo", dict(uid=1000, sudo=True, installed=missing_two), ["demo"],
             ["sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq",
              "apt-get update -qq",
              "sudo env DEBIAN_FRONTEND=noninteractive " + install_line(
                  ["libmatio-dev", "nlohmann-json3-dev"]),
              install_line(["libmatio-dev", "nlohmann-json3-dev"])]),
            ("test after demo", dict(installed=DEMO), ["test"],
             ["apt-get update -qq", install_line(TEST[len(DEMO):])]),
            ("reliability on a bare machine", dict(), ["reliability"],
             ["apt-get update -qq", install_line(RELIABILITY)]),
        ]
        for name, settings, targets, logged in cases:
            with self.subTest(name):
                system = self.system(**settings)
                result = system.run(*targets)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(system.logged(), logged)
                self.assertEqual(system.run(*targets).stderr, "", "a second run installs again")

    def test_what_cannot_be_installed_is_named_with_how_to_get_it(self):
        cases = [
            ("no root, no sudo",
             dict(uid=1000, installed=[p for p in DEMO if p != "nlohmann-json3-dev"]), ["demo"], [
                "setup-deps: missing Debian packages: nlohmann-json3-dev",
                "setup-deps: install them as root (this user is not root and has no sudo):",
                "setup-deps:   apt-get install nlohmann-json3-dev"]),
            ("apt-get fails", dict(apt_fails=True, installed=DEMO[1:]), ["demo"], [
                "setup-deps: installing the missing packages: build-essential",
                "setup-deps: apt-get could not install: build-essential"]),
            ("CMake too old", dict(installed=DEMO, cmake="3.22.1"), ["demo"], [
                "setup-deps: CMake 3.25 or newer is needed, and this one is 3.22.1:",
                "setup-deps:   get a newer one from https://cmake.org/download/ "
                "(or: pip install cmake)"]),
        ]
        for name, settings, targets, lines in cases:
            with self.subTest(name):
                result = self.system(**settings).run(*targets)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.splitlines(), lines)

    def test_another_system_is_told_what_is_missing(self):
        # No compiler, no pkg-config, no commands: only what the probes find.
        result = self.system(debian=False).run("demo")
        self.assertEqual(result.returncode, 1)
        lines = result.stderr.splitlines()
        self.assertEqual(lines[0], "setup-deps: this is not Debian or Ubuntu (no dpkg-query and "
                                   "apt-get), so nothing is installed; missing:")
        self.assertEqual(lines[1:6], [
            "setup-deps:   a C++17 compiler and make (cmd:c++; Debian's package: build-essential)",
            "setup-deps:   pkg-config (cmd:pkg-config; Debian's package: pkgconf)",
            "setup-deps:   the CLI11 headers (header:CLI/CLI.hpp; Debian's package: libcli11-dev)",
            "setup-deps:   the matio library (pc:matio; Debian's package: libmatio-dev)",
            "setup-deps:   the nlohmann-json headers (header:nlohmann/json.hpp; Debian's package: "
            "nlohmann-json3-dev)"])
        self.assertEqual(lines[-1], "setup-deps: (VELMORA_SKIP_SETUP=1 skips this check)")

    def test_skipping_and_usage(self):
        system = self.system(uid=1000)
        skipped = system.run("reliability", skip="1")
        self.assertEqual((skipped.returncode, skipped.stderr, system.logged()), (0, "", []))
        for targets in [[], ["everything"]]:
            result = system.run(*targets)
            self.assertEqual(result.returncode, 2)
            self.assertIn("usage: tools/setup-deps.sh demo|test|reliability", result.stderr)


class Makefile(unittest.TestCase):
    def commands_of(self, target, *variables):
        # The caller's own VELMORA_SKIP_SETUP (make test run with it) is
        # not the case under test.
        environment = {k: v for k, v in os.environ.items() if k != "VELMORA_SKIP_SETUP"}
        result = subprocess.run(["make", "-n", "-C", SOURCE, target, *variables],
                                capture_output=True, text=True, timeout=60, env=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        return [line for line in result.stdout.splitlines() if not line.startswith("make")]

    def test_demo_and_test_set_up_first_unless_told_not_to(self):
        for target, setup in [("demo", "tools/setup-deps.sh demo"),
                              ("test", "tools/setup-deps.sh test"),
                              ("check-reliability", "tools/setup-deps.sh reliability")]:
            with self.subTest(target):
                commands = self.commands_of(target)
                self.assertEqual(commands[0], setup)
                self.assertNotIn(setup, self.commands_of(target, "VELMORA_SKIP_SETUP=1"))
        with open(os.path.join(SOURCE, ".ci", "run")) as file:
            ci = file.read()
        self.assertIn("tools/setup-deps.sh test reliability", ci)
        self.assertNotIn("apt-get", ci)


class DemoBuild(unittest.TestCase):
    def test_the_demo_configures_without_the_test_packages_or_octave(self):
        build = tempfile.mkdtemp(prefix="velmora-demo-build-")
        self.addCleanup(shutil.rmtree, build, True)
        hidden = ["GTest", "benchmark", "Boost", "Python3"]
        result = subprocess.run(
            ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
             # No program of the system's folders is found, so neither
             # mkoctfile nor octave-cli; the build's own tools are given.
             "-DCMAKE_IGNORE_PATH=/usr/bin;/bin;/usr/local/bin",
             "-DCMAKE_CXX_COMPILER=" + os.environ["VELMORA_CXX"],
             "-DCMAKE_MAKE_PROGRAM=" + shutil.which("make"),
             "-DPKG_CONFIG_EXECUTABLE=" + shutil.which("pkg-config"),
             *[f"-DCMAKE_DISABLE_FIND_PACKAGE_{name}=ON" for name in hidden]],
            capture_output=True, text=True, timeout=240)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("mkoctfile not found: the Octave MEX files are not built", result.stdout)
        self.assertIn("Not found: GoogleTest, Boost, Python 3; the tests are left out",
                      result.stdout)
        targets = subprocess.run(["cmake", "--build", build, "--target", "help"],
                                 capture_output=True, text=True, timeout=60).stdout
        self.assertIn("... velmora\n", targets)
        for absent in ["velmora_mex_octave", "sampler_tests", "velmora_bench"]:
            self.assertNotIn(absent, targets)


if __name__ == "__main__":
    unittest.main()
