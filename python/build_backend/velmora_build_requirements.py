"""What the build of the package needs from an index, asked for by the
build backend's get_requires_for_build_wheel: CMake where no cmake of at
least the project's minimum is on the PATH, and pybind11 where none new
enough is found (pybind11's Python module, or
its CMake package in the system's usual places). pip asks for them in an
isolated build; with --no-build-isolation they must be there already, and
CMake's configuration says what is missing. numpy is not needed to build
(the module uses numpy's C interface through pybind11 at run time only)."""

import glob
import os
import re
import shutil
import subprocess

# CMakeLists.txt's cmake_minimum_required, and cmake/VelmoraPython.cmake's
# least pybind11 (Debian's 2.10 builds for CPython 3.8 to 3.13).
CMAKE_MINIMUM = (3, 25)
PYBIND11_MINIMUM = (2, 6)

# Where a system's pybind11 CMake package lives (Debian's pybind11-dev:
# /usr/lib/cmake/pybind11), as CMake's find_package searches.
_CMAKE_PACKAGE_GLOBS = ("/usr/lib/cmake/pybind11", "/usr/share/cmake/pybind11",
                        "/usr/lib/*/cmake/pybind11", "/usr/local/lib/cmake/pybind11",
                        "/usr/local/share/cmake/pybind11", "/opt/homebrew/share/cmake/pybind11")


def version_tuple(text):
    numbers = re.findall(r"\d+", text or "")
    return tuple(int(n) for n in numbers[:3])


def text_of(version):
    return ".".join(str(n) for n in version)


def cmake_version():
    """The version of the cmake on the PATH, or None."""
    cmake = shutil.which("cmake")
    if cmake is None:
        return None
    try:
        output = subprocess.run([cmake, "--version"], capture_output=True, text=True,
                                timeout=60).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    found = re.search(r"cmake version (\S+)", output)
    return version_tuple(found.group(1)) if found else None


def pybind11_module_dir():
    """The CMake folder of an importable pybind11 new enough, or None."""
    try:
        import pybind11
    except ImportError:
        return None
    if version_tuple(pybind11.__version__) < PYBIND11_MINIMUM:
        return None
    return pybind11.get_cmake_dir()


def _package_version(folder):
    try:
        with open(os.path.join(folder, "pybind11ConfigVersion.cmake"), encoding="utf-8") as file:
            found = re.search(r'set\(PACKAGE_VERSION "([^"]+)"\)', file.read())
    except OSError:
        return None
    return version_tuple(found.group(1)) if found else None


def system_pybind11_dir():
    """A pybind11 CMake package new enough among the system's, or None."""
    folders = [os.environ["pybind11_DIR"]] if os.environ.get("pybind11_DIR") else []
    for pattern in _CMAKE_PACKAGE_GLOBS:
        folders += sorted(glob.glob(pattern))
    for folder in folders:
        version = _package_version(folder)
        if version is not None and version >= PYBIND11_MINIMUM:
            return folder
    return None


def build_requirements():
    """What to ask the index for, as PEP 508 requirements."""
    wanted = []
    found = cmake_version()
    if found is None or found < CMAKE_MINIMUM:
        wanted.append(f"cmake>={text_of(CMAKE_MINIMUM)}")
    if pybind11_module_dir() is None and system_pybind11_dir() is None:
        wanted.append(f"pybind11>={text_of(PYBIND11_MINIMUM)}")
    return wanted


def pybind11_dir():
    """The pybind11 CMake package for the build: the importable module's
    (an isolated build's), else a system one new enough, else None (CMake
    then searches, and says what it found)."""
    return pybind11_module_dir() or system_pybind11_dir()
