#!/usr/bin/env bash
# A fault hunt in a real terminal under tmux, as a technician would answer
# it: fdu --hunt --seed N, nothing of the fault on the screen, the status
# row, the title or standard error before the answer; Ctrl-] 9 "Name the
# fault"; a typed detail the part cannot have, said and put right; then the
# part and its detail from the lists, confirmed; the verdict screen over the
# machine's, the record written once; Esc back to a machine that runs on;
# the menu offering the verdict again; power off and the verdict line. Then
# at 80 x 24: the title, and the dialogue and the verdict in 24 rows.
#
#   run_tmux_hunt.sh PATH/TO/fdu
#
# Exit 77 (skipped) when tmux is not installed.
set -u

fdu=${1:?usage: run_tmux_hunt.sh PATH/TO/fdu}
PANE=hunt
# shellcheck source=tmux_common.sh
source "$(dirname "$0")/tmux_common.sh" fdu-tmux-hunt

# Seed 1 on the default machine hides one stuck key; the script names it by
# the lists' order, so a change of the draw must show here, not pass unseen.
seed=1
reveal=$("$fdu" --hunt --seed "$seed" --reveal) || fail "--reveal failed"
[ "$reveal" = "$(printf 'keyboard-stuck-key\tKeyboard\tO')" ] ||
  fail "seed $seed no longer draws the stuck key O: $reveal"

write_pane hunt --stderr --hunt --seed "$seed" --state "$work/state"
start_session hunt 80 26 "$work/hunt.sh" || fail "tmux did not start"
wait_for_text "Field Diagnostics Utility" 30000 || fail "the main menu did not appear"
screen() { tm capture-pane -p -t hunt; }

# Nothing shows the fault before the answer: not the screen, the status row,
# the host menu, or anything said on standard error (the title below, at
# 80 x 24, where it carries the status row's facts).
unseen() {
  local where=$1 text=$2
  for word in "stuck" "never opens" "keyboard-stuck-key"; do
    if grep -qiF -- "$word" <<<"$text"; then fail "before the answer $where says \"$word\""; fi
  done
}
# Switches the machine off from the host menu of session NAME.
power_off() {
  tm send-keys -t "$1" C-]
  sleep 0.3
  tm send-keys -t "$1" 1
}
unseen "the screen" "$(screen)"
tm send-keys -t hunt C-]
wait_for_text "9  Name the fault" 3000 || fail "the host menu has no \"Name the fault\""
unseen "the host menu" "$(screen)"
unseen "standard error" "$(cat "$work/hunt.stderr")"

tm send-keys -t hunt 9
wait_for_text "Which part of this machine has the fault?" 3000 || fail "9 did not list the parts"
screen | grep -qF "Expansion memory" || fail "the parts list has no expansion memory"
unseen "the parts list" "$(screen)"

# Expansion memory takes a typed detail; one it cannot have is said, and
# the dialogue stays for it to be put right.
tm send-keys -t hunt Enter
wait_for_text "Detail: _" 3000 || fail "no line to type the expansion memory's detail"
tm send-keys -t hunt z z Enter
wait_for_text '"zz" is no detail of Expansion memory' 3000 || fail "a bad detail was not said"
screen | grep -qF "Detail: zz_" || fail "the typed line did not stay"
[ -e "$work/state/hunt-$seed.json" ] && fail "a refused detail wrote a record"
tm send-keys -t hunt Escape
wait_for_text "Which part of this machine has the fault?" 3000 || fail "Esc did not go back to the parts"

# The keyboard by its letter (after the keyboard controller), the key O
# from its list, then the confirmation.
tm send-keys -t hunt k k Enter
wait_for_text "Part: Keyboard" 3000 || fail "K K Enter did not take the keyboard"
screen | grep -qF "The part alone" || fail "the keys' list does not offer the part alone"
tm send-keys -t hunt o Enter
wait_for_text "Your answer: Keyboard, O" 3000 || fail "no confirmation of the answer"
[ -e "$work/state/hunt-$seed.json" ] && fail "the record was written before the answer was given"
tm send-keys -t hunt Enter
wait_for_text "Hunt $seed: Right" 3000 || fail "no verdict screen"
for line in "Hidden fault:   Keyboard, O" "one key's contact never opens" "Your answer:    Keyboard, O" \
            "Time taken:" "No test was run." "Esc or Enter: back to the machine"; do
  screen | grep -qF -- "$line" || fail "the verdict screen has no \"$line\""
