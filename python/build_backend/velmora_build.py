"""The in-tree build backend of pyproject.toml (PEP 517): the package's
wheel from a CMake build of the extension module (target velmora_python)
and the pure-Python layer it assembles in BUILD/python/velmora. It asks no
index for anything. VELMORA_BUILD_DIR keeps the CMake build in a folder of
one's choice (default: a temporary one), VELMORA_BUILD_JOBS its parallel
jobs (default: every processor)."""

import base64
import hashlib
import os
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NAME, VERSION = "velmora", "0.1.0"


def get_requires_for_build_wheel(config_settings=None):
    return []


def _tag():
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{python}-{python}-{platform}"


def _build_module(build):
    subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DVELMORA_PYTHON=ON", "-DVELMORA_BUILD_TESTS=OFF",
                    "-DVELMORA_BUILD_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}"],
                   check=True, stdout=sys.stderr)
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
