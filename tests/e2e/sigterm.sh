#!/usr/bin/env bash
# A terminating signal while the entry screen waits (SIGTERM, SIGQUIT and one the program has
# no use for): the program goes through its exit handler, closes its log and gives the
# terminal back; the exit status is 128 + the signal.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
for sig in TERM QUIT USR1; do
  code=$((128 + $(kill -l "$sig")))
  sock="$work/tmux-$sig.sock"  # a server of its own: the last one may still be going away
  start_session "cd '$work/station' && clear && echo BEFORE-MARANTIX; ./marantix & p=\$!; echo \$p > '$work/pid'; wait \$p; echo EXIT-CODE=\$?; stty -a | tr ' ' '\n' | grep -qx echo && echo ECHO-ON; sleep 600"
  wait_for "Version 2.01"
  keys Space
  wait_for "CONTACT ENTRY"
  kill -"$sig" "$(cat "$work/pid")"
  wait_for "EXIT-CODE=$code"
  screen | grep -qF "BEFORE-MARANTIX" || { echo "SIG$sig: the screen was not restored"; screen; exit 1; }
  screen | grep -qF "ECHO-ON" || { echo "SIG$sig: the terminal was left without echo"; screen; exit 1; }
  (cd "$work/station" && "$tools/marantix-log" check >/dev/null) || { echo "SIG$sig: the log does not check"; exit 1; }
  tmux -S "$sock" kill-server 2>/dev/null || true
done
echo "e2e terminating signals: passed"
