"""Model.report writes the tool's report of a model fitted in Python, and
coherence_ is the tool's coherence: a raw-text fit's page is the page
`velmora fit` writes of the same text but for the run's record, and it
holds the fit's coherence; the page's document is valid by the report's
schema."""

import json
import re
import subprocess

import numpy as np
import pytest

import velmora
from conftest import SOURCE_ROOT, assert_same_bits
from test_raw_text import LABELS, RUN, RUN_FLAGS, TEXTS


def page_document(path):
    found = re.search(r'<script type="application/json" id="report-data">(.*?)</script>',
                      path.read_text(encoding="utf-8"), re.S)
    return json.loads(found.group(1))


@pytest.fixture(scope="module")
def fits(velmora_bin, tmp_path_factory):
    """The tool's fit of TEXTS and the Model's of the same."""
    folder = tmp_path_factory.mktemp("report")
    (folder / "corpus.txt").write_text(
        "".join(f"doc{d}\t{label}\t{text}\n" for d, (label, text) in
                enumerate(zip(LABELS, TEXTS))))
    subprocess.run([velmora_bin, "fit", str(folder / "corpus.txt"), *RUN_FLAGS, "--quiet",
                    "-o", str(folder / "tool")], check=True, capture_output=True, timeout=120)
    model = velmora.Model(**RUN).fit(TEXTS, LABELS, document_names=[f"doc{d}" for d in range(8)])
    return folder, model


def test_coherence_is_the_tools(fits):
    folder, model = fits
    summary = json.loads((folder / "tool" / "summary.json").read_text())
    for measure in ("umass", "npmi"):
        assert_same_bits(model.coherence_[measure],
                         np.array(summary["coherence"][measure], dtype=float), measure)
    assert model.coherence_["pairs_left_out"] == summary["coherence"]["pairsLeftOut"]
    assert len(model.coherence_["block_umass"]) == len(model.classes_)


def test_the_report_is_the_tools_page_but_for_the_record(fits):
    folder, model = fits
    (folder / "python").mkdir()
    model.report(str(folder / "python" / "report.html"))
    ours = page_document(folder / "python" / "report.html")
    tools = page_document(folder / "tool" / "report.html")
    assert ours["title"] == "python" and tools["title"] == "tool"
    assert ours["run"]["run"]["burnin"] == RUN["burnin"]
    assert ours["run"]["frontEnd"] == "python"
    for key in tools:
        if key not in ("title", "run"):
            assert ours[key] == tools[key], key
    jsonschema = pytest.importorskip("jsonschema", reason="the schema's check needs "
                                     "python3-jsonschema")
    schema = json.loads((SOURCE_ROOT / "report" / "schema.json").read_text())
    errors = [error.message for error in jsonschema.Draft202012Validator(schema).iter_errors(ours)]
    assert errors == []
    assert [topic["coherence"]["umass"] for topic in ours["topics"]] == \
        pytest.approx(list(model.coherence_["umass"]), rel=1e-3)  # the page keeps 4 digits


def test_a_report_is_refused_without_a_fit_or_over_another_file(fits, tmp_path):
    _, model = fits
    with pytest.raises(ValueError, match="not fitted yet"):
        velmora.Model().report(str(tmp_path / "report.html"))
    (tmp_path / "notes.html").write_text("my notes")
    with pytest.raises(ValueError, match="notes.html"):
        model.report(str(tmp_path / "notes.html"))
    assert (tmp_path / "notes.html").read_text() == "my notes"
    with pytest.raises(ValueError, match="title must be a str"):
        model.report(str(tmp_path / "report.html"), title=3)
    model.report(str(tmp_path / "report.html"), title="my model")
    assert page_document(tmp_path / "report.html")["title"] == "my model"
