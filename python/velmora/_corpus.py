"""Documents and labels as the estimator takes them, turned into the call's
tokens: token lists (of strings or of integer word ids) or a document-term
matrix, and the classes from the labels, as the velmora tool makes them."""

from __future__ import annotations

import numbers
import os
from typing import Any, Dict, Hashable, List, Mapping, NamedTuple, Optional, Sequence, Union

import numpy as np

from . import _velmora
from ._checks import INT_MAX, sequence


class Tokens(NamedTuple):
    ws: np.ndarray          # word of each token, 0-based
    ds: np.ndarray          # document of each token, 0-based
    nd: int
    vocabulary: Sequence[Any]  # word w's text (or id)


def _is_sparse(documents: Any) -> bool:
    try:
        import scipy.sparse
    except ImportError:
        return False
    return scipy.sparse.issparse(documents)


# np.repeat makes the words and documents of the tokens as two int64 arrays.
_BYTES_PER_TOKEN = 16


def _memory_limit() -> tuple:
    """The most the process can hold, and what sets it: this machine's
    physical memory, or the process's address-space limit when lower."""
    import resource
    limit = (os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE"),
             "this machine's physical memory")
    soft, _ = resource.getrlimit(resource.RLIMIT_AS)
    if soft != resource.RLIM_INFINITY and soft < limit[0]:
        limit = (soft, "the process's address-space limit (RLIMIT_AS)")
    return limit


def _in_words(size: int) -> str:
    mebibytes = size / (1024 * 1024)
    return f"{mebibytes:.1f} MiB" if mebibytes < 1024 else f"{mebibytes / 1024:.1f} GiB"


def _check_token_count(csr: Any, counts: np.ndarray) -> None:
    """Refuses, before the token arrays are made, a matrix of more tokens
    than the int range holds, or than memory holds at 16 bytes a token,
    naming the entry at which the tokens grow beyond the bound."""
    if not counts.size:
        return
    # Counts above the int range saturate, so that the running sum cannot wrap.
    running = np.cumsum(np.minimum(counts, INT_MAX + 1))
    limit, what = _memory_limit()
    memory_bound = limit // _BYTES_PER_TOKEN

    def where(bound: int, what_bound: str) -> str:
        entry = int(np.searchsorted(running, bound, side="right"))
        row = int(np.searchsorted(csr.indptr, entry, side="right")) - 1
        return (f"the document-term matrix grows beyond {what_bound} at row {row}, column "
                f"{int(csr.indices[entry])} (count {int(counts[entry])})")

    if running[-1] > INT_MAX:
        raise ValueError(where(INT_MAX, "2^31-1 tokens"))
    if running[-1] > memory_bound:
        raise ValueError(where(memory_bound, f"{memory_bound} tokens") +
                         f": {_BYTES_PER_TOKEN} bytes a token, more than the "
                         f"{_in_words(limit)} of {what}")


def _from_matrix(matrix: Any, vocabulary: Optional[Sequence[Any]],
                 what: str = "vocabulary") -> Tokens:
    """Each row a document, each entry count tokens of its column's word, in
    column order: the order of a docword file sorted by document and word."""
    csr = matrix.tocsr(copy=True)
    csr.sum_duplicates()
    csr.sort_indices()
    counts = csr.data
    if counts.dtype.kind == "f":
        if not np.all(np.isfinite(counts)) or np.any(counts != np.floor(counts)):
            raise ValueError("the document-term matrix must hold whole counts")
    elif counts.dtype.kind not in "iu":
        raise ValueError(f"the document-term matrix must hold counts, not {counts.dtype}")
    if counts.size and counts.min() < 0:
        raise ValueError("the document-term matrix holds a negative count")
    if counts.size and counts.max() >= 2**63:
        raise ValueError("the document-term matrix holds a count beyond 2^63")
    counts = counts.astype(np.int64)
    _check_token_count(csr, counts)
    nd, nw = csr.shape
    if vocabulary is not None and len(vocabulary) != nw:
        raise ValueError(f"{what} has {len(vocabulary)} words but the matrix "
                         f"has {nw} columns")
    rows = np.repeat(np.arange(nd, dtype=np.int64), np.diff(csr.indptr))
    ws = np.repeat(csr.indices.astype(np.int64), counts)
    ds = np.repeat(rows, counts)
    return Tokens(ws, ds, nd, list(vocabulary) if vocabulary is not None else range(nw))


