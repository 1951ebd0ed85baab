#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; skips those already present.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev liblmdb-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsqlite3-dev hamradio-files tmux clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "run as root or install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}"
