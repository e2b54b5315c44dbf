#!/usr/bin/env bash
# Makes sure the packages that a target of the Makefile needs are there,
# and installs only the missing ones:
#
#   tools/setup-deps.sh TARGET...     TARGET: demo, test, python, reliability or w32
#
# demo: the compiler, CMake and the tool's libraries (CLI11, matio,
# nlohmann-json, zlib, PCRE2); test: those and GoogleTest, Boost, the 32-bit compiler
# support, Python 3, Octave and Google Benchmark, and the Python package's
# pybind11, numpy, scipy, pytest, tqdm and h5py; python: demo's and the
# Python package's (those last eight); reliability: test's and
# clang-14 with its fuzzer runtime, and valgrind; w32 (make test-w32): the
# compiler, CMake, the GoogleTest sources, Boost, the 32-bit compiler
# support and Python 3, mingw-w64's i686 cross compiler and Wine with its
# 32-bit part (wine32:i386, for which the i386 architecture is added).
#
# On Debian or Ubuntu (dpkg-query and apt-get present) it asks dpkg-query
# which packages are missing and installs those with apt-get, as root or
# through sudo. Without root or sudo, or on another system (where it looks
# for the commands, headers and libraries themselves), it says what is
# missing and how to get it, and stops with status 1. With
# VELMORA_SKIP_SETUP=1 it does nothing: for those who manage their
# packages themselves.
set -euo pipefail

if [[ "${VELMORA_SKIP_SETUP:-}" == 1 ]]; then
  exit 0
fi

# Each requirement: its Debian package, how to find it elsewhere, and what
# it is. Probes: cmd:NAME (a command), header:PATH (a C++ header), pc:NAME
# (a pkg-config module), file:PATH, m32 (the compiler's -m32), fuzzer
# (clang-14's libFuzzer runtime).
demo_requirements=(
  "build-essential|cmd:c++|a C++17 compiler and make"
  "cmake|cmd:cmake|CMake 3.25 or newer"
  "pkgconf|cmd:pkg-config|pkg-config"
  "libcli11-dev|header:CLI/CLI.hpp|the CLI11 headers"
  "libmatio-dev|pc:matio|the matio library"
  "nlohmann-json3-dev|header:nlohmann/json.hpp|the nlohmann-json headers"
  "zlib1g-dev|header:zlib.h|the zlib library (topic-state.gz, the checkpoint's crc32)"
  "libpcre2-dev|pc:libpcre2-8|the PCRE2 library (--token-regex)"
  "libeigen3-dev|header:eigen3/Eigen/Dense|the Eigen headers (the report's topic map)"
  "python3|cmd:python3|Python 3 (the report page's build step)"
)
test_requirements=(
  "googletest|file:/usr/src/googletest/CMakeLists.txt|the GoogleTest sources (for the 32-bit build)"
  "libgtest-dev|header:gtest/gtest.h|GoogleTest"
  "libboost-dev|header:boost/math/special_functions/digamma.hpp|the Boost headers"
  "g++-multilib|m32|the compiler's 32-bit x86 support (g++ -m32)"
  "python3|cmd:python3|Python 3"
  "octave|cmd:octave-cli|GNU Octave"
  "liboctave-dev|cmd:mkoctfile|Octave's development files (mkoctfile)"
  "libbenchmark-dev|header:benchmark/benchmark.h|Google Benchmark"
  "chromium|cmd:chromium|Chromium, for the report page's tests"
  "chromium-driver|cmd:chromedriver|ChromeDriver"
  "python3-selenium|file:/usr/lib/python3/dist-packages/selenium/__init__.py|Selenium for Python 3"
  "python3-pil|file:/usr/lib/python3/dist-packages/PIL/__init__.py|Pillow"
  "python3-jsonschema|file:/usr/lib/python3/dist-packages/jsonschema/__init__.py|jsonschema, for the report's schema test"
  "python3-pandas|file:/usr/lib/python3/dist-packages/pandas/__init__.py|pandas, for the documentation's Python examples"
  "r-base-core|cmd:Rscript|R, for the documentation's R example"
  "r-cran-jsonlite|file:/usr/lib/R/site-library/jsonlite/DESCRIPTION|jsonlite for R"
  "openmpi-bin|cmd:mpirun|Open MPI's mpirun, for the distributed sweep's tests"
  "libopenmpi-dev|cmd:mpicxx|Open MPI's development files"
)
# The Python package (make install-python) and its tests.
python_requirements=(
  "python3-dev|cmd:python3-config|Python 3's headers (the Python package's extension module)"
  "pybind11-dev|file:/usr/include/pybind11/pybind11.h|pybind11"
  "python3-pybind11|file:/usr/lib/python3/dist-packages/pybind11/__init__.py|pybind11 for Python 3"
  "python3-numpy|file:/usr/lib/python3/dist-packages/numpy/__init__.py|numpy"
  "python3-scipy|file:/usr/lib/python3/dist-packages/scipy/__init__.py|scipy"
  "python3-pytest|file:/usr/lib/python3/dist-packages/pytest/__init__.py|pytest"
  "python3-tqdm|file:/usr/lib/python3/dist-packages/tqdm/__init__.py|tqdm (the Python package's progress bar)"
  "python3-h5py|file:/usr/lib/python3/dist-packages/h5py/__init__.py|h5py, the independent reader of a version 7.3 model.mat in the tests"
  "python3-build|file:/usr/lib/python3/dist-packages/build/__init__.py|python3 -m build, which the package's build test runs"
  "python3-venv|file:/usr/share/doc/python3-venv|venv with pip, into which the package's build test installs the wheel"
)
reliability_requirements=(
  "clang-14|cmd:clang++-14|clang 14"
  "libclang-rt-14-dev|fuzzer|clang 14's sanitizer and libFuzzer runtime"
  "valgrind|cmd:valgrind|valgrind"
)
# The 32-bit Windows build and its tests under Wine (make test-w32), with
# the Linux 32-bit reference they are compared with.
w32_requirements=(
  "build-essential|cmd:c++|a C++17 compiler and make"
  "cmake|cmd:cmake|CMake 3.25 or newer"
  "googletest|file:/usr/src/googletest/CMakeLists.txt|the GoogleTest sources"
  "libboost-dev|header:boost/math/special_functions/digamma.hpp|the Boost headers"
  "g++-multilib|m32|the compiler's 32-bit x86 support (g++ -m32)"
  "python3|cmd:python3|Python 3"
  "g++-mingw-w64-i686|cmd:i686-w64-mingw32-g++-posix|mingw-w64's cross compiler for 32-bit Windows"
  "wine|cmd:wine|Wine"
  "wine32:i386|file:/usr/lib/wine/wine|Wine's 32-bit part"
)
minimum_cmake=3.25

