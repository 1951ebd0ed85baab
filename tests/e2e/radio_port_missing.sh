#!/usr/bin/env bash
# The radio on a port whose device is missing (COM1 names no device): the reading after the
# call shows the unknown-error window and switches the radio off with its mark at row 25,
# column 80; F2 shows the mark again.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
ln -s "$work/no-such-device" "$work/station/COM1"
marked() { screen | sed -n 25p | grep -q "≈$"; }  # the mark ends the status row
start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
keys F2
sleep 0.5
marked || { echo "F2 did not show the radio mark"; screen; exit 1; }
keys DL1ABC Enter
wait_for "There has been an unknown error"
keys Space
sleep 3  # the entry's "Check Radio" warning runs its course
! marked || { echo "the radio mark stayed after the failed open"; screen; exit 1; }
keys F2
sleep 0.5
marked || { echo "F2 did not show the mark again"; screen; exit 1; }
echo "e2e radio port missing: passed"
