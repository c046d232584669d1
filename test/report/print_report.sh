#!/usr/bin/env bash
# A service report in a real browser: headless Chromium prints it to PDF,
# the first page is turned into a picture that must not be blank, and the
# PDF's text holds the run's test names and result lines. Skipped (77)
# where Chromium or poppler-utils is missing.
#
#   print_report.sh FDU SOURCE_DIR
set -uo pipefail
fdu=$1
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then
  echo "SKIP: no chromium (apt-get install chromium)"
  exit 77
fi
for tool in pdftoppm pdftotext; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: no $tool (apt-get install poppler-utils)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$fdu" --headless --script "$2/test/report/clock_and_coprocessor.keys" --report "$work/report.html" >/dev/null || fail "the run failed"

# Chromium refuses to start as root without its sandbox switched off; a
# user's run keeps it.
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
timeout 120 "$chromium" --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" "${sandbox[@]}" \
  --no-pdf-header-footer --print-to-pdf="$work/report.pdf" "file://$work/report.html" \
  >"$work/chromium.log" 2>&1
if [ ! -s "$work/report.pdf" ]; then
  echo "FAIL: Chromium printed no PDF"
  tail -5 "$work/chromium.log"
  exit 1
fi

# The first page as a greyscale picture at 50 dpi: some of it must be dark.
pdftoppm -f 1 -l 1 -r 50 -gray "$work/report.pdf" "$work/page" || fail "pdftoppm failed"
page=$(ls "$work"/page*.pgm 2>/dev/null | head -n 1)
if [ -z "$page" ]; then
  fail "no first page"
else
  python3 - "$page" <<'PY' || fail "the first page is blank"
import sys
data = open(sys.argv[1], "rb").read()
# P5 header: magic, width, height, maxval, then the bytes.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at+1].isspace(): at += 1
    end = at
    while not data[end:end+1].isspace(): end += 1
    fields.append(data[at:end]); at = end
pixels = data[at+1:]
dark = sum(1 for b in pixels if b < 128)
print("first page: %s x %s, %d dark pixels" % (fields[1].decode(), fields[2].decode(), dark))
sys.exit(0 if dark > 1000 else 1)
PY
fi

pdftotext -layout "$work/report.pdf" "$work/report.txt" || fail "pdftotext failed"
for text in "Service report" "Real Time Clock Test" "Coprocessor Test" \
            "PASSED - Real Time Clock Accuracy Test" "PASSED - Real Time Clock Interrupt Test" \
            "PASSED - Register Test" "PASSED - Functional Test" "PASSED - Interrupt Test" \
            "PASSED - Control Word Test" "On Board Memory"; do
  grep -qF -- "$text" "$work/report.txt" || fail "the printed report lacks: $text"
done
[ $failed -eq 0 ] && echo "report printed by $("$chromium" --version 2>/dev/null | head -n 1): $(grep -c . "$work/report.txt") lines of text"
exit $failed
