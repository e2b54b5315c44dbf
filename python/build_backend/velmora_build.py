"""The in-tree build backend of pyproject.toml (PEP 517): the package's
wheel from a CMake build of the extension module (target velmora_python)
and the pure-Python layer it assembles in BUILD/python/velmora, and the
source distribution (the files git tracks). It asks an index only for
what this machine lacks (velmora_build_requirements.py: CMake, pybind11).
VELMORA_BUILD_DIR keeps the CMake build in a folder of one's choice
(default: a temporary one), VELMORA_BUILD_JOBS its parallel jobs
(default: every processor)."""

import base64
import hashlib
import io
import os
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile

import velmora_build_requirements as requirements

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME, VERSION = "velmora", "0.1.0"


def get_requires_for_build_wheel(config_settings=None):
    return requirements.build_requirements()


def get_requires_for_build_sdist(config_settings=None):
    return []


def _tag():
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{python}-{python}-{platform}"


def _build_module(build):
    configure = ["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DVELMORA_PYTHON=ON", "-DVELMORA_BUILD_TESTS=OFF",
                 "-DVELMORA_BUILD_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}"]
    pybind11 = requirements.pybind11_dir()
    if pybind11 is not None:
        configure.append(f"-Dpybind11_DIR={pybind11}")
    subprocess.run(configure, check=True, stdout=sys.stderr)
    jobs = os.environ.get("VELMORA_BUILD_JOBS") or str(os.cpu_count() or 1)
    subprocess.run(["cmake", "--build", build, "--target", "velmora_python", "-j", jobs],
                   check=True, stdout=sys.stderr)
    return os.path.join(build, "python", NAME)


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}"


def _metadata():
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {VERSION}\n"
            "Summary: Topic blocks by document class, reproducible to the last bit\n"
            "Requires-Python: >=3.7\nRequires-Dist: numpy\nRequires-Dist: scipy\n")


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    dist_info = f"{NAME}-{VERSION}.dist-info"
    os.makedirs(os.path.join(metadata_directory, dist_info), exist_ok=True)
    with open(os.path.join(metadata_directory, dist_info, "METADATA"), "w",
              encoding="utf-8") as file:
        file.write(_metadata())
    return dist_info


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    kept = os.environ.get("VELMORA_BUILD_DIR")
    build = kept or tempfile.mkdtemp(prefix="velmora-wheel-")
    try:
        return _write_wheel(wheel_directory, _build_module(build))
    finally:
        if not kept:
            shutil.rmtree(build, ignore_errors=True)


def _write_wheel(wheel_directory, package):
    wheel_name = f"{NAME}-{VERSION}-{_tag()}.whl"
    dist_info = f"{NAME}-{VERSION}.dist-info"
    records = []
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w",
                         zipfile.ZIP_DEFLATED) as wheel:
        def add(path, data):
            wheel.writestr(path, data)
            records.append(_record_line(path, data))

        for name in sorted(os.listdir(package)):
            if name.endswith(".py") or name.startswith("_velmora") and name.endswith(".so"):
                with open(os.path.join(package, name), "rb") as file:
                    add(f"{NAME}/{name}", file.read())
        add(f"{dist_info}/METADATA", _metadata().encode())
        add(f"{dist_info}/WHEEL", (f"Wheel-Version: 1.0\nGenerator: velmora_build\n"
                                   f"Root-Is-Purelib: false\nTag: {_tag()}\n").encode())
        records.append(f"{dist_info}/RECORD,,")
        wheel.writestr(f"{dist_info}/RECORD", "\n".join(records) + "\n")
    return wheel_name


def _tracked_files():
    """The source tree's files as git tracks them (the sdist's contents)."""
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], capture_output=True,
                            check=False)
    if listed.returncode != 0:
        raise RuntimeError("a source distribution is made from a git checkout, and "
                           f"{SOURCE} is none: {listed.stderr.decode(errors='replace')}")
    return [name for name in listed.stdout.decode().split("\0")
            if name and os.path.isfile(os.path.join(SOURCE, name))]


def build_sdist(sdist_directory, config_settings=None):
    top = f"{NAME}-{VERSION}"
    sdist_name = f"{top}.tar.gz"
    with tarfile.open(os.path.join(sdist_directory, sdist_name), "w:gz",
                      format=tarfile.PAX_FORMAT) as sdist:
        for name in _tracked_files():
            sdist.add(os.path.join(SOURCE, name), f"{top}/{name}", recursive=False)
        metadata = _metadata().encode()
        info = tarfile.TarInfo(f"{top}/PKG-INFO")
        info.size = len(metadata)
        info.mode = 0o644
        sdist.addfile(info, io.BytesIO(metadata))
    return sdist_name
