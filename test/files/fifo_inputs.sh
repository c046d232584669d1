#!/bin/bash
# A profile, key script or monitor script that is a FIFO with no writer
# would hold fdu in open() for ever: it is refused at once as not a regular
# file, as a device is. A monitor script from standard input ("-") is still
# read from a pipe.
#
# usage: fifo_inputs.sh FDU
set -u
fdu=${1:?usage: fifo_inputs.sh FDU}
source "$(dirname "$0")/common.sh"

mkfifo "$work/fifo"
check() {
  local expected=$1
  shift
  local status=0
  timeout 20 "$@" >/dev/null 2>"$work/err" || status=$?
  [[ $status -ne 124 ]] || fail "$*: still waiting after 20 s"
  [[ $status -eq 2 ]] || fail "$*: status $status"
  [[ $(cat "$work/err") == "$expected" ]] || fail "$*: $(cat "$work/err")"
}
check "fdu: $work/fifo: cannot read: it is a FIFO, not a regular file" \
  "$fdu" --profile "$work/fifo" --headless --script "$work/menu.keys"
check "fdu: $work/fifo: cannot read the key script: it is a FIFO, not a regular file" \
  "$fdu" --headless --script "$work/fifo"
check "fdu: $work/fifo: cannot read the monitor script: it is a FIFO, not a regular file" \
  "$fdu" --monitor "$work/fifo"
check "fdu: /dev/null: cannot read the key script: it is a device, not a regular file" \
  "$fdu" --headless --script /dev/null
# An empty name is no profile.
status=0
"$fdu" --profile '' --headless --script "$work/menu.keys" >/dev/null 2>"$work/err" || status=$?
[[ $status -eq 2 ]] || fail "--profile '': status $status"
grep -q '^fdu: --profile "": a profile name is 1 to 64 ' "$work/err" ||
  fail "--profile '': $(cat "$work/err")"

out=$(echo time | "$fdu" --monitor -) || fail "a monitor script from a pipe failed"
[[ $out == "time = 0.000000s" ]] || fail "a monitor script from a pipe printed: $out"
echo "FIFOs and devices refused at once; standard input read from a pipe"
