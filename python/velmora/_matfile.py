"""model.mat as the velmora tool writes it: PHI and THETA (NS-by-1 cells of
NW-by-NT and ND-by-NT matrices), LOGLIK (N-by-1), ALPHAOUT (an NC-by-1 cell
of 1-by-NT rows), BETAOUT, and VOCABULARY, CLASSES and DOCUMENTS (column
cells of text); and what the tool reads to use a model again: TC (the
blocks' sizes, 1-by-NC), DOCCLASS (each training document's 1-based class,
ND-by-1) and MODELFORMAT (1), and to report on it: DOCLENGTH (ND-by-1) and
WORDFREQ (NW-by-1), the tokens of each document and word, BETATRACE
(N-by-1) and ALPHATRACE (N-by-NC), the beta and each class's alpha total
that each burn-in sweep used; for a text corpus TOKENREGEX, KEEPDIGITS,
LOWERCASE and STOPWORDS, how the tool's fit split it into words; and
FITSETTINGS, the settings Model.save records. Written as MAT version 5,
uncompressed, through scipy.io, or where a variable passes the 2 GB a
version 5 variable holds (or where asked) as MAT version 7.3 through the
tool's own writer; whole or not at all (_safe_write.py); read
through the tool's reader (src/modelfile), which also reads files re-saved
compressed or as version 7.3. A file without TC
(from an earlier velmora) gives the blocks from the zeros of ALPHAOUT."""

from __future__ import annotations

import errno
import os
from typing import Any, Dict, List, NamedTuple, Optional, Sequence

import numpy as np

from ._safe_write import write_file_atomically, write_path_atomically

MODEL_FORMAT = 1


class ModelFile(NamedTuple):
    phi: List[np.ndarray]
    theta: List[np.ndarray]
    loglik: np.ndarray
    alpha: np.ndarray
    beta: float
    vocabulary: List[str]
    classes: List[str]
    documents: List[str]
    class_topics: Optional[List[int]]  # None: not in the file
    doc_class: Optional[np.ndarray]    # 0-based; None: not in the file
    # What the report reads besides (None: not known, not in the file): the
    # tokens of each document and of each word, and the burn-in's beta and
    # class alpha totals (N, N-by-NC).
    doc_length: Optional[np.ndarray] = None
    word_freq: Optional[np.ndarray] = None
    beta_trace: Optional[np.ndarray] = None
    alpha_trace: Optional[np.ndarray] = None
    # How the tool's fit split its text corpus (token_regex, keep_digits,
    # lowercase, stopwords); None: not in the file.
    tokenizer: Optional[Dict[str, Any]] = None
    # FITSETTINGS: the fit's settings as JSON text (Model.save); None: not
    # in the file.
    settings: Optional[str] = None


def _cell(items: Sequence[Any]) -> np.ndarray:
    cell = np.empty((len(items), 1), dtype=object)
    for i, item in enumerate(items):
        cell[i, 0] = item
    return cell


def _text_cell(texts: Sequence[Any]) -> np.ndarray:
    return _cell([str(text) for text in texts])


def _tokenizer_variables(tokenizer: Dict[str, Any]) -> Dict[str, Any]:
    """TOKENREGEX (the pattern, or none for the built-in rule), KEEPDIGITS,
    LOWERCASE and STOPWORDS, as the tool writes them."""
    pattern = [tokenizer["token_regex"]] if tokenizer["token_regex"] else []
    return {"TOKENREGEX": _text_cell(pattern),
            "KEEPDIGITS": np.array([[float(tokenizer["keep_digits"])]]),
            "LOWERCASE": np.array([[float(tokenizer["lowercase"])]]),
            "STOPWORDS": _text_cell(sorted(tokenizer["stopwords"]))}


# What a version 5 variable holds (its size field is 32 bits, read as
# signed), and the tags, flags, dimensions and name of one matrix,
# generously: the tool's own figures.
VERSION5_LIMIT = 0x7FFFFFFF
MATRIX_OVERHEAD = 64


def _version5_bytes(value: Any) -> int:
    if isinstance(value, np.ndarray) and value.dtype == object:
        return MATRIX_OVERHEAD + sum(_version5_bytes(item) for item in value.flat)
    if isinstance(value, str):
        return MATRIX_OVERHEAD + len(value.encode("utf-16-le"))
    return MATRIX_OVERHEAD + 8 * int(np.asarray(value).size)


def _version_for(variables: Dict[str, Any], asked: str) -> str:
    """asked ("5" or "7.3"), or for "auto" 5 where every variable fits in
    version 5, else 7.3; ValueError where 5 is asked for and one does not."""
    if asked not in ("auto", "5", "7.3"):
        raise ValueError(f"mat_version must be 'auto', '5' or '7.3', not {asked!r}")
    if asked == "7.3":
        return asked
    for name, value in variables.items():
        size = _version5_bytes(value)
        if size > VERSION5_LIMIT:
            if asked == "5":
                raise ValueError(f"{name} would need {size} bytes, more than the 2 GB that a "
                                 f"MAT version 5 variable can hold; use mat_version='7.3'")
            return "7.3"
    return "5"


