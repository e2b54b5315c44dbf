"""The report page in headless Chromium: it opens offline with no console
message and no request, draws what the document holds, and answers clicks
and the lambda slider as documented.

CTest passes report_fixture's path in REPORT_FIXTURE, the tool's in
VELMORA_BIN and the demo's report in VELMORA_DEMO_REPORT, and runs one class
of tests per test: `test_report_page.py CLASS`. The pages of report_fixture
test the page's every detail; those `velmora fit` writes, on a small
generated corpus, on the smallest models and on the demo where its output
is there, test what the tool gives the page.
"""

import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from browser import Browser
from report_documents import fit_report, page_document, write_corpus, write_report

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

DEMO_REPORT = os.environ.get("VELMORA_DEMO_REPORT", "")

SCREENSHOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                          "report_screenshot.py")
CIRCLES = "#map g.circles path"
WORD_LABELS = "#bars g.wordLabels text"
HEAT_CELLS = "#heatmap g.cells path"


def topic_weights(report, word):
    """P(topic | word) over every topic, from the document as SCHEMA.md
    says: the candidates' phi, the word's other topics, the floors."""
    words = report["words"]
    phi = [topic["floor"] for topic in report["topics"]]
    for t, topic in enumerate(report["topics"]):
        if word in topic["words"]:
            phi[t] = topic["phi"][topic["words"].index(word)]
    marginal = words["marginal"][word]
    weights = [p * topic["share"] / marginal for p, topic in zip(phi, report["topics"])]
    for t, weight in zip(words["topics"][word], words["weight"][word]):
        weights[t] = weight / 10000
    return weights


def label_matches(label, word):
    """A label is the word, or its start cut short with an ellipsis."""
    return label == word or (label.endswith("\u2026") and word.startswith(label[:-1]))


def expected_bars(report, topic, lam):
    """The topic's words by relevance at lambda, as the page must rank them."""
    words = report["words"]
    tokens = report["sizes"]["tokens"]
    entry = report["topics"][topic]
    scored = []
    for w, phi in zip(entry["words"], entry["phi"]):
        lift = phi / (words["count"][w] / tokens)
        scored.append((-(lam * math.log(phi) + (1 - lam) * math.log(lift)), w))
    return [words["text"][w] for _, w in sorted(scored)[:report["barWords"]]]


class PageTest(unittest.TestCase):
    """One browser for the class; each test opens the page afresh."""

    width, height = 1400, 1000

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="velmora-report-")
        cls.browser = Browser(cls.width, cls.height)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def open(self, page, timeout=60):
        seconds = self.browser.open(page, timeout)
        self.assertEqual(self.run_js("return document.getElementById('error').textContent"), "")
        return seconds

    def run_js(self, script, *arguments):
        return self.browser.run(script, *arguments)

    def assertQuiet(self):
        """No console message of any level and no request but the page."""
        self.assertEqual(self.browser.console(), [])
        self.assertEqual(self.browser.requests(), [self.browser.url])

    def circles(self):
        """{topic number: (fill, area in square pixels)} as drawn."""
        drawn = self.run_js(
            "return Array.from(document.querySelectorAll(arguments[0])).map(e => "
            "[e.getAttribute('aria-label'), e.getAttribute('fill'), e.getBBox().width])", CIRCLES)
        return {int(label.split()[1]): (fill, math.pi * (width / 2) ** 2)
                for label, fill, width in drawn}

    def bar_labels(self):
        """The words beside the bars, top to bottom."""
        labels = self.run_js(
            "return Array.from(document.querySelectorAll(arguments[0])).map(e => "
            "[e.getBoundingClientRect().top, e.textContent])", WORD_LABELS)
        return [text for _, text in sorted(labels)]

    def click(self, element):
        ActionChains(self.browser.driver).move_to_element(element).click().perform()

    def click_circle(self, number):
        element = self.browser.driver.find_element(
            By.CSS_SELECTOR, CIRCLES + "[aria-label='topic %d']" % number)
        self.click(element)

    def uncovered_topics(self):
        """The topics whose circle's centre shows that circle, not another."""
        return self.run_js(
            "return Array.from(document.querySelectorAll(arguments[0])).filter(e => {"
            "  const r = e.getBoundingClientRect();"
            "  return document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2) === e;"
            "}).map(e => Number(e.getAttribute('aria-label').split(' ')[1]));", CIRCLES)

    def wait_for_labels(self, previous):
        self.browser.wait_until(
            "return JSON.stringify(Array.from(document.querySelectorAll(arguments[0]))"
            ".map(e => e.textContent).sort()) !== arguments[1]",
            WORD_LABELS, json.dumps(sorted(previous)))

    def set_lambda(self, value):
        self.run_js("const s = document.querySelector('#bars input[type=range]');"
                    "s.value = arguments[0]; s.dispatchEvent(new Event('input'));", value)

    def assertBarsAre(self, expected):
        labels = self.bar_labels()
        self.assertEqual(len(labels), len(expected), labels)
        for label, word in zip(labels, expected):
            self.assertTrue(label_matches(label, word), (labels, expected))


