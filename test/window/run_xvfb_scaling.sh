#!/usr/bin/env bash
# The window's size and scaling on a 1280 x 1024 screen, with a window
# manager (openbox) as a desktop has one, checked on screenshots:
#  - the window opens at the largest whole multiple that fits with its frame
#    and a small margin: on 1280 x 1024 the picture's own size, since the
#    colour card's 640 dots doubled are the whole width already;
#  - F11 puts it over the whole screen, the display doubled, and back; F11
#    does not reach the machine;
#  - the host menu's "Scaling" fills the monitor's 4:3 shape: the colour
#    display stands taller than its 640 x 400 dots; the choice is kept in the
#    state directory, and the next run opens with it;
#  - the monochrome card's 720 x 350 display, filled, stands as tall as a
#    monochrome monitor shows it (three quarters of its width);
#  - a window-scale file that says nonsense is said once and the whole
#    multiples are used.
# Screenshots go to OUTDIR (xwd files; `test/window/xwd_picture.py png NAME.xwd
# NAME.png` makes a PNG of one).
#
#   run_xvfb_scaling.sh PATH/TO/fdu OUTDIR
#
# Exit 77 (skipped) where Xvfb, xdotool, xwd or openbox is missing, or fdu
# was built without the window.
set -u

fdu=${1:?usage: run_xvfb_scaling.sh PATH/TO/fdu OUTDIR}
out=${2:?usage: run_xvfb_scaling.sh PATH/TO/fdu OUTDIR}
picture=$(dirname "$0")/xwd_picture.py
# shellcheck source=../script_helpers.sh
source "$(dirname "$0")/../script_helpers.sh"
need_tools openbox python3

# shellcheck source=xvfb_common.sh
source "$(dirname "$0")/xvfb_common.sh" fdu-scaling 1280x1024

# A window manager: fullscreen and the window's frame are its to give.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
wait_until 5000 wm_ready
# Said as it starts; a moment more and it manages new windows.
sleep 1

window=
# start STATE [OPTIONS...]: fdu in a window on state directory STATE.
start() {
  local state=$1
  shift
  "$fdu" --window --state "$work/$state" "$@" 2>"$work/fdu.err" &
  fdu_pid=$!
  window=
  wait_for_window ||
    fail "no window appeared ($(xdotool search --name "^fdu" 2>&1 | head -3 | tr '\n' ' '); fdu $(process_ended "$fdu_pid" && echo ended || echo runs))"
}
# Leaves at the main menu with F8 F8; status 0.
leave() {
  press F8
  sleep 0.5
  press F8
  local status=0
  wait_for_exit "$fdu_pid" || fail "fdu did not leave after F8 F8"
  wait "$fdu_pid" || status=$?
  fdu_pid=
  [ "$status" = 0 ] || fail "fdu ended with status $status"
}
size() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'; }
# The window's own picture, without the window manager's frame.
window_shot() { sleep "${2:-1}"; xwd -id "$window" -silent > "$out/$1.xwd" || fail "no screenshot $1"; }
# The lit pixels of the main menu's frame, the display's outline: in the
# window's picture, above the panel (whose text is lit too), that is
# leaving out the last ROWS rows (default: the panel once, 56 rows).
frame_box() {
  local w h
  read -r w h < <(size | tr x ' ')
  python3 "$picture" box "$out/$1.xwd" 0 0 "$w" $(( h - ${2:-60} ))
}
# h / w of a box "x y w h", in hundredths.
tallness() { awk '{printf "%d", 100 * $4 / $3}'; }
width_of() { awk '{print $3}'; }

# ---- whole multiples, and fullscreen ----
start colour
[ "$(size)" = 720x488 ] || fail "on 1280x1024 the window is $(size), not the picture's own 720x488"
window_shot windowed 0
whole_box=$(frame_box windowed)
[ "$whole_box" != none ] || fail "nothing lit in the window"
press F11
sleep 1
[ "$(size)" = 1280x1024 ] || fail "F11: the window is $(size), not the whole screen"
window_shot fullscreen 0
full_box=$(frame_box fullscreen 120)
echo "main menu frame: windowed $whole_box, fullscreen $full_box"
# Twice the size: the frame twice as wide, to a few pixels.
(( $(width_of <<<"$full_box") >= 2 * $(width_of <<<"$whole_box") - 4 &&
   $(width_of <<<"$full_box") <= 2 * $(width_of <<<"$whole_box") + 4 )) ||
  fail "fullscreen does not show the display at twice its size: $whole_box, then $full_box"
# The machine did not see F11: the main menu takes F11 as no key of its own
# and beeps; its screen is what it was.
press F11
sleep 1
[ "$(size)" = 720x488 ] || fail "F11 again: the window is $(size), not 720x488"

# ---- the 4:3 fill, kept for the next run ----
press Menu s
window_shot filled 1
fill_box=$(frame_box filled)
[ -n "$fill_box" ] && [ "$fill_box" != none ] || fail "nothing lit in the filled window"
echo "main menu frame: whole $whole_box ($(tallness <<<"$whole_box")), filled $fill_box ($(tallness <<<"$fill_box"))"
# 640 x 400 to 4:3: a fifth taller for its width.
ratio=$(( 100 * $(tallness <<<"$fill_box") / $(tallness <<<"$whole_box") ))
(( ratio >= 115 && ratio <= 125 )) || fail "the fill made the display ${ratio}% as tall for its width, not 120%"
leave
[ "$(cat "$work/colour/window-scale" 2>/dev/null)" = "4:3" ] || fail "the choice was not kept in window-scale"
start colour
[ "$(size)" != 720x488 ] || fail "the next run did not open with the fill's larger window"
window_shot filled_again 0
again_box=$(frame_box filled_again)
ratio=$(( 100 * $(tallness <<<"$again_box") / $(tallness <<<"$whole_box") ))
(( ratio >= 115 && ratio <= 125 )) || fail "the next run's fill: ${ratio}%, not 120%"
echo "next run: $(size), frame $again_box"
leave

# ---- the monochrome display ----
start mono-whole --profile monochrome
window_shot mono_whole 0
mono_whole=$(frame_box mono_whole)
leave
mkdir -p "$work/mono-fill"
echo "4:3" > "$work/mono-fill/window-scale"
start mono-fill --profile monochrome
window_shot mono_filled 0
mono_fill=$(frame_box mono_filled)
echo "monochrome frame: whole $mono_whole ($(tallness <<<"$mono_whole")), filled $mono_fill ($(tallness <<<"$mono_fill"))"
# 720 x 350 dots to 4:3: half again as tall for its width.
ratio=$(( 100 * $(tallness <<<"$mono_fill") / $(tallness <<<"$mono_whole") ))
(( ratio >= 145 && ratio <= 165 )) ||
  fail "the monochrome fill made the display ${ratio}% as tall for its width, not 154%"
leave

# ---- a window-scale that says nonsense ----
mkdir -p "$work/bad"
printf 'sideways\n' > "$work/bad/window-scale"
start bad
[ "$(size)" = 720x488 ] || fail "with a bad window-scale the window is $(size), not whole multiples"
kill -TERM "$fdu_pid"
status=0
wait "$fdu_pid" || status=$?
fdu_pid=
[ "$status" = 143 ] || fail "SIGTERM ended fdu with $status"
[ "$(grep -c 'window-scale says "sideways"' "$work/fdu.err")" = 1 ] ||
  fail "the bad window-scale was not said once: $(cat "$work/fdu.err")"

echo "screenshots in $out"
echo "1 passed, 0 failed"
exit 0
