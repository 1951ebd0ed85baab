#!/usr/bin/env bash
# Printing with no printer: the access box comes up; the printer appears (LPT1 in the station
# directory, as /dev/usb/lp0 appears when a USB printer is switched on) and Enter goes on to
# the report's order menu.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
[ -e /dev/usb/lp0 ] || [ -e /dev/lp0 ] && { echo "a printer is attached: skipped"; exit 77; }
command -v lpstat >/dev/null && lpstat -d 2>/dev/null | grep -q ':' && { echo "a CUPS default: skipped"; exit 77; }
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
keys M-u
wait_for "Utility/Print Master Menu"
keys 1
wait_for "Send output to Printer?"
keys Y
wait_for "I can not access the printer"
keys Enter  # still no printer: the box stays
sleep 0.5
screen | grep -qF "I can not access the printer" || { echo "the box went without a printer"; screen; exit 1; }
: > "$work/station/LPT1"
keys Enter
wait_for "Select how you want the print out to be ordered"
keys Escape
wait_gone "Select how you want the print out to be ordered"
keys Escape
wait_gone "Utility/Print Master Menu"
quit_logger
echo "e2e printer switched on: passed"
