"""Report documents for the tests: report_fixture's synthetic models (its
path in REPORT_FIXTURE), the pages `velmora fit` writes (VELMORA_BIN) on a
small corpus of planted topics, and the JSON document inside a page."""

import json
import os
import random
import re
import subprocess

REPORT_FIXTURE = os.environ.get("REPORT_FIXTURE", "")
VELMORA = os.environ.get("VELMORA_BIN", "")


def write_report(folder, name, *arguments):
    """Runs report_fixture; returns the page's path and its document."""
    page = os.path.join(folder, name + ".html")
    document = os.path.join(folder, name + ".json")
    result = subprocess.run([REPORT_FIXTURE, page, "--json", document, *arguments],
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("report_fixture failed: " + result.stderr)
    with open(document, encoding="utf-8") as file:
        return page, json.load(file)


def page_document(path):
    """The JSON document inside a report page."""
    with open(path, encoding="utf-8") as file:
        page = file.read()
    found = re.search(r'<script type="application/json" id="report-data">(.*?)</script>', page,
                      re.S)
    return json.loads(found.group(1))


# A small corpus of planted topics: eight syllables make 64 words of two,
# the first 24 the shared topics' words, then 20 for news's and 20 for
# sport's; each document draws from its class's words.
SYLLABLES = ["ka", "lo", "mi", "nu", "pe", "ra", "si", "tu"]
WORDS = [a + b for a in SYLLABLES for b in SYLLABLES]
CLASS_WORDS = {"-": WORDS[:24], "news": WORDS[:24] + WORDS[24:44],
               "sport": WORDS[:24] + WORDS[44:]}


def write_corpus(path, documents_per_class=30, length=40, seed=5):
    generator = random.Random(seed)
    with open(path, "w", encoding="utf-8") as file:
        for d in range(documents_per_class * 3):
            label = ["-", "news", "sport"][d % 3]
            words = CLASS_WORDS[label]
            focus = generator.randrange(len(words) - 8)  # a few words weigh most
            text = [words[focus + generator.randrange(8)] if generator.random() < 0.7
                    else generator.choice(words) for _ in range(length)]
            file.write("doc%d\t%s\t%s\n" % (d + 1, label, " ".join(text)))


def fit_report(folder, name, *arguments):
    """Runs `velmora fit` on arguments into folder/name; returns its
    report's path and document."""
    output = os.path.join(folder, name)
    result = subprocess.run([VELMORA, "fit", *arguments, "-o", output, "--quiet"],
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise AssertionError("velmora fit failed: " + result.stderr)
    page = os.path.join(output, "report.html")
    return page, page_document(page)


