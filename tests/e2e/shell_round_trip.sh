#!/usr/bin/env bash
# Alt-O hands the terminal to a shell; `exit` brings the entry screen back intact.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
start_session "cd '$work/station' && SHELL=/bin/sh ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
keys W1AW
wait_for "W1AW"  # on a busy machine the keys take a moment to arrive
before="$(screen | grep -v 'AUTOPILOT')"
keys M-o
wait_for "of RAM is avaialble for programs"
keys "echo IN-THE-SHELL" Enter
wait_for "IN-THE-SHELL"
keys "exit" Enter
wait_for "CONTACT ENTRY"
sleep 0.5
after="$(screen | grep -v 'AUTOPILOT')"
# The clock may have moved on: compare all but the date/time row.
if [ "$(echo "$before" | sed 4d)" != "$(echo "$after" | sed 4d)" ]; then
  echo "the entry screen changed across the shell"; diff <(echo "$before") <(echo "$after"); exit 1
fi
echo "$after" | grep -qF "W1AW" || { echo "the call typed before the shell is gone"; exit 1; }
quit_logger
echo "e2e shell round trip: passed"
