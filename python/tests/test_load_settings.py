"""velmora.load gives back the fit's settings, so that get_params() (and
sklearn.clone) refit as the fit ran: those Model.save records in the file,
or the run in the summary.json of the tool's fit directory; load(DIR)
reads DIR/model.mat and DIR/summary.json."""

import json
import shutil
import subprocess

import pytest

import velmora
from conftest import assert_same_bits

DOCUMENTS = [["gold", "silver", "river"], ["goal", "ball", "goal", "match"],
             ["market", "gold", "price"], ["ball", "river", "match"],
             ["price", "market", "silver"], ["goal", "match", "ball"]]
LABELS = ["news", "sport", "news", "sport", "-", "sport"]
SETTINGS = dict(alpha=0.3, beta=0.05, burnin=7, samples=2, lag=3, seed=5,
                alpha_step="defined", alpha_rule="per-class", fixed_beta=True,
                store_samples="mean", optimize_after=2, optimize_every=2)


def test_a_saved_model_loads_with_its_settings_and_refits_to_the_same_bits(tmp_path):
    fitted = velmora.Model(shared_topics=2, class_topics=1, **SETTINGS).fit(DOCUMENTS, LABELS)
    fitted.save(str(tmp_path / "saved.mat"))
    loaded = velmora.load(str(tmp_path / "saved.mat"))
    for name, value in SETTINGS.items():
        assert loaded.get_params()[name] == value, name
    # What sklearn.clone does: a new Model of the loaded one's parameters.
    again = velmora.Model(**loaded.get_params()).fit(DOCUMENTS, LABELS)
    assert_same_bits(again.phi_, fitted.phi_, "phi_")
    assert_same_bits(again.loglik_, fitted.loglik_, "loglik_")


@pytest.fixture
def tool_directory(velmora_bin, tmp_path):
    with open(tmp_path / "corpus.txt", "w") as file:
        for d, (words, label) in enumerate(zip(DOCUMENTS, LABELS)):
            file.write(f"d{d}\t{label}\t{' '.join(words)}\n")
    result = subprocess.run(
        [velmora_bin, "fit", str(tmp_path / "corpus.txt"), "--shared-topics", "2",
         "--class-topics", "1", "--alpha", "0.3", "--beta", "0.05", "--burnin", "7",
         "--samples", "2", "--lag", "3", "--seed", "5", "--alpha-step", "defined",
         "--alpha-rule", "per-class", "--fixed-beta", "--store-samples", "mean",
         "--optimize-after", "2", "--optimize-every", "2", "-q", "-o", str(tmp_path / "fit")],
        capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    return tmp_path / "fit"


def test_a_tool_fit_directory_loads_with_the_runs_settings(tool_directory, tmp_path):
    by_directory = velmora.load(str(tool_directory))
    by_file = velmora.load(str(tool_directory / "model.mat"))
    for model in (by_directory, by_file):
        for name, value in SETTINGS.items():
            assert model.get_params()[name] == value, name
    assert_same_bits(by_directory.phi_, by_file.phi_, "phi_")

    # A model.mat alone, without the directory's summary.json: the defaults.
    shutil.copy(tool_directory / "model.mat", tmp_path / "alone.mat")
    assert velmora.load(str(tmp_path / "alone.mat")).get_params()["burnin"] == 200

    # A summary.json of another fit is refused, not taken.
    summary = json.loads((tool_directory / "summary.json").read_text())
    summary["sizes"]["NW"] += 1
    (tool_directory / "summary.json").write_text(json.dumps(summary))
    with pytest.raises(ValueError, match="summary.json: is of another fit: NW"):
        velmora.load(str(tool_directory))
