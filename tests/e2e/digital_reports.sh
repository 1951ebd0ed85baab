#!/usr/bin/env bash
# With Autopilot off the reports come before the mode on the entry row: an FT8 contact typed on
# a row that shows SSB takes its dB reports, and a dB report left on an SSB contact is refused
# when the mode is left, with the cursor back on the report sent. Both are counted at once and
# come back the same from an export read into another station.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
# A report with its sign would read as an option of send-keys.
report() { keys -- "$1"; sleep 0.15; }
start_logger
keys M-a
wait_for "AUTOPILOT OFF"
type_keys Enter Enter DL1ABC Enter
report -10
type_keys Enter
report -07
type_keys Enter Enter Enter FT8 Enter
wait_for "║FT8║"
screen | grep -qF "Invalid Report" && { echo "a dB report was refused on the way to FT8"; exit 1; }
type_keys Enter Enter Enter N Enter N Enter
wait_for "Add this record?"
keys Y
wait_gone "Add this record?"
# The row now shows FT8; this contact ends as SSB with the dB report still in place.
type_keys Enter Enter G4XYZ Enter
report -05
type_keys Enter Enter Enter Enter SSB Enter
wait_for "Invalid Report"
keys Space
wait_gone "Invalid Report"
type_keys 57 Enter Enter Enter Enter Enter Enter Enter Enter N Enter N Enter
wait_for "Add this record?"
keys Y
wait_gone "Add this record?"
quit_logger
list="$(cd "$work/station" && "$tools/marantix-log" list)"
echo "$list"
echo "$list" | grep -q "DL1ABC .* -10 -07 20  14.010 FT8" || { echo "the FT8 contact is not in the log"; exit 1; }
echo "$list" | grep -q "G4XYZ .* 57  57  20  14.010 SSB" || { echo "the SSB contact is not in the log"; exit 1; }
# Counted at once, and the same two contacts after an export read back into a second station.
cd "$work/station"
"$tools/marantix-log" totals --verify >/dev/null || { echo "the counters disagree with the log"; exit 1; }
"$tools/marantix-log" export "$work/out.adi" >/dev/null
grep -q "<CALL:6>DL1ABC .*<MODE:3>FT8 <RST_SENT:3>-10 <RST_RCVD:3>-07" "$work/out.adi" ||
  { echo "the export does not carry the FT8 contact"; cat "$work/out.adi"; exit 1; }
"$setup" --station "$work/second" --locator FN31pr --utc-hours 5 >/dev/null
(cd "$work/second" && "$tools/marantix-log" import "$work/out.adi" >/dev/null) ||
  { echo "the export does not import"; exit 1; }
back="$(cd "$work/second" && "$tools/marantix-log" list)"
[ "$back" = "$list" ] || { echo "read back differently:"; echo "$back"; exit 1; }
(cd "$work/second" && "$tools/marantix-log" totals --verify >/dev/null) ||
  { echo "the second station's counters disagree"; exit 1; }
echo "e2e digital reports: passed"