def _version73_value(value: Any) -> Any:
    """A variable as _velmora.write_mat73 takes it."""
    if isinstance(value, np.ndarray) and value.dtype == object:
        return [_version73_value(item) for item in value.flat]
    if isinstance(value, str):
        return ("char", np.frombuffer(value.encode("utf-16-le"), dtype="<u2"))
    return np.asarray(value, dtype=np.float64)


# The failures a write meets, told by the writer's words for them.
_WRITE_ERRORS = (errno.EFBIG, errno.ENOSPC, errno.EDQUOT, errno.EIO)


def _write_version73(path: str, variables: Dict[str, Any]) -> None:
    """Through the tool's writer, whose OSError "PATH: cannot write: WHAT"
    becomes one of WHAT and its errno, as a failed write of version 5
    raises it."""
    from . import _velmora

    try:
        _velmora.write_mat73(path, [(name, _version73_value(value))
                                    for name, value in variables.items()])
    except OSError as error:
        what = str(error)
        for prefix in (path + ": ", "cannot write: "):
            if what.startswith(prefix):
                what = what[len(prefix):]
        number = next((n for n in _WRITE_ERRORS if what.startswith(os.strerror(n))), None)
        raise OSError(number, what) from error


def write_model_file(path: str, model: ModelFile, mat_version: str = "auto") -> None:
    """Writes the model to path, replacing a file there only once the new
    one is whole on the disk; an OSError names path. mat_version: "auto",
    "5" or "7.3", as the tool's --mat-version."""
    import scipy.io

    variables: Dict[str, Any] = {
        "PHI": _cell([np.asarray(m, dtype=np.float64) for m in model.phi]),
        "THETA": _cell([np.asarray(m, dtype=np.float64) for m in model.theta]),
        "LOGLIK": np.asarray(model.loglik, dtype=np.float64).reshape(-1, 1),
        "ALPHAOUT": _cell([np.asarray(row, dtype=np.float64).reshape(1, -1)
                           for row in model.alpha]),
        "BETAOUT": np.array([[model.beta]], dtype=np.float64),
        "VOCABULARY": _text_cell(model.vocabulary),
        "CLASSES": _text_cell(model.classes),
        "DOCUMENTS": _text_cell(model.documents),
        "TC": np.asarray(model.class_topics, dtype=np.float64).reshape(1, -1),
        "MODELFORMAT": np.array([[MODEL_FORMAT]], dtype=np.float64),
    }
    if model.doc_class is not None:
        variables["DOCCLASS"] = (np.asarray(model.doc_class, dtype=np.float64) + 1).reshape(-1, 1)
    for name, column in (("DOCLENGTH", model.doc_length), ("WORDFREQ", model.word_freq),
                         ("BETATRACE", model.beta_trace)):
        if column is not None:
            variables[name] = np.asarray(column, dtype=np.float64).reshape(-1, 1)
    if model.alpha_trace is not None:
        variables["ALPHATRACE"] = np.asarray(model.alpha_trace, dtype=np.float64).reshape(
            -1, len(model.classes))
    if model.tokenizer is not None:
        variables.update(_tokenizer_variables(model.tokenizer))
    if model.settings is not None:
        variables["FITSETTINGS"] = _text_cell([model.settings])
    if _version_for(variables, mat_version) == "7.3":
        write_path_atomically(path, lambda temporary: _write_version73(temporary, variables))
        return
    write_file_atomically(path, lambda stream: scipy.io.savemat(
        stream, variables, format="5", do_compression=False, oned_as="column"))


def read_model_file(path: str) -> ModelFile:
    """The model.mat at path, read and checked by the tool's own reader
    (every variable's class, shape and values, and the variables against
    each other); ValueError naming the file and the variable where it is
    damaged."""
    from . import _velmora

    if not os.path.exists(path):
        raise FileNotFoundError(errno.ENOENT, os.strerror(errno.ENOENT), str(path))
    v = _velmora.read_model_file(str(path))
    return ModelFile(phi=v["phi"], theta=v["theta"], loglik=v["loglik"], alpha=v["alpha"],
                     beta=v["beta"], vocabulary=v["vocabulary"], classes=v["classes"],
                     documents=v["documents"], class_topics=v["class_topics"],
                     doc_class=v["doc_class"], doc_length=v["doc_length"],
                     word_freq=v["word_freq"], beta_trace=v["beta_trace"],
                     alpha_trace=v["alpha_trace"], tokenizer=v["tokenizer"],
                     settings=v["fit_settings"])


def blocks_from_alpha(alpha: np.ndarray) -> List[int]:
    """The topic blocks' sizes, from the zeros of the alpha vectors: class
    0's vector is non-zero on the shared block only, class c's on the shared
    block and its own block, which follow in class order."""
    nc, nt = alpha.shape
    shared = int(np.count_nonzero(alpha[0]))
    if np.any(alpha[0, shared:] != 0):
        raise ValueError("ALPHAOUT{1} is not zero after the shared block")
    sizes = [shared]
    start = shared
    for c in range(1, nc):
        own = np.flatnonzero(alpha[c, shared:] != 0) + shared
        size = int(own.size)
        if size and (own[0] != start or own[-1] != start + size - 1):
            raise ValueError(f"ALPHAOUT{{{c + 1}}} is not zero outside its block")
        sizes.append(size)
        start += size
    if start != nt:
        raise ValueError(f"the blocks of ALPHAOUT cover {start} of its {nt} topics")
    return sizes
