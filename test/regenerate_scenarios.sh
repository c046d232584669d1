#!/usr/bin/env bash
# Writes the expected snapshots of the named key scripts anew from what the
# program shows now, and shows how each file changed. Run from the top of the
# checkout with the program built:  test/regenerate_scenarios.sh build/fdu NAME...
#
# A run that ends with another exit status than the script's "# status:"
# (0 when it names none), or that prints nothing, is refused: the old file
# stays, so a crash never becomes the expectation. Where the script does not
# ask for "# time: exact" and only the t= of the headers moved, the old file
# stays too, as the scenario test would not see that difference.
# Read every difference before committing the new files.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 PROGRAM NAME..." >&2
  exit 2
fi
fdu=$1
shift
if [ ! -x "$fdu" ]; then
  echo "$fdu: not a program; build it first (make build)" >&2
  exit 2
fi

# The snapshots without their times, for scripts whose times do not count.
without_times() {
  sed -E 's/^(--- snap [^ ]+) t=[0-9]+\.[0-9]+s/\1/' "$1"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for name in "$@"; do
  script=test/scenarios/$name.keys
  expected=test/scenarios/$name.expected
  if [ ! -f "$script" ]; then
    echo "$name: no $script" >&2
    failed=1
    continue
  fi
  args=$(sed -n 's/^# args: //p' "$script")
  status=$(sed -n 's/^# status: *\([0-9][0-9]*\).*/\1/p' "$script" | tail -n 1)
  status=${status:-0}
  exact=0
  grep -q '^# time: *exact *$' "$script" && exact=1

  new=$work/$name.expected
  # shellcheck disable=SC2086
  timeout 120 "$fdu" --headless --script "$script" $args >"$new" 2>"$work/$name.err"
  rc=$?
  if [ "$rc" -ne "$status" ]; then
    echo "$name: exit status $rc, the script expects $status; $expected left as it was" >&2
    cat "$work/$name.err" >&2
    failed=1
    continue
  fi
  if [ ! -s "$new" ]; then
    echo "$name: the run printed nothing; $expected left as it was" >&2
    cat "$work/$name.err" >&2
    failed=1
    continue
  fi

  if [ ! -f "$expected" ]; then
    echo "$name: new file $expected"
    diff -u /dev/null "$new" --label /dev/null --label "$expected"
  elif cmp -s "$expected" "$new"; then
    echo "$name: unchanged"
    continue
  elif [ "$exact" -eq 0 ] && cmp -s <(without_times "$expected") <(without_times "$new"); then
    echo "$name: only the times moved, which this script does not compare; left as it was"
    continue
  else
    diff -u "$expected" "$new" --label "$expected" --label "$expected (new)"
  fi
  cp "$new" "$expected"
done
exit "$failed"
