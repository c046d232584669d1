# What the test scripts share, sourced by each folder's helpers: the checks
# that skip a test where a tool is missing, and the waits, each of which looks
# again every 20 ms until what it waits for holds and fails when its time is
# up first.

# need_tools TOOL...: skips the test (exit 77) where one is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed: skipped"
      exit 77
    fi
  done
}
# need_executable FILE: fails the test where FILE is no program.
need_executable() {
  if [ ! -x "$1" ]; then
    echo "FAIL: $1 is not an executable"
    exit 1
  fi
}

# wait_until LIMIT_MS COMMAND...: until COMMAND succeeds.
wait_until() {
  local limit_ms=$1 start
  shift
  start=$(date +%s%3N)
  until "$@"; do
    (( $(date +%s%3N) - start > limit_ms )) && return 1
    sleep 0.02
  done
  return 0
}

# The process PID has ended (or was never there).
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_file FILE [LIMIT_MS]: until FILE is there; 10 s unless said.
wait_for_file() { wait_until "${2:-10000}" test -e "$1"; }
# wait_for_exit PID [LIMIT_MS]: until the process PID has ended; 10 s
# unless said.
wait_for_exit() { wait_until "${2:-10000}" process_ended "$1"; }
