#!/usr/bin/env bash
# The logger on terminals it cannot use as they are: 80 x 24 in a tmux pane that ignores the
# window-size request is refused with the size and how to get 80 x 25, before any log file is
# made; the same pane made 80 x 25 while the program waits for it (as an emulator honouring
# the request would) gets the logo; TERM=dumb is refused with one clear line.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
# A session of its own keeps the server up while the pane under test is made anew.
tmux -S "$sock" -f /dev/null new-session -d -s keep "sleep 600"
tmux -S "$sock" new-session -d -s mx -x 80 -y 24 \
  "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "EXIT-CODE=1"
wait_for "this one is 80 x 24"
wait_for "and did not grow when asked. Make the window at least 80 columns wide and"
wait_for "25 rows high (drag its edge"
ls "$work/station" | grep -qi "MARANTIX.DAT" && { echo "a refused start made the log"; exit 1; }
tmux -S "$sock" kill-session -t mx

tmux -S "$sock" new-session -d -s mx -x 80 -y 24 \
  "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
tmux -S "$sock" set-option -g escape-time 0 >/dev/null
wait_for "Marantix needs a terminal of at least 80 x 25"  # drawn while it waits for the answer
tmux -S "$sock" resize-window -t mx -x 80 -y 25
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
quit_logger
tmux -S "$sock" kill-session -t mx

start_session "cd '$work/station' && TERM=dumb ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "EXIT-CODE=1"
wait_for "cannot move the cursor"
echo "e2e small and dumb terminals: passed"
