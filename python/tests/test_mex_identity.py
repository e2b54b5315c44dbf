"""fit_arrays against the MEX function in octave-cli on a table of cases:
both alpha rules and both alpha steps, NS = 0, a block without topics, a
class without documents, a document without tokens, LAG 0 and below."""

import os
import subprocess

import numpy as np
import pytest
import scipy.io

import velmora
from conftest import assert_same_bits

NW, ND = 12, 10


def corpus(seed=3, tokens=90):
    rng = np.random.default_rng(seed)
    ds = rng.integers(0, ND - 1, tokens)  # document ND-1 holds no token
    ws = rng.integers(0, NW, tokens)
    return ws, ds


DC = np.array([0, 1, 2, 0, 1, 2, 0, 1, 2, 1])
CASES = {
    # name: build, step, TC, N, NS, LAG
    "joint_defined": ("joint", "defined", [2, 2, 2], 12, 3, 2),
    "joint_minka": ("joint", "minka", [2, 2, 2], 12, 3, 2),
    "per_class_defined": ("per-class", "defined", [2, 2, 2], 12, 3, 2),
    "per_class_minka": ("per-class", "minka", [2, 2, 2], 12, 2, 3),
    "no_samples": ("joint", "defined", [2, 2, 2], 10, 0, 1),
    "empty_block": ("joint", "minka", [3, 0, 2], 10, 2, 2),
    "empty_block_per_class": ("per-class", "defined", [3, 0, 2], 10, 2, 2),
    "class_without_documents": ("joint", "defined", [2, 1, 1, 2], 8, 1, 1),
    "lag_zero": ("joint", "defined", [2, 2, 2], 6, 2, 0),
    "lag_negative": ("joint", "minka", [2, 2, 2], 6, 2, -2),
}


def alpha_for(tc):
    ends = np.cumsum(tc)
    alpha = np.zeros((len(tc), ends[-1]))
    for c in range(len(tc)):
        alpha[c, :tc[0]] = 0.4
        if c:
            alpha[c, ends[c - 1]:ends[c]] = 0.7
    return alpha


def call_of(name):
    build, step, tc, n, ns, lag = CASES[name]
    ws, ds = corpus()
    return dict(ws=ws, ds=ds, dc=DC, tc=tc, nw=NW, nd=ND, alpha=alpha_for(tc), beta=0.2,
                n=n, ns=ns, lag=lag, seed=11), build, step


@pytest.fixture(scope="module")
def mex_outputs(mex_dirs, tmp_path_factory):
    folder = tmp_path_factory.mktemp("mex")
    paths = []
    for name in CASES:
        call, build, step = call_of(name)
        path = str(folder / f"{name}.mat")
        scipy.io.savemat(path, {
            "WS": call["ws"] + 1.0, "DS": call["ds"] + 1.0, "DC": call["dc"] + 1.0,
            "TC": np.array(call["tc"], dtype=float), "NW": NW, "ND": ND,
            "NC": len(call["tc"]), "ALPHA": call["alpha"], "BETA": call["beta"],
            "N": call["n"], "NS": call["ns"], "LAG": call["lag"], "SEED": call["seed"],
            "BUILD": build, "STEP": step})
        paths.append(path)
    script = os.path.join(os.path.dirname(__file__), "mex_results.m")
    env = dict(os.environ, VELMORA_CASES=os.pathsep.join(paths),
               VELMORA_MEX_DIR=mex_dirs["joint"], VELMORA_MEXGLX_DIR=mex_dirs["per-class"])
    run = subprocess.run([mex_dirs["octave"], "--no-history", "--no-init-file", "--quiet",
                          script], env=env, capture_output=True, text=True, timeout=600)
    outputs = {name: path + ".out.mat" for name, path in zip(CASES, paths)}
    missing = [name for name, path in outputs.items() if not os.path.exists(path)]
    assert not missing, f"octave-cli gave no results for {missing}: {run.stderr[-2000:]}"
    return outputs


def cells(variable):
    return [variable.reshape(-1, order="F")[i] for i in range(variable.size)]


@pytest.mark.parametrize("name", list(CASES))
def test_same_bits_as_the_mex_function(mex_outputs, name):
    call, build, step = call_of(name)
    expected = scipy.io.loadmat(mex_outputs[name])
    result = velmora.fit_arrays(**call, alpha_rule=build, alpha_step=step)
    ns = call["ns"]
    assert len(result.phi) == len(result.theta) == ns == expected["PHI"].shape[0]
    for s, (phi, theta) in enumerate(zip(cells(expected["PHI"]), cells(expected["THETA"]))):
        assert_same_bits(result.phi[s], phi, f"PHI{{{s + 1}}}")
        assert_same_bits(result.theta[s], theta, f"THETA{{{s + 1}}}")
    assert_same_bits(result.loglik, expected["LOGLIK"].reshape(-1), "LOGLIK")
    for c, row in enumerate(cells(expected["ALPHAOUT"])):
        assert_same_bits(result.alpha[c], row.reshape(-1), f"ALPHAOUT{{{c + 1}}}")
    assert_same_bits([result.beta], expected["BETAOUT"].reshape(-1), "BETAOUT")
