#!/usr/bin/env bash
# Makes the README's pictures from the key scripts in docs/pictures/: each
# snapshot of a script NAME.keys is drawn by fdu --png as SNAPSHOT.png (the
# screen alone, at the adapter's cell geometry), and window.keys by the
# build tree's fdu_window_picture (the whole window, front panel included).
# A script's "# args:" line gives its options, as in test/scenarios/.
#
#   docs/make_pictures.sh [BUILD_DIR [OUT_DIR]]    (default: build, docs/pictures)
# Exit status 77 when console-data's fonts are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$(cd "${1:-$source_dir/build}" && pwd)
out=${2:-$here/pictures}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$source_dir"
if [ ! -d /usr/share/consolefonts ]; then
  echo "make_pictures: the console fonts are missing (apt-get install console-data)" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in docs/pictures/*.keys; do
  name=$(basename "$script" .keys)
  [ "$name" = window ] && continue
  read -r -a args <<<"$(sed -n 's/^# args://p' "$script" | head -n 1)"
  mkdir -p "$work/$name"
  "$build/fdu" --headless --script "$script" --png "$work/$name" "${args[@]}" >/dev/null
  # The final snapshot is the script's end, not one of the pictures.
  rm -f "$work/$name/end.png"
  cp "$work/$name"/*.png "$out/"
done
"$build/fdu_window_picture" docs/pictures/window.keys window "$out/window.png"
