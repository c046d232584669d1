#!/bin/bash
# A hard disk initialization killed with SIGKILL halfway through its format
# must leave a state directory the next run takes up: the image at its
# size, the lock free, sector 0 read and judged, the disk initialized anew.
#
# The run to be killed is held in the middle of its format without timing
# anything: its snapshots go into a FIFO, and after the first one the FIFO
# is no longer read, so the run blocks on a full pipe while snapshots it
# writes at successive calls of the format are still to come. It is then
# killed where it stands.
#
# usage: kill_during_initialization.sh FDU
set -euo pipefail
fdu=$1
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
state=$work/state
mkdir "$state"
fail() { echo "FAIL: $*" >&2; exit 1; }

{
  echo 'key F5'
  echo 'text "0C3"'
  echo 'key Y'
  echo 'key Enter'
  echo 'wait 20s'
  echo 'now snap formatting'
  # Far more than a pipe holds, one per call of the format.
  for i in $(seq 1 200); do echo "now snap more$i"; done
} > "$work/killed.keys"
mkfifo "$work/snapshots"
"$fdu" --headless --state "$state" --script "$work/killed.keys" \
  --snapshots "$work/snapshots" 2>"$work/killed.err" &
pid=$!
exec 3<"$work/snapshots"
seen=
while IFS= read -r line <&3; do
  if [[ $line == "--- snap formatting"* ]]; then seen=1; break; fi
done
[[ -n $seen ]] || fail "the run ended before its format was under way: $(cat "$work/killed.err")"
# The screen of the run as it was killed: the format under way.
IFS= read -r row1 <&3
[[ $row1 == "Initializing the hard disk C: "* ]] || fail "not formatting: '$row1'"
kill -9 "$pid"
status=0
wait "$pid" || status=$?
pid=
exec 3<&-
[[ $status -eq 137 ]] || fail "the run was not killed mid-format (status $status)"

size=$(stat -c %s "$state/hdc.img")
[[ $size -eq $((615 * 4 * 17 * 512)) ]] || fail "the image is $size bytes"

# The next run: the list is asked for (the killed format had blanked
# track 0, so there is none), then the disk is initialized and listed.
cat > "$work/next.keys" <<'KEYS'
key F5
text "0C4"
snap after_kill
key Esc
text "3"
key Y
key Enter
snap initialized
key Esc
text "4"
snap list
key Esc
key Esc
KEYS
out=$("$fdu" --headless --state "$state" --script "$work/next.keys" 2>"$work/next.err") ||
  fail "the next run failed: $(cat "$work/next.err")"
snap() { awk -v name="$1" '/^--- snap /{on = ($3 == name)} on' <<<"$out"; }
snap after_kill | grep -q '^Incompatible partition ' || fail "after the kill: $(snap after_kill)"
snap initialized | grep -q '^Initialization complete. ' || fail "initialization: $(snap initialized)"
snap list | grep -q '^Total number of bad tracks =     0' || fail "list: $(snap list)"
echo "killed mid-format with status $status; the next run read the image and initialized it"
