#!/usr/bin/env bash
# A station without ASSIGN.PBF: the missing-file window stays on the screen until a key is
# pressed, then the terminal is handed back with the missing file's line under the old screen.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
rm "$work/station/ASSIGN.PBF"
start_session "cd '$work/station' && clear && echo BEFORE-MARANTIX; ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "ABORTING START-UP!"
sleep 1  # no key yet: the window is still there
screen | grep -qF "File Open Error" || { echo "the window went before a key"; screen; exit 1; }
keys x
wait_for "EXIT-CODE="
screen | grep -qF "Assign.pbf is missing" || { echo "the missing file's line was not printed"; screen; exit 1; }
screen | grep -qF "BEFORE-MARANTIX" || { echo "the screen found at start was not restored"; screen; exit 1; }
echo "e2e missing file window: passed"
