#!/usr/bin/env bash
# Text from outside never steers the terminal: a CONFIG.REC whose data directory holds a
# window-title sequence stops the start-up with a message naming it, and the terminal keeps
# its title (the sequence shows as pictures).
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
# DataDirectory: a length byte at 369, then its characters.
dir=$'\e]2;MX-OWNED\a/nowhere/'
{ head -c 369 "$work/station/CONFIG.REC"; printf "\\$(printf %03o ${#dir})%s" "$dir"
  tail -c +$((371 + ${#dir})) "$work/station/CONFIG.REC"; } >"$work/CONFIG.NEW"
mv "$work/CONFIG.NEW" "$work/station/CONFIG.REC"
start_session "cd '$work/station' && printf '\\033]2;MX-BEFORE\\007'; ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "EXIT-CODE="
title=$(tmux -S "$sock" display-message -p -t mx '#{pane_title}')
[ "$title" = "MX-BEFORE" ] || { echo "the terminal was retitled: $title"; screen; exit 1; }
screen | grep -qF $'\u241b]2;MX-OWNED\u2407' || { echo "the directory is not shown"; screen; exit 1; }
echo "e2e hostile text: passed"
