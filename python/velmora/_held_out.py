"""Model(held_out=F): velmora fit --held-out F from Python. A fraction F of
each class's documents, chosen by the fit's seed, is kept out of the fit
(the vocabulary stays whole), and after it their held-out log-likelihood
and their predicted classes are estimated as the tool estimates them into
summary.json's "heldOut"; the split and the estimate are the tool's own
code (_velmora.hold_out, _velmora.evaluate_held_out)."""

from __future__ import annotations

import warnings
from typing import Any, List, Optional, Tuple

import numpy as np

from . import _velmora
from ._corpus import Classes, Tokens


class HeldOut:
    """The documents a fit kept out: their numbers among the documents
    given, their names, tokens and classes."""

    def __init__(self, split: dict, names: List[Any]) -> None:
        self.documents = split["held_out"]
        self.names = [names[d] for d in self.documents]
        self.word = split["held_out_word"]
        self.doc = split["held_out_doc"]
        self.doc_class = split["held_out_class"]


def check_fraction(value: Any) -> float:
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.number)) \
            or not 0 <= float(value) <= 1:
        raise ValueError(f"held_out must be a fraction from 0 to 1, not {value!r}")
    return float(value)


def hold_out(tokens: Tokens, classes: Classes, names: List[Any], fraction: float,
             seed: int) -> Tuple[Tokens, Classes, List[Any], Optional[HeldOut]]:
    """The fit's tokens, classes and document names once the held-out
    documents are taken out, and those documents (None where there are
    none)."""
    if fraction <= 0:
        return tokens, classes, names, None
    split = _velmora.hold_out(tokens.ws, tokens.ds, classes.dc, fraction, seed)
    if len(split["held_out"]) == 0:
        # A fraction too small to take a document from any class holds none
        # out, as the tool's --held-out does: the fit is the plain fit, with
        # the tool's warning.
        warnings.warn(split["warning"], UserWarning, stacklevel=4)
        return tokens, classes, names, None
    training = Tokens(split["token_word"].astype(np.int64), split["token_doc"].astype(np.int64),
                      len(split["training"]), tokens.vocabulary)
    kept = classes._replace(dc=split["doc_class"].astype(np.int64))
    return training, kept, [names[d] for d in split["training"]], HeldOut(split, names)


def evaluate(model: Any, held: HeldOut, seed: int, threads: int) -> dict:
    """The held-out figures of summary.json, and each document's."""
    figures = _velmora.evaluate_held_out(model._inference_model(), held.word, held.doc,
                                         held.doc_class, seed, threads)
    figures["documents"] = held.documents
    figures["names"] = held.names
    figures["doc_class"] = held.doc_class
    figures["predicted"] = np.array([model.classes_[c] for c in figures["predicted"]],
                                    dtype=object)
    return figures
