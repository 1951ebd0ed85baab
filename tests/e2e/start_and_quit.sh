#!/usr/bin/env bash
# Starts the logger in a fresh station directory, reaches the entry screen, leaves with Esc, Y,
# and checks that the terminal shows again what was there before the program started.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
start_session "cd '$work/station' && clear && echo BEFORE-MARANTIX; ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
keys Escape
wait_for "to exit the program ?"
keys N
sleep 0.3
screen | grep -qF "CONTACT ENTRY" || { echo "N did not return to the entry screen"; screen; exit 1; }
quit_logger
screen | grep -qF "BEFORE-MARANTIX" || { echo "the screen found at start was not restored"; screen; exit 1; }
if screen | grep -qF "CONTACT ENTRY"; then echo "the entry screen is still visible"; screen; exit 1; fi
echo "e2e start and quit: passed"
