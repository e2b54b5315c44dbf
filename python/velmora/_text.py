"""Text given to a fitted model: a document that is a str is split into
words as the fit split its corpus, by the tokenizer the tool's model.mat
records (its pattern or the built-in rule, digits, case and stopwords),
through the tool's own word rules. A model without that record (one fitted
in Python on token lists, or a model.mat of an earlier velmora) takes token
lists only."""

from __future__ import annotations

from typing import Any, Dict, Optional

from . import _velmora
from ._checks import utf8_texts
from ._corpus import _is_sparse


def split_texts(documents: Any, tokenizer: Optional[Dict[str, Any]]) -> Any:
    """documents with each str document replaced by its words; other
    documents, and a document-term matrix, as they are."""
    if _is_sparse(documents) or not hasattr(documents, "__iter__") or isinstance(documents, str):
        return documents
    documents = list(documents)
    texts = [d for d, document in enumerate(documents) if isinstance(document, str)]
    if not texts:
        return documents
    if tokenizer is None:
        raise ValueError(f"document {texts[0]} is text, but the model records no tokenizer "
                         "(it was not fitted by the velmora tool on a text corpus): give each "
                         "document as a list of tokens")
    if not tokenizer["lowercase"]:
        raise ValueError("the model's tokenizer keeps the case of ASCII letters, which this "
                         "velmora cannot do")
    utf8_texts("documents", documents)
    words = _velmora.split_text([documents[d] for d in texts], tokenizer["token_regex"],
                                tokenizer["keep_digits"], tokenizer["stopwords"])
    for d, document_words in zip(texts, words):
        documents[d] = document_words
    return documents
