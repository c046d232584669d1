# What the window tests share; sourced by them after they set `fdu` (the
# binary) and `out` (where screenshots go), with the work folder's prefix
# and the screen's size (1024x768) as arguments. It skips (exit 77) where
# Xvfb, xdotool or xwd is missing or fdu was built without the window,
# starts a virtual display of its own, and removes everything at exit.

# shellcheck source=../script_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../script_helpers.sh"

screen_size=${2:-1024x768}
need_tools Xvfb xdotool xwd
need_executable "$fdu"
if env -u DISPLAY -u WAYLAND_DISPLAY "$fdu" --window 2>&1 </dev/null | grep -q "built without SDL2"; then
  echo "fdu was built without the window: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
mkdir -p "$out"
xvfb_pid=
fdu_pid=
wm_pid=
cleanup() {
  [ -n "$fdu_pid" ] && kill "$fdu_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && xwd -root -silent > "$out/failure.xwd" 2>/dev/null &&
    echo "the screen is in $out/failure.xwd"
  echo "---- fdu said ----"
  cat "$work/fdu.err" 2>/dev/null
  exit 1
}

# A display of its own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
wait_until 5000 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY

# Under AddressSanitizer the leak check is left out for these runs: the X11
# and D-Bus libraries that SDL loads (and unloads at its end) keep memory to
# the end of the process. The window's own code is leak-checked by its unit
# tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

shot() { sleep "${2:-1}"; xwd -root -silent > "$out/$1.xwd" || fail "no screenshot $1"; }
press() {
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.3
  done
}
# fdu's window once it shows, its id in `window`.
find_window() {
  window=$(xdotool search --onlyvisible --name "^fdu" 2>/dev/null | head -1)
  [ -n "$window" ]
}
# Waits up to 20 s for fdu's window, then gives it the focus and a moment to
# draw.
wait_for_window() {
  wait_until 20000 find_window || return 1
  xdotool windowfocus --sync "$window" 2>/dev/null
  sleep 2
}
differs() { ! cmp -s "$out/$1.xwd" "$out/$2.xwd"; }
