#!/usr/bin/env bash
# Types a name with a letter beyond ASCII on the real program: "Bob Müller" arrives as UTF-8,
# is stored as the code page's 0x81 and shown as ü; the ADIF export writes "Bob Muller" with
# the exact letters in its own field.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
type_keys() { for k in "$@"; do keys "$k"; sleep 0.15; done; }
type_keys W1AW Enter 599 Enter 579 Enter
keys -l "Bob Müller"
sleep 0.3
wait_for "Bob Müller"
type_keys Enter
wait_for "Select One"
type_keys Enter NEWINGTON Enter N Enter N Enter
wait_for "Add this record?"
keys Y
sleep 0.5
wait_for "Bob Müll"  # the entry row shows the stored name's first eight letters
quit_logger
station="$work/station"
data="$(find "$station" -maxdepth 2 -name MARANTIX.DAT | head -1)"
# The name field of the first slot (offset 256 + 56): length byte, then the letters.
name="$(od -An -tx1 -j $((256 + 57)) -N 10 "$data" | tr -d ' \n')"
[ "$name" = "426f62204d816c6c6572" ] || { echo "the stored name is not Bob M 0x81 ller: $name"; exit 1; }
adi="$(cd "$station" && "$tools/marantix-log" export -)"
echo "$adi" | grep -qF "<NAME:10>Bob Muller" || { echo "no ASCII name in the export"; echo "$adi"; exit 1; }
echo "$adi" | grep -qF "<APP_MARANTIX_NAME:11>Bob Müller" ||
  { echo "no exact name in the export"; echo "$adi"; exit 1; }
echo "e2e UTF-8 name: passed"