class SmallModel(PageTest):
    """Ten topics in three blocks, words and names with markup and UTF-8."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.page, cls.report = write_report(cls.work, "small")

    def setUp(self):
        self.open(self.page)

    def test_opens_with_no_console_message_and_no_request(self):
        self.assertQuiet()
        self.assertEqual(self.run_js("return document.getElementById('sizes').textContent"),
                         "10 topics in 3 blocks \u00b7 3 classes \u00b7 300 documents \u00b7 "
                         "2,000 words \u00b7 %s tokens" % format(self.report["sizes"]["tokens"], ","))

    def test_one_circle_per_topic_coloured_by_its_block(self):
        circles = self.circles()
        self.assertEqual(sorted(circles), list(range(1, 11)))
        colour_of_block = {}
        for number, (fill, _) in circles.items():
            block = self.report["topics"][number - 1]["block"]
            self.assertEqual(colour_of_block.setdefault(block, fill), fill, number)
        self.assertEqual(len(set(colour_of_block.values())), 3)
        legend = self.run_js("return Array.from(document.querySelectorAll('#map .role-legend-label text'))"
                             ".map(e => e.textContent)")
        self.assertEqual(legend, ["shared (-)", "class 1", "class 2"])
        # Areas follow the topics' shares.
        areas = {n: area for n, (_, area) in circles.items()}
        shares = {n: self.report["topics"][n - 1]["share"] for n in circles}
        ratio = {n: areas[n] / shares[n] for n in circles}
        self.assertLess(max(ratio.values()) / min(ratio.values()), 1.05, ratio)

    def test_clicking_a_topic_shows_its_words_and_lambda_reorders_them(self):
        salient = [self.report["words"]["text"][w] for w in self.report["salientWords"]]
        self.assertBarsAre(salient)
        number = self.uncovered_topics()[0]
        self.click_circle(number)
        self.wait_for_labels(self.bar_labels())
        self.assertBarsAre(expected_bars(self.report, number - 1, 1.0))
        caption = self.run_js("return document.getElementById('bars-caption').textContent")
        self.assertTrue(caption.startswith("Topic %d \u00b7 block " % number), caption)
        self.assertIn("coherence", caption)
        at_one = self.bar_labels()
        self.set_lambda(0)
        self.wait_for_labels(at_one)  # another set of words, or the same in another order
        self.assertBarsAre(expected_bars(self.report, number - 1, 0.0))
        self.assertNotEqual(self.bar_labels(), at_one)
        self.set_lambda(0.6)
        self.browser.wait_until("return document.querySelector('#bars input[type=range]').value === '0.6'")
        self.browser.wait_until(
            "return Array.from(document.querySelectorAll(arguments[0])).length > 0", WORD_LABELS)
        self.assertBarsAre(expected_bars(self.report, number - 1, 0.6))
        # A second click lets the topic go.
        self.click_circle(number)
        self.wait_for_labels(self.bar_labels())
        self.assertBarsAre(salient)
        self.assertQuiet()

    def test_clicking_a_word_sizes_the_circles_by_its_topics(self):
        number = self.uncovered_topics()[0]
        self.click_circle(number)
        self.wait_for_labels(self.bar_labels())
        before = self.circles()
        label = self.browser.driver.find_elements(By.CSS_SELECTOR, WORD_LABELS)[0]
        word_text = label.text
        self.click(label)
        self.browser.wait_until("return document.getElementById('map-caption').textContent"
                                ".startsWith('Circle areas: P(topic |')")
        after = self.circles()
        word = self.report["words"]["text"].index(
            next(t for t in self.report["words"]["text"] if label_matches(word_text, t)))
        # Every topic holds some of it, candidate or not: the areas follow
        # P(topic | word) over all ten.
        weights = topic_weights(self.report, word)
        self.assertAlmostEqual(sum(weights), 1.0, delta=2e-3)
        self.assertEqual(len([p for p in weights if p > 0]), 10)
        largest = max(range(10), key=lambda t: weights[t])
        for t in range(10):
            if after[t + 1][1] > 20:  # a circle large enough to measure
                self.assertAlmostEqual(after[t + 1][1] / weights[t],
                                       after[largest + 1][1] / weights[largest],
                                       delta=0.1 * after[largest + 1][1] / weights[largest])
        caption = self.run_js("return document.getElementById('map-caption').textContent")
        self.assertIn("over all 10 topics; topic %d holds most of it" % (largest + 1), caption)
        self.assertNotEqual(before, after)
        self.assertQuiet()

    def test_heat_map_has_one_row_per_class_and_selects_topics(self):
        axis = self.run_js("return Array.from(document.querySelectorAll('#heatmap .role-axis'))"
                           ".map(e => e.getAttribute('aria-label'))")
        y_axis = [a for a in axis if a.startswith("Y-axis")]
        self.assertEqual(len(y_axis), 1, axis)
        self.assertRegex(y_axis[0], r"discrete scale with 3 values")
        rows = self.run_js("return Array.from(document.querySelectorAll('#heatmap .role-axis-label text'))"
                           ".map(e => e.textContent)")
        self.assertEqual(rows[:3], ["shared (-)", "class 1", "class 2"])
        cells = self.browser.driver.find_elements(By.CSS_SELECTOR, HEAT_CELLS)
        self.assertEqual(len(cells), 3 * 10)
        # Shared documents hold no proportion outside the shared block.
        fills = self.run_js("return Array.from(document.querySelectorAll(arguments[0]))"
                            ".map(e => e.getAttribute('fill'))", HEAT_CELLS)
        shared_topics = self.report["classes"][0]["topics"]
        self.assertEqual(set(fills[shared_topics:10]), {"#fff"})
        previous = self.bar_labels()
        self.click(cells[10 + shared_topics])  # class 1, its first own topic
        self.wait_for_labels(previous)
        self.assertBarsAre(expected_bars(self.report, shared_topics, 1.0))
        self.assertQuiet()

    def test_the_map_finds_a_topic_by_word_or_says_what_it_cannot_find(self):
        words = self.report["words"]["text"]
        word = next(w for w in range(len(words)) if words[w].isalnum())
        weights = topic_weights(self.report, word)
        largest = max(range(10), key=lambda t: (weights[t], -t))
        cases = [(words[word].upper(), "Topic %d " % (largest + 1),
                  "\u201c%s\u201d: most in topic %d." % (words[word], largest + 1)),
                 ("11", None, "No topic 11: the topics are 1 to 10."),
                 ("zzzz", None, "No topic or word \u201czzzz\u201d: the report holds %s words, "
                                "the topics\u2019 top words." % format(len(words), ","))]
        for query, caption, note in cases:
            with self.subTest(query):
                self.run_js("const s = document.getElementById('topic-search'); s.value = arguments[0];"
                            "s.dispatchEvent(new Event('change'));", query)
                self.assertEqual(self.run_js("return document.getElementById('search-note').textContent"),
                                 note)
                if caption:
                    self.browser.wait_until("return document.getElementById('bars-caption').textContent"
                                            ".startsWith(arguments[0])", caption)
                    self.assertIn("P(topic | \u201c%s\u201d) over all 10 topics" % words[word],
                                  self.run_js("return document.getElementById('map-caption').textContent"))
        self.assertQuiet()

    def test_a_long_document_name_ends_in_an_ellipsis_and_keeps_the_class(self):
        with open(self.page, encoding="utf-8") as file:
            text = file.read()
        long_name = "chapter " * 60 + "end"
        page = os.path.join(self.work, "long-names.html")
        with open(page, "w", encoding="utf-8") as file:
            file.write(text.replace('"doc 12"', json.dumps(long_name), 1))
        self.open(page)
        item = self.run_js(
            "const li = Array.from(document.querySelectorAll('#doc-list li'))"
            ".find(e => e.firstChild.title === arguments[0]);"
            "const list = document.getElementById('doc-list').getBoundingClientRect();"
            "const r = li.getBoundingClientRect(), c = li.lastChild.getBoundingClientRect();"
            "return [r.height, c.width, c.right <= list.right + 0.5, li.firstChild.scrollWidth > li.firstChild.clientWidth];",
            long_name)
        height, class_width, class_inside, clipped = item
        self.assertLess(height, 30)  # one line
        self.assertGreater(class_width, 10)
        self.assertTrue(class_inside)
        self.assertTrue(clipped)
        self.assertQuiet()

    def test_markup_in_words_and_names_is_text(self):
        self.assertEqual(self.run_js("return document.querySelectorAll('main b, main i').length"), 0)
        names = self.run_js("return Array.from(document.querySelectorAll('#doc-list li span:first-child'))"
                            ".map(e => e.textContent)")
        self.assertEqual(names[1], "<i>doc</i> 2")
        self.assertQuiet()

    def test_document_browser_searches_and_shows_proportions(self):
        search = self.browser.driver.find_element(By.ID, "doc-search")
        self.assertEqual(self.run_js("return document.getElementById('doc-count').textContent"),
                         "300 documents.")
        search.send_keys("doc 12")
        names = self.run_js("return Array.from(document.querySelectorAll('#doc-list li span:first-child'))"
                            ".map(e => e.textContent)")
        self.assertEqual(names, ["doc 12", "doc 120", "doc 121", "doc 122", "doc 123", "doc 124",
                                 "doc 125", "doc 126", "doc 127", "doc 128", "doc 129"])
        self.assertEqual(self.run_js("return document.getElementById('doc-count').textContent"),
                         "11 documents match \u201cdoc 12\u201d.")
        self.click(self.browser.driver.find_elements(By.CSS_SELECTOR, "#doc-list li")[0])
        self.browser.wait_until("return document.querySelectorAll('#doc-chart g.documentBars path').length > 0")
        documents = self.report["documents"]
        d = documents["name"].index("doc 12")
        c = documents["class"][d]
        label = "shared (-)" if c == 0 else self.report["classes"][c]["label"]
        caption = self.run_js("return document.getElementById('doc-caption').textContent")
        self.assertEqual(caption, "doc 12 \u00b7 class %s \u00b7 %s tokens" % (
            label, format(documents["tokens"][d], ",")))
        bars = self.run_js("return document.querySelectorAll('#doc-chart g.documentBars path').length")
        listed = len(documents["topics"][d])
        self.assertIn(bars, (listed, listed + 1))  # and "other topics"
        # Each topic's bar says its number and top words.
        labels = self.run_js(
            "const axis = Array.from(document.querySelectorAll('#doc-chart .role-axis'))"
            ".find(e => e.getAttribute('aria-label').startsWith('Y-axis'));"
            "return Array.from(axis.querySelectorAll('.role-axis-label text')).map(e => e.textContent)")
        words = self.report["words"]["text"]
        for k, t in enumerate(documents["topics"][d]):
            expected = "topic %d: %s" % (t + 1, " ".join(
                words[w] for w in self.report["topics"][t]["words"][:3]))
            self.assertTrue(label_matches(labels[k], expected), (labels[k], expected))
        self.assertQuiet()

    def test_screenshot_is_not_blank_and_has_the_viewports_size(self):
        self.browser.set_viewport(1280, 900)
        self.addCleanup(self.browser.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        image = Image.open(io.BytesIO(self.browser.driver.get_screenshot_as_png())).convert("RGB")
        self.assertEqual(image.size, (1280, 900))
        colours = image.getcolors(maxcolors=1 << 20)
        self.assertGreater(len(colours), 50)
        white = sum(count for count, colour in colours if colour == (255, 255, 255))
        self.assertLess(white, 0.9 * 1280 * 900)
        map_element = self.browser.driver.find_element(By.ID, "map")
        shot = Image.open(io.BytesIO(map_element.screenshot_as_png))
        self.assertEqual(shot.size, (map_element.size["width"], map_element.size["height"]))
        self.assertGreater(shot.size[0], 500)


class SmallestModel(PageTest):
    """One topic, one class, one document, one sample, no burn-in: the page
    still opens and says what it lacks."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.page, cls.report = write_report(
            cls.work, "smallest", "--topics", "1", "--words", "3", "--documents", "1",
            "--samples", "1", "--burnin", "0", "--no-coherence", "--plain-text")

    def test_opens_with_one_circle_row_and_document(self):
        self.open(self.page)
        self.assertQuiet()
        self.assertEqual(len(self.circles()), 1)
        self.assertEqual(len(self.browser.driver.find_elements(By.CSS_SELECTOR, HEAT_CELLS)), 1)
        missing = self.run_js("return Array.from(document.querySelectorAll('.traces .missing'))"
                              ".map(e => e.textContent)")
        self.assertEqual(len(missing), 3, missing)
        self.click_circle(1)
        self.browser.wait_until("return document.getElementById('bars-caption').textContent"
                                ".startsWith('Topic 1')")
        self.assertNotIn("coherence", self.run_js(
            "return document.getElementById('bars-caption').textContent"))
        self.assertGreater(len(self.bar_labels()), 0)
        self.assertQuiet()


