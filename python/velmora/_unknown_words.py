"""The warning for new documents of which the model knows no word: their
words are all dropped, so their topics and their class are the model's
prior alone, which would otherwise come back as if it were a result."""

from __future__ import annotations

import warnings

import numpy as np

from ._corpus import Tokens


class UnknownWordsWarning(UserWarning):
    """Documents given to a fitted model none of whose words it knows."""


def _listed(documents: np.ndarray) -> str:
    shown = ", ".join(str(int(d)) for d in documents[:5])
    return shown + (f" and {documents.size - 5} more" if documents.size > 5 else "")


def warn_of_unknown_documents(tokens: Tokens) -> None:
    """Warns (UnknownWordsWarning) where documents have words, every one of
    them unknown to the model (-1); empty documents are no such case."""
    if tokens.ds.size == 0:
        return
    words = np.bincount(tokens.ds, minlength=tokens.nd)
    known = np.bincount(tokens.ds, weights=(tokens.ws >= 0), minlength=tokens.nd)
    unknown = np.flatnonzero((words > 0) & (known == 0))
    if unknown.size:
        which, have, its = (("document", "has", "its") if unknown.size == 1
                            else ("documents", "have", "their"))
        warnings.warn(f"{unknown.size} of {tokens.nd} documents {have} no word the model "
                      f"knows ({which} {_listed(unknown)}): {its} words are dropped, and {its} "
                      f"topics and class are the model's prior alone",
                      UnknownWordsWarning, stacklevel=4)
