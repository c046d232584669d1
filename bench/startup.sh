#!/usr/bin/env bash
# Wall time of a headless start-up to the main menu (the display measurement
# and POST run in virtual time). Target: under 0.2 s a run.
#   bench/startup.sh [path/to/fdu] [runs]
set -euo pipefail
fdu=${1:-build/fdu}
runs=${2:-20}
script=$(mktemp)
trap 'rm -f "$script"' EXIT
printf 'snap menu\n' >"$script"
start=$(date +%s%N)
for ((i = 0; i < runs; i++)); do
  "$fdu" --headless --script "$script" >/dev/null
done
end=$(date +%s%N)
echo "headless start-up to the main menu: $(((end - start) / runs / 1000000)) ms a run over $runs runs"
