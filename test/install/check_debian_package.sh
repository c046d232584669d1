#!/usr/bin/env bash
# Makes the Debian package of this build tree, unpacks it with dpkg-deb -x
# into a temporary directory, and runs the unpacked fdu from there: it must
# find the profiles unpacked beside it. The package must hold the installed
# files and depend on the packages of the shared libraries fdu links.
#
#   check_debian_package.sh BUILD_DIR SOURCE_DIR
#
# Exit 77 (skipped) where cpack, dpkg-deb or dpkg-shlibdeps is missing.
set -u
build=$(realpath "${1:?usage: check_debian_package.sh BUILD_DIR SOURCE_DIR}")
source_dir=$(realpath "${2:?usage: check_debian_package.sh BUILD_DIR SOURCE_DIR}")
for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (dpkg-dev, binutils)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
debs=("$work"/out/fdu_*_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "FAIL: no fdu_VERSION_ARCH.deb made" >&2; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "fdu_$(sed -n 's/^project(fdu VERSION \([^ ]*\).*/\1/p' "$source_dir/CMakeLists.txt")_$arch.deb" ]] ||
  fail "the package is named $(basename "$deb")"

# What it holds.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/fdu ./usr/share/man/man1/fdu.1 ./usr/share/bash-completion/completions/fdu \
  ./usr/share/doc/fdu/README.md; do
  grep -qx "$file" <<<"$contents" || fail "not in the package: $file"
done
shipped=$(ls "$source_dir/profiles" | grep '\.toml$' | sort)
packed=$(sed -n 's|^\./usr/share/fdu/profiles/||p' <<<"$contents" | grep . | sort)
[[ $packed == "$shipped" ]] || fail "the package's profiles are not the shipped ones"

# Its control fields: a maintainer, a description, and a dependency on the
# package of each shared library fdu itself needs.
info=$(dpkg-deb --info "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
grep -q '^ Maintainer: .*<.*@.*>' <<<"$info" || fail "no maintainer: $info"
grep -q '^ Description: .*Corvex' <<<"$info" || fail "no description: $info"
fdu=$build/fdu
while read -r soname; do
  path=$(ldd "$fdu" | awk -v lib="$soname" '$1 == lib && $3 ~ /^\// {print $3}')
  [[ -n $path ]] || { fail "ldd does not resolve $soname"; continue; }
  package=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1)
  [[ -n $package ]] || package=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1)
  [[ -n $package ]] || { fail "no package owns $path"; continue; }
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends lacks $package (for $soname): $depends"
done < <(readelf -d "$fdu" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

# Unpacked anywhere, run from anywhere, with no other profiles about.
dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/empty" "$work/elsewhere"
cd "$work/elsewhere" || exit 1
printf 'snap menu\nkey F2\nsnap equipment\n' > menu.keys
out=$(XDG_DATA_HOME=$work/empty XDG_DATA_DIRS=$work/empty \
  "$work/root/usr/bin/fdu" --profile no-coprocessor --headless --script menu.keys 2>&1)
status=$?
[[ $status == 0 ]] || fail "the unpacked fdu: status $status: $out"
[[ $out == *"Field Diagnostics Utility, Ver. 1.07"* ]] || fail "the unpacked fdu: no main menu: $out"
[[ $out == *"(0)  -  Math Coprocessor"* ]] ||
  fail "the unpacked fdu did not run the machine without a coprocessor: $out"

[[ $failures == 0 ]] || exit 1
echo "Debian package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
