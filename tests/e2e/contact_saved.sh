#!/usr/bin/env bash
# Types a whole contact on the real program, saves it, quits, and finds it in the log.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
start_logger
# Autopilot is on: call, reports, name, then the location field offers the New England states.
type_keys W1AW Enter 599 Enter 579 Enter HIRAM Enter
wait_for "Select One"
type_keys Enter NEWINGTON Enter N Enter N Enter
wait_for "Add this record?"
keys Y
sleep 0.5
quit_logger
list="$(cd "$work/station" && "$tools/marantix-log" list)"
echo "$list"
echo "$list" | grep -q "W1AW .* 599 579 20  14.010 SSB 100  HIRAM" || { echo "the contact is not in the log"; exit 1; }
(cd "$work/station" && "$tools/marantix-log" check >/dev/null) || { echo "the log does not check"; exit 1; }
echo "e2e contact saved: passed"
