#!/usr/bin/python3
"""The web page in a real browser: build-web/ served on 127.0.0.1 by Python's
http.server, driven in Debian's headless Chromium through chromium-driver.

    /usr/bin/python3 web/test_page.py build-web

The main menu within 3 s of loading (its text through fduScreenText(), the
same read back from the picture through fduShownText(), and its picture
through a screenshot), the main thread idle at the main menu (no long
tasks), F7's help page, a setup change saved and kept across a reload, Left
Shift alone lit in the keyboard test, power off, the service report of a
clock test downloaded after power off, and a fault hunt answered from the
host menu: the verdict over the picture, the record and the report
downloaded, the end said at power off, the full screen item. The hunt's
faults come from the native program's --reveal, the report is compared
with its --report (build/fdu, or FDU=PATH). Exits 77
(skipped), saying why, where Chromium, its driver or Selenium is missing.
Screenshots are left in build-web/test-output/ for a person to look at.
"""

import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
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
    "F8": ("F8", 119), "F11": ("F11", 122), "ArrowDown": ("ArrowDown", 40),
    "ArrowRight": ("ArrowRight", 39), "Home": ("Home", 36), "Escape": ("Escape", 27),
    "Space": (" ", 32), "Enter": ("Enter", 13), "ShiftLeft": ("Shift", 16),
    "ShiftRight": ("Shift", 16), "ContextMenu": ("ContextMenu", 93),
}
KEYS.update({f"Key{c}": (c.lower(), ord(c)) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
KEYS.update({f"Digit{c}": (c, ord(c)) for c in "0123456789"})


def skip(reason):
    print(f"web page test skipped: {reason}")
    sys.exit(SKIP)


class Failure(Exception):
    pass


def wait_until(holds, limit, failure, pause=0.05):
    """Polls `holds` until it is true; after `limit` seconds fails with
    `failure` (a text, or a function giving it, to say what was seen then)."""
    deadline = time.monotonic() + limit
    while not holds():
        if time.monotonic() > deadline:
            raise Failure(failure() if callable(failure) else failure)
        time.sleep(pause)


def png_chunks(data, what="the screenshot"):
    """The chunks of a PNG file, (kind, body) each, its signature and each
    chunk's CRC checked, IHDR first and IEND last."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{what} is not a PNG")
    at, chunks = 8, []
    while at < len(data):
        if at + 12 > len(data):
            raise Failure(f"{what} ends inside a chunk")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4 or zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            raise Failure(f"{what}: the {kind!r} chunk is broken")
        chunks.append((kind, body))
        at += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise Failure(f"{what} does not begin with IHDR and end with IEND")
    return chunks


def png_size(data, what):
    """Width and height from a PNG's IHDR."""
    return struct.unpack(">II", png_chunks(data, what)[0][1][:8])


def png_pixels(data, what="the screenshot"):
    """The RGB(A) rows of an 8-bit PNG, as Chromium writes screenshots."""
    chunks = png_chunks(data, what)
    width, height, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    if depth != 8 or colour not in (2, 6):
        raise Failure(f"{what}: unexpected PNG format (depth {depth}, colour type {colour})")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    if len(raw) != height * (1 + width * channels):
        raise Failure(f"{what}: its pixels are not {width} x {height}")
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


def count_colour(png, rgb, what="the screenshot"):
    width, _, channels, rows = png_pixels(png, what)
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

    def shown(self):
        """The picture read back as text: the host's menu and dialogue too."""
        return self.js("return window.fduShownText ? window.fduShownText() : ''") or ""

    def wait_shown(self, what, limit=5.0, gone=False):
        """Polls the picture's text until `what` (a regular expression) is
        in it, or with `gone` until it is not; returns the text."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            text = self.shown()
            if bool(re.search(what, text)) != gone:
                return text
            time.sleep(0.02)
        raise Failure(f"{what!r} {'stayed on' if gone else 'did not appear on'} the picture within "
                      f"{limit} s; it shows:\n{self.shown()}\nthe page says: {self.notice()}")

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
        wait_until(lambda: self.js("return window.fduStateSaved()"), limit,
                   "the page did not finish saving the machine's state")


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
    check_shown_text(page)
    time.sleep(0.3)
    # The colour card's frame of the main menu: cyan, 00AAAAh.
    cyan = count_colour(page.shot("main_menu"), (0x00, 0xAA, 0xAA))
    if cyan < 2000:
        raise Failure(f"the screenshot of the main menu shows {cyan} cyan pixels of its frame")


def check_shown_text(page):
    """The picture read back as text is the machine's screen where nothing
    is over it, cell for cell; only a cell that is no glyph (the cursor
    over a character) may differ."""
    time.sleep(0.3)
    screen, shown = page.text().split("\n"), page.shown().split("\n")
    if len(shown) != len(screen):
        raise Failure(f"the picture reads as {len(shown)} rows, the screen has {len(screen)}")
    unknown = 0
    for number, (want, got) in enumerate(zip(screen, shown)):
        if len(want) != len(got):
            raise Failure(f"row {number + 1} of the picture reads {got!r}, the screen has {want!r}")
        for w, g in zip(want, got):
            if g == "\ufffd":
                unknown += 1
            elif g != w:
                raise Failure(f"row {number + 1} of the picture reads {got!r}, the screen has {want!r}")
    if unknown > 1:
        raise Failure(f"{unknown} cells of the picture are no character:\n" + page.shown())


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
    switch_off(page, 0, [])


# The service report: the clock test on a machine without a coprocessor,
# which the equipment list shows; the native program runs the same keys
# with --report for what it embeds.
REPORT_PROFILE = "no-coprocessor"
REPORT_KEYS = "key F2\nkey Y\nkey Space\nkey F5\nsnap result\nkey Enter\n"
PICTURE = re.compile(r'src="data:image/png;base64,([A-Za-z0-9+/=]*)"')


def native_report():
    """What the native program's --report writes for the page's run."""
    if not os.access(NATIVE_FDU, os.X_OK):
        raise Failure(f"{NATIVE_FDU} is missing: the report is checked against the native program's "
                      "--report (make build, or FDU=PATH)")
    work = tempfile.mkdtemp(prefix="fdu-report-")
    try:
        script, report = os.path.join(work, "clock.keys"), os.path.join(work, "r.html")
        with open(script, "w") as f:
            f.write(REPORT_KEYS)
        run = subprocess.run([NATIVE_FDU, "--profile", REPORT_PROFILE, "--headless", "--script", script,
                              "--report", report], capture_output=True, text=True, timeout=120)
        if run.returncode != 0 or not os.path.isfile(report):
            raise Failure(f"the native --report gave status {run.returncode}: {run.stderr}")
        with open(report, encoding="utf-8") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def html_text(text):
    """Text as the report writes it into its HTML."""
    for c, entity in (("&", "&amp;"), ("<", "&lt;"), (">", "&gt;"), ('"', "&quot;"), ("'", "&#39;")):
        text = text.replace(c, entity)
    return text


def between(text, start, end, what):
    at = text.find(start)
    stop = text.find(end, at + len(start)) if at >= 0 else -1
    if stop < 0:
        raise Failure(f"the report has no {what}")
    return text[at + len(start):stop]


def check_report(page):
    """The clock test run in the page, the machine switched off, the report
    downloaded: HTML with the test's PASSED lines as the screen said them,
    the equipment and the profile as natively, and the result screen's
    picture a valid PNG of the native picture's size, the colour card's
    frame in it."""
    native = native_report()
    into = tempfile.mkdtemp(prefix="fdu-downloads-")
    try:
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": into})
        page.open(f"?profile={REPORT_PROFILE}&turbo=1")
        page.wait_for("Main Menu")
        page.focus()
        if page.js("return document.getElementById('report').disabled") is not True:
            raise Failure("the report is offered while the machine runs")
        page.press("F2")
        page.wait_for("Is the above system configuration correct?")
        page.press("KeyY")
        page.wait_for("System Test Menu")
        page.press("Space", "F5")
        page.wait_for("PASSED - Real Time Clock Interrupt Test", limit=90)
        said = [line.strip("║ ") for line in page.text().split("\n") if "PASSED" in line]
        page.press("Enter")
        page.wait_for("System Test Menu")
        switch_off(page, 0, [])
        if page.js("return document.getElementById('report').disabled") is not False:
            raise Failure(f"the report is not offered after power off: {page.notice()}")
        report = downloaded(page, "report.html", into, "report").decode("utf-8")
        if not report.startswith("<!DOCTYPE html>") or "<h1>Service report</h1>" not in report:
            raise Failure("the downloaded report is no service report:\n" + report[:400])
        if len(said) != 2 or any("<pre>Real Time Clock Test\n" not in report or line not in report
                                 for line in said):
            raise Failure(f"the report does not hold the PASSED lines {said}")
        if not re.search(r"<td>Real Time Clock Test</td><td>Single Test</td><td>0</td>"
                         r"<td class=\"passed\">PASSED</td>", report):
            raise Failure("the report's table does not give the clock test PASSED")
        for start, end, what in (("<h2>Equipment installed</h2>", "</pre>", "equipment list"),
                                 ("<tr><th>Profile says</th>", "</tr>", "profile description")):
            mine = between(report, start, end, what)
            if mine != between(native, start, end, what):
                raise Failure(f"the report's {what} is not the native one's:\n{mine}")
        if "(0)  -  Math Coprocessor" not in report:
            raise Failure("the report's equipment list has a coprocessor")
        pictures, native_pictures = PICTURE.findall(report), PICTURE.findall(native)
        if len(pictures) != 1 or len(native_pictures) != 1:
            raise Failure(f"the report holds {len(pictures)} pictures, the native one {len(native_pictures)}")
        png = base64.b64decode(pictures[0], validate=True)
        size = png_size(png, "the report's picture")
        native_size = png_size(base64.b64decode(native_pictures[0]), "the native report's picture")
        if size != native_size:
            raise Failure(f"the report's picture is {size}, the native one {native_size}")
        cyan = count_colour(png, (0x00, 0xAA, 0xAA), "the report's picture")
        if cyan < 2000:
            raise Failure(f"the report's picture shows {cyan} cyan pixels of the screen's frame")
        with open(os.path.join(page.out, "report.html"), "w", encoding="utf-8") as f:
            f.write(report)
        print(f"report: {len(report)} bytes, its picture {size[0]} x {size[1]} ({len(png)} bytes)")
        state = f"/state/fdu/{REPORT_PROFILE}"
        check_record_not_replaced(page, into, "report.html", state)
        check_report_lost(page, state)
    finally:
        shutil.rmtree(into, ignore_errors=True)


def check_report_lost(page, state):
    """A report that cannot be written (a directory where its file is
    made) is said at power off and fails the run with status 2; the last
    run's report stays, and none is offered."""
    kept = page.js(f"return Array.from(Module.FS.readFile('{state}/report.html'))")
    page.open(f"?profile={REPORT_PROFILE}&turbo=1")
    page.wait_for("Main Menu")
    page.js(f"Module.FS.mkdir('{state}/report.html.tmp')")
    try:
        switch_off(page, 2, ["cannot write the service report: cannot create report.html.tmp"])
    finally:
        page.js(f"Module.FS.rmdir('{state}/report.html.tmp')")
    if page.js("return document.getElementById('report').disabled") is not True:
        raise Failure("a report that could not be written is offered")
    if page.js(f"return Array.from(Module.FS.readFile('{state}/report.html'))") != kept:
        raise Failure("the last run's report was lost with the one that could not be written")


HUNT_SEED, HUNT_FAULTS = 7, 2
HUNT_QUERY = f"?hunt=1&seed={HUNT_SEED}&faults={HUNT_FAULTS}"
# The hunt's state directory in the page's files, named as natively.
HUNT_STATE = f"/state/fdu/hunt-{HUNT_SEED}-corvex-286"
# The native program tells what the seed draws (--reveal): the page never
# shows the faults before the answer.
NATIVE_FDU = os.environ.get("FDU") or os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                   "..", "build", "fdu")


def reveal():
    """The hunt's faults as the native program reveals them: (kind, part,
    detail) each."""
    if not os.access(NATIVE_FDU, os.X_OK):
        raise Failure(f"{NATIVE_FDU} is missing: the hunt is checked against the native program's "
                      "--reveal (make build, or FDU=PATH)")
    run = subprocess.run([NATIVE_FDU, "--hunt", "--seed", str(HUNT_SEED), "--faults", str(HUNT_FAULTS),
                          "--reveal"], capture_output=True, text=True, timeout=60)
    faults = [tuple(line.split("\t")) for line in run.stdout.splitlines() if line]
    if run.returncode != 0 or len(faults) != HUNT_FAULTS or any(len(f) != 3 for f in faults):
        raise Failure(f"--reveal gave status {run.returncode}: {run.stdout}{run.stderr}")
    return faults


def named(part, detail):
    return f"{part}, {detail}" if detail else part


def row(text):
    """A row of the host's dialogue as a pattern: the text, blanks to the frame."""
    return re.escape(text) + r" *║"


def key_of(c):
    if c == " ":
        return "Space"
    if c.isascii() and c.isalnum():
        return ("Digit" if c.isdigit() else "Key") + c.upper()
    raise Failure(f"the test has no key for {c!r}")


def pick(page, letter, taken, shown_after, back_to):
    """In one of the dialogue's lists: `letter` moves to the next item that
    begins with it and Enter takes it; the picture then shows `shown_after`.
    Where that is not `taken`, Esc goes back (to `back_to`) and on to the
    next item with the letter."""
    for _ in range(40):
        page.press(key_of(letter), "Enter", pause=0.05)
        text = page.wait_shown(shown_after)
        if re.search(taken, text):
            return text
        page.press("Escape", pause=0.05)
        page.wait_shown(back_to)
    raise Failure(f"no item of the list gave {taken!r}")


def records(page):
    """The hunt records in the hunt's state directory, as the page's files hold them."""
    return page.js(f"return Module.FS.readdir('{HUNT_STATE}')"
                   ".filter(function (n) { return /^hunt-.*\\.json$/.test(n); }).sort()")


def give_answer(page, part, detail, open_menu):
    """Names the fault from the host menu's "Name the fault", as a person
    would: the part by its letter, its detail from the list or typed."""
    open_menu()
    text = page.wait_shown(r"9  Name the fault")
    if "Show the verdict" in text:
        raise Failure("the host menu offers the verdict before the answer")
    page.press("Digit9")
    parts = r"Which part of this machine has the fault\?"
    page.wait_shown(parts)
    text = pick(page, part[0], row(f"Part: {part}") + "|" + row(f"Your answer: {part}"),
                r"Part: |Your answer: ", parts)
    if "Detail: _" in text:
        for c in detail:
            page.press(key_of(c), pause=0.05)
        page.press("Enter")
    elif "Where in it is the fault" in text:
        if detail:
            pick(page, detail[0], row(f"Your answer: {named(part, detail)}"), r"Your answer: ",
                 row(f"Part: {part}"))
        else:
            page.press("Home", "Enter")
    elif detail:
        raise Failure(f"{part} takes no detail, yet the reveal gives {detail!r}")
    page.wait_shown(row(f"Your answer: {named(part, detail)}"))
    before = records(page)
    page.press("Enter")
    return before


def state_files(page):
    return page.js("return Array.from(document.getElementById('state-file').options)"
                   ".map(function (o) { return o.value; })")


def download(page, name, into):
    """The file as a person downloads it: chosen under "What the machine
    keeps", then the Download button; its bytes once the browser has them."""
    page.js("document.getElementById('state').open = true")
    chooser = page.driver.find_element("id", "state-file")
    page.js("arguments[0].value = arguments[1]", chooser, name)
    if page.js("return arguments[0].value", chooser) != name:
        raise Failure(f"{name} is not offered under \"What the machine keeps\": {state_files(page)}")
    return downloaded(page, name, into, "download")


def downloaded(page, name, into, button):
    """The bytes of `name` once the browser has downloaded it after a
    click on the page's `button`."""
    path = os.path.join(into, name)
    if os.path.exists(path):
        os.remove(path)
    page.driver.find_element("id", button).click()
    wait_until(lambda: os.path.isfile(path)
               and not any(f.endswith(".crdownload") for f in os.listdir(into)), 10,
               lambda: f"{name} was not downloaded: {os.listdir(into)}; the page says {page.notice()}")
    with open(path, "rb") as f:
        return f.read()


def check_record(page, into, name, faults, answer, verdict):
    record = json.loads(download(page, name, into))
    expected = {"seed": HUNT_SEED, "profile": "corvex-286", "verdict": verdict,
                "answer": {"part": answer[0], "detail": answer[1]},
                "faults": [{"kind": k, "part": p, "detail": d} for k, p, d in faults]}
    for key, value in expected.items():
        if record.get(key) != value:
            raise Failure(f"the downloaded {name} has {key} {record.get(key)!r}, not {value!r}")
    return record


def check_record_not_replaced(page, into, name, state=HUNT_STATE):
    """With the machine off, any other kept file takes an upload of its
    size; a hunt's record and the service report are the program's own
    word and take none."""
    kept = page.js(f"return Array.from(Module.FS.readFile('{state}/{name}'))")
    forged = os.path.join(into, "forged" + os.path.splitext(name)[1])
    with open(forged, "wb") as f:
        f.write(b"x" * len(kept))
    page.js("document.getElementById('state').open = true")
    page.js("document.getElementById('state-file').value = arguments[0]", name)
    if page.js("return document.getElementById('state-file').value") != name:
        raise Failure(f"{name} is not listed under \"What the machine keeps\": {state_files(page)}")
    page.driver.find_element("id", "upload").send_keys(forged)
    wait_until(lambda: "not replaced" in page.notice(), 5,
               lambda: f"an upload into {name} was not refused: {page.notice()}")
    if page.js(f"return Array.from(Module.FS.readFile('{state}/{name}'))") != kept:
        raise Failure(f"an upload replaced {name}")


def switch_off(page, status, said):
    """The Power off button: the machine off with `status`, the page's
    notice saying each of `said`, what it kept saved."""
    page.js("document.getElementById('power').click()")
    wait_until(lambda: not page.js("return window.fduRunning()"), 10,
               "the machine did not switch off")
    if page.js("return window.fduExitStatus") != status:
        raise Failure(f"switched off with status {page.js('return window.fduExitStatus')}, not {status}: "
                      f"{page.notice()}")
    for words in said:
        if words not in page.notice():
            raise Failure(f"at power off the page does not say {words!r}: {page.notice()}")
    page.wait_saved()


def check_fullscreen(page):
    """The host menu's full screen item asks the browser for it; headless
    Chromium may refuse, and then the page must say so."""
    page.press("ContextMenu")
    page.wait_shown(r"F  Fullscreen on/off \(F11\) \(now off\)")
    page.press("KeyF")
    deadline = time.monotonic() + 3
    refused = "The browser did not allow the full screen."
    while time.monotonic() < deadline:
        if page.js("return document.fullscreenElement === document.getElementById('screen')"):
            break
        if refused in page.notice():
            # The host's item goes by what is so.
            page.press("ContextMenu")
            page.wait_shown(r"F  Fullscreen on/off \(F11\) \(now off\)")
            page.press("ContextMenu")
            print("full screen: refused by the browser, and the page said so")
            return
        time.sleep(0.05)
    else:
        raise Failure("the full screen item neither put the screen over the whole screen nor said why")
    page.press("ContextMenu")
    page.wait_shown(r"F  Fullscreen on/off \(F11\) \(now on\)")
    page.press("ContextMenu")
    # The browser leaves it by itself, as at Esc: the host hears of it,
    # and the next F11 puts the screen over the whole screen again.
    page.js("document.exitFullscreen()")
    page.press("ContextMenu")
    page.wait_shown(r"F  Fullscreen on/off \(F11\) \(now off\)")
    page.press("ContextMenu")
    page.press("F11")
    wait_until(lambda: page.js("return document.fullscreenElement === document.getElementById('screen')"),
               3, "after the browser left the full screen by itself, F11 did not go back to it")
    page.press("F11")
    wait_until(lambda: page.js("return document.fullscreenElement === null"), 3,
               "F11 did not leave the full screen")
    print("full screen: on from the host menu, off by the browser, on and off with F11")


def check_hunt(page):
    """The hunt answered from the host menu, three times over: right (the
    Menu key, the first hidden fault whole), part right (the page's Host
    menu button, after a test, the part of a fault alone: the record
    numbered past the first) and wrong with its record refused (status 2)."""
    faults = reveal()
    into = tempfile.mkdtemp(prefix="fdu-downloads-")
    try:
        page.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": into})
        check_hunt_runs(page, faults, into)
    finally:
        shutil.rmtree(into, ignore_errors=True)


def check_hunt_runs(page, faults, into):
    menu_key = lambda: page.press("ContextMenu")
    menu_button = lambda: page.js("document.getElementById('host-menu').click()")
    parts = [p for _, p, _ in faults]

    # Right: the first fault, whole.
    page.open(HUNT_QUERY)
    page.wait_for("Main Menu")
    page.focus()
    kept = records(page)
    _, part, detail = faults[0]
    if give_answer(page, part, detail, menu_key) != kept:
        raise Failure("a record was written before the answer was given")
    text = page.wait_shown(f"Hunt {HUNT_SEED}: Right")
    page.shot("hunt_verdict")
    wanted = [("Hidden faults:", ""), ("Your answer:", named(part, detail)),
              ("Time taken:", ""), ("No test was run.", ""), ("Esc or Enter: back to the machine", "")]
    wanted += [("", named(p, d)) for _, p, d in faults]
    for label, what in wanted:
        if not re.search(re.escape(label) + (" +" + re.escape(what) if what else ""), text):
            raise Failure(f"the verdict screen has no {label} {what}:\n{text}")
    if "Hunt" in page.text() or "Main Menu" not in page.text():
        raise Failure("the verdict is not drawn over the machine's screen but into it:\n" + page.text())
    record = f"hunt-{HUNT_SEED}.json"
    if record not in page.notice() or record not in text:
        raise Failure(f"neither the page nor the verdict says where the record is: {page.notice()}")
    if page.js("return document.getElementById('state-file').value") != record:
        raise Failure(f"the page did not choose {record} to download: {state_files(page)}")
    check_record(page, into, record, faults, (part, detail), "right")
    page.focus()
    page.press("Escape")
    page.wait_shown(f"Hunt {HUNT_SEED}: Right", gone=True)
    # The menu now offers the verdict again, and no second answer.
    page.press("ContextMenu")
    page.wait_shown(r"9  Show the verdict")
    page.press("Digit9")
    page.wait_shown(f"Hunt {HUNT_SEED}: Right")
    page.press("Enter")
    page.wait_shown(f"Hunt {HUNT_SEED}: Right", gone=True)
    check_fullscreen(page)
    switch_off(page, 0, [f"hunt: {HUNT_SEED} right", record])
    # The service report of the hunt's run tells the verdict and the faults,
    # now that the answer is in.
    report = downloaded(page, "report.html", into, "report").decode("utf-8")
    hunt_part = between(report, f"<h2>Fault hunt {HUNT_SEED}</h2>", "</table>", "fault hunt")
    for _, p, d in faults:
        if f"<td>{html_text(p)}</td><td>{html_text(d)}</td>" not in hunt_part:
            raise Failure(f"the report's fault hunt does not name {named(p, d)}:\n{hunt_part}")
    if "Right" not in hunt_part:
        raise Failure("the report's fault hunt does not give the verdict:\n" + hunt_part)

    # Part right, the record numbered: the machine is new, its first record
    # kept. A test run first is in the verdict and the record.
    page.open(HUNT_QUERY)
    page.wait_for("Main Menu")
    page.focus()
    page.press("F2")
    page.wait_for("Is the above system configuration correct?")
    page.press("KeyY")
    page.wait_for("System Test Menu")
    page.press("ArrowDown", "ArrowRight", "Space", "F5")
    page.wait_for("PASSED - Register Test")
    page.press("Enter")
    page.wait_for("System Test Menu")
    with_detail = [f for f in faults if f[2]]
    if with_detail:
        answer, verdict, title = (with_detail[0][1], ""), "part right", "Part right"
    else:
        answer = (next(p for p in ("Coprocessor", "Keyboard", "Real time clock") if p not in parts), "")
        verdict, title = "wrong", "Wrong"
    give_answer(page, *answer, menu_button)
    text = page.wait_shown(f"Hunt {HUNT_SEED}: {title}")
    if not re.search(r"Coprocessor Test +1 run, 0 errors", text):
        raise Failure("the verdict does not count the coprocessor test run before it:\n" + text)
    second = f"hunt-{HUNT_SEED}-2.json"
    if second not in page.notice():
        raise Failure(f"the page does not say the record is {second}: {page.notice()}")
    got = check_record(page, into, second, faults, answer, verdict)
    if [t["name"] for t in got["tests"]] != ["Coprocessor Test"]:
        raise Failure(f"the record's tests are {got['tests']}")
    if record not in state_files(page):
        raise Failure(f"the first record is gone: {state_files(page)}")
    page.focus()
    page.press("Enter")
    page.wait_shown(f"Hunt {HUNT_SEED}: {title}", gone=True)
    switch_off(page, 0, [f"hunt: {HUNT_SEED} {verdict}", second])
    check_record_not_replaced(page, into, second)

    # A record that cannot be written: said on the verdict screen and at
    # the end, and the run's status is 2, as natively.
    page.open(HUNT_QUERY)
    page.wait_for("Main Menu")
    page.focus()
    page.js(f"Module.FS.chmod('{HUNT_STATE}', 0o555)")
    wrong = next(p for p in ("Coprocessor", "Keyboard", "Real time clock") if p not in parts)
    give_answer(page, wrong, "", menu_key)
    text = page.wait_shown(f"Hunt {HUNT_SEED}: Wrong")
    if "cannot write the hunt record" not in text:
        raise Failure("the verdict screen does not say the record could not be written:\n" + text)
    page.js(f"Module.FS.chmod('{HUNT_STATE}', 0o755)")
    page.press("Escape")
    page.wait_shown(f"Hunt {HUNT_SEED}: Wrong", gone=True)
    switch_off(page, 2, [f"hunt: {HUNT_SEED} wrong", "cannot write the hunt record"])
    if f"hunt-{HUNT_SEED}-3.json" in records(page):
        raise Failure("a record was written into a directory that refused it")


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
              ("service report", check_report), ("fault hunt", check_hunt)]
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
