# Shared by the end-to-end scripts: a private tmux server of 80 x 25 and waits on its screen.
set -euo pipefail
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
work="$(mktemp -d /tmp/mx-e2e-XXXXXX)"
sock="$work/tmux.sock"
cleanup() { tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

screen() { tmux -S "$sock" capture-pane -p -t mx 2>/dev/null || true; }
# wait_for TEXT [tenths]: until the pane shows TEXT.
wait_for() {
  local text="$1" tries="${2:-150}"
  for _ in $(seq 1 "$tries"); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  echo "--- the screen did not show: $text"; screen; return 1
}
# wait_gone TEXT: until the pane no longer shows TEXT (a window has closed).
wait_gone() {
  for _ in $(seq 1 150); do
    screen | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  echo "--- the screen still shows: $1"; screen; return 1
}
keys() { tmux -S "$sock" send-keys -t mx "$@"; }
start_session() {  # command...
  tmux -S "$sock" -f /dev/null new-session -d -s mx -x 80 -y 25 "$@"
  tmux -S "$sock" set-option -g escape-time 0 >/dev/null
}
# type_keys KEY...: one key at a time, as a person types them.
type_keys() { for k in "$@"; do keys "$k"; sleep 0.15; done; }
# start_logger: a fresh station in $work/station and the logger on its entry screen; the
# shell prints EXIT-CODE=n when it ends.
start_logger() {
  "$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
  start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
  wait_for "Version 2.01"
  keys Space
  wait_for "CONTACT ENTRY"
}
# quit_logger: Esc, and Y once the question is on screen (a Y sent with the Esc would read as
# Alt-Y); the shell then prints EXIT-CODE=0.
quit_logger() {
  keys Escape
  wait_for "to exit the program ?"
  keys Y
  wait_for "EXIT-CODE=0"
}
