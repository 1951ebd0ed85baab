#!/usr/bin/env bash
# Imports the WSJT-X, LoTW and desktop-logger fixtures into a fresh station, exports the log,
# and has adif-parser-ts (not our code) read the export back against the fixtures.
set -euo pipefail
tools="$1" out="$2"
here="$(cd "$(dirname "$0")" && pwd)"
fixtures="$here/../modules/fixtures"
command -v node >/dev/null && command -v npm >/dev/null ||
  { echo "node and npm are needed for the independent ADIF parser: skipped"; exit 77; }
# The parser at the version the lock file pins, beside the checking script.
mkdir -p "$out"
cp "$here/package.json" "$here/package-lock.json" "$here/adif_round_trip.mjs" "$out/"
if ! cmp -s "$here/package-lock.json" "$out/node_modules/.installed-lock" 2>/dev/null; then
  (cd "$out" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$out/node_modules/.installed-lock"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
station="$work/station"
"$tools/marantix-setup" --station "$station" --locator FN42aa --utc-hours 5 >/dev/null
"$tools/marantix-setup" --call K1ABC "$station/CONFIG.REC" >/dev/null
sources=("$fixtures/wsjtx_log.adi" "$fixtures/lotw_report.adi" "$fixtures/desktop_export.adi")
for f in "${sources[@]}"; do "$tools/marantix-log" --dir "$station" import "$f" >/dev/null; done
"$tools/marantix-log" --dir "$station" export "$work/export.adi" >/dev/null
node "$out/adif_round_trip.mjs" "$work/export.adi" "${sources[@]}"
