#!/usr/bin/env bash
# Runs the real fdu --window on a virtual X display (Xvfb) and types at it
# with xdotool as a person would: the main menu, the system test with the
# display test alone, its pincushion pattern, its 16-colour bars, its
# 40 X 25 page and the high voltage pattern's bright border, then back to
# the main menu and F8 F8 to leave; then Left Shift held alone in the
# keyboard test, and pushbutton 2 held with the mouse in the front panel
# test, each ended by a signal (SIGTERM, SIGINT; SIGHUP at the main menu). Screenshots of each go to OUTDIR for a person
# to look at (xwd files; `convert NAME.xwd NAME.png` shows them). Also measures what the
# idle main menu costs in processor time.
#
#   run_xvfb.sh PATH/TO/fdu OUTDIR
#
# Exit 77 (skipped) where Xvfb, xdotool or xwd are missing, or fdu was built
# without the window.
set -u

fdu=${1:?usage: run_xvfb.sh PATH/TO/fdu OUTDIR}
out=${2:?usage: run_xvfb.sh PATH/TO/fdu OUTDIR}
idle_seconds=${FDU_XVFB_IDLE_SECONDS:-5}
# Idle cost allowed, in percent of one core.
idle_limit_percent=1

# shellcheck source=xvfb_common.sh
source "$(dirname "$0")/xvfb_common.sh" fdu-xvfb 1024x768

"$fdu" --window --state "$work/state" 2>"$work/fdu.err" &
fdu_pid=$!
xdotool search --sync --onlyvisible --name "^fdu" >/dev/null 2>&1 &
search=$!
( sleep 20; kill $search 2>/dev/null ) &
wait $search || fail "no window appeared"
window=$(xdotool search --onlyvisible --name "^fdu" | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null

ticks() { awk '{print $14 + $15}' "/proc/$fdu_pid/stat"; }

# The main menu, and what it costs while nobody types.
shot main_menu 2
if [ "$idle_seconds" -gt 0 ]; then
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  sleep "$idle_seconds"
  after=$(ticks)
  # Percent of a core: ticks / (hz * seconds) * 100.
  used=$(( after - before ))
  echo "idle main menu: $used ticks of 1/$hz s in $idle_seconds s"
  (( used * 100 <= idle_limit_percent * hz * idle_seconds )) ||
    fail "the idle main menu used $used ticks in ${idle_seconds}s, over ${idle_limit_percent}% of a core"
fi

# The system test with the display test alone, then its pictures.
press F2 y Down space F5
shot display_menu
press F1
shot pincushion
press Escape F9
shot colour_bars
press Escape shift+F8
shot forty_columns
press Escape F8
shot high_voltage
press Escape
kill -0 "$fdu_pid" 2>/dev/null || fail "fdu ended in the display test"

# Leave: out of the display test, the system test menu, then F8 F8.
press Escape
sleep 1
shot after_test 0
press F8
sleep 0.5
press F8 F8
for _ in $(seq 100); do
  kill -0 "$fdu_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$fdu_pid" 2>/dev/null; then
  fail "fdu did not leave after F8"
fi
wait "$fdu_pid"
status=$?
fdu_pid=
[ "$status" = 0 ] || fail "fdu ended with status $status"

# A fresh machine for each of the next two: starts fdu and waits for its window.
start_fdu() {
  rm -rf "$work/state"
  "$fdu" --window --state "$work/state" 2>"$work/fdu.err" &
  fdu_pid=$!
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^fdu" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null
  sleep 2
}
# SIGTERM, SIGINT and SIGHUP close the window as its close button does: the
# machine is switched off in good order (a new machine's CMOS is written
# then), and the run ends with 128 + the signal, as in the terminal.
stop_fdu() {
  local signal=$1 expected=$2
  kill "-$signal" "$fdu_pid"
  wait "$fdu_pid"
  local status=$?
  fdu_pid=
  [ "$status" = "$expected" ] || fail "fdu ended with status $status after SIG$signal, not $expected"
  [ -f "$work/state/cmos.bin" ] || fail "after SIG$signal the machine was not switched off in order"
}

# The keyboard test: Left Shift pressed and let go alone, as no terminal
# can send it, lights Left Shift.
start_fdu
press F2 y Down Down space F5
sleep 1
press y
shot keyboard_test
xdotool keydown Shift_L
sleep 0.5
xdotool keyup Shift_L
shot keyboard_left_shift
differs keyboard_test keyboard_left_shift || fail "Left Shift alone changed nothing on the keyboard test"
stop_fdu TERM 143

# The front panel test: pushbutton 2 held with the mouse lights its box.
start_fdu
press F2 y End Up space F5
shot front_panel_test
# Pushbutton 2 of the colour picture at scale 1 (frame_layout.cpp): x 252..291, y 438..461.
xdotool mousemove --window "$window" 272 450 mousedown 1
shot front_panel_button2_held
xdotool mouseup 1
differs front_panel_test front_panel_button2_held || fail "pushbutton 2 held changed nothing on the front panel test"
stop_fdu INT 130

# At the main menu, waiting for a key with nothing blinking.
start_fdu
stop_fdu HUP 129

echo "screenshots in $out"
echo "1 passed, 0 failed"
exit 0
