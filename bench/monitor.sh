#!/usr/bin/env bash
# Wall time of a monitor script of a million lines: port writes and reads,
# memory peeks and pokes, time steps, the flag, the IRQ lines and BIOS
# calls in turn, with power-on and POST. Target: under 2 s.
#   bench/monitor.sh [path/to/fdu] [lines]
set -euo pipefail
fdu=${1:-build/fdu}
lines=${2:-1000000}
script=$(mktemp)
trap 'rm -f "$script"' EXIT
# Ten lines a round, as a sweep over the timer and the clock chip would have them.
awk -v n="$lines" 'BEGIN {
  split("out 43h 80h|in 42h|in 0x61|out 70h 0Ch|in 71h|peek 46Ch 4|poke 500h 12h 34h|advance 10us|irq|int 1A AX=0200", l, "|")
  for (i = 0; i < n; i++) print l[i % 10 + 1]
}' >"$script"
start=$(date +%s%N)
"$fdu" --monitor "$script" >/dev/null
end=$(date +%s%N)
echo "monitor script of $lines lines: $(((end - start) / 1000000)) ms"
