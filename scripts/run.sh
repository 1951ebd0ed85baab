#!/usr/bin/env bash
# Builds Marantix, makes a ready station directory (./station: links to the program and its
# tools, a default CONFIG.REC and the country tables built from cty.dat) and starts the logger
# in this terminal.
# Extra arguments go to marantix-setup when the station is first made, e.g. --locator FN31pr.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMX_BENCH=OFF >/dev/null
cmake --build build/normal -j"$(nproc)" --target marantix marantix-setup marantix-countries \
  marantix-log marantix-windows
build/normal/bin/marantix-setup --station "$root/station" "$@"
cd "$root/station"
exec ./marantix
