#!/usr/bin/env bash
# An operator's 2026: contacts typed on the real program with Autopilot off (dates of this
# century and of 1999), saved with F10, counted at once (Alt-Q), a DXpedition's exact call
# resolved to its own entity, the export's QSO_DATE and COUNTRY, and the country tables built
# again over the station keeping its counts (refused while the logger runs).
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
[ -f /usr/share/hamradio-files/cty.dat ] || { echo "no cty.dat: skipped"; exit 77; }
start_logger
keys M-a
wait_for "AUTOPILOT OFF"
# Date (MMDDYY), time, call, reports, then F10; the cursor comes back to the date.
type_keys 122026 Enter 1830 Enter JA1XYZ Enter
wait_for "Japan"
type_keys 599 Enter 579 Enter F10
sleep 0.5
type_keys 123199 Enter 2359 Enter 3Y0J Enter
wait_for "Bouvet"
type_keys 599 Enter 599 Enter F10
sleep 0.5
keys M-q
wait_for "Countries Worked/Confirmed"
screen | grep -q "^│20    -/-     2/- " || { echo "Alt-Q does not count the two contacts"; screen; exit 1; }
screen | grep -q "Total Contacts    2" || { echo "Alt-Q does not show 2 contacts"; screen; exit 1; }
keys Space
sleep 0.3
# The tables are not built again under the running logger: it would count into the old ones.
cd "$work/station"
tables="$(cat COUNTRY.PBF ASSIGN.PBF EXACT.PBF | md5sum)"
if refused="$("$tools/marantix-countries" build --out . 2>&1)"; then
  echo "the table build ran beside the logger"; echo "$refused" | head -3; exit 1
fi
echo "$refused" | grep -q "is in use by another Marantix program" ||
  { echo "the refused table build does not say why"; echo "$refused"; exit 1; }
[ "$(cat COUNTRY.PBF ASSIGN.PBF EXACT.PBF | md5sum)" = "$tables" ] ||
  { echo "the refused table build changed the tables"; exit 1; }
quit_logger
list="$("$tools/marantix-log" list --key 3)"
echo "$list"
[ "$(echo "$list" | head -1 | cut -c1-8)" = "12/20/26" ] || { echo "newest first is not the 2026 contact"; exit 1; }
adif="$("$tools/marantix-log" export)"
echo "$adif" | grep -q "<CALL:6>JA1XYZ <QSO_DATE:8>20261220 .*<COUNTRY:5>Japan" ||
  { echo "the 2026 contact's export is wrong"; echo "$adif"; exit 1; }
echo "$adif" | grep -q "<CALL:4>3Y0J <QSO_DATE:8>19991231 .*<COUNTRY:6>Bouvet" ||
  { echo "the 1999 contact's export is wrong"; echo "$adif"; exit 1; }
"$tools/marantix-log" totals --verify >/dev/null || { echo "the counters disagree with the log"; exit 1; }
# The country tables built again over the station in use keep its counts.
before="$("$tools/marantix-log" totals)"
built="$("$tools/marantix-countries" build --out .)" || { echo "the table rebuild failed"; exit 1; }
echo "$built" | grep -q "2 countries kept their counts" ||
  { echo "the table rebuild does not say it kept the counts"; echo "$built" | head -3; exit 1; }
[ "$("$tools/marantix-log" totals)" = "$before" ] || { echo "the table rebuild changed the counts"; exit 1; }
"$tools/marantix-log" totals --verify >/dev/null || { echo "the counters disagree after the table rebuild"; exit 1; }
echo "e2e country counted: passed"
