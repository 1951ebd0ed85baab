#!/usr/bin/env bash
# The real program with a DX cluster node (the test node, on a loopback port) as its packet
# source: no TNC, the node's spot lines reach the DX spots list (F7) marked NEED!, and the
# program ends cleanly with the connection up.
marantix="$1" setup="$2" tools="$3" node="$4"
source "$(dirname "$0")/tmux_helpers.sh"
spot() {  # spotter freq call: the cluster's layout, time in columns 71 to 75
  printf '%-16s%-10s%-13s%-31s%s' "DX de $1:" "$2" "$3" "" "1234Z"
}
coproc NODE { exec "$node" "$(spot W3LPL 14025.0 JA1ABC)" "$(spot K1TTT 7010.0 VK9XX)"; }
read -r port <&"${NODE[0]}"
trap 'kill $NODE_PID 2>/dev/null || true; cleanup' EXIT
"$setup" --station "$work/station" --locator FN31pr --utc-hours 5 >/dev/null
printf '\001' | dd of="$work/station/CONFIG.REC" bs=1 seek=164 conv=notrunc status=none  # TNC on
printf 'call = W1AW\ncluster_host = 127.0.0.1\ncluster_port = %s\n' "$port" > "$work/station/MARANTIX.INI"
start_session "cd '$work/station' && ./marantix; echo EXIT-CODE=\$?; sleep 600"
wait_for "Version 2.01"
keys Space
wait_for "CONTACT ENTRY"
sleep 1
keys F7
wait_for "JA1ABC"
screen | grep -q "JA1ABC.*NEED!" || { echo "the spot is not marked NEED!"; screen; exit 1; }
keys Escape
wait_gone "NEED!"
quit_logger
echo "e2e cluster spots: passed"
