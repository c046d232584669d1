# What the tests of this folder share: a work directory removed at the end,
# a failure that says what went wrong, and short key scripts.
#
#   source "$(dirname "$0")/common.sh"   (with fdu=PATH/TO/fdu set)
# shellcheck source=../script_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../script_helpers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The main menu, a snapshot of it, and F8: a short run that ends by itself.
printf 'snap menu\nkey F8\n' > "$work/menu.keys"
# Setup's Save Settings: the CMOS is written, the machine restarts.
printf 'key F1\nkey F2\nkey F5\nkey F5\nsnap saved\nkey F8\n' > "$work/save.keys"
