#!/usr/bin/env bash
# The real program with radio family Y on Hamlib's real rigctld (the dummy rig, started here on
# a free port): the periodic poll shows the rig's frequency, a change made by another program
# (rigctl, as WSJT-X would) follows on the entry screen, and a daemon stopped mid-run leaves
# the program answering keys and ending cleanly.
marantix="$1" setup="$2" tools="$3"
source "$(dirname "$0")/tmux_helpers.sh"
command -v rigctld >/dev/null || { echo "rigctld is needed: apt-get install libhamlib-utils"; exit 1; }
port=$(shuf -i 20000-32000 -n 1)  # below the ephemeral range; free when nothing answers there
while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$(shuf -i 20000-32000 -n 1); done
rigctld -m 1 -T 127.0.0.1 -t "$port" & rig=$!
trap 'kill $rig 2>/dev/null || true; cleanup' EXIT
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
# Radio on (offset 63), family "Y" (offset 111: length 1, then the letter).
printf '\001' | dd of="$work/station/CONFIG.REC" bs=1 seek=63 conv=notrunc status=none
printf '\001Y' | dd of="$work/station/CONFIG.REC" bs=1 seek=111 conv=notrunc status=none
printf 'rigctld_host = 127.0.0.1\nrigctld_port = %s\n' "$port" > "$work/station/MARANTIX.INI"
start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
wait_for "145.00"  # the dummy rig's frequency, read by the periodic poll
rigctl -m 2 -r "127.0.0.1:$port" F 7074000 M USB 0
wait_for "7.0740"
kill $rig; wait $rig 2>/dev/null || true
sleep 2  # a few polls fail against nobody
keys W1AW
wait_for "W1AW"
quit_logger
echo "e2e rigctld radio: passed"
