# What the terminal tests share; sourced by them after they set `fdu` (the
# binary) and `PANE` (the session that fail and the waits read unless PANE is
# given for the one call). It skips (exit 77) where tmux is missing, checks
# the binary, and starts a private tmux server in a work folder (prefix $1)
# that is removed at exit.

# shellcheck source=../script_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../script_helpers.sh"

need_tools tmux
need_executable "$fdu"

work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
socket="$work/tmux.sock"
tm() { tmux -S "$socket" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  tm capture-pane -p -t "$PANE" 2>/dev/null
  exit 1
}

cat > "$work/tmux.conf" <<'CONF'
set -g default-terminal tmux-256color
set -g status off
CONF

# Starts COMMAND in a new session NAME of COLUMNS x ROWS, in UTF-8.
start_session() {
  local name=$1 columns=$2 rows=$3 command=$4
  tm -f "$work/tmux.conf" -u new-session -d -s "$name" -x "$columns" -y "$rows" \
    -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 "$command"
}

# write_pane NAME [--stderr] ARGS...: $work/NAME.sh, a pane's shell that
# runs fdu with ARGS (with --stderr, its standard error goes to
# $work/NAME.stderr rather than the pane), notes its exit status in
# $work/NAME.status and the terminal's modes as fdu left them in
# $work/NAME.stty, and stays so the pane can still be read.
write_pane() {
  local name=$1 errors=
  shift
  if [ "${1:-}" = --stderr ]; then
    errors=" 2>$(printf '%q' "$work/$name.stderr")"
    shift
  fi
  cat > "$work/$name.sh" <<PANE
#!/bin/sh
$(printf '%q' "$fdu")$(printf ' %q' "$@")$errors
echo \$? > "$work/$name.tmp" && mv "$work/$name.tmp" "$work/$name.status"
stty -a > "$work/$name.stty"
exec sleep 600
PANE
  chmod +x "$work/$name.sh"
}

# ended_with NAME STATUS: fdu in the pane written by write_pane NAME ends
# within 10 s, with STATUS.
ended_with() {
  wait_for_file "$work/$1.status" && [ "$(cat "$work/$1.status")" = "$2" ]
}

now_ms() { date +%s%3N; }

# Waits until the pane shows TEXT, at most LIMIT_MS milliseconds; leaves in
# waited_ms how long that took.
waited_ms=0
wait_for_text() {
  local text=$1 limit_ms=$2 start
  start=$(now_ms)
  while ! tm capture-pane -p -t "$PANE" 2>/dev/null | grep -qF -- "$text"; do
    (( $(now_ms) - start > limit_ms )) && return 1
    sleep 0.01
  done
  waited_ms=$(( $(now_ms) - start ))
}

# Waits until the pane no longer shows TEXT, at most LIMIT_MS milliseconds.
wait_gone() {
  local text=$1 limit_ms=$2 start
  start=$(now_ms)
  while tm capture-pane -p -t "$PANE" 2>/dev/null | grep -qF -- "$text"; do
    (( $(now_ms) - start > limit_ms )) && return 1
    sleep 0.01
  done
}
