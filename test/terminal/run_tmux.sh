#!/usr/bin/env bash
# Drives the real fdu binary in a pseudo-terminal under tmux, as a person at
# a terminal would: waits for the main menu, opens its help with F7, leaves
# with F8 F8, and checks the exit status and that the terminal was put back.
# Also measures what an idle main menu costs in processor time. Then the
# terminals people have: 80 x 25 (status row folded into the title), 80 x 24
# (the view follows the message row), and 60 x 20 (a notice, keys ignored,
# until the window grows). Last, SIGTERM, SIGINT and SIGHUP from outside.
#
#   run_tmux.sh PATH/TO/fdu
#
# Exit 77 (skipped) when tmux is not installed. FDU_TMUX_IDLE_SECONDS sets
# the idle measurement (default 10, 0 to leave it out).
set -u

fdu=${1:?usage: run_tmux.sh PATH/TO/fdu}
idle_seconds=${FDU_TMUX_IDLE_SECONDS:-10}
# Idle cost allowed, in percent of one core.
idle_limit_percent=2

PANE=fdu
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh" fdu-tmux

write_pane fdu --state "$work/state"
start_session fdu 80 26 "$work/fdu.sh" || fail "tmux did not start"

wait_for_text "Field Diagnostics Utility" 30000 ||
  fail "the main menu did not appear"
wait_for_text "Ctrl-] menu" 1000 || fail "no status row with the host key"
# tmux reports keys only as they are pressed: for a while the status row
# says that modifier keys alone cannot be seen, the host key beside it.
status_row() { tm capture-pane -p -t fdu | sed -n 26p; }
status_row | grep -qE "^ Modifier keys alone cannot be seen here; Ctrl-\] 8 sends PC keys +Ctrl-\] menu *$" ||
  fail "no notice on the status row that modifier keys alone cannot be seen"

shell_pid=$(tm display-message -p -t fdu '#{pane_pid}')
fdu_pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1)
[ -n "$fdu_pid" ] || fail "fdu is not running under the pane's shell"

if (( idle_seconds > 0 )); then
  ticks() { awk '{print $14 + $15}' "/proc/$fdu_pid/stat"; }
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  sleep "$idle_seconds"
  after=$(ticks)
  used=$(( after - before ))
  percent=$(awk -v t="$used" -v hz="$hz" -v s="$idle_seconds" 'BEGIN {printf "%.2f", 100 * t / hz / s}')
  echo "idle at the main menu: $used ticks of 1/$hz s in $idle_seconds s = $percent% of one core"
  awk -v p="$percent" -v l="$idle_limit_percent" 'BEGIN {exit !(p < l)}' ||
    fail "idle costs $percent% of one core, more than $idle_limit_percent%"
  # The notice has had its time while the menu waited for a key: the row's
  # facts are back without a key pressed.
  status_facts() { status_row | grep -qF "Speed: standard"; }
  wait_until 3000 status_facts || fail "the status row's facts did not come back"
fi

tm send-keys -t fdu F7
wait_for_text " Main Menu Help - Page 1 " 5000 || fail "F7 did not bring the help page"
echo "F7 to help page shown: ${waited_ms} ms (including tmux's own capture)"

tm send-keys -t fdu F8
sleep 0.3
tm send-keys -t fdu F8
wait_for_file "$work/fdu.status" || fail "fdu did not end after F8 F8"
status=$(cat "$work/fdu.status")
[ "$status" = 0 ] || fail "fdu ended with status $status, expected 0"

# The terminal as fdu left it: out of the full-screen mode, cursor shown,
# and line editing, echo and signals back on.
[ "$(tm display-message -p -t fdu '#{alternate_on}')" = 0 ] || fail "still in the alternate screen"
[ "$(tm display-message -p -t fdu '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
for mode in icanon echo isig icrnl; do
  grep -Eq "(^| )$mode( |$)" "$work/fdu.stty" || fail "terminal mode $mode was not restored"
done
if tm capture-pane -p -t fdu | grep -qF "Field Diagnostics Utility"; then
  fail "the utility's screen is still on the terminal"
fi

# ---- the terminals people have ----

# Starts fdu in a new session NAME of COLUMNS x ROWS with its own state;
# its exit status lands in $work/NAME.status.
start_sized() {
  local name=$1 columns=$2 rows=$3
  write_pane "$name" --state "$work/state-$name"
  start_session "$name" "$columns" "$rows" "$work/$name.sh" || fail "tmux did not start $name"
}
row() { tm capture-pane -p -t "$1" | sed -n "$2p"; }
# Leaves the main menu with F8 F8 and checks the status.
leave() {
  local name=$1
  tm send-keys -t "$name" F8
  sleep 0.3
  tm send-keys -t "$name" F8
  ended_with "$name" 0 || fail "$name: fdu did not end with status 0"
}

export PANE=fold
# 80 x 25: every row of the machine, the status row folded into the title.
start_sized fold 80 25
PANE=fold wait_for_text "Field Diagnostics Utility" 30000 || fail "80x25: no main menu"
row fold 1 | grep -qF "Field Diagnostics Utility" || fail "80x25: row 1 is not the title"
row fold 25 | grep -q "^╚═*╝$" || fail "80x25: row 25 is not the frame's bottom"
tm display-message -p -t fold '#{pane_title}' | grep -qF "Ctrl-] menu" ||
  fail "80x25: the title does not carry the host key"
tm send-keys -t fold C-]
PANE=fold wait_for_text "Speed: standard" 3000 || fail "80x25: the host menu has no speed"
# With no status row, the menu is where the keys notice is read.
tm capture-pane -p -t fold | grep -qF "Modifier keys alone cannot be" ||
  fail "80x25: the host menu does not say modifier keys alone cannot be seen"
