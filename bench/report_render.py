#!/usr/bin/env python3
"""How fast the report page draws in headless Chromium, and how large it is.

For synthetic models of NT = 100 and NT = 1,000 topics over 50,000 words
(report_fixture), each page is opened REPEATS times in a fresh headless
Chromium (tests/report/browser.py); printed are its size, the median time
from the request to the drawn page, the page's own clock at that moment
(performance.now()), and the median time from a click on a topic and from
a move of the lambda slider to the new bars, and from finding a word (the
map's search box) to the map drawn with its distribution over every topic
and its largest topic chosen.

usage: report_render.py REPORT_FIXTURE [REPEATS]
       report_render.py --page PAGE [REPEATS]   (one page, such as a fit's report.html)
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "report"))
from browser import Browser  # noqa: E402

MODELS = [("NT = 100", ["--topics", ",".join(["10"] * 10)]),
          ("NT = 1,000", ["--topics", ",".join(["100"] * 10)]),
          ("NT = 1,000, 2,000 words a topic", ["--topics", ",".join(["100"] * 10), "--support", "2000"])]
COMMON = ["--words", "50000", "--documents", "5000", "--plain-text"]

LABELS = "Array.from(document.querySelectorAll('#bars g.wordLabels text')).map(e => e.textContent).join(' ')"


def timed_change(browser, action, *arguments):
    """Seconds from the action to the bars' words changing."""
    before = browser.run("return " + LABELS)
    start = time.monotonic()
    browser.run(action, *arguments)
    browser.wait_until("return " + LABELS + " !== arguments[0]", before, timeout=60)
    return time.monotonic() - start


def timed_word(browser, word):
    """Seconds from finding word to every chart drawn again."""
    start = time.monotonic()
    browser.run("const s = document.getElementById('topic-search'); s.value = arguments[0];"
                "s.dispatchEvent(new Event('change'));"
                "return Promise.all(Object.values(window.velmoraReport.views).map(v => v.runAsync()))"
                ".then(() => true)", word)
    browser.wait_until("return document.getElementById('map-caption').textContent"
                       ".startsWith('Circle areas: P(topic')", timeout=60)
    return time.monotonic() - start


def measure(browser, page):
    opened = browser.open(page, timeout=120)
    own = browser.run("return window.velmoraReport.renderMs") / 1000
    topic = browser.run("return window.velmoraReport.views.map.data('topics')[0].topic")
    click = timed_change(browser, "window.velmoraReport.views.map.signal('selectedTopic', arguments[0])"
                                  ".runAsync();", topic)
    slide = timed_change(browser, "const s = document.querySelector('#bars input[type=range]');"
                                  "s.value = 0; s.dispatchEvent(new Event('input'));")
    word = browser.run("return document.querySelector('#bars g.wordLabels text').textContent")
    found = timed_word(browser, word.rstrip("\u2026"))
    if browser.console():
        raise SystemExit("the page wrote to the console: %s" % browser.console())
    return opened, own, click, slide, found


def print_medians(name, page, repeats):
    runs = []
    for _ in range(repeats):
        browser = Browser()
        try:
            runs.append(measure(browser, page))
        finally:
            browser.close()
    medians = [statistics.median(r[i] for r in runs) for i in range(5)]
    print("%-34s %10d %9.2f %9.2f %9.3f %9.3f %9.3f" % (name, os.path.getsize(page), *medians))


def main():
    repeats = int(sys.argv[3 if sys.argv[1] == "--page" else 2]) if len(sys.argv) > 2 + (
        sys.argv[1] == "--page") else 5
    print("%-34s %10s %9s %9s %9s %9s %9s" % ("model", "bytes", "opened s", "page s", "topic s",
                                             "lambda s", "word s"))
    if sys.argv[1] == "--page":
        print_medians(os.path.basename(os.path.dirname(os.path.abspath(sys.argv[2]))), sys.argv[2],
                      repeats)
        return
    fixture = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="velmora-render-") as work:
        for name, arguments in MODELS:
            page = os.path.join(work, "report.html")
            subprocess.run([fixture, page, *arguments, *COMMON], check=True, stdout=subprocess.DEVNULL)
            print_medians(name, page, repeats)


if __name__ == "__main__":
    main()
