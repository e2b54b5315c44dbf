"""fit_arrays against the whole run pinned to the bit in tests/data (the
C++ interface's golden run): every result and the final state."""

import numpy as np
import pytest

import velmora
from conftest import GOLDEN_DIR, assert_same_bits


def read_fields(name):
    fields = {}
    for line in (GOLDEN_DIR / name).read_text().splitlines():
        key, *values = line.split()
        fields[key] = values
    return fields


def doubles(hex_values):
    return np.array([int(h, 16) for h in hex_values], dtype=np.uint64).view(np.float64)


def ints(values):
    return np.array([int(v) for v in values])


@pytest.fixture(scope="module")
def golden():
    inputs = read_fields("golden_run_inputs.txt")
    expected = read_fields("golden_run_results.txt")
    tc = ints(inputs["classTopics"])
    call = dict(ws=ints(inputs["tokenWord"]), ds=ints(inputs["tokenDoc"]),
                dc=ints(inputs["docClass"]), tc=tc, nw=int(inputs["NW"][0]),
                nd=int(inputs["ND"][0]),
                alpha=[doubles(inputs[f"ALPHA{c + 1}"]) for c in range(tc.size)],
                beta=doubles(inputs["BETA"])[0], n=int(inputs["N"][0]),
                ns=int(inputs["NS"][0]), lag=int(inputs["LAG"][0]),
                seed=int(inputs["SEED"][0]))
    return call, expected


@pytest.mark.parametrize("layout", ["row_major", "column_major", "strided_int64_inputs"])
def test_golden_run_to_the_bit(golden, layout):
    call, expected = golden
    call = dict(call)
    if layout == "strided_int64_inputs":
        # Every index array a strided view of another dtype: read by value.
        for name in ("ws", "ds", "dc"):
            doubled = np.repeat(call[name].astype(np.int64), 2)
            call[name] = doubled[::2]
            assert not call[name].flags.c_contiguous
    result = velmora.fit_arrays(**call, column_major=layout == "column_major")
    nt = int(np.sum(call["tc"]))
    for s in range(call["ns"]):
        assert_same_bits(result.phi[s], doubles(expected[f"PHI{s + 1}"]).reshape(call["nw"], nt),
                         f"PHI{s + 1}")
        assert_same_bits(result.theta[s],
                         doubles(expected[f"THETA{s + 1}"]).reshape(call["nd"], nt),
                         f"THETA{s + 1}")
    assert len(result.phi) == call["ns"]
    assert_same_bits(result.loglik, doubles(expected["LOGLIK"]), "LOGLIK")
    for c in range(len(call["alpha"])):
        assert_same_bits(result.alpha[c], doubles(expected[f"ALPHAOUT{c + 1}"]), f"ALPHAOUT{c + 1}")
    assert_same_bits([result.beta], doubles(expected["BETAOUT"]), "BETAOUT")
    np.testing.assert_array_equal(result.token_topic, ints(expected["tokenTopic"]))
    np.testing.assert_array_equal(result.topic_count, ints(expected["topicCount"]))


def test_samples_view_the_runs_memory(golden):
    call, _ = golden
    result = velmora.fit_arrays(**call)
    arrays = list(result.phi) + list(result.theta) + [result.loglik, result.token_topic]
    owners = {id(a.base) for a in arrays}
    assert len(owners) == 1, "every array keeps the one owner of the results alive"
    for a in arrays:
        assert not a.flags.owndata
        assert type(a.base).__name__ == "PyCapsule"
