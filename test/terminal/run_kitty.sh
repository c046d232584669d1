#!/usr/bin/env bash
# Drives the real fdu binary in kitty, a terminal with the progressive
# keyboard enhancement, on a virtual X display, with real key presses and
# releases from xdotool: in the keyboard test Left Shift held alone reaches
# the machine and is marked tested, Ctrl-] opens the host menu with Caps
# Lock on, and after F8, SIGTERM and SIGHUP the terminal is back in its
# keyboard mode it had before (it answers the mode query with the flags
# the shell set and sends a typed "abc" as plain characters).
#
#   run_kitty.sh PATH/TO/fdu
#
# Exit 77 (skipped) when kitty, Xvfb or xdotool is not installed.
set -u

fdu=${1:?usage: run_kitty.sh PATH/TO/fdu}
# shellcheck source=../script_helpers.sh
source "$(dirname "$0")/../script_helpers.sh"
need_tools kitty Xvfb xdotool
need_executable "$fdu"
fdu=$(cd "$(dirname "$fdu")" && pwd)/$(basename "$fdu")

work=$(mktemp -d "${TMPDIR:-/tmp}/fdu-kitty.XXXXXX")
xvfb_pid=
kitty_pid=
cleanup() {
  [ -n "$kitty_pid" ] && kill "$kitty_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

screen() { kitty @ --to "unix:$work/kitty.sock" get-text "$@" 2>/dev/null; }
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  screen
  exit 1
}

shows() { screen | grep -qF -- "$1"; }
# Waits up to LIMIT_MS until the screen shows TEXT.
wait_for_text() { wait_until "$2" shows "$1"; }

# X key codes of the evdev keymap Xvfb starts with. xdotool is given key
# codes for the modifiers: by name it presses Left Ctrl along with Right
# Ctrl, to make the Ctrl state the name asks for. (A one-digit number is
# the digit's key, not a key code: Esc goes by name.)
k_a=38 k_b=56 k_c=54 k_y=29 k_bracketright=35 k_shift_l=50 k_ctrl_l=37 k_alt_l=64
k_caps=66 k_kp_point=91
key() { xdotool key --delay 60 "$@"; sleep 0.2; }

# ---- the display and the terminal ----

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_until 10000 test -s "$work/display" || fail "Xvfb did not start"
display=$(head -n 1 "$work/display")
[ -n "$display" ] || fail "Xvfb did not name its display"
export DISPLAY=:$display

# The terminal's shell runs fdu three times (left with F8, then SIGTERM,
# then SIGHUP); after each it notes the exit status, asks the terminal for
# its keyboard mode, and reads three typed keys as they arrive. Before each
# it sets a mode of its own (flags 1), as a shell or editor using the
# enhancement would: fdu must give back exactly that, neither its own mode
# nor the one before the shell's. (The terminal keeps one stack of modes for
# the main screen and one for the full-screen one, so this also tells
# whether fdu's push and pop reach the screen they belong to.)
cat > "$work/pane.sh" <<PANE
#!/bin/sh
for run in f8 term hup; do
  printf '\033[>1u'
  "$fdu" --state "$work/state" 2> "$work/\$run.err"
  echo \$? > "$work/\$run.tmp" && mv "$work/\$run.tmp" "$work/\$run.status"
  stty raw -echo min 0 time 10
  printf '\033[?u\033[c'
  dd bs=1 count=200 2>/dev/null > "$work/\$run.mode.tmp"
  mv "$work/\$run.mode.tmp" "$work/\$run.mode"
  stty raw -echo min 0 time 50
  touch "$work/\$run.ready"
  dd bs=1 count=3 2>/dev/null > "$work/\$run.typed.tmp"
  mv "$work/\$run.typed.tmp" "$work/\$run.typed"
  printf '\033[<u'
  stty sane
done
exec sleep 600
PANE
chmod +x "$work/pane.sh"
mkdir -p "$work/state"

LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o allow_remote_control=yes \
  -o initial_window_width=90c -o initial_window_height=28c -o remember_window_size=no \
  --listen-on "unix:$work/kitty.sock" "$work/pane.sh" >"$work/kitty.log" 2>&1 &
kitty_pid=$!

wait_for_text "Field Diagnostics Utility" 30000 || { cat "$work/kitty.log"; fail "no main menu"; }
window=$(xdotool search --sync --class kitty | head -n 1)
xdotool windowfocus --sync "$window"
# With the enhancement the status row has its facts at once: no notice that
# modifier keys alone cannot be seen.
wait_for_text "Speed: standard" 5000 || fail "no status row"
screen | grep -qF "Modifier keys alone" && fail "kitty's keyboard enhancement was not taken"

