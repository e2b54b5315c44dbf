#!/usr/bin/env python3
"""Saves a screenshot of a report page as headless Chromium draws it
(tests/report/browser.py), with a topic or a word found, lambda set and the
map zoomed as asked: the README's picture of the demo's report is

    tools/report_screenshot.py build/demo-output/report.html docs/report-demo.png \\
        --topic 24 --lambda 0.6

and docs/report-130.png and docs/report-1000.png are those of report_fixture's
models of 130 and 1,000 topics (docs/report.md). Fails, writing
nothing, where the page wrote to its console.

usage: report_screenshot.py PAGE PNG [--topic N] [--word W] [--lambda L]
                            [--zoom K] [--size 1400x1160] [--full-page]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "report"))
from browser import Browser  # noqa: E402

CAPTION = "return document.getElementById('bars-caption').textContent"
NOTE = "return document.getElementById('search-note').textContent"


def find(browser, query):
    """Types query into the map's search box, as a person would, and waits
    for the page's answer."""
    browser.run("const s = document.getElementById('topic-search'); s.value = arguments[0];"
                "s.dispatchEvent(new Event('change'));", query)
    browser.wait_until(NOTE + " !== ''")
    browser.wait_until(CAPTION + ".startsWith('Topic ')")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("page")
    parser.add_argument("png")
    parser.add_argument("--topic", type=int, help="the topic to choose, from 1")
    parser.add_argument("--word", help="the word to find: its distribution, and its largest topic")
    parser.add_argument("--lambda", dest="lam", type=float, help="the slider's lambda")
    parser.add_argument("--zoom", type=int, default=0, help="times to zoom the map in, about the chosen topic")
    parser.add_argument("--size", default="1400x1160", help="WIDTHxHEIGHT in pixels")
    parser.add_argument("--full-page", action="store_true", help="the whole page, as high as it is")
    arguments = parser.parse_args()
    width, height = (int(n) for n in arguments.size.split("x"))
    browser = Browser(width, height)
    try:
        browser.set_viewport(width, height)
        browser.open(arguments.page)
        error = browser.run("return document.getElementById('error').textContent")
        if error:
            raise SystemExit(arguments.page + ": " + error)
        if arguments.word is not None:
            find(browser, arguments.word)
        if arguments.topic is not None:
            find(browser, str(arguments.topic))
        for _ in range(arguments.zoom):
            browser.run("document.getElementById('zoom-in').click()")
        if arguments.zoom and arguments.topic is not None:
            browser.run("window.velmoraReport.centreOn(arguments[0] - 1)", arguments.topic)
        if arguments.lam is not None:
            browser.run("const s = document.querySelector('#bars input[type=range]');"
                        "s.value = arguments[0]; s.dispatchEvent(new Event('input'));", arguments.lam)
            browser.wait_until("return document.querySelector('#bars input[type=range]').value"
                               " === String(arguments[0])", arguments.lam)
        browser.run("return window.velmoraReport.views.map.runAsync().then(() => true)")
        if arguments.full_page:
            browser.set_viewport(width, browser.run("return document.documentElement.scrollHeight"))
        if browser.console():
            raise SystemExit("the page wrote to the console: %s" % browser.console())
        browser.driver.save_screenshot(arguments.png)
    finally:
        browser.close()


if __name__ == "__main__":
    main()
