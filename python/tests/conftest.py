"""Where the tests find the built package, the tool, the MEX files and the
golden data: from the environment CTest sets (tests/python/CMakeLists.txt
of the build), else skipped where a test needs them."""

import os
import shutil
from pathlib import Path

import numpy as np
import pytest

SOURCE_ROOT = Path(__file__).resolve().parents[2]
GOLDEN_DIR = SOURCE_ROOT / "tests" / "data"


def bits(values):
    """The 64-bit patterns of doubles, for comparisons to the last bit (NaN
    included)."""
    return np.ascontiguousarray(values, dtype=np.float64).view(np.uint64)


def assert_same_bits(actual, expected, what=""):
    actual = np.asarray(actual, dtype=np.float64)
    expected = np.asarray(expected, dtype=np.float64)
    assert actual.shape == expected.shape, f"{what}: shape {actual.shape} != {expected.shape}"
    mismatch = np.flatnonzero(bits(actual).ravel() != bits(expected).ravel())
    assert mismatch.size == 0, (f"{what}: {mismatch.size} entries differ, the first at "
                                f"{mismatch[0]}: {actual.ravel()[mismatch[0]]!r} != "
                                f"{expected.ravel()[mismatch[0]]!r}")


@pytest.fixture(scope="session")
def velmora_bin():
    path = os.environ.get("VELMORA_BIN")
    if not path or not Path(path).exists():
        pytest.skip("VELMORA_BIN (the velmora tool) is not set")
    return path


@pytest.fixture(scope="session")
def mex_dirs():
    joint = os.environ.get("VELMORA_MEX_DIR")
    per_class = os.environ.get("VELMORA_MEXGLX_DIR")
    octave = shutil.which("octave-cli")
    if not (joint and per_class and octave):
        pytest.skip("the Octave MEX files (VELMORA_MEX_DIR, VELMORA_MEXGLX_DIR) or "
                    "octave-cli are missing")
    return {"joint": joint, "per-class": per_class, "octave": octave}
