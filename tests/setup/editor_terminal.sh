#!/usr/bin/env bash
# The set-up editor on a real terminal: a field changed, saved with F10, the program left with
# Esc; the record holds the change, every other byte is as before, and the shell gets the
# terminal back.
setup="$1"
source "$(dirname "$0")/../e2e/tmux_helpers.sh"
mkdir "$work/station"
"$setup" --defaults --locator JO62qm --utc-hours -1 "$work/station/CONFIG.REC" >/dev/null
cp "$work/station/CONFIG.REC" "$work/before.rec"
start_session "cd '$work/station' && '$setup'; echo EXIT-CODE=\$?;
  stty -a | grep -q ' icanon .* echo ' && echo TERMINAL-RESTORED; sleep 600"
wait_for "Marantix Setup"
wait_for "UTC = local + hours; stored as -23"
keys K1ABC Enter
for _ in 1 2 3 4 5 6; do keys PageDown; sleep 0.1; done
wait_for "Spots wanted"
keys Down Down Down 3 Enter  # TNC parity
sleep 0.2
keys F10
wait_for "Saved CONFIG.REC"
keys Escape
wait_for "EXIT-CODE=0"
grep -qx "call = K1ABC" "$work/station/MARANTIX.INI" || { echo "MARANTIX.INI has not call K1ABC"; exit 1; }
# Only TncParity (offset 162) changed.
diff <(cmp -l "$work/before.rec" "$work/station/CONFIG.REC" || true) <(echo "163   0   3") ||
  { echo "other bytes changed"; exit 1; }
wait_for "TERMINAL-RESTORED"  # canonical input and echo are back
echo "setup editor on a terminal: passed"
