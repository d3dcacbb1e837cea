#!/usr/bin/env bash
# Sorts a synonym database of N records (default 1,000,000: 160 MB) with the
# builders' merge sort, the same records as text lines with GNU sort on one
# thread (C locale, same key: synonym then server, a-z folded), and copies the
# database with cp. Prints the times and the ratios.
#   bench/addrdb/msort_bench.sh BUILD_DIR [N]
set -euo pipefail
build="${1:?usage: msort_bench.sh BUILD_DIR [N]}"
count="${2:-1000000}"
bench="$build/bin/addrdb_msort_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
"$bench" generate "$count" "$work/SYN.DVN" "$work/syn.txt"
cat "$work/SYN.DVN" "$work/syn.txt" >/dev/null   # warm the page cache alike

# Arithmetic on seconds with nanoseconds, without bc (not installed on every
# machine): awk does the sums.
calc() { awk "BEGIN { print $1 }"; }
seconds() { local s e; s=$(date +%s.%N); "$@"; e=$(date +%s.%N); calc "$e - $s"; }

# Best of three runs each: the machine may be shared.
best() { printf '%s\n' "$@" | sort -g | head -1; }
ours=(); gnu=(); copy=()
for round in 1 2 3; do
  cp "$work/SYN.DVN" "$work/run.dvn"
  ours+=("$(TMP="$work/tmp" "$bench" sort "$work/run.dvn")")
  gnu+=("$(seconds env LC_ALL=C sort --parallel=1 -f -t'|' -k1,1 -k3,3 -T "$work/tmp" -o "$work/sorted.txt" "$work/syn.txt")")
  copy+=("$(seconds cp "$work/SYN.DVN" "$work/copy.dvn")")
  rm -f "$work/copy.dvn"
done
o=$(best "${ours[@]}"); g=$(best "${gnu[@]}"); c=$(best "${copy[@]}")
printf 'records %s (best of 3)\nmsort %.3f s\ngnu sort (1 thread) %.3f s\ncp %.3f s\n' "$count" "$o" "$g" "$c"
printf 'msort / gnu sort = %.2f\nmsort / cp = %.1f\n' "$(calc "$o / $g")" "$(calc "$o / $c")"
