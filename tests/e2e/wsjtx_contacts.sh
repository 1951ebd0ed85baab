#!/usr/bin/env bash
# Contacts from WSJT-X on the real program: a datagram that is no WSJT-X message is dropped and
# said; an FT8 contact sent as QSO Logged and as Logged ADIF, twice over, is stored once, shown
# on row 24 and in the previous-contacts panel, counted, and exported with its 2026 date.
marantix="$1" setup="$2" tools="$3" send="$4"
source "$(dirname "$0")/tmux_helpers.sh"
[ -f /usr/share/hamradio-files/cty.dat ] || { echo "no cty.dat: skipped"; exit 77; }
port=$((20000 + RANDOM % 12000))  # below the ephemeral range
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
printf 'call = W1AW\nwsjtx_port = %s\n' "$port" > "$work/station/MARANTIX.INI"
start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
"$send" "$port" junk
wait_for "UDP: a malformed datagram dropped (1 so far)"
"$send" "$port" qso:JA1ABC adif:JA1ABC qso:JA1ABC adif:JA1ABC
wait_for "WSJT-X: JA1ABC 20 FT8 1944 logged"
screen | grep -q "12/21/26.*1944.*JA1ABC.*-12.*-07.*20.*FT8" ||
  { echo "the panel does not list the contact"; screen; exit 1; }
# The operator goes on typing while WSJT-X logs: the entry row keeps what was typed.
type_keys D L 1 X
"$send" "$port" qso:JA2XYZ
wait_for "WSJT-X: JA2XYZ 20 FT8 1944 logged"
screen | grep -q "DL1X" || { echo "the typed call was lost"; screen; exit 1; }
quit_logger
cd "$work/station"
list="$("$tools/marantix-log" list)"
[ "$(echo "$list" | grep -c "JA1ABC")" = 1 ] || { echo "JA1ABC is not stored once"; echo "$list"; exit 1; }
[ "$(echo "$list" | grep -c "JA2XYZ")" = 1 ] || { echo "JA2XYZ is not stored"; echo "$list"; exit 1; }
adif="$("$tools/marantix-log" export)"
echo "$adif" | grep -q "<CALL:6>JA1ABC <QSO_DATE:8>20261221 <TIME_ON:4>1944 .*<MODE:3>FT8 .*<COUNTRY:5>Japan" ||
  { echo "the export of the contact is wrong"; echo "$adif"; exit 1; }
"$tools/marantix-log" totals --verify >/dev/null || { echo "the counters disagree with the log"; exit 1; }
echo "e2e WSJT-X contacts: passed"
