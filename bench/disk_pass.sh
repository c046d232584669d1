#!/usr/bin/env bash
# Wall time of a full read pass and a full combination pass (write, read back
# and compare) of the disk test over hard disk C headless, against dd of the
# same image with track-sized blocks and badblocks on a copy of it, in the
# same run. Drive C is type 9 (900 x 15 x 17, 117.5 MB), the type of the
# BIOS's table closest to 142 MB, through a profile written here; the image
# is filled with data first so no pass reads holes. Each figure is the
# median of RUNS runs (3 unless given).
# Targets: the combination pass at most 0.5 x badblocks -w -t random -b 512;
# the read pass within 1.25 x dd.
# With a second binary (an older build) its figures are given beside.
#   bench/disk_pass.sh [path/to/fdu] [path/to/older/fdu] [runs]
set -euo pipefail
fdu=${1:-build/fdu}
before=${2:-}
runs=${3:-3}
badblocks=$(command -v badblocks || echo /usr/sbin/badblocks)
if [ ! -x "$badblocks" ]; then
  echo "badblocks is missing (Debian package e2fsprogs)" >&2
  exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cylinders=900 heads=15 sectors=17
track=$((sectors * 512))
mkdir "$dir/state"
image=$dir/state/hdc.img
dd if=/dev/urandom of="$image" bs="$track" count=$((cylinders * heads)) status=none
cp "$image" "$dir/copy.img"
sync "$image" "$dir/copy.img"  # nothing of the set-up left for a pass's flush to write out
printf 'name = "disk-pass"\n[hard_disk]\nc = 9\n' >"$dir/profile.toml"

printf 'snap menu\n' >"$dir/start.keys"
printf 'key F3\ntext "D C"\nkey Enter\ntext "R"\nkey Enter\nsnap done\n' >"$dir/read.keys"
printf 'key F3\ntext "D C"\nkey Enter\ntext "C"\nkey Enter\nkey Y\nsnap done\n' >"$dir/comb.keys"

now() { date +%s%N; }
# Milliseconds of one run of a command.
timed() {
  local t0 t1
  t0=$(now)
  "$@"
  t1=$(now)
  echo $(((t1 - t0) / 1000000))
}
quiet() { "$@" >/dev/null 2>&1; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
pass() {  # pass BINARY KEYS
  "$1" --headless --profile "$dir/profile.toml" --state "$dir/state" --script "$2" \
    --max-virtual 60m >"$dir/out.txt" 2>"$dir/err.txt" ||
    { echo "$1 failed: $(cat "$dir/err.txt")" >&2; exit 1; }
  grep -q '^--- snap done' "$dir/out.txt" || { echo "$1: the pass did not finish" >&2; exit 1; }
}

binaries=("$fdu")
[ -n "$before" ] && binaries+=("$before")
declare -A start read comb
dd_ms=() bbr_ms=() bbw_ms=()
for ((i = 0; i < runs; i++)); do
  for b in "${binaries[@]}"; do
    start[$b]+=" $(timed quiet "$b" --headless --profile "$dir/profile.toml" --state "$dir/state" \
      --script "$dir/start.keys")"
    read[$b]+=" $(timed pass "$b" "$dir/read.keys")"
    comb[$b]+=" $(timed pass "$b" "$dir/comb.keys")"
  done
  dd_ms+=("$(timed quiet dd if="$image" of=/dev/null bs="$track")")
  bbr_ms+=("$(timed quiet "$badblocks" -b 512 "$dir/copy.img")")
  bbw_ms+=("$(timed quiet "$badblocks" -w -t random -b 512 "$dir/copy.img")")
  # badblocks never flushes what it wrote: left in the disk's cache, the
  # next flush of anyone (the next run's power-off) would wait for it.
  sync "$dir/copy.img"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) b = 1; printf "%.2f", a / b }'; }
dd_m=$(median "${dd_ms[@]}")
bbr_m=$(median "${bbr_ms[@]}")
bbw_m=$(median "${bbw_ms[@]}")
echo "hard disk C type 9, $cylinders x $heads x $sectors, $(stat -c %s "$image") bytes; median of $runs runs"
echo "dd bs=$track of the image:              ${dd_m} ms   (${dd_ms[*]})"
echo "badblocks -b 512 (read):              ${bbr_m} ms   (${bbr_ms[*]})"
echo "badblocks -w -t random -b 512:        ${bbw_m} ms   (${bbw_ms[*]})"
for b in "${binaries[@]}"; do
  # shellcheck disable=SC2086
  s=$(median ${start[$b]}) r=$(median ${read[$b]}) c=$(median ${comb[$b]})
  echo "$b:"
  echo "  start-up alone (to the main menu):  ${s} ms"
  echo "  read pass, run in total:            ${r} ms   /dd $(ratio "$r" "$dd_m")   (${read[$b]# })"
  echo "  read pass less the start-up:        $((r - s)) ms   /dd $(ratio $((r - s)) "$dd_m")   (target 1.25)"
  echo "  combination pass, run in total:     ${c} ms   /badblocks-w $(ratio "$c" "$bbw_m")   (target 0.50)   (${comb[$b]# })"
  echo "  combination pass less the start-up: $((c - s)) ms   /badblocks-w $(ratio $((c - s)) "$bbw_m")"
  if command -v strace >/dev/null; then
    strace -f -c -e trace=pwrite64 -o "$dir/calls.txt" \
      "$b" --headless --profile "$dir/profile.toml" --state "$dir/state" \
      --script "$dir/comb.keys" --max-virtual 60m >/dev/null 2>&1 || true
    calls=$(awk '$NF == "pwrite64" { print $4 }' "$dir/calls.txt")
    echo "  image writes in a combination pass: ${calls:-?} pwrite calls"
    # Only the flushes stopped for (seccomp), so the pass runs as fast as
    # untraced; -T: the wall time each waited for the host's disk. The
    # power-off flush is the machine's own thread's (the one that ends the
    # run); the image's flusher thread flushes along the way beside it.
    strace -f --seccomp-bpf -T -e trace=fdatasync,exit_group -o "$dir/flush.txt" \
      "$b" --headless --profile "$dir/profile.toml" --state "$dir/state" \
      --script "$dir/comb.keys" --max-virtual 60m >/dev/null 2>&1 || true
    read -r flush along < <(awk '
      /exit_group/ { main = $1 }
      /fdatasync/ && /<[0-9.]+>$/ { t[$1] += substr($NF, 2, length($NF) - 2) * 1000 }
      /fdatasync\(/ { n[$1]++ }
      END { a = 0; for (p in n) if (p != main) a += n[p]; printf "%d %d\n", t[main], a }' \
      "$dir/flush.txt") || true
    echo "  of a pass, the power-off flush:     ${flush:-?} ms (one run; ${along:-?} flushes along the way)"
  fi
done