# The shown labels' boxes, each as wide as its text and as high as its font
# size (the line box's leading above and below holds no ink), and the pairs
# that overlap.
OVERLAPS = """
const boxes = Array.from(document.querySelectorAll(arguments[0]))
  .filter(e => e.getAttribute('opacity') !== '0' && e.textContent !== '')
  .map(e => { const r = e.getBoundingClientRect();
              const leading = Math.max(0, (r.height - parseFloat(e.getAttribute('font-size'))) / 2);
              return [e.textContent, r.left, r.top + leading, r.right, r.bottom - leading]; });
const overlaps = [];
for (let i = 0; i < boxes.length; ++i)
  for (let j = i + 1; j < boxes.length; ++j) {
    const a = boxes[i], b = boxes[j];
    if (a[1] < b[3] - 0.5 && b[1] < a[3] - 0.5 && a[2] < b[4] - 0.5 && b[2] < a[4] - 0.5)
      overlaps.push(a[0] + ' and ' + b[0]);
  }
return [boxes.length, overlaps];
"""


class ScaleChecks:
    """What the page must show at any number of topics: labels that do not
    overlap, at the default zoom and zoomed in; a chosen topic that stays
    visible, its mark and its bars; a topic table that sorts, filters and
    chooses; counts that follow a search; a layout that fits 1,024 pixels.
    Set cls.page and cls.report in setUpClass."""

    def find(self, query):
        self.run_js("const s = document.getElementById('topic-search'); s.value = arguments[0];"
                    "s.dispatchEvent(new Event('change'));", query)

    def assertLabelsApart(self):
        shown, overlaps = self.run_js(OVERLAPS, "#map g.numbers text")
        self.assertEqual(overlaps[:5], [])
        return shown

    def test_map_labels_do_not_overlap_at_any_zoom(self):
        NT = self.report["sizes"]["NT"]
        shown = self.assertLabelsApart()
        self.assertGreater(shown, min(NT, 20) // 2)
        self.assertLessEqual(shown, NT)
        for _ in range(2):
            self.run_js("document.getElementById('zoom-in').click()")
        self.browser.wait_until("const v = window.velmoraReport.views.map, x = v.signal('xdom'),"
                                " w = v.signal('whole').x; return (x[1] - x[0]) < 0.3 * (w[1] - w[0])")
        self.run_js("return window.velmoraReport.views.map.runAsync().then(() => true)")
        self.assertLabelsApart()
        self.run_js("document.getElementById('zoom-reset').click()")
        self.assertQuiet()

    def test_pointing_at_a_circle_labels_it(self):
        # A topic whose number gave way to another's where there is one.
        labelled = set(self.run_js(
            "return Array.from(document.querySelectorAll('#map g.numbers text'))"
            ".filter(e => e.getAttribute('opacity') !== '0').map(e => Number(e.textContent))"))
        uncovered = self.uncovered_topics()
        unlabelled = [n for n in uncovered if n not in labelled]
        number = (unlabelled or uncovered)[0]
        if self.report["sizes"]["NT"] >= 130:
            self.assertTrue(unlabelled)  # crowded: some numbers give way
        circle = self.browser.driver.find_element(By.CSS_SELECTOR, CIRCLES + "[aria-label='topic %d']" % number)
        ActionChains(self.browser.driver).move_to_element(circle).perform()
        self.browser.wait_until("const e = document.querySelector('#map g.pointedLabel text');"
                                "return e !== null && e.textContent.startsWith(arguments[0])",
                                "%d \u00b7 " % number)
        words = self.report["words"]["text"]
        top = " ".join(words[w] for w in self.report["topics"][number - 1]["words"][:3])
        self.assertEqual(self.run_js("return document.querySelector('#map g.pointedLabel text').textContent"),
                         "%d \u00b7 %s" % (number, top))
        self.assertQuiet()

    def test_printing_shows_the_tables_whole_and_no_controls(self):
        self.browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        self.addCleanup(self.browser.driver.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"media": ""})
        for control in ["topic-search", "topic-filter", "doc-search", "clear", "zoom-in"]:
            self.assertEqual(self.run_js("return document.getElementById(arguments[0])"
                                         ".getClientRects().length", control), 0, control)
        box = self.run_js("const b = document.getElementById('topic-box');"
                          "return [b.scrollHeight, b.clientHeight]")
        self.assertLessEqual(box[0], box[1] + 1)
        pdf = self.browser.driver.execute_cdp_cmd("Page.printToPDF", {})
        self.assertGreater(len(pdf["data"]), 1000)
        self.assertQuiet()

    def test_a_chosen_topic_is_marked_and_its_bars_are_readable(self):
        topics = self.report["topics"]
        smallest = min(range(len(topics)), key=lambda t: (topics[t]["share"], t))
        self.find(str(smallest + 1))
        self.browser.wait_until("return document.getElementById('bars-caption').textContent"
                                ".startsWith('Topic %d ')" % (smallest + 1))
        self.run_js("return window.velmoraReport.views.map.runAsync().then(() => true)")
        halo = self.run_js("const e = document.querySelector('#map g.halo path');"
                           "const r = e.getBoundingClientRect(); return [r.width, r.height];")
        self.assertGreaterEqual(min(halo), 20)
        label = self.run_js("return Array.from(document.querySelectorAll('#map g.chosenLabel text'))"
                            ".map(e => e.textContent)")
        self.assertEqual(label, ["topic %d" % (smallest + 1)])
        # The label is inside the map, where it can be seen.
        inside = self.run_js(
            "const m = document.querySelector('#map g.plane').getBoundingClientRect();"
            "const r = document.querySelector('#map g.chosenLabel text').getBoundingClientRect();"
            "return r.left >= m.left - 60 && r.right <= m.right + 60 && r.top >= m.top - 20 && r.bottom <= m.bottom;")
        self.assertTrue(inside)
        widths = self.run_js("return Array.from(document.querySelectorAll('#bars g.topicBars path'))"
                             ".map(e => e.getBoundingClientRect().width)")
        self.assertGreater(len(widths), 0)
        self.assertGreater(max(widths), 100)  # on its own scale, however small the topic
        row = self.run_js("return document.querySelector('#topic-table tr.selected').dataset.topic")
        self.assertEqual(row, str(smallest))
        self.assertQuiet()

    def test_the_topic_table_sorts_filters_and_chooses(self):
        NT = self.report["sizes"]["NT"]
        rows = "#topic-table tbody tr"
        visible = ("return Array.from(document.querySelectorAll(arguments[0])).filter(r => !r.hidden)"
                   ".map(r => Number(r.dataset.topic))")
        self.assertEqual(self.run_js(visible, rows), list(range(NT)))
        self.run_js("document.querySelectorAll('#topic-table th button')[2].click()")  # share
        shares = [t["share"] for t in self.report["topics"]]
        order = self.run_js(visible, rows)
        self.assertEqual(order, sorted(range(NT), key=lambda t: (-shares[t], t)))
        umass = self.run_js("return Array.from(document.querySelectorAll(arguments[0]))"
                            ".map(r => r.cells[4].textContent)", rows)
        coherence = self.report["topics"][order[0]]["coherence"]
        self.assertEqual(umass[0], "%.3f" % coherence["umass"] if coherence else "\u2013")
        filter_box = self.browser.driver.find_element(By.ID, "topic-filter")
        filter_box.send_keys(str(NT))
        self.assertEqual(self.run_js(visible, rows), [NT - 1])
        self.assertEqual(self.run_js("return document.getElementById('topic-count').textContent"),
                         "1 of %s topic%s match" % (format(NT, ","), "" if NT == 1 else "s"))
        self.click(self.browser.driver.find_element(By.CSS_SELECTOR,
                                                    "#topic-table tr[data-topic='%d']" % (NT - 1)))
        self.browser.wait_until("return document.getElementById('bars-caption').textContent"
                                ".startsWith('Topic %d ')" % NT)
        self.assertQuiet()

    def test_document_counts_follow_the_search(self):
        documents = self.report["documents"]
        name = documents["name"][len(documents["name"]) // 2]
        query = name[:max(1, len(name) - 1)]
        matching = [n for n in documents["name"] if query.lower() in n.lower()]
        self.browser.driver.find_element(By.ID, "doc-search").send_keys(query)
        count = self.run_js("return document.getElementById('doc-count').textContent")
        self.assertTrue(count.startswith("%s document%s" % (format(len(matching), ","),
                                                            "" if len(matching) == 1 else "s")), count)
        listed = self.run_js("return document.querySelectorAll('#doc-list li:not(.more)').length")
        self.assertEqual(listed, min(len(matching), 200))
        self.assertQuiet()

    def test_the_page_fits_1024_pixels(self):
        self.browser.set_viewport(1024, 800)
        self.addCleanup(self.browser.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        self.open(self.page, timeout=120)
        self.assertLessEqual(self.run_js("return document.documentElement.scrollWidth"), 1024)
        for chart in ["map", "bars"]:
            overflow = self.run_js(
                "const box = document.getElementById(arguments[0]).getBoundingClientRect();"
                "const svg = document.querySelector('#' + arguments[0] + ' svg').getBoundingClientRect();"
                "return svg.right - box.right;", chart)
            self.assertLessEqual(overflow, 0.5, chart)
        self.assertQuiet()


class LargeModel(ScaleChecks, PageTest):
    """NT = 1,000 over 50,000 words: the page opens and draws every topic;
    the time it takes goes to the test's output (docs/performance.md)."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.page, cls.report = write_report(
            cls.work, "large", "--topics", ",".join(["100"] * 10), "--words", "50000",
            "--documents", "5000")

    def setUp(self):
        self.open(self.page, timeout=120)

    def test_opens_and_draws_every_topic(self):
        seconds = self.open(self.page, timeout=120)
        self.assertQuiet()
        self.assertEqual(len(self.circles()), 1000)
        self.assertEqual(len(self.browser.driver.find_elements(By.CSS_SELECTOR, HEAT_CELLS)),
                         10 * 1000)
        render_ms = self.run_js("return window.velmoraReport.renderMs")
        number = self.uncovered_topics()[0]
        self.click_circle(number)
        self.wait_for_labels(self.bar_labels())
        self.assertBarsAre(expected_bars(self.report, number - 1, 1.0))
        print("large report: %d bytes, drawn %.2f s after the request (%.0f ms after the "
              "page's start)" % (os.path.getsize(self.page), seconds, render_ms), file=sys.stderr)


class MiddleModel(ScaleChecks, PageTest):
    """NT = 130 in five blocks over 20,000 words."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # As docs/report.md's picture of 130 topics.
        cls.page, cls.report = write_report(
            cls.work, "middle", "--topics", "10,30,30,30,30", "--words", "20000",
            "--documents", "3000", "--plain-text")

    def setUp(self):
        self.open(self.page)

    def test_the_screenshot_tool_saves_what_it_is_asked(self):
        cases = [("README's", ["--topic", "77"], (1400, 1160)),
                 ("a word, zoomed, the whole page", ["--word", "w1", "--zoom", "2", "--lambda", "0.6",
                                                     "--full-page", "--size", "1024x800"], None)]
        for name, arguments, size in cases:
            with self.subTest(name):
                png = os.path.join(self.work, name.replace(" ", "_") + ".png")
                result = subprocess.run([sys.executable, SCREENSHOT, self.page, png, *arguments],
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                image = Image.open(png)
                if size:
                    self.assertEqual(image.size, size)
                else:
                    self.assertEqual(image.size[0], 1024)
                    self.assertGreater(image.size[1], 2000)  # every section
        # A page that fails is no picture.
        broken = os.path.join(self.work, "broken.html")
        with open(self.page, encoding="utf-8") as file:
            text = file.read()
        with open(broken, "w", encoding="utf-8") as file:
            file.write(text.replace('"version":1', '"version":9', 1))
        png = os.path.join(self.work, "broken.png")
        result = subprocess.run([sys.executable, SCREENSHOT, broken, png],
                                capture_output=True, text=True, timeout=120)
        self.assertNotEqual(result.returncode, 0)
        self.assertFalse(os.path.exists(png))


class ReportChecks:
    """What any report must show, whatever model made it: set cls.page and
    cls.report in setUpClass."""

    def setUp(self):
        self.open(self.page, timeout=120)

    def test_opens_quietly_with_a_circle_per_topic_coloured_by_block(self):
        self.assertQuiet()
        circles = self.circles()
        NT = self.report["sizes"]["NT"]
        self.assertEqual(sorted(circles), list(range(1, NT + 1)))
        colour_of_block = {}
        for number, (fill, _) in circles.items():
            block = self.report["topics"][number - 1]["block"]
            self.assertEqual(colour_of_block.setdefault(block, fill), fill, number)
        blocks = {c for c, entry in enumerate(self.report["classes"]) if entry["topics"] > 0}
        self.assertEqual(set(colour_of_block), blocks)
        self.assertEqual(len(set(colour_of_block.values())), len(blocks))

    def test_a_topic_shows_its_words_and_lambda_reorders_them(self):
        number = self.uncovered_topics()[0]
        self.click_circle(number)
        self.wait_for_labels(self.bar_labels())
        self.assertBarsAre(expected_bars(self.report, number - 1, 1.0))
        at_one = self.bar_labels()
        self.set_lambda(0)
        self.wait_for_labels(at_one)
        self.assertBarsAre(expected_bars(self.report, number - 1, 0.0))
        self.assertQuiet()

    def test_heat_map_has_one_row_per_class(self):
        NC, NT = self.report["sizes"]["NC"], self.report["sizes"]["NT"]
        self.assertEqual(len(self.browser.driver.find_elements(By.CSS_SELECTOR, HEAT_CELLS)),
                         NC * NT)
        axis = self.run_js("return Array.from(document.querySelectorAll('#heatmap .role-axis'))"
                           ".map(e => e.getAttribute('aria-label'))")
        self.assertIn("discrete scale with %d value" % NC, " ".join(axis))

    def test_burnin_traces_of_loglik_beta_and_each_class_alpha_are_drawn(self):
        missing = self.run_js("return Array.from(document.querySelectorAll('.traces .missing'))"
                              ".map(e => e.textContent)")
        self.assertEqual(missing, [])
        for panel in ["trace-loglik", "trace-beta", "trace-alpha"]:
            self.assertGreater(self.run_js(
                "return document.querySelectorAll('#' + arguments[0] + ' path').length", panel), 0)
        series = self.run_js("return Array.from(document.querySelectorAll("
                             "'#trace-alpha .role-legend-label text')).map(e => e.textContent)")
        self.assertEqual(len(series), self.report["sizes"]["NC"], series)

    def test_screenshot_is_not_blank_and_has_the_viewports_size(self):
        self.browser.set_viewport(1280, 900)
        self.addCleanup(self.browser.driver.execute_cdp_cmd, "Emulation.clearDeviceMetricsOverride", {})
        image = Image.open(io.BytesIO(self.browser.driver.get_screenshot_as_png())).convert("RGB")
        self.assertEqual(image.size, (1280, 900))
        colours = image.getcolors(maxcolors=1 << 20)
        self.assertGreater(len(colours), 50)
        # A page of small circles (the demo's) is mostly white; a blank or
        # broken one is all but white.
        white = sum(count for count, colour in colours if colour == (255, 255, 255))
        self.assertLess(white, 0.95 * 1280 * 900)


class FitModel(ReportChecks, ScaleChecks, PageTest):
    """The report `velmora fit` writes: 7 topics in three blocks over a small
    corpus of planted topics."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        corpus = os.path.join(cls.work, "corpus.txt")
        write_corpus(corpus)
        cls.page, cls.report = fit_report(
            cls.work, "fit", corpus, "--keep-stopwords", "--shared-topics", "3",
            "--class-topics", "2", "--burnin", "60", "--samples", "2", "--lag", "2", "--seed", "1")

    def test_run_record_is_the_summary(self):
        with open(os.path.join(os.path.dirname(self.page), "summary.json"), encoding="utf-8") as file:
            summary = json.load(file)
        self.assertEqual(self.report["run"], summary)
        rows = dict(self.run_js(
            "return Array.from(document.querySelectorAll('#run table.record tr'))"
            ".filter(r => r.cells.length === 2).map(r => [r.cells[0].textContent, r.cells[1].textContent])"))
        headings = self.run_js("return Array.from(document.querySelectorAll('#run h3'))"
                               ".map(e => e.textContent)")
        self.assertEqual(headings[:6], ["Corpus", "Classes", "Options", "Priors",
                                        "Alpha, last, by class", "Timings"])
        self.assertIn("Convergence", headings)
        self.assertEqual(rows["fitting"], "%.2f s" % summary["timings"]["fitSeconds"])
        self.assertEqual(rows["burn-in iterations"], "60")
        self.assertEqual(rows["topics"], "7")
        self.assertEqual(rows["beta, last"], str(float("%.6g" % summary["result"]["beta"])))
        text = self.run_js("return document.getElementById('run').textContent")
        for raw in ["{", "[", "fitSeconds", "result.alpha"]:
            self.assertNotIn(raw, text)


class FitChainsModel(PageTest):
    """A fit of two chains with held-out documents: the run's tables show
    each chain's record, what to do about their disagreement and the
    held-out figures, still no JSON."""

    def test_run_record_shows_the_chains_and_the_held_out_documents(self):
        corpus = os.path.join(self.work, "corpus.txt")
        write_corpus(corpus)
        page, report = fit_report(self.work, "chains", corpus, "--keep-stopwords",
                                  "--shared-topics", "2", "--class-topics", "1", "--burnin", "20",
                                  "--samples", "1", "--seed", "3", "--chains", "2",
                                  "--held-out", "0.2")
        self.open(page)
        self.assertQuiet()
        headings = self.run_js("return Array.from(document.querySelectorAll('#run h3'))"
                               ".map(e => e.textContent)")
        for heading in ["Convergence", "Convergence by chain", "Held out"]:
            self.assertIn(heading, headings)
        chains = self.run_js("const h = Array.from(document.querySelectorAll('#run h3'))"
                             ".find(e => e.textContent === 'Convergence by chain');"
                             "return h.nextElementSibling.tBodies[0].rows.length")
        self.assertEqual(chains, len(report["run"]["convergence"]["byChain"]))
        rows = dict(self.run_js(
            "return Array.from(document.querySelectorAll('#run table.record tr'))"
            ".filter(r => r.cells.length === 2).map(r => [r.cells[0].textContent, r.cells[1].textContent])"))
        self.assertEqual(rows["chains"], "2")
        # These two chains disagree: the advice is in the table.
        self.assertEqual(rows["what to do"], report["run"]["convergence"]["advice"])
        self.assertEqual(rows["fraction"], "0.2")
        self.assertEqual(rows["perplexity"], str(float("%.6g" % report["run"]["heldOut"]["perplexity"])))
        text = self.run_js("return document.getElementById('run').textContent")
        for raw in ["{", "[", "byChain", "heldOut"]:
            self.assertNotIn(raw, text)


class Fit32Model(ReportChecks, ScaleChecks, PageTest):
    """The report `velmora fit` writes with 32 topics, as many as the
    demo's: 8 shared and 12 for each class."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        corpus = os.path.join(cls.work, "corpus.txt")
        write_corpus(corpus, documents_per_class=60)
        cls.page, cls.report = fit_report(
            cls.work, "fit32", corpus, "--keep-stopwords", "--shared-topics", "8",
            "--class-topics", "12", "--burnin", "40", "--samples", "2", "--lag", "2", "--seed", "2")


class FitSmallestModels(PageTest):
    """One topic, one class (no labels), one sample and no burn-in: the
    tool's report still opens, quietly, and says what the run lacks."""

    def test_each_opens_quietly(self):
        corpus = os.path.join(self.work, "corpus.txt")
        write_corpus(corpus, documents_per_class=2, length=5)
        with open(corpus, encoding="utf-8") as file:
            unlabelled = os.path.join(self.work, "unlabelled.txt")
            with open(unlabelled, "w", encoding="utf-8") as out:
                for line in file:
                    name, _, text = line.split("\t")
                    out.write(name + "\t\t" + text)
        cases = [
            ("one topic", [corpus, "--shared-topics", "1", "--class-topics", "0"], 1, 0),
            ("one class", [unlabelled, "--shared-topics", "2"], 2, 0),
            ("NS = 1, N = 0", [corpus, "--shared-topics", "1", "--class-topics", "1",
                               "--samples", "1", "--burnin", "0"], 3, 3),
        ]
        for name, arguments, NT, missing in cases:
            with self.subTest(name):
                page, _ = fit_report(self.work, name.replace(" ", "_"), *arguments,
                                     "--keep-stopwords")
                self.open(page)
                self.assertQuiet()
                self.assertEqual(len(self.circles()), NT)
                self.assertEqual(len(self.run_js(
                    "return Array.from(document.querySelectorAll('.traces .missing'))")), missing)


@unittest.skipUnless(DEMO_REPORT and os.path.exists(DEMO_REPORT),
                     "no demo output (make demo writes it)")
class DemoModel(ReportChecks, ScaleChecks, PageTest):
    """The demo's report, where `make demo` has written it."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.page, cls.report = DEMO_REPORT, page_document(DEMO_REPORT)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[1:], verbosity=2)
