#!/bin/bash
# A symbolic link planted where fdu makes its temporary files (cmos.bin.tmp,
# rtc-offset.tmp, fda.img.tmp) must neither have its target written nor end
# up as the state directory's own file.
#
# usage: planted_symlink.sh FDU
set -u
fdu=${1:?usage: planted_symlink.sh FDU}
source "$(dirname "$0")/common.sh"

state=$work/state
mkdir "$state"
echo "someone else's file" > "$work/target"
for name in cmos.bin.tmp rtc-offset.tmp fda.img.tmp; do ln -s "$work/target" "$state/$name"; done
"$fdu" --headless --state "$state" --script "$work/save.keys" >/dev/null 2>"$work/err" ||
  fail "the run failed: $(cat "$work/err")"
[[ $(cat "$work/target") == "someone else's file" ]] || fail "the link's target was written"
for name in cmos.bin fda.img; do
  [[ -f $state/$name && ! -L $state/$name ]] || fail "$name is not a file of its own: $(ls -l "$state")"
done
[[ $(stat -c %s "$state/cmos.bin") -eq 64 ]] || fail "cmos.bin is not 64 bytes"
[[ $(stat -c %s "$state/fda.img") -eq 1228800 ]] || fail "fda.img is not 1.2 MB"
for name in cmos.bin.tmp fda.img.tmp; do
  [[ ! -e $state/$name && ! -L $state/$name ]] || fail "$name is left behind"
done
echo "links at the temporary names were removed, not followed; the target is untouched"