def _word_kind(token: Any) -> str:
    if isinstance(token, str):
        return "str"
    if isinstance(token, numbers.Integral) and not isinstance(token, (bool, np.bool_)):
        return "int"
    raise ValueError(f"a token must be a string or an integer word id, not {token!r}")


def _document_lists(documents: Any) -> List[Any]:
    return sequence("documents", documents, "token lists (or a scipy.sparse matrix)")


def _vocabulary_list(vocabulary: Optional[Sequence[Any]]) -> Optional[List[Any]]:
    """The words, each once and hashable (None: not given)."""
    if vocabulary is None:
        return None
    words = sequence("vocabulary", vocabulary, "words")
    seen: Dict[Any, int] = {}
    for w, word in enumerate(words):
        try:
            first = seen.setdefault(word, w)
        except TypeError:
            raise ValueError(f"vocabulary[{w}] = {word!r} is not hashable") from None
        if first != w:
            raise ValueError(f"vocabulary[{w}] = {word!r} is vocabulary[{first}] again")
    return words


def _from_lists(documents: Sequence[Sequence[Any]],
                vocabulary: Optional[Sequence[Any]]) -> Tokens:
    kinds = set()
    lists = []
    for d, document in enumerate(_document_lists(documents)):
        if isinstance(document, (str, bytes)) or not hasattr(document, "__iter__"):
            raise ValueError(f"document {d} must be a list of tokens, not {type(document).__name__}")
        tokens = list(document)
        kinds.update(_word_kind(token) for token in tokens)
        lists.append(tokens)
    if len(kinds) > 1:
        raise ValueError("the tokens mix strings and integer word ids")
    ids: Dict[Any, int]
    if kinds == {"int"}:
        nw = len(vocabulary) if vocabulary is not None else \
            1 + max((int(t) for tokens in lists for t in tokens), default=-1)
        # The ids as their own words: a range, however large the ids (a size
        # beyond the sampler's limits is refused by the fit).
        words = list(vocabulary) if vocabulary is not None else range(nw)
        index = [[int(t) for t in tokens] for tokens in lists]
        for d, tokens in enumerate(index):
            for t in tokens:
                if not 0 <= t < nw:
                    raise ValueError(f"document {d}: word id {t} is outside 0..{nw - 1}")
                if t >= 2**31 - 1:
                    raise ValueError(f"document {d}: word id {t} is beyond the int range")
    else:
        words = list(vocabulary) if vocabulary is not None else []
        ids = {word: w for w, word in enumerate(words)}
        index = []
        for d, tokens in enumerate(lists):
            row = []
            for token in tokens:
                if token not in ids:
                    if vocabulary is not None:
                        raise ValueError(f"document {d}: {token!r} is not in the vocabulary")
                    ids[token] = len(words)
                    words.append(token)
                row.append(ids[token])
            index.append(row)
    ws = np.fromiter((w for row in index for w in row), dtype=np.int64)
    ds = np.fromiter((d for d, row in enumerate(index) for _ in row), dtype=np.int64)
    return Tokens(ws, ds, len(lists), words)


def tokens_of(documents: Any, vocabulary: Optional[Sequence[Any]] = None) -> Tokens:
    """The tokens of documents: a scipy.sparse document-term matrix (ND rows,
    NW columns) or a sequence of token lists."""
    vocabulary = _vocabulary_list(vocabulary)
    if _is_sparse(documents):
        return _from_matrix(documents, vocabulary)
    if isinstance(documents, np.ndarray) and documents.ndim == 2:
        raise ValueError("a document-term matrix must be a scipy.sparse matrix")
    return _from_lists(documents, vocabulary)


class Classes(NamedTuple):
    names: List[Any]        # class 0, the shared class, first
    dc: np.ndarray          # class of each document
    tc: List[int]           # topics of each class
    alpha: np.ndarray       # NC-by-NT starting alpha


