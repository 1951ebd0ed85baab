#!/usr/bin/env bash
# SIGTERM while the entry screen waits: the program closes its log and gives the terminal back.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
start_session "cd '$work/station' && clear && echo BEFORE-MARANTIX; ./marantix & p=\$!; echo \$p > '$work/pid'; wait \$p; echo EXIT-CODE=\$?; stty -a | tr ' ' '\n' | grep -qx echo && echo ECHO-ON; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
kill -TERM "$(cat "$work/pid")"
wait_for "EXIT-CODE=143"
screen | grep -qF "BEFORE-MARANTIX" || { echo "the screen was not restored"; screen; exit 1; }
screen | grep -qF "ECHO-ON" || { echo "the terminal was left without echo"; screen; exit 1; }
(cd "$work/station" && "$tools/marantix-log" check >/dev/null) || { echo "the log does not check after SIGTERM"; exit 1; }
echo "e2e SIGTERM: passed"
