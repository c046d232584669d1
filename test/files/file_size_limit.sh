#!/bin/bash
# Under a file size limit (ulimit -f) a write that cannot be done is said
# like a full disk and fails the run with status 2; fdu is not killed by
# SIGXFSZ, and no short image is left for the next run to refuse.
#
# The shell that sets the limit writes only to pipes: it would itself be
# killed for writing a file past the limit.
#
# usage: file_size_limit.sh FDU
set -u
fdu=${1:?usage: file_size_limit.sh FDU}
source "$(dirname "$0")/common.sh"

# Under the limit; its status and standard error through a pipe.
limited() {
  local blocks=$1
  shift
  bash -c 'ulimit -f "$1"; shift; "$@" 2>&1 >/dev/null; echo "status=$?"' limited "$blocks" "$@" |
    cat
}

# A new state directory: the images cannot get their size.
state=$work/state
mkdir "$state"
out=$(limited 100 "$fdu" --headless --state "$state" --script "$work/menu.keys")
[[ $out == *"status=2" ]] || fail "a run under the limit: $out"
grep -q "^fdu: $state/fda.img: the image of diskette drive A cannot be made: .*File too large$" \
  <<<"$out" || fail "no line about the image: $out"
[[ $(ls -A "$state" | grep -v '^lock$') == "" ]] || fail "left behind: $(ls -l "$state")"

# Without the limit the next run makes the images as usual.
"$fdu" --headless --state "$state" --script "$work/menu.keys" >/dev/null 2>"$work/err" ||
  fail "the run without a limit failed: $(cat "$work/err")"
[[ $(stat -c %s "$state/fda.img") -eq 1228800 ]] || fail "fda.img is not 1.2 MB"

# The images there, no file may grow: the CMOS save fails, is said, and the
# old cmos.bin stays whole.
cp "$state/cmos.bin" "$work/cmos.before"
out=$(limited 0 "$fdu" --headless --state "$state" --script "$work/save.keys")
[[ $out == *"status=2" ]] || fail "a CMOS save under the limit: $out"
grep -q "^fdu: the CMOS could not be kept (cannot write $state/cmos.bin.tmp: File too large)" \
  <<<"$out" || fail "no line about the CMOS: $out"
cmp -s "$state/cmos.bin" "$work/cmos.before" || fail "cmos.bin changed"
[[ ! -e $state/cmos.bin.tmp ]] || fail "cmos.bin.tmp is left behind"
# A write pass over drive A that cannot get past the limit's 600 KB, in
# continuous mode, until the run's virtual time limit: the failed writes
# are said before the limit is.
printf 'key F3\ntext "L"\nkey Enter\ntext "D A"\nkey Enter\ntext "W"\nkey Enter\nkey Y\n' \
  > "$work/write.keys"
out=$(limited 600 "$fdu" --headless --state "$state" --script "$work/write.keys" --max-virtual 5m)
expected="fdu: $state/fda.img: cannot write the image: File too large; the image no longer holds \
everything written to it
fdu: $work/write.keys: the run passed its virtual time limit of 5m; give a longer one with \
--max-virtual
status=2"
[[ $out == "$expected" ]] || fail "a write pass under the limit: $out"
[[ $(stat -c %s "$state/fda.img") -eq 1228800 ]] || fail "fda.img changed its size"
echo "the image and CMOS writes past the limit were said, status 2, nothing short left"
