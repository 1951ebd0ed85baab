#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it under the committed
# .clang-format, naming each such file. `clang-format -i FILE` mends one; the formatter's
# version is the one scripts/install-deps.sh installs, since versions differ in their output.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }

jobs="${MX_JOBS:-$(nproc)}"
# Each file the formatter would change, or cannot format at all, is named on a line of its own.
unformatted="$(git ls-files -z -- '*.cc' '*.h' |
  xargs -0 -r -n 16 -P "$jobs" sh -c \
    'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh |
  sort)"
if [ -n "$unformatted" ]; then
  echo "check-format: these files differ from .clang-format (clang-format -i FILE mends one):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
echo "check-format: every C++ file matches .clang-format"
