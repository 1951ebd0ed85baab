#!/usr/bin/env bash
# marantix-log beside the running logger: list, export, check and totals read the log while
# contacts are saved on the entry screen (and agree with it afterwards); rebuild and import,
# which would change it, are refused with their message.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
start_logger
save_contact() {  # call name: a German station (one country, no choice to make)
  type_keys "$1" Enter 599 Enter 579 Enter "$2" Enter
  wait_for "CITY, STATE, ZIP"
  type_keys Enter N Enter N Enter
  wait_for "Add this record?"
  keys Y
}
log() { (cd "$work/station" && ./marantix-log "$@"); }
fail() { echo "$1"; exit 1; }

save_contact DL1ABC HANS
sleep 0.5
log list | grep -q "DL1ABC .* HANS" || fail "list does not show the saved contact"
log export - | grep -q "<CALL:6>DL1ABC" || fail "export does not show the saved contact"
log check | grep -q "^consistent" || fail "check of the log in use failed"
log totals >/dev/null || fail "totals failed beside the logger"
out="$(log rebuild 2>&1)" && fail "rebuild ran beside the logger"
echo "$out" | grep -q "is in use by another Marantix program" || fail "rebuild said: $out"
printf '<EOH>\n<CALL:4>K1AB<QSO_DATE:8>20260114<TIME_ON:4>1500<BAND:3>20M<MODE:2>CW<TX_PWR:3>100<EOR>\n' \
  > "$work/one.adi"
out="$(log import "$work/one.adi" 2>&1)" && fail "import ran beside the logger"
echo "$out" | grep -q "is in use by another Marantix program" || fail "import said: $out"

# Readers in a loop while the next contact is typed and saved: each reads one whole state.
(
  for _ in $(seq 1 40); do
    rows="$(log list)" || { echo "list failed" > "$work/reader"; exit; }
    n="$(echo "$rows" | grep -c "DL1")"
    [ "$n" = 1 ] || [ "$n" = 2 ] || { echo "list read $n rows" > "$work/reader"; exit; }
    log export - > /dev/null || { echo "export failed" > "$work/reader"; exit; }
    sleep 0.05
  done
  echo ok > "$work/reader"
) &
reader=$!
save_contact DL2XYZ ANNA
wait "$reader"
[ "$(cat "$work/reader")" = ok ] || fail "a reader beside the logger: $(cat "$work/reader")"

sleep 0.5
quit_logger
[ "$(log list | grep -c "DL1ABC .* HANS\|DL2XYZ .* ANNA")" = 2 ] || fail "the log after the run"
log check | grep -q "^consistent" || fail "the log does not check after the run"
log check | grep -q "in use" && fail "the closed log is still flagged"
echo "e2e read while logging: passed"
