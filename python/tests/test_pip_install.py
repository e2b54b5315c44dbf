"""`pip install --no-build-isolation --no-index .` into a virtual
environment that sees Debian's packages: offline, with the in-tree build
backend; the installed package fits, imported from the environment."""

import os
import subprocess
import sys

import pytest

from conftest import SOURCE_ROOT


def test_pip_installs_the_package_offline(tmp_path):
    pytest.importorskip("venv")
    pytest.importorskip("ensurepip")
    environment = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)],
                   check=True, capture_output=True, timeout=300)
    python = str(environment / "bin" / "python")
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    env.setdefault("VELMORA_BUILD_JOBS", "4")
    env["VELMORA_BUILD_DIR"] = os.environ.get("VELMORA_PIP_BUILD_DIR", str(tmp_path / "build"))
    install = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation",
                              "--no-index", str(SOURCE_ROOT)],
                             env=env, capture_output=True, text=True, timeout=900)
    assert install.returncode == 0, install.stdout[-3000:] + install.stderr[-3000:]
    check = subprocess.run(
        [python, "-c", "import velmora; print(velmora.__file__); "
         "r = velmora.fit_arrays([0, 1, 1], [0, 0, 1], [0, 0], [2], 2, 2, [[0.5, 0.5]], 0.1, "
         "3, 1, 1, 1); print(len(r.phi), r.loglik.size)"],
        env=env, capture_output=True, text=True, timeout=120, cwd=str(tmp_path))
    assert check.returncode == 0, check.stderr
    where, sizes = check.stdout.splitlines()
    assert where.startswith(str(environment) + os.sep)
    assert sizes == "1 3"
