#!/bin/bash
# Output that cannot be written is not success: every command that prints
# to standard output, and the --snapshots file, on /dev/full ends with
# status 2 and one line that says so.
#
# usage: unwritable_output.sh FDU
set -u
fdu=${1:?usage: unwritable_output.sh FDU}
source "$(dirname "$0")/common.sh"
[[ -w /dev/full ]] || { echo "SKIP: no /dev/full"; exit 77; }

echo time > "$work/time.mon"
check() {
  local status=0
  "$@" >/dev/full 2>"$work/err" || status=$?
  [[ $status -eq 2 ]] || fail "$* > /dev/full: status $status"
  [[ $(cat "$work/err") == "fdu: standard output: cannot write: No space left on device" ]] ||
    fail "$* > /dev/full: $(cat "$work/err")"
}
check "$fdu" --print-profile
check "$fdu" --list-profiles
check "$fdu" --help
check "$fdu" --version
check "$fdu" --headless --script "$work/menu.keys"
check "$fdu" --monitor "$work/time.mon"

status=0
"$fdu" --headless --script "$work/menu.keys" --snapshots /dev/full 2>"$work/err" || status=$?
[[ $status -eq 2 ]] || fail "--snapshots /dev/full: status $status"
[[ $(cat "$work/err") == "fdu: /dev/full: cannot write the snapshots: No space left on device" ]] ||
  fail "--snapshots /dev/full: $(cat "$work/err")"

# Where it can be written, all is well.
"$fdu" --print-profile >"$work/profile.toml" || fail "--print-profile to a file failed"
"$fdu" --profile "$work/profile.toml" --headless --script "$work/menu.keys" \
  --snapshots "$work/snaps" || fail "a run with the printed profile failed"
grep -q '^--- snap menu ' "$work/snaps" || fail "no snapshot in the --snapshots file"
echo "each output on /dev/full gave status 2 and one line"
