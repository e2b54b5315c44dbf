"""The table of run options as Python takes them (the core's table, through
velmora._velmora.run_option_table): each profile's defaults, and the
parameter lists of the docstrings, made from the table's lines."""

from __future__ import annotations

import textwrap
from typing import Any, Iterable

from . import _velmora

TABLE = {entry["name"]: entry for entry in _velmora.run_option_table()}

# Model takes the tool's defaults; fit_arrays the defined call's (the
# MATLAB call's run).
TOOL = "tool"
DEFINED_CALL = "defined-call"


def default(name: str, profile: str) -> Any:
    """The option's default in the profile."""
    entry = TABLE[name]
    return entry["tool_default"] if profile == TOOL else entry["defined_call_default"]


def check(name: str, value: Any) -> None:
    """ValueError in the table's words where value is a number the option
    does not take."""
    _velmora.check_run_option(name, value)


def parameter_list(names: Iterable[str], profile: str) -> str:
    """The options' lines for a docstring: name, values, default, help."""
    lines = []
    for name in names:
        entry = TABLE[name]
        shown = default(name, profile)
        text = f"``{name}``: {entry['help']} ({entry['values']}; default {shown!r}"
        if entry["default_rule"] and shown != entry["rule_value"]:
            text += ", " + entry["default_rule"]
        text += ")"
        lines.extend(textwrap.wrap(text, 72, initial_indent="    - ",
                                   subsequent_indent="      "))
    return "\n".join(lines)


def add_parameter_list(function: Any, names: Iterable[str], profile: str) -> None:
    """Appends the options' lines to the docstring of function."""
    function.__doc__ = (function.__doc__ or "").rstrip() + \
        "\n\n    Run options (the table of run options, docs/options.md):\n\n" + \
        parameter_list(names, profile) + "\n"
