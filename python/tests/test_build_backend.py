"""The in-tree build backend: it asks an index only for what this machine
lacks (CMake of the project's minimum, pybind11), gives the metadata
without a build, and makes a source distribution of the tracked files that
`python3 -m build --no-isolation` turns into a wheel; the wheel installs
offline into a virtual environment and fits."""

import os
import shutil
import subprocess
import sys
import tarfile
import textwrap

import pytest

from conftest import SOURCE_ROOT

sys.path.insert(0, str(SOURCE_ROOT / "python" / "build_backend"))
import velmora_build  # noqa: E402
import velmora_build_requirements as requirements  # noqa: E402


def fake_cmake(folder, version):
    """A cmake on the PATH that says it is the given version."""
    folder.mkdir(parents=True, exist_ok=True)
    script = folder / "cmake"
    script.write_text(f"#!/bin/sh\necho 'cmake version {version}'\n")
    script.chmod(0o755)
    return str(folder)


def fake_pybind11_package(folder, version):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "pybind11ConfigVersion.cmake").write_text(f'set(PACKAGE_VERSION "{version}")\n')
    return str(folder)


@pytest.mark.parametrize("cmake, pybind11, wanted", [
    ("3.25.1", "2.10.3", []),
    ("3.22.0", "2.10.3", ["cmake>=3.25"]),
    (None, "2.10.3", ["cmake>=3.25"]),
    ("3.28.0", "2.5.0", ["pybind11>=2.6"]),
])
def test_only_what_is_missing_is_asked_for(tmp_path, monkeypatch, cmake, pybind11, wanted):
    path = fake_cmake(tmp_path / "bin", cmake) if cmake else str(tmp_path / "empty")
    monkeypatch.setenv("PATH", path)
    monkeypatch.setenv("pybind11_DIR", fake_pybind11_package(tmp_path / "pybind11", pybind11))
    monkeypatch.setattr(requirements, "_CMAKE_PACKAGE_GLOBS", ())
    monkeypatch.setitem(sys.modules, "pybind11", None)  # no importable pybind11
    assert requirements.build_requirements() == wanted
    found = requirements.pybind11_dir()
    assert found == (None if wanted == ["pybind11>=2.6"] else str(tmp_path / "pybind11"))


def test_the_metadata_is_given_without_a_build(tmp_path):
    name = velmora_build.prepare_metadata_for_build_wheel(str(tmp_path))
    metadata = (tmp_path / name / "METADATA").read_text()
    assert name == "velmora-0.1.0.dist-info"
    assert "Name: velmora\n" in metadata and "Requires-Dist: numpy\n" in metadata


@pytest.fixture(scope="module")
def sdist(tmp_path_factory):
    if shutil.which("git") is None or not (SOURCE_ROOT / ".git").exists():
        pytest.skip("the source distribution is made from a git checkout")
    folder = tmp_path_factory.mktemp("sdist")
    return folder / velmora_build.build_sdist(str(folder))


def test_the_source_distribution_holds_the_tracked_files(sdist):
    tracked = subprocess.run(["git", "-C", str(SOURCE_ROOT), "ls-files"], capture_output=True,
                             text=True, check=True).stdout.split()
    with tarfile.open(sdist) as archive:
        names = set(archive.getnames())
        info = archive.extractfile("velmora-0.1.0/PKG-INFO").read().decode()
    for name in ("pyproject.toml", "CMakeLists.txt", "python/build_backend/velmora_build.py",
                 "src/python/module.cc", "third_party/vega/vega.min.js"):
        assert f"velmora-0.1.0/{name}" in names
    assert len(names) == len([n for n in tracked if (SOURCE_ROOT / n).is_file()]) + 1
    assert "Version: 0.1.0" in info


def test_python_m_build_makes_a_wheel_that_installs_offline(sdist, tmp_path):
    """python3 -m build --no-isolation (Debian: python3-build): the sdist,
    then the wheel built from it; the wheel goes into a virtual
    environment with pip, offline, and fits."""
    pytest.importorskip("build")
    pytest.importorskip("venv")
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    env.setdefault("VELMORA_BUILD_JOBS", "4")
    env.pop("VELMORA_BUILD_DIR", None)  # the sdist's tree is a new one each time
    built = subprocess.run([sys.executable, "-m", "build", "--no-isolation", "--outdir",
                            str(tmp_path / "dist"), str(SOURCE_ROOT)],
                           env=env, capture_output=True, text=True, timeout=1200)
    assert built.returncode == 0, built.stdout[-3000:] + built.stderr[-3000:]
    wheels = list((tmp_path / "dist").glob("velmora-0.1.0-cp*.whl"))
    assert len(wheels) == 1 and list((tmp_path / "dist").glob("velmora-0.1.0.tar.gz"))
    environment = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)],
                   check=True, capture_output=True, timeout=300)
    python = str(environment / "bin" / "python")
    install = subprocess.run([python, "-m", "pip", "install", "--no-index", str(wheels[0])],
                             env=env, capture_output=True, text=True, timeout=300)
    assert install.returncode == 0, install.stderr[-3000:]
    check = subprocess.run([python, "-c", textwrap.dedent("""
        import velmora
        model = velmora.Model(shared_topics=1, class_topics=1, burnin=3, samples=1)
        model.fit(["God made the earth", "Jesus and his disciples"], ["-", "gospels"])
        print(velmora.__file__, model.theta_.shape)""")],
                           env=env, capture_output=True, text=True, timeout=120,
                           cwd=str(tmp_path))
    assert check.returncode == 0, check.stderr
    assert check.stdout.startswith(str(environment)) and check.stdout.endswith("(2, 2)\n")
