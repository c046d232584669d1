#!/usr/bin/env bash
# Runs the real fdu --window on a virtual X display (Xvfb) and types at it
# with xdotool as a person would: the main menu, the system test with the
# display test alone, its pincushion pattern, its 16-colour bars, its
# 40 X 25 page and the high voltage pattern's bright border, then back to
# the main menu and F8 F8 to leave; then Left Shift held alone in the
# keyboard test, and pushbutton 2 held with the mouse in the front panel
# test, each ended by a signal (SIGTERM, SIGINT; SIGHUP at the main menu). Screenshots of each go to OUTDIR for a person
# to look at (xwd files; `convert NAME.xwd NAME.png` shows them). Last, a
# fault hunt named from the host menu, its verdict over the picture. Also
# measures what the idle main menu costs in processor time.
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
wait_for_exit "$fdu_pid" || fail "fdu did not leave after F8"
wait "$fdu_pid"
status=$?
fdu_pid=
[ "$status" = 0 ] || fail "fdu ended with status $status"

# A fresh machine for each of the next ones: starts fdu (with ARGS...) and
# waits for its window; what it says goes to fdu.out and fdu.err.
start_fdu() {
  rm -rf "$work/state"
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$fdu" --window --state "$work/state" "$@" >"$work/fdu.out" 2>"$work/fdu.err" &
  fdu_pid=$!
  wait_for_window || fail "no window appeared"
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

# A fault hunt named from the host menu: Menu key, 9, the keyboard (K K
# after the keyboard controller), its key O, Enter to give the answer. The
# verdict is drawn over the picture and the record written; Esc gives the
# machine's picture back, which runs on; the Menu key's 1 switches it off
# and the verdict line is said.
start_fdu --hunt --seed 1
# The window's title is the same as for any machine: nothing of the fault.
xdotool getwindowname "$window" | grep -qi "stuck\|keyboard" && fail "the title tells of the fault"
shot hunt_main_menu 0
press Menu
shot hunt_host_menu
differs hunt_main_menu hunt_host_menu || fail "the Menu key showed no host menu"
press 9
shot hunt_parts
press k k Return o Return
shot hunt_confirm
[ -e "$work/state/hunt-1.json" ] && fail "the record was written before the answer"
press Return
shot hunt_verdict
[ -f "$work/state/hunt-1.json" ] || fail "no record after the answer"
grep -qF '"verdict": "right"' "$work/state/hunt-1.json" || fail "the record's verdict is not right"
differs hunt_confirm hunt_verdict || fail "no verdict drawn after the answer"
press Escape
shot hunt_after_verdict
differs hunt_verdict hunt_after_verdict || fail "Esc did not close the verdict"
press F7
shot hunt_machine_runs_on
differs hunt_after_verdict hunt_machine_runs_on || fail "the machine did not run on after the verdict"
press Escape Menu 1
wait_for_exit "$fdu_pid" || fail "the hunt's machine did not switch off from the menu"
wait "$fdu_pid"
status=$?
fdu_pid=
[ "$status" = 0 ] || fail "the hunt ended with status $status"
grep -qx "hunt: 1 right" "$work/fdu.out" || fail "no verdict line: $(cat "$work/fdu.out")"

echo "screenshots in $out"
echo "1 passed, 0 failed"
exit 0
