#!/usr/bin/env bash
# Wall time from a key sent to the terminal to the screen changing, for the
# real fdu binary in a pseudo-terminal under tmux: KEYS presses of F7 at the
# main menu (its help page; F8 back in between, not counted) and KEYS of Down
# and Up in turn in setup (the highlighted field moves). The change is seen
# as tmux receives the program's output: a control-mode client sends each
# key and reports every piece of output the pane gets, so no polling of the
# screen stands between the two. p50 and p99 by nearest rank.
# Targets: p99 under 10 ms at the main menu, under 15 ms in setup.
#   bench/key_latency.sh [path/to/fdu] [keys]
# Exit 77 (skipped) when tmux is not installed.
set -euo pipefail
fdu=${1:-build/fdu}
keys=${2:-50}
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi
[[ -x $fdu ]] || { echo "$fdu is not an executable" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/fdu-key-latency.XXXXXX")
socket="$work/tmux.sock"
tm() { tmux -S "$socket" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t fdu >&2 2>/dev/null || true
  exit 1
}

cat >"$work/tmux.conf" <<'CONF'
set -g default-terminal tmux-256color
set -g status off
CONF
tm -f "$work/tmux.conf" -u new-session -d -s fdu -x 80 -y 26 \
  -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 "$fdu --state $work/state"
# The window keeps its size when the control client attaches (set here: in
# the configuration file it stops tmux 3.3's server at the first session).
tm set -g window-size manual

# Waits until the pane shows TEXT, at most SECONDS.
wait_for_text() {
  local text=$1 seconds=$2 i
  for ((i = 0; i < seconds * 100; i++)); do
    tm capture-pane -p -t fdu 2>/dev/null | grep -qF -- "$text" && return 0
    sleep 0.01
  done
  return 1
}
wait_for_text "Field Diagnostics Utility" 30 || fail "the main menu did not appear"
# tmux reports keys only as they are pressed: the status row says so for ten
# seconds, and its change back is output no key caused.
wait_for_text "Speed: standard" 15 || fail "the status row's facts did not come back"

coproc CTL { tmux -S "$socket" -C attach-session -t fdu 2>/dev/null; }
from=${CTL[0]}
to=${CTL[1]}
sleep 0.2
[[ $(tm display-message -p -t fdu '#{window_width}x#{window_height}') == 80x26 ]] ||
  fail "the control client changed the window's size"

# Reads the control client's lines until none has come for SECONDS.
quiet() {
  local line
  while IFS= read -r -t "$1" -u "$from" line; do :; done
}
# Reads lines until one reports output of the pane, at most SECONDS each;
# leaves in `arrived` the time (µs) its first bytes were read.
arrived=0
next_output() {
  local head rest
  while IFS= read -r -N 8 -t "$1" -u "$from" head; do
    arrived=${EPOCHREALTIME/./}
    IFS= read -r -t "$1" -u "$from" rest || return 1
    [[ $head == "%output " ]] && return 0
  done
  return 1
}
# Sends KEY and appends to the file SAMPLES the µs until the pane's next output.
press() {
  local key=$1 samples=$2 sent
  sent=${EPOCHREALTIME/./}
  printf 'send-keys -t fdu %s\n' "$key" >&"$to"
  next_output 2 || fail "no output after $key"
  echo $((arrived - sent)) >>"$samples"
}
# Prints "p50 X ms, p99 Y ms" of the samples in FILE.
percentiles() {
  sort -n "$1" | awk '{ v[NR] = $1 }
    function rank(p) { r = int(p * NR + 0.999999); return v[r < 1 ? 1 : r] / 1000 }
    END { printf "p50 %.1f ms, p99 %.1f ms (%d keys)", rank(0.50), rank(0.99), NR }'
}

quiet 0.5
menu="$work/menu.samples"
for ((i = 0; i < keys; i++)); do
  quiet 0.15
  press F7 "$menu"
  quiet 0.2
  tm capture-pane -p -t fdu | grep -qF " Main Menu Help - Page 1 " || fail "F7 did not bring the help page"
  printf 'send-keys -t fdu F8\n' >&"$to"
  quiet 0.2
  tm capture-pane -p -t fdu | grep -qF "Main Menu" || fail "F8 did not go back to the main menu"
done

printf 'send-keys -t fdu F1\n' >&"$to"
quiet 0.5
tm capture-pane -p -t fdu | grep -qF "Setup System Configuration" || fail "F1 did not bring setup"
setup="$work/setup.samples"
for ((i = 0; i < keys; i++)); do
  # The setup screen's clock changes every second: a key goes just after
  # its change, so the next output is the key's.
  next_output 2 || fail "the setup clock does not move"
  quiet 0.1
  if ((i % 2 == 0)); then press Down "$setup"; else press Up "$setup"; fi
done

echo "key to screen changed at the main menu: $(percentiles "$menu")"
echo "key to screen changed in setup: $(percentiles "$setup")"
