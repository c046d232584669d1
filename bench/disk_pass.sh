#!/usr/bin/env bash
# Wall time of a full read pass and a full combination pass (write, read back
# and compare) over hard disk C (type 2, 20 MB) headless, against dd of the
# same image with track-sized blocks and badblocks on a copy of it, in the
# same run. The image is filled with data first so no pass reads holes.
# Targets: the read pass within 1.5x of dd and faster than badblocks -b 512;
# the combination pass faster than badblocks -w.
#   bench/disk_pass.sh [path/to/fdu]
set -euo pipefail
fdu=${1:-build/fdu}
badblocks=$(command -v badblocks || echo /usr/sbin/badblocks)
if [ ! -x "$badblocks" ]; then
  echo "badblocks is missing (Debian package e2fsprogs)" >&2
  exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
image=$dir/hdc.img
dd if=/dev/urandom of="$image" bs=8704 count=2460 status=none  # 615 x 4 tracks of 17 sectors
cp "$image" "$dir/copy.img"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }

printf 'key F3\ntext "D C"\nkey Enter\ntext "R"\nkey Enter\nsnap done\n' >"$dir/read.keys"
printf 'key F3\ntext "D C"\nkey Enter\ntext "C"\nkey Enter\nkey Y\nsnap done\n' >"$dir/comb.keys"
printf 'snap menu\n' >"$dir/start.keys"

t0=$(now); "$fdu" --headless --script "$dir/start.keys" --state "$dir" >/dev/null; t1=$(now)
start_ms=$(ms "$t0" "$t1")
t0=$(now); "$fdu" --headless --script "$dir/read.keys" --state "$dir" >/dev/null; t1=$(now)
read_ms=$(ms "$t0" "$t1")
t0=$(now); "$fdu" --headless --script "$dir/comb.keys" --state "$dir" >/dev/null; t1=$(now)
comb_ms=$(ms "$t0" "$t1")
t0=$(now); dd if="$image" of=/dev/null bs=8704 status=none; t1=$(now)
dd_ms=$(ms "$t0" "$t1")
t0=$(now); "$badblocks" -b 512 "$dir/copy.img" >/dev/null 2>&1; t1=$(now)
bb_ms=$(ms "$t0" "$t1")
t0=$(now); "$badblocks" -w -t random -b 512 "$dir/copy.img" >/dev/null 2>&1; t1=$(now)
bbw_ms=$(ms "$t0" "$t1")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) b = 1; printf "%.2f", a / b }'; }
echo "start-up alone (to the main menu):  ${start_ms} ms"
echo "fdu read pass of C (run in total):  ${read_ms} ms"
echo "dd bs=8704 of the image:            ${dd_ms} ms   fdu/dd $(ratio "$read_ms" "$dd_ms")"
echo "badblocks -b 512 (read):            ${bb_ms} ms   fdu/badblocks $(ratio "$read_ms" "$bb_ms")"
echo "fdu combination pass of C:          ${comb_ms} ms"
echo "badblocks -w -t random -b 512:      ${bbw_ms} ms   fdu/badblocks-w $(ratio "$comb_ms" "$bbw_ms")"
