#!/bin/bash
# A combination pass of the disk test (write, read back and compare) over
# hard disk C, killed with SIGKILL at random moments, time after time: after
# every kill each sector of the image must hold wholly what it held before
# the pass or wholly what the pass writes there, never part of each.
#
# The image starts out random. One run carried to its end on a copy gives
# what the pass writes, and how long the pass takes here. Each run to be
# killed starts from the random image, says through a FIFO of snapshots when
# its pass is under way (two seconds of virtual time into it), and is killed
# a random time after that: the first at once, which must find the pass half
# done, the others at any moment up to as long as the whole pass took from
# there. At the end a run that is not killed takes up the state directory
# and leaves what the whole pass leaves.
#
# usage: kill_during_write_pass.sh FDU SECTOR_MIX [KILLS]
set -euo pipefail
fdu=$1
mix=$2
kills=${3:-10}
work=$(mktemp -d)
pid=
drain=
cleanup() {
  if [[ -n $pid ]]; then kill -9 "$pid" 2>/dev/null || true; fi
  if [[ -n $drain ]]; then kill "$drain" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The default machine's drive C: type 2, 615 x 4 tracks of 17 sectors.
state=$work/state
mkdir "$state" "$work/whole"
dd if=/dev/urandom of="$work/old.img" bs=8704 count=2460 status=none
cp "$work/old.img" "$state/hdc.img"
cp "$work/old.img" "$work/whole/hdc.img"

cat > "$work/pass.keys" <<'KEYS'
key F3
text "D C"
key Enter
text "C"
key Enter
key Y
wait 2s
now snap under_way
KEYS

# Starts a run of the pass on state directory $1 and comes back once the
# pass is under way; the run's snapshots are drained from then on, so it goes
# on unhindered. Sets pid and drain.
start_pass() {
  local fifo=$work/snapshots
  rm -f "$fifo"
  mkfifo "$fifo"
  "$fdu" --headless --state "$1" --script "$work/pass.keys" --snapshots "$fifo" \
    >/dev/null 2>"$work/run.err" &
  pid=$!
  exec 3<"$fifo"
  local line seen=
  while IFS= read -r line <&3; do
    if [[ $line == "--- snap under_way"* ]]; then seen=1; break; fi
  done
  [[ -n $seen ]] || fail "the run ended before its pass was under way: $(cat "$work/run.err")"
  cat <&3 >/dev/null &
  drain=$!
  exec 3<&-
}
# Waits for the run; sets status.
end_run() {
  status=0
  { wait "$pid"; } 2>/dev/null || status=$?
  pid=
  wait "$drain" 2>/dev/null || true
  drain=
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The whole pass, and how long it runs on this machine once under way.
start_pass "$work/whole"
t0=$(now_ms)
end_run
pass_ms=$(( $(now_ms) - t0 + 1 ))
[[ $status -eq 0 ]] || fail "the whole pass failed (status $status): $(cat "$work/run.err")"
read -r _ _ _ written _ _ < <("$mix" "$work/old.img" "$work/whole/hdc.img" "$work/whole/hdc.img")
(( written > 0 )) || fail "the whole pass wrote nothing"

halfway=0
for ((k = 1; k <= kills; k++)); do
  delay_ms=$(( k == 1 ? 0 : RANDOM % pass_ms ))
  cp "$work/old.img" "$state/hdc.img"
  start_pass "$state"
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -9 "$pid" 2>/dev/null || true
  end_run
  counts=$("$mix" "$work/old.img" "$work/whole/hdc.img" "$state/hdc.img") ||
    fail "after kill $k ($delay_ms ms into the pass, status $status): $counts"
  read -r _ _ _ new _ _ <<<"$counts"
  echo "kill $k, $delay_ms of $pass_ms ms into the pass, status $status: $counts"
  if (( status == 137 && new > 0 && new < written )); then
    halfway=$((halfway + 1))
  elif (( k == 1 )); then
    fail "the first kill did not find the pass half done (status $status): $counts"
  fi
done

size=$(stat -c %s "$state/hdc.img")
[[ $size -eq $((615 * 4 * 17 * 512)) ]] || fail "the image is $size bytes"
"$fdu" --headless --state "$state" --script "$work/pass.keys" >/dev/null 2>"$work/last.err" ||
  fail "the run after the kills failed: $(cat "$work/last.err")"
cmp -s "$state/hdc.img" "$work/whole/hdc.img" ||
  fail "the run after the kills did not leave what the whole pass leaves"
echo "killed $kills times, $halfway of them halfway through the pass; every sector was old or new," \
  "and the next run finished the pass"
