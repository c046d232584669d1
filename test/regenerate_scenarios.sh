#!/usr/bin/env bash
# Writes the expected snapshots of the named key scripts anew from what the
# program shows now, after showing how they differ. Run from the top of the
# checkout with the program built:  test/regenerate_scenarios.sh build/fdu NAME...
# Read every difference before committing the new files.
set -euo pipefail
fdu=$1
shift
for name in "$@"; do
  script=test/scenarios/$name.keys
  args=$(sed -n 's/^# args: //p' "$script")
  # shellcheck disable=SC2086
  "$fdu" --headless --script "$script" $args >"test/scenarios/$name.expected.new" || true
  diff -u "test/scenarios/$name.expected" "test/scenarios/$name.expected.new" || true
  mv "test/scenarios/$name.expected.new" "test/scenarios/$name.expected"
done
