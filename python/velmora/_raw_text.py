"""Raw text given to Model.fit: a list of str documents, made into tokens
by the tool's own text corpus (its word rule, stopwords, document-frequency
filters and word numbering, through _velmora.text_corpus), so that the fit
is the tool's fit of the same text; and the tokenizer it used, which the
model records as the tool's model.mat does."""

from __future__ import annotations

from typing import Any, Dict, Optional, Sequence, Tuple

import numpy as np

from . import _velmora
from ._checks import INT_MAX, flag, integer, sequence, utf8_texts
from ._corpus import Tokens, _is_sparse


def is_raw_text(documents: Any) -> bool:
    """Whether documents are raw text: a sequence whose documents are all
    str. Text beside token lists is refused."""
    if _is_sparse(documents) or isinstance(documents, (str, bytes, np.ndarray)) \
            or not hasattr(documents, "__len__") or not hasattr(documents, "__getitem__"):
        return False
    for d, document in enumerate(documents):
        if isinstance(document, (bytes, bytearray)):
            raise ValueError(f"document {d} must be a list of tokens or text (a str), not "
                             "bytes: decode it to a str")
    texts = [isinstance(document, str) for document in documents]
    if any(texts) and not all(texts):
        for d, document in enumerate(documents):
            if not texts[d] and not hasattr(document, "__iter__"):
                raise ValueError(f"document {d} is {document!r}, neither text (a str) nor a "
                                 "list of tokens")
        raise ValueError(f"document {texts.index(not texts[0])} is "
                         f"{'a token list' if texts[0] else 'text'} but document 0 is "
                         f"{'text' if texts[0] else 'a token list'}: give every document "
                         "as text or every one as a list of tokens")
    return bool(texts) and all(texts)


def _stopwords(value: Any) -> list:
    if value is None:
        return []
    if isinstance(value, str):
        raise ValueError(f"stopwords must be a list of words, not the str {value!r}")
    words = sequence("stopwords", value, "words")
    for i, word in enumerate(words):
        if not isinstance(word, str):
            raise ValueError(f"stopwords[{i}] must be a str, not {word!r}")
    return words


def _fraction(value: Any) -> float:
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.number)) \
            or not 0 <= float(value) <= 1:
        raise ValueError(f"max_doc_fraction must be a number from 0 to 1, not {value!r}")
    return float(value)


def text_tokens(documents: Sequence[str], token_regex: Optional[str], keep_digits: bool,
                keep_stopwords: bool, stopwords: Any, min_doc_freq: int,
                max_doc_fraction: float) -> Tuple[Tokens, Dict[str, Any]]:
    """The tokens of the texts and the tokenizer that split them."""
    if token_regex is not None and (not isinstance(token_regex, str) or not token_regex):
        raise ValueError(f"token_regex must be a pattern (a non-empty str) or None, "
                         f"not {token_regex!r}")
    documents = list(documents)
    utf8_texts("documents", documents)
    corpus = _velmora.text_corpus(documents, token_regex or "",
                                  flag("keep_digits", keep_digits),
                                  flag("keep_stopwords", keep_stopwords), _stopwords(stopwords),
                                  integer("min_doc_freq", min_doc_freq, 1, INT_MAX),
                                  _fraction(max_doc_fraction))
    if corpus["token_word"].size == 0:
        raise ValueError("the texts have no tokens once the stopwords and the words outside "
                         "the document-frequency limits are dropped")
    tokens = Tokens(corpus["token_word"].astype(np.int64), corpus["token_doc"].astype(np.int64),
                    len(documents), corpus["vocabulary"])
    return tokens, corpus["tokenizer"]


def tokenizer_settings(record: Optional[Dict[str, Any]]) -> Dict[str, Any]:
    """The Model's text options that give the recorded tokenizer (for a
    model the tool fitted on text, whose record lists every stopword): the
    built-in list kept or not, and the words beyond it."""
    if record is None:
        return {}
    built_in = set(_velmora.built_in_stopwords())
    recorded = set(record["stopwords"])
    extra = sorted(recorded - built_in)
    return {"token_regex": record["token_regex"] or None,
            "keep_digits": bool(record["keep_digits"]),
            "keep_stopwords": not built_in <= recorded,
            "stopwords": extra or None}
