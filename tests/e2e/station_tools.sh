#!/usr/bin/env bash
# A station made where its parent directories do not exist yet holds every tool, and each
# runs from the station as the README shows; a station path through a file is refused.
marantix="$1" setup="$2" tools="$3"
work="$(mktemp -d /tmp/mx-e2e-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$1"; exit 1; }
"$setup" --station "$work/ham/stations/w1aw" --locator FN31pr --utc-hours 5 >/dev/null ||
  fail "--station did not make the missing parents"
cd "$work/ham/stations/w1aw"
for tool in marantix marantix-setup marantix-log marantix-countries marantix-windows; do
  [ -x "./$tool" ] || fail "the station has no ./$tool"
done
./marantix-setup --show | grep -q "StationLatitude" || fail "./marantix-setup --show"
./marantix-countries resolve JA1XYZ | grep -q "Japan" || fail "./marantix-countries resolve"
./marantix-windows --list | grep -q "HELP.WIN" || fail "./marantix-windows --list"
./marantix-log 2>&1 | grep -q "export" || fail "./marantix-log lists no commands"
touch "$work/plain-file"
out="$("$setup" --station "$work/plain-file/w1aw" 2>&1)" && fail "a station under a file was made"
echo "$out" | grep -qF "$work/plain-file is a file, not a directory" || fail "unclear refusal: $out"
echo "e2e station tools: passed"