done
# Drawn over the machine's screen: its frame is still there round the box.
screen | sed -n 1p | grep -qF "Field Diagnostics Utility" || fail "the machine's screen is gone"

record="$work/state/hunt-$seed.json"
[ -f "$record" ] || fail "no record in the state directory"
grep -qF '"verdict": "right"' "$record" || fail "the record has no right verdict: $(cat "$record")"
grep -qF '"answer": {"part": "Keyboard", "detail": "O"}' "$record" || fail "the record has another answer"
written=$(stat -c %Y.%s "$record")

# Esc: the machine again, running (F7 brings its help); the menu now offers
# the verdict again, and no second answer.
tm send-keys -t hunt Escape
wait_gone "Hunt $seed: Right" 3000 || fail "Esc did not close the verdict"
tm send-keys -t hunt F7
wait_for_text " Main Menu Help - Page 1 " 5000 || fail "the machine does not run on after the verdict"
tm send-keys -t hunt Escape
tm send-keys -t hunt C-]
wait_for_text "9  Show the verdict" 3000 || fail "the host menu does not offer the verdict again"
tm send-keys -t hunt 9
wait_for_text "Hunt $seed: Right" 3000 || fail "the verdict was not shown again"
tm send-keys -t hunt Enter
wait_gone "Hunt $seed: Right" 3000 || fail "Enter did not close the verdict"
[ "$(stat -c %Y.%s "$record")" = "$written" ] || fail "the record was written again"
ls "$work/state" | grep -q "hunt-$seed-2.json" && fail "a second record was written"

power_off hunt
ended_with hunt 0 || fail "fdu did not end with status 0 after power off"
wait_for_text "hunt: $seed right" 3000 || fail "no verdict line at the end"
[ -s "$work/hunt.stderr" ] && fail "something was said on standard error: $(cat "$work/hunt.stderr")"

# ---- 80 x 24 ----
# The terminal's title carries the status row's facts there, and nothing of
# the fault; the dialogue and the verdict fit the 24 rows. The part alone,
# and another one: wrong.
write_pane small --stderr --hunt --seed "$seed" --state "$work/state-small"
export PANE=small
start_session small 80 24 "$work/small.sh" || fail "tmux did not start at 80x24"
wait_for_text "Field Diagnostics Utility" 30000 || fail "80x24: no main menu"
small_title() { tm display-message -p -t small '#{pane_title}'; }
small_title | grep -qF "Ctrl-] menu" || fail "80x24: the title does not carry the host key"
unseen "the title" "$(small_title)"
tm send-keys -t small C-] 9
wait_for_text "Which part of this machine has the fault?" 3000 || fail "80x24: no parts list"
tm capture-pane -p -t small | grep -qF "Up, Down, Enter or a letter; Esc: back" ||
  fail "80x24: the parts list does not fit"
unseen "the title" "$(small_title)"
tm send-keys -t small c Enter
wait_for_text "Your answer: Coprocessor" 3000 || fail "80x24: no confirmation"
tm send-keys -t small Enter
wait_for_text "Hunt $seed: Wrong" 3000 || fail "80x24: no verdict"
for line in "The verdict" "Hidden fault:   Keyboard, O" "Your answer:    Coprocessor" \
            "Esc or Enter: back to the machine"; do
  tm capture-pane -p -t small | grep -qF -- "$line" || fail "80x24: the verdict has no \"$line\" in view"
done
grep -qF '"verdict": "wrong"' "$work/state-small/hunt-$seed.json" || fail "80x24: no record of a wrong answer"
tm send-keys -t small Escape
wait_gone "Hunt $seed: Wrong" 3000 || fail "80x24: Esc did not close the verdict"
power_off small
ended_with small 0 || fail "80x24: fdu did not end with status 0"
wait_for_text "hunt: $seed wrong" 3000 || fail "80x24: no verdict line at the end"

echo "1 passed, 0 failed"
exit 0
