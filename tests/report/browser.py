"""A headless Chromium for the report page's tests and measurements.

Debian's chromium and chromium-driver, driven by python3-selenium; the
paths may be changed with CHROMIUM and CHROMEDRIVER. Each browser gets a
fresh profile, and logs the console and the network so that a test can
require that a page wrote nothing there and fetched nothing.
"""

import json
import os
import shutil
import tempfile
import time

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError as error:
    raise SystemExit(
        "the report page's browser tests need python3-selenium, chromium, "
        "chromium-driver and python3-pil (Debian: apt-get install python3-selenium "
        "chromium chromium-driver python3-pil): " + str(error))

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver")

# Nothing that reaches out on its own: no background fetches, no update
# checks, no QUIC, no sync.
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update",
         "--disable-sync", "--hide-scrollbars", "--force-device-scale-factor=1"]


class Browser:
    def __init__(self, width=1400, height=1000):
        for program in (CHROMIUM, CHROMEDRIVER):
            if not os.path.exists(program):
                raise SystemExit(program + " is missing: the report page's browser tests need "
                                 "Debian's chromium and chromium-driver")
        self.profile = tempfile.mkdtemp(prefix="velmora-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in FLAGS + ["--user-data-dir=" + self.profile,
                             "--window-size=%d,%d" % (width, height)]:
            options.add_argument(flag)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to run as root otherwise
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, path, timeout=60):
        """Loads the page from disk and waits until it has drawn or failed.

        Returns the seconds from the request to that moment. The logs of
        what came before (the blank first page) are dropped first.
        """
        self.driver.get("about:blank")
        self.driver.get_log("browser")
        self.driver.get_log("performance")
        self.messages, self.urls = [], []
        self.url = "file://" + os.path.abspath(path)
        start = time.monotonic()
        self.driver.get(self.url)
        WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(
            lambda d: d.execute_script(
                "return document.body !== null && (document.body.dataset.ready === 'true' || "
                "document.getElementById('error').style.display === 'block')"))
        return time.monotonic() - start

    def console(self):
        """The console's messages since the page was opened."""
        self.messages += self.driver.get_log("browser")
        return self.messages

    def requests(self):
        """The URLs requested since the page was opened."""
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                self.urls.append(message["params"]["request"]["url"])
        return self.urls

    def set_viewport(self, width, height):
        """The page's viewport exactly, whatever the window's frame takes."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def run(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def wait_until(self, script, *arguments, timeout=10):
        return WebDriverWait(self.driver, timeout, poll_frequency=0.05).until(
            lambda d: d.execute_script(script, *arguments))
