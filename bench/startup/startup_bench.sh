#!/usr/bin/env bash
# Time from the key that leaves the logo to the entry screen (the log store opened), with a
# log of 1 000 and of 1 000 000 contacts, measured side by side on the real program.
# Usage: bench/startup/startup_bench.sh BUILD_BIN_DIR [SIZES...]
set -euo pipefail
bin="$1"; shift
sizes=("${@:-1000 1000000}")
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d /tmp/mx-startup-XXXXXX)"
trap 'rm -rf "$work"' EXIT
for n in ${sizes[@]}; do
  st="$work/st$n"
  "$bin/marantix-setup" --station "$st" --locator FN31pr >/dev/null
  python3 "$here/make_adif.py" "$n" "$work/log$n.adi"
  (cd "$st" && "$bin/marantix-log" import "$work/log$n.adi" | tail -1)
  rm -f "$work/log$n.adi"
  for run in 1 2 3; do
    printf '%8d contacts, run %d: ' "$n" "$run"
    python3 "$here/../terminal/terminal_bench.py" "$st" --idle-seconds 1 | head -1
  done
done
