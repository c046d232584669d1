#!/usr/bin/env bash
# Long work under tmux, as a person at a terminal sees it: a read pass over
# hard disk C with the disk test's display off ("Enter your selection > R"
# and nothing more on the machine's screen for a minute). At 80 x 26 the
# status row shows the drive, the track and head, how much of the pass is
# done and the time it has taken, while the machine's screen stays as the
# utility drew it; Esc ends the pass and the row's facts come back. At
# 80 x 25 the terminal's title carries the same.
#
#   run_tmux_progress.sh PATH/TO/fdu
#
# Exit 77 (skipped) when tmux is not installed.
set -u

fdu=${1:?usage: run_tmux_progress.sh PATH/TO/fdu}
PANE=row
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh" fdu-progress

# Starts fdu in a session NAME of COLUMNS x ROWS with its own new state.
start_sized() {
  local name=$1 columns=$2 rows=$3
  write_pane "$name" --state "$work/state-$name"
  start_session "$name" "$columns" "$rows" "$work/$name.sh" || fail "tmux did not start $name"
}
# The disk test's read pass over C, its display left off.
start_pass() {
  local name=$1
  PANE=$name wait_for_text "Field Diagnostics Utility" 30000 || fail "$name: no main menu"
  tm send-keys -t "$name" F3
  PANE=$name wait_for_text "Enter your selection" 5000 || fail "$name: F3 did not bring the disk test"
  tm send-keys -t "$name" -l "D C"
  tm send-keys -t "$name" Enter
  sleep 0.5
  tm send-keys -t "$name" -l "R"
  tm send-keys -t "$name" Enter
}
screen_rows() { tm capture-pane -p -t "$1" | sed -n 1,25p; }
progress='Disk C: track [0-9]+ head [0-9]+  [0-9]+%  0:[0-9][0-9]'
track_of() { grep -oE 'track [0-9]+' | grep -oE '[0-9]+'; }

# ---- 80 x 26: the status row ----
start_sized row 80 26
# tmux reports keys only as they are pressed: the row says so for its first
# ten seconds, before the facts.
PANE=row wait_for_text "Speed: standard" 15000 || fail "80x26: the row's facts did not come"
start_pass row
status_row() { tm capture-pane -p -t row | sed -n 26p; }
row_has() { status_row | grep -qE -- "$1"; }
# Shown once the pass has gone on for a second.
wait_until 5000 row_has "$progress"
first=$(status_row)
grep -qE "^ LCD ▐.{16}▌  $progress +Ctrl-\] menu *$" <<<"$first" ||
  fail "80x26: no progress of the read pass on the status row: [$first]"
echo "status row during the pass: $first"
screen_before=$(screen_rows row)
sleep 2
second=$(status_row)
grep -qE "$progress" <<<"$second" || fail "80x26: the progress went away during the pass: [$second]"
(( $(track_of <<<"$second") > $(track_of <<<"$first") )) ||
  fail "80x26: the track did not move on in two seconds: [$first] then [$second]"
[[ $(grep -oE '0:[0-9][0-9] ' <<<"$second") != $(grep -oE '0:[0-9][0-9] ' <<<"$first") ]] ||
  fail "80x26: the time taken did not move on: [$first] then [$second]"
# The machine's own screen is as the utility left it: the prompt and the
# command, with the test display off.
[[ $(screen_rows row) == "$screen_before" ]] || fail "80x26: the machine's screen changed during the pass"
grep -qF "Enter your selection > R" <<<"$screen_before" || fail "80x26: the command is not on the screen"
grep -qF "Disk C: track" <<<"$screen_before" && fail "80x26: the progress is on the machine's screen"
# Esc ends the pass; the facts come back once the work is over.
tm send-keys -t row Escape
wait_until 5000 row_has "Speed: standard"
status_row | grep -qF "Speed: standard" || fail "80x26: the row's facts did not come back after the pass: [$(status_row)]"
status_row | grep -qF "Disk C:" && fail "80x26: progress stayed after the pass"

# ---- 80 x 25: the title ----
PANE=title
start_sized title 80 25
start_pass title
title() { tm display-message -p -t title '#{pane_title}'; }
title_has() { title | grep -qE -- "$1"; }
title_lacks() { ! title_has "$1"; }
wait_until 5000 title_has "$progress"
title | grep -qE "^fdu  LCD .*  $progress  Speed: standard  Keyclick: off  Ctrl-\] menu$" ||
  fail "80x25: no progress in the terminal's title: [$(title)]"
echo "title during the pass: $(title)"
grep -qF "Disk C: track" <<<"$(screen_rows title)" && fail "80x25: the progress is on the machine's screen"
tm send-keys -t title Escape
wait_until 5000 title_lacks "track"
title | grep -qE "track" && fail "80x25: progress stayed in the title after the pass"

echo "1 passed, 0 failed"
exit 0
