#!/usr/bin/env bash
# Fails when an include or a library link runs back up the layers. The folders of src/ stand in
# one order, lowest first (the layers of DESIGN.md, and inside a layer the order its folders
# use each other in): a folder may include its own headers and those of the folders before it,
# and its libraries may link only libraries of those folders. So the folders include each
# other without a cycle and the libraries form a tree.
set -euo pipefail
cd "$(dirname "$0")/.."

# layer: its folders, lowest first.
layers=(
  "base: base"
  "platform: platform"
  "drivers: serial isam"
  "display: windows kit"
  "features: config logdb station clock radio countries stats packet shell print convert editor
   browse entry modules"
  "application: app setup main"
)

declare -A rank layer_of
n=0
for entry in "${layers[@]}"; do
  name="${entry%%:*}"
  for folder in ${entry#*:}; do
    rank[$folder]=$n
    layer_of[$folder]=$name
    n=$((n + 1))
  done
done

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

place() {  # folder → "folder (layer)"
  echo "$1 (${layer_of[$1]})"
}

for dir in src/*/; do
  folder=$(basename "$dir")
  [ -n "${rank[$folder]+x}" ] ||
    fail "src/$folder has no place in the layer order: add it to the layers of scripts/check-layers.sh"
done

# Includes: "folder/file.h" with folder a folder of src/, checked in one pass.
ranks=$(for f in "${!rank[@]}"; do echo "$f ${rank[$f]} ${layer_of[$f]}"; done)
while read -r arrow; do
  fail "$arrow"
done < <(grep -rnE '^#include "[a-z_0-9]+/' src --include='*.h' --include='*.cc' |
  awk -v ranks="$ranks" '
    BEGIN {
      n = split(ranks, rows, "\n")
      for (i = 1; i <= n; i++) { split(rows[i], f, " "); rank[f[1]] = f[2]; layer[f[1]] = f[3] }
    }
    {
      split($0, p, ":"); file = p[1]; line = p[2]
      text = substr($0, length(file) + length(line) + 3); sub(/[ \t]+$/, "", text)
      split(file, d, "/"); from = d[2]
      to = text; sub(/^#include "/, "", to); sub(/\/.*/, "", to)
      if (!(from in rank) || !(to in rank) || from == to || rank[to] < rank[from]) next
      printf "%s:%s: %s runs back up: %s (%s) sits below %s (%s), so it may not include it; ", \
        file, line, text, from, layer[from], to, layer[to]
      printf "move what it needs down to %s or below, or hand it down through an interface of %s\n", \
        from, from
    }')

# Libraries: which folder makes each one (add_library or mx_library), then what each links.
declare -A lib_folder
for cm in src/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$cm")")
  lib_folder[mx_$folder]=$folder
  for lib in $(grep -oE 'add_library\(mx_[a-z_0-9]+' "$cm" | sed 's/add_library(//'); do
    lib_folder[$lib]=$folder
  done
done
link_arrows() {
for cm in src/*/CMakeLists.txt; do
  folder=$(basename "$(dirname "$cm")")
  # Each mx_library(...) or target_link_libraries(...) call as one line.
  tr '\n' ' ' < "$cm" | grep -oE '(mx_library|target_link_libraries)\([^)]*\)' |
    while read -r call; do
      lib=$(echo "$call" | sed -E 's/^mx_library\(([a-z_0-9]+).*/mx_\1/; s/^target_link_libraries\(([a-z_0-9]+).*/\1/')
      for dep in $(echo "$call" | grep -oE '\bmx_[a-z_0-9]+' | grep -vxE "$lib|mx_library"); do
        to=${lib_folder[$dep]:-}
        [ -n "$to" ] && [ "$to" != "$folder" ] || continue
        if [ "${rank[$to]}" -gt "${rank[$folder]}" ]; then
          echo "$cm: $lib links $dep, which runs back up: $(place "$folder") sits below $(place "$to")"
        fi
      done
    done
done
}
while read -r arrow; do
  fail "$arrow"
done < <(link_arrows)

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures back arrow(s); the layer order is in scripts/check-layers.sh" >&2
  exit 1
fi
echo "check-layers: every include and library link runs down the layers"
