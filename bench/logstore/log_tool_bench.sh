#!/usr/bin/env bash
# marantix-log rebuild and export of a log of N contacts (default 1 000 000) through the real
# binaries, each beside its floor, interleaved run by run on the same files: rebuild against
# one copy of the data file made durable (cp, then sync of the copy), export against copying
# its own output the same way. Prints each time and the ratios (median of the runs).
# Usage: bench/logstore/log_tool_bench.sh BIN_DIR [N] [RUNS]
# Files go to MX_BENCH_DIR (default /tmp).
set -euo pipefail
bin="$(cd "$1" && pwd)"
n="${2:-1000000}"
runs="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d "${MX_BENCH_DIR:-/tmp}/mx-logtool-XXXXXX")"
trap 'rm -rf "$work"' EXIT

st="$work/station"
"$bin/marantix-setup" --station "$st" --locator FN31pr >/dev/null
python3 "$here/../startup/make_adif.py" "$n" "$work/log.adi"
(cd "$st" && "$bin/marantix-log" import "$work/log.adi" | tail -1)
rm -f "$work/log.adi"
sync

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
copy_durably() {  # from to
  cp "$1" "$2"
  sync --data "$2"
}

declare -a rebuild copy export copyout
for run in $(seq "$runs"); do
  t0=$(now); copy_durably "$st/MARANTIX.DAT" "$work/copy.dat"; t1=$(now)
  rm -f "$work/copy.dat"
  (cd "$st" && "$bin/marantix-log" rebuild >/dev/null); t2=$(now)
  (cd "$st" && "$bin/marantix-log" export "$work/out.adi" >/dev/null); t3=$(now)
  copy_durably "$work/out.adi" "$work/out.copy"; t4=$(now)
  rm -f "$work/out.copy"
  copy[run]=$(elapsed "$t0" "$t1"); rebuild[run]=$(elapsed "$t1" "$t2")
  export[run]=$(elapsed "$t2" "$t3"); copyout[run]=$(elapsed "$t3" "$t4")
  printf 'run %d: copy %.3f s, rebuild %.3f s (%.2fx); export %.3f s, its copy %.3f s (%.2fx)\n' \
    "$run" "${copy[run]}" "${rebuild[run]}" "$(echo "${rebuild[run]} / ${copy[run]}" | bc -l)" \
    "${export[run]}" "${copyout[run]}" "$(echo "${export[run]} / ${copyout[run]}" | bc -l)"
done
median() { printf '%s\n' "$@" | sort -g | sed -n "$(( ($# + 1) / 2 ))p"; }
size_dat=$(stat -c %s "$st/MARANTIX.DAT"); size_adi=$(stat -c %s "$work/out.adi")
printf '%d contacts (data file %d MB, ADIF %d MB), medians of %d runs: rebuild %.2fx the copy, export %.2fx its copy\n' \
  "$n" $((size_dat >> 20)) $((size_adi >> 20)) "$runs" \
  "$(echo "$(median "${rebuild[@]}") / $(median "${copy[@]}")" | bc -l)" \
  "$(echo "$(median "${export[@]}") / $(median "${copyout[@]}")" | bc -l)"