fdu_pid() { pgrep -n -f "^$fdu --state $work/state"; }

# ---- the keyboard test ----

key F2
wait_for_text "Is the above system configuration correct?" 5000 || fail "F2: no equipment check"
key "$k_y"
wait_for_text "Keyboard Test:" 5000 || fail "Y: no system test menu"
key Down Down space F5
wait_for_text "Is this the keyboard that you are using?" 10000 || fail "F5: no keyboard picture"
key "$k_y"
wait_for_text "Press one key at a time" 5000 || fail "Y: the keyboard test did not start"

# The background of the first and second "[Shift]" on the screen: 47 for a
# key not yet tested, 40 once tested.
shift_backgrounds() {
  screen --ansi | awk '
    /\[Shift\]/ {
      n = split($0, parts, "\033\\[")
      bg = "none"
      for (i = 1; i <= n; ++i) {
        text = parts[i]
        if (i > 1) {
          m = index(text, "m")
          params = substr(text, 1, m - 1)
          text = substr(text, m + 1)
          if (params == "") bg = "none"
          c = split(params, codes, ";")
          for (j = 1; j <= c; ++j) if (codes[j] >= 40 && codes[j] <= 47) bg = codes[j]
        }
        while ((p = index(text, "[Shift]")) > 0) {
          printf "%s ", bg
          text = substr(text, p + 7)
        }
      }
      print ""
    }'
}
[ "$(shift_backgrounds)" = "47 47 " ] || fail "the Shift keys are not shown untested: $(shift_backgrounds)"
xdotool keydown "$k_shift_l"
sleep 1.2
xdotool keyup "$k_shift_l"
left_shift_tested() { [ "$(shift_backgrounds)" = "40 47 " ]; }
wait_until 2000 left_shift_tested
[ "$(shift_backgrounds)" = "40 47 " ] ||
  fail "Left Shift held alone is not marked tested (backgrounds: $(shift_backgrounds))"
echo "Left Shift held alone: tested, Right Shift untouched"

# Caps Lock adds a lock state to the keys' modifiers; Ctrl-] still opens the
# host menu.
key "$k_caps"
xdotool keydown "$k_ctrl_l"
key "$k_bracketright"
xdotool keyup "$k_ctrl_l"
wait_for_text "Host menu" 3000 || fail "Ctrl-] with Caps Lock on did not open the host menu"
key Escape
menu_closed() { ! shows "Host menu"; }
wait_until 2000 menu_closed || fail "Esc did not close the host menu"
key "$k_caps"

xdotool keydown "$k_ctrl_l" "$k_alt_l"
key "$k_kp_point"
xdotool keyup "$k_alt_l" "$k_ctrl_l"
wait_for_text "System Test Menu" 5000 || fail "Ctrl-Alt-keypad point did not end the keyboard test"

# ---- the ways out, and the keyboard mode each leaves ----

check_restored() {
  local run=$1 expected_status=$2
  wait_for_file "$work/$run.status" || fail "$run: fdu did not end"
  [ "$(cat "$work/$run.status")" = "$expected_status" ] ||
    fail "$run: fdu ended with status $(cat "$work/$run.status"), expected $expected_status"
  wait_for_file "$work/$run.ready" || fail "$run: no answer to the mode query"
  grep -qF $'\033[?1u' "$work/$run.mode" ||
    fail "$run: the keyboard mode was not put back (answer: $(od -c "$work/$run.mode" | head -n 3))"
  key "$k_a" "$k_b" "$k_c"
  wait_for_file "$work/$run.typed" || fail "$run: the typed keys did not arrive"
  [ "$(cat "$work/$run.typed")" = abc ] ||
    fail "$run: typed abc came as $(od -c "$work/$run.typed" | head -n 2)"
  echo "$run: status $expected_status, the shell's keyboard mode back, abc typed as plain keys"
}

key F8
wait_for_text "Main Menu" 5000 || fail "F8: no main menu"
key F8
check_restored f8 0

# A terminating signal leaves the way F8 does, the terminal put back, with
# the status a shell gives a process ended by that signal.
for run in term hup; do
  wait_for_text "Main Menu" 30000 || fail "$run: no main menu"
  wait_for_text "Speed: standard" 5000 || fail "$run: no status row"
  pid=$(fdu_pid)
  [ -n "$pid" ] || fail "$run: fdu is not running"
  if [ "$run" = term ]; then kill -TERM "$pid"; else kill -HUP "$pid"; fi
  if [ "$run" = term ]; then check_restored term 143; else check_restored hup 129; fi
done

echo "1 passed, 0 failed"
exit 0
