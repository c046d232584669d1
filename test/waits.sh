# The waits the test scripts share, sourced by each folder's helpers: each
# looks again every 20 ms until what it waits for holds, and fails when its
# time is up first.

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
