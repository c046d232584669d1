#!/bin/bash
# SIGTERM, SIGINT and SIGHUP end a headless run and a monitor run as they
# end one in the terminal: the machine is switched off in good order (a kept
# state gets its CMOS), the temporary state of a run without --state is
# removed, and the status is 128 + the signal. Without a handler the default
# action gives the same status, but leaves /tmp/fdu-XXXXXX behind and writes
# no CMOS: those are what is checked.
#
# usage: stopped_by_signal.sh FDU
set -u
fdu=${1:?usage: stopped_by_signal.sh FDU}
source "$(dirname "$0")/common.sh"

# A run that would go on for a long while: hours of virtual time at the main
# menu, with a limit beyond them.
printf 'key Esc\nwait 1000h\nsnap late\n' > "$work/long.keys"
# Days of virtual time, a line at a time.
for _ in $(seq 3000); do echo 'advance 24h'; done > "$work/long.mon"

mkdir "$work/tmp"
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# stop SIGNAL EXPECTED-STATUS FDU-ARGUMENTS...: starts fdu with its own
# temporary directory, sends the signal once it is well under way, and
# checks the status it ends with.
stop() {
  local signal=$1 expected=$2
  shift 2
  TMPDIR=$work/tmp "$fdu" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "fdu $* ended before SIG$signal: $(cat "$work/err")"
  kill "-$signal" "$pid"
  local status=0
  wait_for_exit "$pid" || fail "fdu $* went on for 10 s after SIG$signal"
  wait "$pid" || status=$?
  pid=
  [[ $status == "$expected" ]] || fail "fdu $* ended with $status after SIG$signal, not $expected"
  [[ -z $(ls -A "$work/tmp") ]] || fail "fdu $* left $(ls "$work/tmp") behind after SIG$signal"
  [[ ! -s $work/err ]] || fail "fdu $* said after SIG$signal: $(cat "$work/err")"
}

# Without --state: nothing left in the temporary directory, and no snapshot
# of a screen the script did not reach.
stop TERM 143 --headless --script "$work/long.keys" --max-virtual 2000h
[[ ! -s $work/out ]] || fail "a stopped run wrote snapshots: $(head -1 "$work/out")"
stop INT 130 --monitor "$work/long.mon"

# With --state: the new machine's CMOS is written at the power-off, and the
# state is no longer held.
stop TERM 143 --headless --state "$work/state" --script "$work/long.keys" --max-virtual 2000h
[[ -s $work/state/cmos.bin ]] || fail "after SIGTERM the CMOS was not written"
rm -rf "$work/state"
stop HUP 129 --monitor "$work/long.mon" --state "$work/state"
[[ -s $work/state/cmos.bin ]] || fail "after SIGHUP the monitor's machine was not switched off in order"
"$fdu" --headless --state "$work/state" --script "$work/menu.keys" >/dev/null ||
  fail "the state was still held after the signal"

echo "1 passed, 0 failed"
