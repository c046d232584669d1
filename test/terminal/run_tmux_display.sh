#!/usr/bin/env bash
# The display test's pictures in a real terminal under tmux, larger than the
# machine's screen: the 40 X 25 page drawn across the same 80 columns with
# cells twice as wide, the high voltage pattern's bright border as a frame
# round the screen and its blinking blocks, and the frame gone again at the
# menu.
#
#   run_tmux_display.sh PATH/TO/fdu
#
# Exit 77 (skipped) when tmux is not installed.
set -u

fdu=${1:?usage: run_tmux_display.sh PATH/TO/fdu}
PANE=display
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh" fdu-tmux-display

row() { tm capture-pane -p -t display | sed -n "$1p"; }
# Row N with its colours and attributes as escape sequences.
row_sgr() { tm capture-pane -e -p -t display | sed -n "$1p"; }

write_pane display --state "$work/state"

# 90 x 30: the screen at columns 6..85 and rows 3..27, the status row on 28,
# room for a frame of four columns and two rows round them.
start_session display 90 30 "$work/display.sh" || fail "tmux did not start"
wait_for_text "Field Diagnostics Utility" 30000 || fail "the main menu did not appear"

# The system test with the display test alone on.
tm send-keys -t display F2
wait_for_text "(Y/N)" 5000 || fail "no equipment question"
tm send-keys -t display y
wait_for_text " System Test Menu " 5000 || fail "no system test menu"
tm send-keys -t display Down
sleep 0.2
tm send-keys -t display Space
sleep 0.2
tm send-keys -t display F5
wait_for_text "Enter your selection >" 5000 || fail "no display test menu"

# Shift F8: forty cells a row, each two terminal columns wide.
tm send-keys -t display S-F8
wait_for_text "x y z [" 5000 || fail "Shift F8 did not show the 40 X 25 page"
expected_first="     0 1 2 3 4 5 6 7 8 9 A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c"
[ "$(row 3 | sed 's/ *$//')" = "$expected_first" ] ||
  fail "40 X 25: row 1 is not the source line in double-width cells"
expected_last="     O P Q R S T U V W X Y Z a b c d e f g h i j k l m n o p q r s t u v w x y z ["
[ "$(row 27 | sed 's/ *$//')" = "$expected_last" ] ||
  fail "40 X 25: row 25 is not the source line from its 25th character"
row 28 | grep -qF "Ctrl-] menu" || fail "40 X 25: the status row is gone"

# Esc: the menu at 80 columns again, frame corners at both ends.
tm send-keys -t display Escape
wait_for_text "Enter your selection >" 5000 || fail "Esc did not bring the menu back"
# Characters, not bytes: the frame's corner is in column 85.
width() { sed 's/ *$//' | LC_ALL=C.UTF-8 wc -m; }
[ "$(row 3 | width)" = 86 ] && row 3 | grep -q "^     ╔.*╗" ||
  fail "the menu is not 80 columns wide again"
row 28 | grep -qF "Ctrl-] menu" || fail "the status row did not come back after the 40-column page"

# F8: a bright white border as a frame round the screen, the blocks blinking.
# Bright white is background 107 (or 48;5;15 where the colour is named by
# number); the pattern's cells have SGR 5.
bright='(107|48;5;15)m'
tm send-keys -t display F8
wait_gone "Enter your selection >" 5000 || fail "F8 did not show the high voltage pattern"
sleep 0.3
row_sgr 1 | grep -Eq "$bright" || fail "high voltage: no bright border above the screen"
row_sgr 30 | grep -Eq "$bright" || fail "high voltage: no bright border below the status row"
row_sgr 3 | grep -Eq "$bright {4}" || fail "high voltage: no bright border beside row 1"
row_sgr 3 | grep -q $'\e\\[5m' || fail "high voltage: the blocks do not blink"
row 3 | grep -q "^     ████████████████████████████████████████████████████████████████████████████████ *$" ||
  fail "high voltage: the blocks do not fill the 80 columns"

# Esc: the menu, and the border black again.
tm send-keys -t display Escape
wait_for_text "Enter your selection >" 5000 || fail "Esc did not leave the high voltage pattern"
sleep 0.3
row_sgr 1 | grep -Eq "$bright" && fail "the bright border stayed after the pattern"

echo "1 passed, 0 failed"
exit 0
