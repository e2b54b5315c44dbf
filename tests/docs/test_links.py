"""Every relative link of the documentation leads somewhere: in the
README, examples/README.md and every page in docs/, each link to a file of
the source tree names a file or folder that is there, and each #anchor, on
its own page or another's, names a heading of that page as GitHub spells
its anchors (lowercased; punctuation but hyphens and underscores dropped;
each space a hyphen; a repeated heading's anchor followed by -1, -2, ...)
or an HTML element's id or name. Links in code, inline or fenced, are
text, not links. Web addresses are not followed. And a reader finds every
page: the README links each page of docs/, and each page opens, under its
title, with a sentence saying what it is for."""

import os
import re
import sys
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_CODE = re.compile(r"(`+)(?:(?!\1).)+?\1")
# [text](target "title") and ![alt](target); the text may hold one level of brackets.
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^()\s>]*(?:\([^()\s]*\)[^()\s>]*)*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
HTML_TARGET = re.compile(r"<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*\"([^\"]*)\"", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"<[a-z][^>]*?\b(?:id|name)\s*=\s*\"([^\"]+)\"", re.IGNORECASE)
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def documentation_pages():
    docs = sorted(name for name in os.listdir(os.path.join(SOURCE, "docs")) if name.endswith(".md"))
    return ["README.md", "examples/README.md"] + ["docs/" + name for name in docs]


def prose_lines(text):
    """(line number, line) of the text outside fenced blocks, inline code blanked."""
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, INLINE_CODE.sub(lambda code: " " * len(code.group(0)), line)


def slug(heading):
    """GitHub's anchor of a heading's text."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)   # a link: its text
    text = re.sub(r"<[^>]+>", "", text)                          # HTML tags
    text = text.replace("`", "").lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(text):
    """Every anchor that a page defines."""
    anchors = set()
    seen = {}
    inside = False
    for line in text.split("\n"):
        if FENCE.match(line):
            inside = not inside
            continue
        if inside:
            continue
        anchors.update(HTML_ANCHOR.findall(line))
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            anchors.add(base if count == 0 else f"{base}-{count}")
    return anchors


def links_of(text):
    """(line number, target) of every link in the page's prose; a link's
    text may run over several lines."""
    lines = dict(prose_lines(text))
    prose = "\n".join(lines.get(number, "") for number in range(1, text.count("\n") + 2))
    for pattern in (INLINE_LINK, HTML_TARGET):
        for found in pattern.finditer(prose):
            yield prose.count("\n", 0, found.start()) + 1, found.group(1)
    for number, line in lines.items():
        reference = REFERENCE.match(line)
        if reference:
            yield number, reference.group(1)


def read_page(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def broken_links(page, read=read_page, exists=os.path.exists):
    """What is wrong with each relative link of page (a path from SOURCE)."""
    problems = []
    folder = os.path.dirname(os.path.join(SOURCE, page))
    for number, target in links_of(read(os.path.join(SOURCE, page))):
        if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.IGNORECASE) or target.startswith("//"):
            continue  # a web address or mailto:
        path, _, anchor = target.partition("#")
        where = f"{page}:{number}: {target}"
        destination = os.path.normpath(os.path.join(folder, path)) if path else os.path.join(SOURCE, page)
        if not destination.startswith(SOURCE + os.sep) and destination != SOURCE:
            problems.append(f"{where}: outside the source tree")
            continue
        if not exists(destination):
            problems.append(f"{where}: no such file")
            continue
        if anchor:
            if not destination.endswith(".md"):
                problems.append(f"{where}: an anchor in a file that is not a Markdown page")
            elif anchor not in anchors_of(read(destination)):
                problems.append(f"{where}: no heading of {os.path.relpath(destination, SOURCE)} "
                                f"has the anchor #{anchor}")
    return problems


class Slugs(unittest.TestCase):
    def test_anchors_are_spelled_as_github_spells_them(self):
        cases = [
            ("Where to go next", "where-to-go-next"),
            ("`velmora infer` and `evaluate`", "velmora-infer-and-evaluate"),
            ("Checkpoints, and resuming", "checkpoints-and-resuming"),
            ("model.mat's variables", "modelmats-variables"),
            ("P = 16: the partitions", "p--16-the-partitions"),
            ("snake_case and hyphen-words", "snake_case-and-hyphen-words"),
            ("A [linked](other.md) heading", "a-linked-heading"),
            ("Fit (2 chains) — R-hat", "fit-2-chains--r-hat"),
        ]
        for heading, anchor in cases:
            with self.subTest(heading):
                self.assertEqual(slug(heading), anchor)

    def test_a_repeated_heading_is_numbered_and_fenced_headings_are_not_headings(self):
        text = "# Notes\n\n## Example\n\n```sh\n# Example\n```\n\n## Example\n\n<a id=\"here\"></a>\n"
        self.assertEqual(anchors_of(text), {"notes", "example", "example-1", "here"})


class Links(unittest.TestCase):
    def test_a_broken_file_or_anchor_is_found_and_code_is_left_alone(self):
        pages = {
            os.path.join(SOURCE, "docs", "a.md"):
                "# A\n\n## Second part\n\n[ok](#second-part) [gone](#first-part)\n"
                "[other](b.md#top) [other's missing](b.md#bottom) [none](c.md)\n"
                "`[in code](nowhere.md)` [web](https://example.org/#x) [up](../README.md)\n"
                "[a link over\ntwo lines](d.md)\n"
                "```sh\n[fenced](nowhere.md)\n```\n[ref]: b.md#nothing\n",
            os.path.join(SOURCE, "docs", "b.md"): "# Top\n",
        }
        problems = broken_links("docs/a.md", read=lambda path: pages[path],
                                exists=lambda path: path in pages or os.path.exists(path))
        found = sorted(problem.split(": ")[1] for problem in problems)
        self.assertEqual(found, ["#first-part", "b.md#bottom", "b.md#nothing", "c.md", "d.md"])

    def test_every_relative_link_of_the_documentation_resolves(self):
        pages = documentation_pages()
        self.assertIn("docs/command-line.md", pages)
        problems = [problem for page in pages for problem in broken_links(page)]
        self.assertEqual(problems, [], "broken links:\n" + "\n".join(problems))

    def test_the_readme_leads_to_every_page_of_docs(self):
        linked = {os.path.normpath(target.partition("#")[0])
                  for _, target in links_of(read_page(os.path.join(SOURCE, "README.md")))}
        pages = [page for page in documentation_pages() if page.startswith("docs/")]
        self.assertEqual([page for page in pages if page not in linked], [],
                         "pages of docs/ that the README's tables do not list")

    def test_every_page_opens_with_what_it_is_for(self):
        # Its title, then a paragraph of prose: not a list, a table, a
        # picture, a code block or another heading.
        for page in documentation_pages():
            lines = [line for line in read_page(os.path.join(SOURCE, page)).split("\n") if line.strip()]
            with self.subTest(page):
                self.assertRegex(lines[0], r"^# \S", "the page's first line is its title")
                self.assertNotRegex(lines[1], r"^(#|[-*|>!]|\d+\.|```|<)",
                                    "the title is followed by a sentence saying what the page is for")


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