usage() {
  echo "usage: tools/setup-deps.sh demo|test|reliability|python|w32..." >&2
  exit 2
}

requirements=()
declare -A listed=()
add_requirements() {
  local entry
  for entry in "$@"; do
    if [[ -z "${listed[${entry%%|*}]:-}" ]]; then
      listed[${entry%%|*}]=1
      requirements+=("$entry")
    fi
  done
}
[[ $# -gt 0 ]] || usage
for target in "$@"; do
  case "$target" in
    demo) add_requirements "${demo_requirements[@]}" ;;
    test) add_requirements "${demo_requirements[@]}" "${test_requirements[@]}" \
            "${python_requirements[@]}" ;;
    python) add_requirements "${demo_requirements[@]}" "${python_requirements[@]}" ;;
    reliability)
      add_requirements "${demo_requirements[@]}" "${test_requirements[@]}" \
        "${python_requirements[@]}" "${reliability_requirements[@]}" ;;
    w32) add_requirements "${w32_requirements[@]}" ;;
    *) usage ;;
  esac
done

say() { echo "setup-deps: $*" >&2; }

is_debian_like() { command -v dpkg-query >/dev/null && command -v apt-get >/dev/null; }

is_installed() {
  [[ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null)" == ii* ]]
}

compiles() {
  command -v c++ >/dev/null && printf '%s\n' "$1" | c++ "${@:2}" -x c++ - -o /dev/null 2>/dev/null
}

probe() {
  local kind=${1%%:*} what=${1#*:}
  case "$kind" in
    cmd) command -v "$what" >/dev/null ;;
    header) command -v c++ >/dev/null && printf '#include <%s>\n' "$what" |
              c++ -std=c++17 -E -x c++ - -o /dev/null 2>/dev/null ;;
    pc) command -v pkg-config >/dev/null && pkg-config --exists "$what" ;;
    file) [[ -e "$what" ]] ;;
    m32) compiles 'int main() { return 0; }' -m32 ;;
    fuzzer) command -v clang++-14 >/dev/null &&
              printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
              clang++-14 -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null ;;
  esac
}

# CMake is there, but is it new enough? (Ubuntu 22.04's is 3.22.)
check_cmake_version() {
  command -v cmake >/dev/null || return 0
  local version
  version=$(cmake --version | { read -r _ _ v _; echo "$v"; })
  local major=${version%%.*} rest=${version#*.}
  local minor=${rest%%.*}
  if (( major < 3 || (major == 3 && minor < 25) )); then
    say "CMake $minimum_cmake or newer is needed, and this one is $version:"
    say "  get a newer one from https://cmake.org/download/ (or: pip install cmake)"
    exit 1
  fi
}

# The install command as this user may run it, or nothing.
installer() {
  if [[ "$(id -u)" == 0 ]]; then
    echo "env"
  elif command -v sudo >/dev/null; then
    echo "sudo env"
  fi
}

setup_debian() {
  local missing=() entry
  for entry in "${requirements[@]}"; do
    is_installed "${entry%%|*}" || missing+=("${entry%%|*}")
  done
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  local run
  run=$(installer)
  if [[ -z "$run" ]]; then
    say "missing Debian packages: ${missing[*]}"
    say "install them as root (this user is not root and has no sudo):"
    say "  apt-get install ${missing[*]}"
    exit 1
  fi
  say "installing the missing packages: ${missing[*]}"
  # A package of another architecture (wine32:i386) needs it added first.
  local package
  for package in "${missing[@]}"; do
    if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      $run dpkg --add-architecture i386
      break
    fi
  done
  if ! $run DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
     ! $run DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
         "${missing[@]}"; then
    say "apt-get could not install: ${missing[*]}"
    exit 1
  fi
}

setup_elsewhere() {
  local missing=() entry
  for entry in "${requirements[@]}"; do
    IFS='|' read -r package check what <<<"$entry"
    probe "$check" || missing+=("$what (${check}; Debian's package: $package)")
  done
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  say "this is not Debian or Ubuntu (no dpkg-query and apt-get), so nothing is installed; missing:"
  for entry in "${missing[@]}"; do say "  $entry"; done
  say "install them with this system's package manager, then run again"
  say "(VELMORA_SKIP_SETUP=1 skips this check)"
  exit 1
}

if is_debian_like; then
  setup_debian
else
  setup_elsewhere
fi
check_cmake_version
