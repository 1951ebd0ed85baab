#!/usr/bin/env bash
# Checks that no include or library link runs back up the layers and that every C++ file is as
# clang-format makes it, then builds and runs every test: a normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build, and the threaded
# tests under ThreadSanitizer. Fails when any check or test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/check-layers.sh
scripts/check-format.sh
jobs="${MX_JOBS:-$(nproc)}"  # MX_JOBS caps the parallel jobs on a shared machine

run_suite() {  # name, ctest arguments..., -- cmake arguments...
  local name="$1"; shift
  local ctest_args=()
  while [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
  shift
  echo "=== $name build"
  cmake -S . -B "build/$name" "$@" >/dev/null
  cmake --build "build/$name" -j"$jobs"
  echo "=== $name tests"
  ctest --test-dir "build/$name" --output-on-failure -j"$jobs" --timeout 900 "${ctest_args[@]}"
}

run_suite normal -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMX_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite asan -- -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=address,undefined -DMX_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
  run_suite tsan -L threaded -- -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=thread -DMX_BENCH=OFF
echo "all test suites passed"
