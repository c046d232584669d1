#!/usr/bin/env bash
# Installs the build into a fresh prefix (and once more through DESTDIR), and
# runs the installed fdu as a user would, from another directory, with none
# of the user's or the system's profiles about: it finds the profiles
# installed beside it, lists them all, and runs a shipped machine by name;
# moved to another prefix, it still finds them.
#
#   run_install.sh BUILD_DIR SOURCE_DIR
set -u
build=$(realpath "${1:?usage: run_install.sh BUILD_DIR SOURCE_DIR}")
source_dir=$(realpath "${2:?usage: run_install.sh BUILD_DIR SOURCE_DIR}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/P" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

for file in bin/fdu share/man/man1/fdu.1 share/bash-completion/completions/fdu \
  share/doc/fdu/README.md; do
  [[ -f $work/P/$file ]] || fail "not installed: $file"
done
[[ -x $work/P/bin/fdu ]] || fail "bin/fdu is not executable"
shipped=$(cd "$source_dir/profiles" && ls ./*.toml | sed 's|^\./||; s|\.toml$||' | sort)
installed=$(cd "$work/P/share/fdu/profiles" && ls ./*.toml | sed 's|^\./||; s|\.toml$||' | sort)
[[ $installed == "$shipped" ]] || fail "share/fdu/profiles holds not the shipped profiles"

mkdir -p "$work/empty" "$work/home" "$work/elsewhere"
export XDG_DATA_HOME=$work/empty XDG_DATA_DIRS=$work/empty HOME=$work/home
cd "$work/elsewhere" || exit 1
printf 'snap menu\nkey F8\n' > menu.keys

# check_installed FDU PREFIX: the installed binary at work from here.
check_installed() {
  local fdu=$1 prefix=$2 listed out status
  listed=$("$fdu" --list-profiles | sed -n 's/^  \([^ ]*\).*/\1/p' | sort)
  [[ $listed == "$shipped" ]] ||
    fail "$fdu --list-profiles: $(diff <(echo "$listed") <(echo "$shipped") | tr '\n' ' ')"
  out=$("$fdu" --profile faulty-parity --headless --script menu.keys 2>&1)
  status=$?
  [[ $status == 0 ]] || fail "$fdu --profile faulty-parity: status $status: $out"
  [[ $out == *"Field Diagnostics Utility, Ver. 1.07"* ]] ||
    fail "$fdu --profile faulty-parity: no main menu: $out"
  # The machine named is the one that runs: this one is refused at start.
  out=$("$fdu" --profile wrong-model --headless --script menu.keys 2>&1)
  [[ $out == *"will run only on a Corvex system"* ]] ||
    fail "$fdu --profile wrong-model did not run that machine: $out"
  # Where it looked: the prefix's profiles, and nothing of the build tree.
  out=$("$fdu" --profile no-such-machine --headless --script menu.keys 2>&1)
  status=$?
  [[ $status == 2 ]] || fail "an unknown name gave status $status"
  [[ $out == "fdu: no profile named \"no-such-machine\" in $work/empty/fdu/profiles, $prefix/share/fdu/profiles (fdu --list-profiles lists them)" ]] ||
    fail "an unknown name said: $out"
}

check_installed "$work/P/bin/fdu" "$work/P"
# A link to it finds the installation it points into.
mkdir -p "$work/home/bin"
ln -s "$work/P/bin/fdu" "$work/home/bin/fdu"
check_installed "$work/home/bin/fdu" "$work/P"
# The installation moved whole to another place.
mv "$work/P" "$work/moved"
check_installed "$work/moved/bin/fdu" "$work/moved"

# Staged for packaging: DESTDIR in front of the prefix.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install with DESTDIR: $(cat "$work/install.log")"
[[ -f $work/stage/usr/bin/fdu && -f $work/stage/usr/share/fdu/profiles/faulty-parity.toml ]] ||
  fail "DESTDIR is not honoured"

if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$work/moved/share/man/man1/fdu.1" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "the installed manual page: $warnings"
fi

[[ $failures == 0 ]] || exit 1
echo "install: all checks passed"