def is_shared(label: Any, shared_label: Optional[Hashable]) -> bool:
    """Whether the label names the shared class: shared_label, or where it
    is None, None, "" or "-". A label that compares as something else than
    True or False (an array) is no such label."""
    if shared_label is None:
        return label is None or (isinstance(label, str) and _velmora.is_shared_label(label))
    if isinstance(label, np.ndarray):
        return False
    same = label == shared_label
    return isinstance(same, (bool, np.bool_)) and bool(same)


def classes_of(labels: Optional[Sequence[Any]], nd: int, shared_topics: int,
               class_topics: Union[int, Mapping[Any, int]], alpha: float,
               shared_label: Optional[Hashable]) -> Classes:
    """The classes in order of first appearance (the shared class first), as
    the tool numbers them; each class's alpha vector is alpha on the shared
    block and on its own block, 0 elsewhere."""
    if labels is None:
        labels = [None] * nd
    labels = sequence("labels", labels, "labels, one per document")
    if len(labels) != nd:
        raise ValueError(f"labels has {len(labels)} entries but there are {nd} documents")
    names: List[Any] = [shared_label if shared_label is not None else _velmora.SHARED_CLASS_NAME]
    number: Dict[Any, int] = {}
    dc = np.empty(nd, dtype=np.int64)
    for d, label in enumerate(labels):
        if is_shared(label, shared_label):
            dc[d] = 0
            continue
        try:
            c = number.setdefault(label, len(names))
        except TypeError:
            raise ValueError(f"labels[{d}] = {label!r} is not hashable") from None
        if c == len(names):
            names.append(label)
        dc[d] = c
    tc = [shared_topics]
    for name in names[1:]:
        if isinstance(class_topics, Mapping):
            if name not in class_topics:
                raise ValueError(f"class_topics has no entry for the label {name!r}")
            tc.append(class_topics[name])
        else:
            tc.append(class_topics)
    if isinstance(class_topics, Mapping):
        unknown = [label for label in class_topics if label not in number]
        if unknown:
            raise ValueError(f"class_topics names {unknown[0]!r}, which no document has")
    for c, topics in enumerate(tc):
        if isinstance(topics, (bool, np.bool_)) or not isinstance(topics, numbers.Integral) \
                or not 0 <= topics <= INT_MAX:
            raise ValueError(f"the topics of class {names[c]!r} must be a whole number "
                             f"of 0 or more, not {topics!r}")
    if sum(int(t) for t in tc) > INT_MAX:
        raise ValueError(f"the classes have {sum(int(t) for t in tc)} topics in all, "
                         f"more than the int range")
    tc = [int(t) for t in tc]
    vectors = np.array(_velmora.starting_class_alpha(tc, alpha), dtype=np.float64)
    return Classes(names, dc, tc, vectors.reshape(len(tc), sum(tc)))


def new_tokens_of(documents: Any, vocabulary: Sequence[Any]) -> Tokens:
    """The tokens of documents given to a fitted model: words by the model's
    vocabulary, -1 for a word it does not know (a string outside it, an id
    of NW or more; a negative id is refused); a matrix must have one column
    per word of it."""
    if _is_sparse(documents):
        return _from_matrix(documents, vocabulary, "the model's vocabulary")
    if isinstance(documents, np.ndarray) and documents.ndim == 2:
        raise ValueError("a document-term matrix must be a scipy.sparse matrix")
    nw = len(vocabulary)
    # A model fitted on word ids has the ids as its vocabulary; one fitted on
    # strings takes an integer token as a word id too.
    words_are_ids = isinstance(vocabulary, range) or (
        nw > 0 and all(isinstance(word, numbers.Integral) for word in vocabulary))
    ids = {} if words_are_ids else {word: w for w, word in enumerate(vocabulary)}
    ws, ds = [], []
    nd = 0
    for d, document in enumerate(_document_lists(documents)):
        if isinstance(document, (str, bytes)) or not hasattr(document, "__iter__"):
            raise ValueError(f"document {d} must be a list of tokens, not {type(document).__name__}")
        for token in document:
            if _word_kind(token) == "str":
                ws.append(ids.get(token, -1))
            elif int(token) < 0:
                raise ValueError(f"document {d}: word id {int(token)} is negative")
            else:
                ws.append(int(token) if int(token) < nw else -1)
            ds.append(d)
        nd = d + 1
    return Tokens(np.array(ws, dtype=np.int64), np.array(ds, dtype=np.int64), nd, vocabulary)
