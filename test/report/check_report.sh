#!/usr/bin/env bash
# The service report and the pictures on the real program, as a user
# checks them: a headless run through the clock and coprocessor tests leaves
# an HTML report with both tests' PASSED lines, the equipment list and two
# embedded PNG pictures; the expansion memory test on a stuck bit gives the
# ERROR line, the history entry and the error display's line; the JSON
# report is JSON to python3; --png writes one 640 x 400 picture a snapshot,
# the same bytes on two runs.
#
#   check_report.sh FDU SOURCE_DIR
set -uo pipefail
fdu=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
has() {  # FILE TEXT
  grep -qF -- "$2" "$1" || fail "$(basename "$1") lacks: $2"
}

clock=$source_dir/test/report/clock_and_coprocessor.keys
"$fdu" --headless --script "$clock" --report "$work/r.html" >/dev/null || fail "the clock run failed"
for line in "PASSED - Real Time Clock Accuracy Test" "PASSED - Real Time Clock Interrupt Test" \
            "PASSED - Register Test" "PASSED - Control Word Test" "(  640k)  -  On Board Memory" \
            "(1)  -  Math Coprocessor" "(2)  -  Serial Ports"; do
  has "$work/r.html" "$line"
done
pictures=$(grep -o 'data:image/png;base64,' "$work/r.html" | wc -l)
[ "$pictures" -eq 2 ] || fail "r.html holds $pictures pictures, not 2"

"$fdu" --headless --script "$clock" --report "$work/r.json" >/dev/null || fail "the JSON run failed"
python3 -m json.tool "$work/r.json" >/dev/null || fail "r.json is not JSON to python3"
has "$work/r.json" '"PASSED - Control Word Test"'

"$fdu" --headless --script "$source_dir/test/scenarios/expansion_memory_stuck_bit.keys" --profile "$source_dir/profiles/faulty-memory-stuck-bit.toml" \
  --report "$work/m.html" >/dev/null || fail "the memory run failed"
has "$work/m.html" "Error!................... incrementing pattern."
has "$work/m.html" "Error Address: 1F1234.    Expected: 0929     Read: 0928"
has "$work/m.html" "    1             Expansion Memory Test (Segment Address = 1F0000)"

# PNG's IHDR: width and height, big-endian, at bytes 16..23.
size() { python3 -c 'import sys,struct; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }
if [ -d /usr/share/consolefonts ]; then
  "$fdu" --headless --script "$clock" --png "$work/one" >/dev/null || fail "--png failed"
  "$fdu" --headless --script "$clock" --png "$work/two" >/dev/null || fail "--png failed again"
  made=$(cd "$work/one" && ls)
  [ "$(echo $made)" = "clock.png coprocessor.png end.png selected.png" ] || fail "--png wrote: $made"
  for png in $made; do
    [ "$(size "$work/one/$png")" = 640x400 ] || fail "$png is $(size "$work/one/$png")"
    cmp -s "$work/one/$png" "$work/two/$png" || fail "$png differs between two runs"
  done
fi
[ $failed -eq 0 ] && echo "report and pictures: as asked"
exit $failed
