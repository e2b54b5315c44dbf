#!/usr/bin/env python3
"""Saves a screenshot of a report page as headless Chromium draws it
(tests/report/browser.py), with a topic chosen and lambda set: the README's
picture of the demo's report is

    tools/report_screenshot.py build/demo-output/report.html docs/report-demo.png \\
        --topic 24 --lambda 0.6

usage: report_screenshot.py PAGE PNG [--topic N] [--lambda L] [--size 1400x1160]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "report"))
from browser import Browser  # noqa: E402

LABELS = ("return Array.from(document.querySelectorAll('#bars g.wordLabels text'))"
          ".map(e => e.textContent).join(' ')")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("page")
    parser.add_argument("png")
    parser.add_argument("--topic", type=int, help="the topic to choose, from 1")
    parser.add_argument("--lambda", dest="lam", type=float, help="the slider's lambda")
    parser.add_argument("--size", default="1400x1160", help="WIDTHxHEIGHT in pixels")
    arguments = parser.parse_args()
    width, height = (int(n) for n in arguments.size.split("x"))
    browser = Browser(width, height)
    try:
        browser.open(arguments.page)
        browser.set_viewport(width, height)
        if arguments.topic is not None:
            before = browser.run(LABELS)
            browser.run("document.querySelector(\"#map g.circles path[aria-label='topic \" + "
                        "arguments[0] + \"']\").dispatchEvent(new MouseEvent('click', "
                        "{bubbles: true}))", arguments.topic)
            browser.wait_until(LABELS.replace("return ", "return ") + " !== arguments[0]", before)
        if arguments.lam is not None:
            before = browser.run(LABELS)
            browser.run("const s = document.querySelector('#bars input[type=range]');"
                        "s.value = arguments[0]; s.dispatchEvent(new Event('input'));", arguments.lam)
            browser.wait_until("return document.querySelector('#bars input[type=range]').value"
                               " === String(arguments[0])", arguments.lam)
        if browser.console():
            raise SystemExit("the page wrote to the console: %s" % browser.console())
        browser.driver.save_screenshot(arguments.png)
    finally:
        browser.close()


if __name__ == "__main__":
    main()
