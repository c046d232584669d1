#!/bin/bash
# fdu started with standard input, output or error closed: the files it
# opens (the disk images first) must not take their descriptors, or the
# snapshots meant for standard output would be written into fda.img.
#
# usage: closed_descriptors.sh FDU
set -u
fdu=${1:?usage: closed_descriptors.sh FDU}
source "$(dirname "$0")/common.sh"

for closed in '>&-' '<&-' '2>&-' '<&- >&- 2>&-'; do
  state=$work/state-${#closed}
  rm -rf "$state"
  mkdir "$state"
  status=0
  eval "\"$fdu\" --headless --state \"$state\" --script \"$work/menu.keys\" $closed" || status=$?
  [[ $status -eq 0 ]] || fail "with $closed the run ended with status $status"
  # A new image is all zeros: nothing was written into it.
  for image in fda.img fdb.img hdc.img; do
    [[ -z $(tr -d '\0' < "$state/$image" | head -c 1) ]] ||
      fail "with $closed, $image holds what the run printed"
  done
  [[ $(stat -c %s "$state/cmos.bin") -eq 64 ]] || fail "with $closed, cmos.bin is not 64 bytes"
done
# With standard output there the snapshots still go to it.
"$fdu" --headless --script "$work/menu.keys" | grep -q '^--- snap menu ' ||
  fail "no snapshot on standard output"
echo "with each of 0, 1 and 2 closed the images stayed blank and the run succeeded"
