#!/usr/bin/python3
"""The web page in a real browser: build-web/ served on 127.0.0.1 by Python's
http.server, driven in Debian's headless Chromium through chromium-driver.

    /usr/bin/python3 web/test_page.py build-web

The main menu within 3 s of loading (its text through fduScreenText() and
its picture through a screenshot), the main thread idle at the main menu
(no long tasks), F7's help page, a setup change saved and kept across a
reload, Left Shift alone lit in the keyboard test, power off, a fault hunt's
machine. Exits 77
(skipped), saying why, where Chromium, its driver or Selenium is missing.
Screenshots are left in build-web/test-output/ for a person to look at.
"""

import os
import struct
import sys
import time
import zlib

from browser import CHROMEDRIVER, CHROMIUM, Chromium, serve

SKIP = 77
MAIN_MENU_LIMIT_MS = 3000
IDLE_SECONDS = 3

# Key codes as the browser names them, with the key and Windows key code a
# real keyboard event carries along.
KEYS = {
    "F1": ("F1", 112), "F2": ("F2", 113), "F5": ("F5", 116), "F7": ("F7", 118),
    "F8": ("F8", 119), "KeyY": ("y", 89), "ArrowDown": ("ArrowDown", 40),
    "Space": (" ", 32), "Enter": ("Enter", 13), "ShiftLeft": ("Shift", 16),
    "ShiftRight": ("Shift", 16),
}


def skip(reason):
    print(f"web page test skipped: {reason}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def png_pixels(data):
    """The RGB(A) rows of an 8-bit PNG, as Chromium writes screenshots."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("the screenshot is not a PNG")
    at, chunks, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise Failure(f"unexpected PNG format (depth {depth}, colour type {colour})")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def count_colour(png, rgb):
    width, _, channels, rows = png_pixels(png)
    found = 0
    for row in rows:
        for x in range(width):
            if tuple(row[x * channels:x * channels + 3]) == rgb:
                found += 1
    return found


class Page:
    def __init__(self, driver, base, out):
        self.driver, self.base, self.out = driver, base, out

    def open(self, query=""):
        self.driver.get(self.base + "/index.html" + query)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def text(self):
        return self.js("return window.fduScreenText ? window.fduScreenText() : ''") or ""

    def attributes(self):
        return self.js("return window.fduScreenAttributes ? window.fduScreenAttributes() : ''") or ""

    def wait_for(self, what, limit=10.0):
        """Polls the screen text until it holds `what`; the page's own time then."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if what in self.text():
                return self.js("return performance.now()")
            time.sleep(0.02)
        raise Failure(f"{what!r} did not appear within {limit} s; the screen:\n{self.text()}"
                      f"\nthe page says: {self.notice()}")

    def notice(self):
        return self.js("return document.getElementById('notice').textContent")

    def focus(self):
        self.js("document.getElementById('screen').focus()")

    def key(self, code, down=True, up=True):
        key, vk = KEYS[code]
        location = 1 if code.endswith("Left") else 2 if code.endswith("Right") else 0
        for kind, wanted in (("rawKeyDown", down), ("keyUp", up)):
            if wanted:
                self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                    "type": kind, "code": code, "key": key, "windowsVirtualKeyCode": vk,
                    "location": location})

    def press(self, *codes, pause=0.15):
        for code in codes:
            self.key(code)
            time.sleep(pause)

    def shot(self, name):
        png = self.driver.find_element("id", "screen").screenshot_as_png
        with open(os.path.join(self.out, name + ".png"), "wb") as f:
            f.write(png)
        return png

    def wait_saved(self, limit=10.0):
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if self.js("return window.fduStateSaved()"):
                return
            time.sleep(0.05)
        raise Failure("the page did not finish saving the machine's state")


LONG_TASKS = """
window.fduLongTasks = [];
new PerformanceObserver(function (list) {
  list.getEntries().forEach(function (e) {
    window.fduLongTasks.push({start: e.startTime, duration: e.duration});
  });
}).observe({entryTypes: ['longtask']});
"""


def check_main_menu(page):
    page.open()
    shown_at = page.wait_for("Field Diagnostics Utility, Ver. 1.07", limit=MAIN_MENU_LIMIT_MS / 1000 + 5)
    text = page.text()
    if "Main Menu" not in text or "F7   Help" not in text:
        raise Failure("the main menu's text is not all there:\n" + text)
    if shown_at > MAIN_MENU_LIMIT_MS:
        raise Failure(f"the main menu came {shown_at:.0f} ms after loading, over {MAIN_MENU_LIMIT_MS} ms")
    print(f"main menu {shown_at:.0f} ms after loading")
    time.sleep(0.3)
    # The colour card's frame of the main menu: cyan, 00AAAAh.
    cyan = count_colour(page.shot("main_menu"), (0x00, 0xAA, 0xAA))
    if cyan < 2000:
        raise Failure(f"the screenshot of the main menu shows {cyan} cyan pixels of its frame")


