"""The fenced code blocks of a Markdown file, with the marks that say how
the documentation's test treats them.

A mark is an HTML comment, invisible in the rendered page, on the last
non-blank line before a block's opening fence:

    <!-- readme-test: skip REASON -->   the block is not run (REASON says why)
    <!-- readme-test: output -->        a block of printed text: each of its
                                        lines is a line of what the run block
                                        before it printed

A block of sh, python, r or matlab without a mark is run; a block of any
other language must be marked skip; a block without a language is text,
checked only when marked output."""

import re
from dataclasses import dataclass

RUN_LANGUAGES = ("sh", "python", "r", "matlab")
MARK = re.compile(r"^<!--\s*readme-test:\s*(skip|output)\b\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^```([\w+-]*)\s*$")


@dataclass
class Block:
    line: int       # the opening fence's line, from 1
    language: str   # "" for text
    body: str
    mark: str       # "", "skip" or "output"
    reason: str     # a skip's reason
    file: str = "README.md"

    def where(self):
        return f"{self.file}:{self.line} ({self.language or 'text'})"


def blocks_of(text, file="README.md"):
    """Every fenced block of text, in order."""
    lines = text.split("\n")
    found = []
    i = 0
    while i < len(lines):
        fence = FENCE.match(lines[i])
        if not fence:
            i += 1
            continue
        end = i + 1
        while end < len(lines) and not lines[end].startswith("```"):
            end += 1
        if end == len(lines):
            raise ValueError(f"{file}:{i + 1}: a code block that is never closed")
        before = next((line for line in reversed(lines[:i]) if line.strip()), "")
        mark = MARK.match(before.strip())
        found.append(Block(i + 1, fence.group(1).lower(), "\n".join(lines[i + 1:end]) + "\n",
                           mark.group(1) if mark else "", mark.group(2) if mark else "", file))
        i = end + 1
    return found


def help_examples(text):
    """The commands of a --help text's EXAMPLE section: its lines indented
    as commands, continuation lines joined, the prose lines left out."""
    section = text.split("\nEXAMPLE\n", 1)
    if len(section) < 2:
        return []
    commands = []
    pending = ""
    for line in section[1].split("\n"):
        if line and not line.startswith(" "):
            break
        stripped = line.strip()
        if pending:
            pending += " " + stripped
        elif re.match(r"^(velmora|printf|cat) ", stripped):
            pending = stripped
        if pending and not pending.endswith("\\"):
            commands.append(pending)
            pending = ""
        elif pending:
            pending = pending[:-1].rstrip()
    return commands
