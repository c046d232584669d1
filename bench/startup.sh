#!/usr/bin/env bash
# Wall time of a headless start-up to the main menu (the display measurement
# and POST run in virtual time), and the peak resident memory of one such run
# as the kernel counts it for the process (GNU time's %M, getrusage's
# ru_maxrss). Targets: under 0.2 s a run, under 16 MB.
#   bench/startup.sh [path/to/fdu] [runs]
set -euo pipefail
fdu=${1:-build/fdu}
runs=${2:-20}
script=$(mktemp)
rss=$(mktemp)
trap 'rm -f "$script" "$rss"' EXIT
printf 'snap menu\n' >"$script"
start=$(date +%s%N)
for ((i = 0; i < runs; i++)); do
  "$fdu" --headless --script "$script" >/dev/null
done
end=$(date +%s%N)
echo "headless start-up to the main menu: $(((end - start) / runs / 1000000)) ms a run over $runs runs"
if [[ -x /usr/bin/time ]]; then
  /usr/bin/time -f %M -o "$rss" "$fdu" --headless --script "$script" >/dev/null
  echo "peak resident memory of a run: $(($(tail -n 1 "$rss") / 1024)) MB ($(tail -n 1 "$rss") KB)"
fi
