"""The checks of the public functions' arguments, before any of them is
converted for the compiled module: each gives a ValueError in the
package's words, naming the argument and saying what it got."""

from __future__ import annotations

import logging
import numbers
import os
from typing import Any, List, Optional, Sequence

import numpy as np

INT_MIN = -(2**31)
INT_MAX = 2**31 - 1
UINT64_MAX = 2**64 - 1


def integer(name: str, value: Any, low: int = INT_MIN, high: Optional[int] = INT_MAX) -> int:
    """value as an int from low to high (None: no upper bound); a bool, a
    float or anything else that is not an integer is refused."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise ValueError(f"{name} must be an integer, not {value!r}")
    value = int(value)
    if (low, high) == (INT_MIN, INT_MAX):
        if not INT_MIN <= value <= INT_MAX:
            raise ValueError(f"{name} = {value} is outside the int range")
    elif high is None:
        if value < low:
            raise ValueError(f"{name} = {value} must be {low} or more")
    elif not low <= value <= high:
        raise ValueError(f"{name} = {value} is outside {low}..{high}")
    return value


def number(name: str, value: Any) -> float:
    """value as a float; its range is the core's to check."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise ValueError(f"{name} must be a number, not {value!r}")
    try:
        return float(value)
    except OverflowError:
        raise ValueError(f"{name} is a number too large for a double") from None


def flag(name: str, value: Any) -> bool:
    """True or False (a numpy bool, or the integers 1 and 0, too)."""
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    if isinstance(value, numbers.Integral) and int(value) in (0, 1):
        return bool(value)
    raise ValueError(f"{name} must be True or False, not {value!r}")


def choice(name: str, value: Any, choices: Sequence[str]) -> str:
    if not isinstance(value, str) or value not in choices:
        listed = " or ".join(repr(c) for c in choices)
        raise ValueError(f"{name} must be {listed}, not {value!r}")
    return value


def sequence(name: str, value: Any, what: str) -> List[Any]:
    """value's entries as a list: any iterable but a str, bytes or a
    mapping; what says what the entries are, for the message."""
    if isinstance(value, (str, bytes, dict)) or not hasattr(value, "__iter__"):
        raise ValueError(f"{name} must be a sequence of {what}, not {type(value).__name__}")
    return list(value)


def utf8_texts(name: str, values: Sequence[Any]) -> None:
    """Refuses a str among values that UTF-8 cannot encode: a lone
    surrogate, which open(..., errors="surrogateescape") and os.fsdecode
    make of bytes that are not UTF-8. The tool, model.mat and the report
    hold UTF-8 text only."""
    for i, value in enumerate(values):
        if not isinstance(value, str):
            continue
        try:
            value.encode("utf-8")
        except UnicodeEncodeError as error:
            raise ValueError(f"{name}[{i}] holds {value[error.start]!r} at character "
                             f"{error.start}, a lone surrogate that UTF-8 cannot encode (bytes "
                             "that were not UTF-8, decoded with errors='surrogateescape'?): "
                             "decode the text by its own encoding") from None


def logger(name: str, value: Any) -> Optional[logging.Logger]:
    if value is not None and not isinstance(value, (logging.Logger, logging.LoggerAdapter)):
        raise ValueError(f"{name} must be a logging.Logger or None, not {value!r}")
    return value


def file_name(name: str, path: Any) -> str:
    """path as a str: a str, bytes or os.PathLike, not empty, without a NUL
    byte."""
    if isinstance(path, (str, bytes, os.PathLike)):
        try:
            text = os.fsdecode(os.fspath(path))
        except (TypeError, UnicodeError):
            text = None
        if text and "\0" not in text:
            return text
    raise ValueError(f"{name} must be a file name, not {path!r}")