def check_idle(page):
    # Blinking aside, nothing happens at the main menu: no task holds the
    # main thread 50 ms or more.
    page.js("window.fduLongTasks = []")
    time.sleep(IDLE_SECONDS)
    tasks = page.js("return window.fduLongTasks")
    if tasks:
        raise Failure(f"long tasks at the idle main menu: {tasks}")
    print(f"idle main menu: no long task in {IDLE_SECONDS} s")


def check_help(page):
    page.focus()
    page.press("F7")
    page.wait_for("Main Menu Help - Page 1")
    page.shot("help_page")
    page.press("F8")
    page.wait_for("Main Menu")


def check_setup_kept(page):
    page.press("F1")
    page.wait_for("Setup System Configuration")
    if '3.5"  720KB' in page.text():
        raise Failure("a new machine's setup already shows drive A as 3.5\" 720KB")
    # Next choice for drive A, then Save Settings twice: saved, and the
    # utility restarts.
    page.press("F2")
    page.wait_for('3.5"  720KB')
    page.press("F5", "F5")
    page.wait_for("Main Menu")
    time.sleep(0.5)
    page.wait_saved()
    page.driver.refresh()
    page.wait_for("Main Menu")
    page.focus()
    page.press("F1")
    page.wait_for("Setup System Configuration")
    if 'Diskette drive A:  3.5"  720KB' not in page.text():
        raise Failure("drive A saved as 3.5\" 720KB was not kept across the reload:\n" + page.text())
    page.shot("setup_after_reload")
    page.press("F8")
    page.wait_for("Main Menu")


def shift_attributes(page):
    """The attributes of the two [Shift] labels of the keyboard picture."""
    rows = page.text().split("\n")
    attributes = page.attributes().split("\n")
    for number, row in enumerate(rows):
        if row.startswith("[Shift]"):
            right = row.rindex("[Shift]")
            return attributes[number][0:14], attributes[number][2 * right:2 * right + 14]
    raise Failure("no [Shift] row in the keyboard test:\n" + page.text())


def check_left_shift(page):
    page.press("F2")
    page.wait_for("Is the above system configuration correct?")
    page.press("KeyY")
    page.wait_for("System Test Menu")
    page.press("ArrowDown", "ArrowDown", "Space", "F5")
    page.wait_for("Is this the keyboard that you are using?")
    page.press("KeyY")
    page.wait_for("Press one key at a time")
    time.sleep(0.3)
    left, right = shift_attributes(page)
    page.shot("keyboard_test")
    page.key("ShiftLeft", up=False)
    deadline = time.monotonic() + 3
    held_left, held_right = left, right
    while held_left == left and time.monotonic() < deadline:
        time.sleep(0.05)
        held_left, held_right = shift_attributes(page)
    page.shot("keyboard_left_shift")
    page.key("ShiftLeft", down=False)
    if held_left == left:
        raise Failure(f"Left Shift held alone did not light its key (attributes {left})")
    if held_right != right:
        raise Failure("Left Shift lit the right Shift key too")


def check_power_off(page):
    page.js("document.getElementById('power').click()")
    deadline = time.monotonic() + 10
    while page.js("return window.fduRunning()"):
        if time.monotonic() > deadline:
            raise Failure("the machine did not switch off")
        time.sleep(0.05)
    status = page.js("return window.fduExitStatus")
    if status != 0:
        raise Failure(f"switched off with status {status}: {page.notice()}")


def check_hunt(page):
    # A hunt's drawn machine starts like any other, in a state of its own,
    # and says its seed when switched off.
    page.open("?hunt=1&seed=7&faults=2")
    page.wait_for("Main Menu")
    check_power_off(page)
    if "hunt: 7 no answer" not in page.notice():
        raise Failure(f"the hunt's end was not said: {page.notice()}")


def main():
    if len(sys.argv) != 2:
        print("usage: test_page.py BUILD_WEB_DIR", file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    if not os.path.isfile(os.path.join(root, "index.html")):
        print(f"{root}/index.html is missing: make web first", file=sys.stderr)
        return 2
    for tool, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
        if not os.access(tool, os.X_OK):
            skip(f"{tool} is missing (apt-get install {package})")
    try:
        import selenium  # noqa: F401
    except ImportError:
        skip("Selenium is missing (apt-get install python3-selenium)")

    out = os.path.join(root, "test-output")
    os.makedirs(out, exist_ok=True)
    server = serve(root)
    checks = [("main menu", check_main_menu), ("idle main menu", check_idle),
              ("help page", check_help), ("setup kept across a reload", check_setup_kept),
              ("left shift alone", check_left_shift), ("power off", check_power_off),
              ("fault hunt", check_hunt)]
    passed = failed = 0
    browser = None
    try:
        browser = Chromium("--window-size=1200,1000")
        driver = browser.driver
        driver.set_page_load_timeout(30)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LONG_TASKS})
        page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}", out)
        for name, check in checks:
            try:
                check(page)
                passed += 1
                print(f"ok: {name}")
            except Failure as e:
                failed += 1
                print(f"FAILED: {name}: {e}")
                break
    finally:
        if browser is not None:
            browser.close()
        server.shutdown()
    failed += len(checks) - passed - failed
    print(f"screenshots in {out}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
