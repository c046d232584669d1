#!/usr/bin/env bash
# The manual page renders without a warning from man or groff, and documents
# every option fdu --help names.
#
#   check_manual_page.sh MANUAL_PAGE PATH/TO/fdu
#
# Exit 77 (skipped) where man or groff is missing.
set -u
page=${1:?usage: check_manual_page.sh MANUAL_PAGE FDU}
fdu=${2:?usage: check_manual_page.sh MANUAL_PAGE FDU}
for tool in man groff; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (man-db, groff-base)"; exit 77; }
done
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"
# groff's own, all of them: a line that cannot be broken, a bad escape.
warnings=$(groff -man -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff -ww: $warnings"

rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "KEY SCRIPTS" MONITOR PROFILES \
  "STATE DIRECTORY" "EXIT STATUS" FILES EXAMPLES; do
  grep -qx "$section" <<<"$rendered" || fail "no section $section"
done
# Each option as an entry of its own in OPTIONS.
options=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$rendered")
for option in $("$fdu" --help | grep -oE '^  (-h,)?--[a-z-]+' | sed 's/^  \(-h,\)\?//'); do
  grep -qE "^       (-h, )?$option( |$)" <<<"$options" || fail "option $option is not described"
done

[[ $failures == 0 ]] || exit 1
echo "manual page: renders cleanly and describes every option"
