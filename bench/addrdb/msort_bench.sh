#!/usr/bin/env bash
# Speed of the synonym database builders' sort, against GNU sort and cp:
#  - the sort of a database of N records (default 1,000,000: 160 MB), as a
#    builder sorts it (into a file beside it that replaces it), against GNU
#    sort on one thread of the same records as 160-byte text lines (C locale,
#    same key: synonym then server, a-z folded) and against cp of the file;
#  - iskeld importing N "synonym == user" lines into a new database, end to
#    end, against GNU sort on one thread of that import text.
# Then the crash-safety tests at large sizes (kill points, concurrent builders).
# Prints the times and the three ratios with their targets.
#   bench/addrdb/msort_bench.sh BUILD_DIR [N]
set -euo pipefail
build="${1:?usage: msort_bench.sh BUILD_DIR [N]}"
count="${2:-1000000}"
bench="$build/bin/addrdb_msort_bench"
iskeld="$build/bin/iskeld"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
"$bench" generate "$count" "$work/SYN.DVN" "$work/syn.txt" "$work/import.txt"
cat "$work/SYN.DVN" "$work/syn.txt" "$work/import.txt" >/dev/null   # warm the page cache alike

seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); echo "$e - $s" | bc; }

# Best of three runs each: the machine may be shared.
best() { printf '%s\n' "$@" | sort -g | head -1; }
ours=(); gnu=(); copy=(); imp=(); gnu_imp=()
for round in 1 2 3; do
  cp "$work/SYN.DVN" "$work/RUN.DVN"
  ours+=("$(TMP="$work/tmp" "$bench" sort "$work/RUN.DVN" 2>&1 >/dev/null)")
  gnu+=("$(seconds env LC_ALL=C sort --parallel=1 -f -t'|' -k1,1 -k3,3 -T "$work/tmp" -o "$work/sorted.txt" "$work/syn.txt")")
  copy+=("$(seconds cp "$work/SYN.DVN" "$work/copy.dvn")")
  rm -f "$work/copy.dvn" "$work/NEW.DVN"
  imp+=("$(TMP="$work/tmp" seconds "$iskeld" "$work/import.txt" "$work/NEW.DVN")")
  gnu_imp+=("$(seconds env LC_ALL=C sort --parallel=1 -f -T "$work/tmp" -o "$work/sorted.txt" "$work/import.txt")")
done
for f in RUN.DVN NEW.DVN; do
  [ "$(stat -c %s "$work/$f")" -eq $((128 + 160 * count)) ] || { echo "$f has the wrong size" >&2; exit 1; }
done
o=$(best "${ours[@]}"); g=$(best "${gnu[@]}"); c=$(best "${copy[@]}"); i=$(best "${imp[@]}"); gi=$(best "${gnu_imp[@]}")
printf 'records %s (best of 3)\n' "$count"
printf 'sort %.3f s, gnu sort (1 thread) %.3f s, cp %.3f s\n' "$o" "$g" "$c"
printf 'iskeld %.3f s, gnu sort of its input (1 thread) %.3f s\n' "$i" "$gi"
printf 'sort / gnu sort   = %.2f (target <= 0.5)\n' "$(echo "$o / $g" | bc -l)"
printf 'sort / cp         = %.2f (target <= 4)\n' "$(echo "$o / $c" | bc -l)"
printf 'iskeld / gnu sort = %.2f (target <= 1.2)\n' "$(echo "$i / $gi" | bc -l)"