tm send-keys -t fold Escape
sleep 0.3
leave fold

export PANE=scroll
# 80 x 24: row 25 hidden behind a marker, shown when a message is written.
start_sized scroll 80 24
PANE=scroll wait_for_text "Field Diagnostics Utility" 30000 || fail "80x24: no main menu"
row scroll 24 | grep -q "▼$" || fail "80x24: no marker for the hidden row 25"
tm send-keys -t scroll F1
PANE=scroll wait_for_text "Standard memory" 5000 || fail "80x24: F1 did not bring setup"
tm send-keys -t scroll Escape
PANE=scroll wait_for_text "Invalid entry." 5000 ||
  fail "80x24: the message on row 25 is not in view"
row scroll 1 | grep -q "▲$" || fail "80x24: no marker for the hidden row 1"
# Leaving unsaved asks on row 25 too; F8 again leaves.
tm send-keys -t scroll F8
PANE=scroll wait_for_text "Press F8 again" 5000 || fail "80x24: no question on row 25"
tm send-keys -t scroll F8
PANE=scroll wait_for_text "Field Diagnostics Utility" 5000 ||
  fail "80x24: the main menu's title is not back in view"
leave scroll

export PANE=small
# 60 x 20: the notice; keys typed meanwhile do nothing; larger goes on.
start_sized small 60 20
PANE=small wait_for_text "The machine waits until the terminal" 30000 ||
  fail "60x20: no notice"
row small 1 | grep -q "this one$" || fail "60x20: the notice is not wrapped at a word"
tm send-keys -t small F1
sleep 0.5
tm send-keys -t small F8
sleep 0.5
tm send-keys -t small F8
sleep 0.5
[ -f "$work/small.status" ] && fail "60x20: keys behind the notice reached the machine"
tm resize-window -t small -x 80 -y 26
PANE=small wait_for_text "Main Menu" 5000 || fail "60x20 made larger: no main menu"
tm capture-pane -p -t small | grep -qF "Standard memory" && fail "60x20: F1 reached the machine"
leave small

export PANE=warn
# A bad cmos.bin is said before the machine starts, and a key starts it.
mkdir -p "$work/state-warn"
printf 'abc' > "$work/state-warn/cmos.bin"
start_sized warn 80 26
PANE=warn wait_for_text "Press a key to start the machine." 30000 ||
  fail "bad cmos.bin: no message before the start"
tm capture-pane -p -t warn | grep -qF "cmos.bin is 3 bytes long" || fail "bad cmos.bin: not named"
tm capture-pane -p -t warn | grep -qF "Main Menu" && fail "bad cmos.bin: started without a key"
tm send-keys -t warn Enter
PANE=warn wait_for_text "Main Menu" 30000 || fail "bad cmos.bin: no main menu after a key"
leave warn

# ---- signals from outside ----
# SIGTERM, SIGINT and SIGHUP end the run as in a window: the terminal put
# back, the machine switched off in good order (a new machine's CMOS is
# written then), and the status 128 + the signal.
for signal in TERM:143 INT:130 HUP:129; do
  name=sig${signal%%:*}
  expected=${signal##*:}
  write_pane "$name" --state "$work/state-$name"
  export PANE=$name
  start_session "$name" 80 26 "$work/$name.sh" || fail "tmux did not start $name"
  wait_for_text "Field Diagnostics Utility" 30000 || fail "$name: no main menu"
  shell_pid=$(tm display-message -p -t "$name" '#{pane_pid}')
  pid=$(ps -o pid= --ppid "$shell_pid" | tr -d ' ' | head -n 1)
  [ -n "$pid" ] || fail "$name: fdu is not running under the pane's shell"
  kill "-${signal%%:*}" "$pid"
  ended_with "$name" "$expected" ||
    fail "after SIG${signal%%:*} the status is $(cat "$work/$name.status" 2>/dev/null), not $expected"
  [ -f "$work/state-$name/cmos.bin" ] ||
    fail "after SIG${signal%%:*} the machine was not switched off in order"
  [ "$(tm display-message -p -t "$name" '#{alternate_on}')" = 0 ] ||
    fail "after SIG${signal%%:*} still in the alternate screen"
  for mode in icanon echo isig; do
    grep -Eq "(^| )$mode( |$)" "$work/$name.stty" ||
      fail "after SIG${signal%%:*} terminal mode $mode was not restored"
  done
done

echo "1 passed, 0 failed"
exit 0
