#!/bin/bash
# The names ctest gives the tests are what a person reads in every run and
# what --tests-regex picks by: each must be short and the same from build
# to build, never a parameter's bytes (heap addresses among them).
#
# usage: check_test_names.sh BUILD_DIR
set -u
build=${1:?usage: check_test_names.sh BUILD_DIR}
names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[[ -n $names ]] || { echo "FAIL: ctest lists no tests in $build"; exit 1; }
bad=$(grep -E 'GetParam|[0-9A-F]{2}-[0-9A-F]{2} [0-9A-F]{2}-[0-9A-F]{2}' <<<"$names" | head -3)
[[ -z $bad ]] || { echo "FAIL: a parameter's bytes in the names: $bad"; exit 1; }
long=$(awk 'length > 120' <<<"$names" | head -3)
[[ -z $long ]] || { echo "FAIL: names longer than 120 characters: $long"; exit 1; }
echo "$(wc -l <<<"$names") test names, each short and free of parameter bytes"
