#!/usr/bin/python3
"""How fast the machine runs in the web page against the native program.

    /usr/bin/python3 bench/web_speed.py [build/fdu] [build-web]

Each key script of bench/web_*.keys (power-on to the main menu; the system
test's tests that run on their own) is run by `fdu --headless` and, in
headless Chromium, by the page's own headless runner (index.html?script=NAME);
the snapshots must be the same byte for byte, and the virtual-to-wall ratio
of each is given with the page's slowdown (target: at most 3x). Then the
interactive start-up: the page in turbo (index.html?turbo=1, a new machine)
from loading to the main menu, against `fdu --turbo` in tmux from starting
to the main menu. Times are the best of RUNS runs.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
from browser import Chromium, serve  # noqa: E402

RUNS = 5
SCRIPTS = ("web_startup", "web_systest")
LIMIT = 3.0


def virtual_seconds(snapshots):
    times = re.findall(r"^--- snap \S+ t=([0-9.]+)s", snapshots, re.M)
    return float(times[-1])


def native_headless(fdu, script):
    best, output = None, None
    for _ in range(RUNS):
        start = time.perf_counter()
        run = subprocess.run([fdu, "--headless", "--script", script], capture_output=True, text=True,
                             check=True)
        wall = time.perf_counter() - start
        best = wall if best is None else min(best, wall)
        output = run.stdout
    return best, output


def native_turbo_startup(fdu):
    if shutil.which("tmux") is None:
        return None
    best = None
    for _ in range(RUNS):
        state = tempfile.mkdtemp(prefix="fdu-bench-")
        session = f"fdu-web-speed-{os.getpid()}"
        start = time.perf_counter()
        subprocess.run(["tmux", "new-session", "-d", "-s", session, "-x", "80", "-y", "26",
                        fdu, "--turbo", "--state", state], check=True)
        try:
            deadline = start + 20
            while time.perf_counter() < deadline:
                pane = subprocess.run(["tmux", "capture-pane", "-p", "-t", session],
                                      capture_output=True, text=True).stdout
                if "Main Menu" in pane:
                    wall = time.perf_counter() - start
                    best = wall if best is None else min(best, wall)
                    break
                time.sleep(0.005)
        finally:
            subprocess.run(["tmux", "kill-session", "-t", session], capture_output=True)
            shutil.rmtree(state, ignore_errors=True)
    return best


def main():
    fdu = sys.argv[1] if len(sys.argv) > 1 else "build/fdu"
    root = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "build-web")
    here = os.path.dirname(os.path.abspath(__file__))
    server = serve(root)
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = Chromium()
    driver = browser.driver
    worst = 0.0
    try:
        for name in SCRIPTS:
            native_wall, native_out = native_headless(fdu, os.path.join(here, name + ".keys"))
            page_wall, page_out = None, None
            for _ in range(RUNS):
                driver.get(f"{base}?script={name}")
                deadline = time.monotonic() + 60
                result = None
                while result is None and time.monotonic() < deadline:
                    time.sleep(0.05)
                    result = driver.execute_script("return window.fduScriptResult || null")
                if result is None:
                    raise SystemExit(f"{name}: the page did not finish the script")
                wall = result["wallMs"] / 1000
                page_wall = wall if page_wall is None else min(page_wall, wall)
                page_out = result["snapshots"]
            if page_out != native_out:
                raise SystemExit(f"{name}: the page's snapshots differ from the native program's")
            virtual = virtual_seconds(native_out)
            slowdown = page_wall / native_wall
            worst = max(worst, slowdown)
            print(f"{name}: {virtual:.3f} s virtual; native --headless {native_wall * 1000:.1f} ms "
                  f"(ratio {virtual / native_wall:.0f}), page {page_wall * 1000:.1f} ms "
                  f"(ratio {virtual / page_wall:.0f}): the page is {slowdown:.2f}x slower; "
                  f"same snapshots")

        page_startup, virtual_at_menu = None, None
        for _ in range(RUNS):
            driver.execute_cdp_cmd("Storage.clearDataForOrigin", {
                "origin": f"http://127.0.0.1:{server.server_address[1]}", "storageTypes": "all"})
            driver.get(f"{base}?turbo=1")
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                found = driver.execute_script(
                    "var t = window.fduScreenText ? window.fduScreenText() : '';"
                    "return t.indexOf('Main Menu') >= 0 ? [performance.now(), window.fduVirtualSeconds()] : null")
                if found:
                    wall = found[0] / 1000
                    if page_startup is None or wall < page_startup:
                        page_startup, virtual_at_menu = wall, found[1]
                    break
                time.sleep(0.005)
        native_startup = native_turbo_startup(fdu)
        line = (f"turbo start-up to the main menu: page {page_startup * 1000:.0f} ms from loading "
                f"({virtual_at_menu:.3f} s virtual)")
        if native_startup is not None:
            line += f", native --turbo in tmux {native_startup * 1000:.0f} ms from starting"
        print(line)
    finally:
        browser.close()
        server.shutdown()
    print(f"worst page slowdown against --headless: {worst:.2f}x (target: at most {LIMIT:.0f}x)")
    return 0 if worst <= LIMIT else 1


if __name__ == "__main__":
    sys.exit(main())
