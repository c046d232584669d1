#!/usr/bin/env bash
# The README's pictures are current: docs/make_pictures.sh makes them anew
# from their key scripts, and each must be byte for byte the one committed
# (the PNG writer gives the same bytes for the same screen; the glyphs come
# from Debian's console-data, the same on every machine that builds fdu).
# After a deliberate change of a screen: docs/make_pictures.sh, and commit.
#
#   check_pictures.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$1
build=$2
out=$build/test-output/docs
rm -rf "$out"
"$source_dir/docs/make_pictures.sh" "$build" "$out"
status=$?
[ $status -eq 0 ] || exit $status
failed=0
committed=$(cd "$source_dir/docs/pictures" && ls *.png)
made=$(cd "$out" && ls *.png)
if [ "$committed" != "$made" ]; then
  echo "FAIL: docs/pictures holds [$committed] but the scripts make [$made]"
  failed=1
fi
for png in $made; do
  if ! cmp -s "$out/$png" "$source_dir/docs/pictures/$png"; then
    echo "FAIL: $png differs from docs/pictures/$png (made anew in $out; docs/make_pictures.sh updates it)"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "docs pictures: $(echo $made | wc -w) current"
exit $failed
