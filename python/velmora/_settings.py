"""The settings of a fit, for velmora.load to give back to the Model it
makes (so that get_params() and sklearn.clone refit as the fit ran): from
FITSETTINGS, which Model.save writes (its constructor's parameters as JSON
text), or from the summary.json of the tool's fit directory, whose "run"
gives the tool's options under their own names."""

from __future__ import annotations

import json
import os
from typing import Any, Dict

# The constructor's parameters that Model.save records; the blocks' sizes
# come from TC, and verbose, progress and logger are not the fit's.
SAVED = ("alpha", "beta", "burnin", "samples", "lag", "seed", "alpha_rule", "alpha_step",
         "fixed_alpha", "fixed_beta", "shared_label", "store_samples", "sampler", "threads",
         "partitions", "optimize_after", "optimize_every", "token_regex", "keep_digits",
         "keep_stopwords", "stopwords", "min_doc_freq", "max_doc_fraction", "held_out")

# summary.json's "run" entries, by the parameter each gives.
RUN_NAMES = {"alpha": "alpha", "beta": "beta", "burnin": "burnin", "samples": "samples",
             "lag": "lag", "seed": "seed", "alpha_rule": "alphaRule",
             "alpha_step": "alphaStep", "store_samples": "storeSamples",
             "sampler": "sampler", "partitions": "partitions",
             "optimize_after": "optimizeAfter", "optimize_every": "optimizeEvery"}


def _is_plain(value: Any) -> bool:
    if isinstance(value, (list, tuple)):
        return all(isinstance(entry, str) for entry in value)
    return value is None or isinstance(value, (str, bool, int, float))


def settings_text(parameters: Dict[str, Any]) -> str:
    """The recorded parameters as JSON; a shared_label JSON cannot hold
    (other than None, a str or a number) is left out."""
    return json.dumps({name: parameters[name] for name in SAVED
                       if _is_plain(parameters[name])}, sort_keys=True)


def settings_of_text(text: str, path: str) -> Dict[str, Any]:
    try:
        settings = json.loads(text)
    except ValueError as error:
        raise ValueError(f"{path}: FITSETTINGS is not the JSON of a fit's settings: "
                         f"{error}") from None
    if not isinstance(settings, dict):
        raise ValueError(f"{path}: FITSETTINGS is not the JSON of a fit's settings")
    return {name: settings[name] for name in SAVED if name in settings}


def settings_of_summary(path: str, sizes: Dict[str, int]) -> Dict[str, Any]:
    """The settings of the tool's fit from its summary.json, which must be
    of the model's sizes (NW, ND, NT)."""
    try:
        with open(path, encoding="utf-8") as file:
            summary = json.load(file)
        run, recorded = summary["run"], summary["sizes"]
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise ValueError(f"{path}: not the summary.json of a velmora fit: {error}") from None
    for name, size in sizes.items():
        if recorded.get(name) != size:
            raise ValueError(f"{path}: is of another fit: {name} = {recorded.get(name)!r}, "
                             f"but the model has {name} = {size}")
    settings = {name: run[key] for name, key in RUN_NAMES.items() if key in run}
    if "reestimateAlpha" in run:
        settings["fixed_alpha"] = not run["reestimateAlpha"]
    if "reestimateBeta" in run:
        settings["fixed_beta"] = not run["reestimateBeta"]
    corpus = summary.get("corpus")
    if isinstance(corpus, dict):
        for name, key in (("min_doc_freq", "minDocFreq"), ("max_doc_fraction", "maxDocFraction")):
            if key in corpus:
                settings[name] = corpus[key]
    held_out = summary.get("heldOut")
    if isinstance(held_out, dict) and "fraction" in held_out:
        settings["held_out"] = held_out["fraction"]
    return settings


def summary_beside(path: str) -> str:
    return os.path.join(os.path.dirname(os.path.abspath(path)), "summary.json")
