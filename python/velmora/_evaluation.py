"""What the velmora tool makes of a fit besides the model, for a Model
fitted or loaded in Python: the coherence of each topic's top words over
the training documents (UMass and NPMI, as velmora fit scores them into
summary.json), and report.html, written by the tool's own report from the
model's model.mat and a record of the run under summary.json's names."""

from __future__ import annotations

import json
import math
import os
import tempfile
from typing import Any, Dict, Optional

import numpy as np

from . import _velmora
from ._corpus import Tokens
from ._settings import RUN_NAMES

# The top words of each topic scored, as velmora fit's default.
COHERENCE_WORDS = 10


def training_coherence(phi_samples: Any, class_topics: Any, tokens: Tokens) -> Optional[dict]:
    """The fit's coherence as the tool scores it (None for a vocabulary of
    one word, which has no pair)."""
    nw = len(tokens.vocabulary)
    if nw < 2:
        return None
    return _velmora.coherence(list(phi_samples), list(class_topics), tokens.ws, tokens.ds,
                              tokens.nd, min(COHERENCE_WORDS, nw))


def _number(value: float) -> Any:
    """A JSON number, or the tool's "NaN" and "Infinity" for the others."""
    value = float(value)
    if math.isnan(value):
        return "NaN"
    if math.isinf(value):
        return "Infinity" if value > 0 else "-Infinity"
    return value


def _coherence_record(coherence: dict) -> dict:
    return {"topWords": len(coherence["top_words"][0]) if coherence["top_words"] else 0,
            "corpus": "training",
            "umass": [_number(x) for x in coherence["umass"]],
            "npmi": [_number(x) for x in coherence["npmi"]],
            "pairsLeftOut": list(coherence["pairs_left_out"])}


def run_record(model: Any) -> Dict[str, Any]:
    """The run as summary.json records it, as far as the Model knows it."""
    parameters = model.get_params()
    run = {key: parameters[name] for name, key in RUN_NAMES.items()
           if parameters[name] is not None}
    run["reestimateAlpha"] = not parameters["fixed_alpha"]
    run["reestimateBeta"] = not parameters["fixed_beta"]
    record: Dict[str, Any] = {
        "velmora": _velmora.__version__,
        "frontEnd": "python",
        "sizes": {"NW": len(model.vocabulary_), "ND": len(model.documents_),
                  "NT": int(sum(model.class_topics_)), "NC": len(model.classes_)},
        "run": run,
        "result": {"beta": _number(model.beta_)}}
    if model.doc_length_ is not None:
        record["sizes"]["tokens"] = int(np.sum(model.doc_length_))
    if len(model.loglik_):
        record["result"]["lastLoglik"] = _number(model.loglik_[-1])
    tokenizer = getattr(model, "tokenizer_", None)
    if tokenizer is not None:
        record["corpus"] = {"format": "text", "keepDigits": tokenizer["keep_digits"],
                            "stopwords": len(tokenizer["stopwords"])}
        if tokenizer["token_regex"]:
            record["corpus"]["tokenRegex"] = tokenizer["token_regex"]
    if getattr(model, "coherence_", None) is not None:
        record["coherence"] = _coherence_record(model.coherence_)
    return record


def write_report(model: Any, path: str, title: Optional[str]) -> None:
    """report.html at path, by the tool's report, from the model saved to a
    temporary model.mat."""
    if title is None:
        title = os.path.basename(os.path.dirname(os.path.abspath(path)))
    with tempfile.TemporaryDirectory(prefix="velmora-report-") as folder:
        model_file = os.path.join(folder, "model.mat")
        model.save(model_file)
        _velmora.write_report(model_file, json.dumps(run_record(model)), title, path)
