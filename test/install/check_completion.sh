#!/usr/bin/env bash
# The bash completion as bash itself calls it: options, profile names from
# fdu --list-profiles (a user's own too), files, and the options it offers
# against those fdu --help names.
#
#   check_completion.sh SOURCE_DIR PATH/TO/fdu
set -u
source_dir=$(realpath "${1:?usage: check_completion.sh SOURCE_DIR FDU}")
fdu=$(realpath "${2:?usage: check_completion.sh SOURCE_DIR FDU}")
completion=$source_dir/completion/fdu.bash
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/data/fdu/profiles" "$work/cwd/sub dir"
echo '# mine' > "$work/data/fdu/profiles/faulty-panel-mine.toml"
touch "$work/cwd/local.toml" "$work/cwd/notes.txt"
export XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/none
cd "$work/cwd" || exit 1
# shellcheck source=/dev/null
source "$completion"

# complete WORD... : what the completion offers for the last word, sorted,
# one a line.
complete_words() {
  COMP_WORDS=("$fdu" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _fdu
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local want=$1
  shift
  local got
  got=$(complete_words "$@")
  [[ $got == "$want" ]] || fail "for '$*': got [$got], want [$want]"
}

expect $'--list-faults\n--list-keys\n--list-profiles' --list
expect $'--print-profile\n--profile' --pr
expect $'--script\n--seed\n--snapshots\n--state' --s
expect $'1\n2\n3' --hunt --faults ''
expect '' --hunt --seed ''
expect $'faulty-panel-dead-lcd\nfaulty-panel-mine\nfaulty-panel-stuck-button' --profile faulty-pan
expect 'faulty-parity' --headless --profile faulty-pari
expect 'faulty-parity' --profile = faulty-pari
expect 'local.toml' --profile loc
expect 'sub dir' --state su
expect $'-\nlocal.toml\nnotes.txt\nsub dir' --monitor ''
expect '' --profile no-such-

# Every option fdu has, and no other.
offered=$(complete_words '-' | grep -v '^$')
from_help=$("$fdu" --help | grep -oE '^  (-h,)?--[a-z-]+' | sed 's/^  \(-h,\)\?//' | sort)
[[ $offered == "$from_help" ]] ||
  fail "options offered and fdu --help differ: $(diff <(echo "$offered") <(echo "$from_help") | tr '\n' ' ')"

# Every shipped profile is offered by name.
shipped=$(ls "$source_dir/profiles" | sed -n 's/\.toml$//p' | sort)
names=$(complete_words --profile '' | grep -v '\.toml$' | grep -v '^faulty-panel-mine$')
[[ $names == "$shipped" ]] || fail "the names offered are not the shipped profiles"

[[ $failures == 0 ]] || exit 1
echo "completion: all cases passed"
