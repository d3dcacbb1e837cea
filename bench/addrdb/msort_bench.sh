#!/usr/bin/env bash
# Speed of the synonym database builders' sort, against GNU sort and cp:
#  - the sort of a database of N records (default 1,000,000: 160 MB) into a
#    new file, as GNU sort -o writes its output, against GNU sort on one
#    thread of the same records as 160-byte text lines (C locale, same key:
#    synonym then server, a-z folded) and against cp of the file;
#  - the same sort as a builder's step (into a file beside the database,
#    committed to the disk, renamed over it, the old file freed), shown
#    beside it;
#  - iskeld importing N "synonym == user" lines into a new database, end to
#    end, against GNU sort on one thread of that import text.
# Then the crash-safety tests at large sizes (kill points, concurrent builders).
# Prints the times and the three ratios with their targets.
#   bench/addrdb/msort_bench.sh BUILD_DIR [N]
# MSORT_BENCH_ROUNDS sets how many rounds the best time is taken of (5; the
# test that only checks the script runs through takes 1).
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

# Arithmetic on seconds with nanoseconds, without bc (not installed on every
# machine): awk does the sums.
calc() { awk "BEGIN { print $1 }"; }
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null; e=$(date +%s.%N); calc "$e - $s"; }

# Best of the rounds (five) each: the machine may be shared, and its load comes and goes.
best() { printf '%s\n' "$@" | sort -g | head -1; }
# A builder's usual run adds a few lines: 10,000 (fewer on a small database).
adds=$(( count < 10000 ? count : 10000 ))
head -n "$adds" "$work/import.txt" | sed 's/^/x/' >"$work/add.txt"
ours=(); build=(); gnu=(); copy=(); imp=(); gnu_imp=(); resort=(); add=()
# Each timed command starts with nothing of the others' writes still on its
# way to the disk (sync): the copy that prepares a database must not be
# flushed in the time of the sort that follows it.
rounds="${MSORT_BENCH_ROUNDS:-5}"
for ((round = 1; round <= rounds; round++)); do
  # The sort and cp read the same fresh copy of the database.
  cp "$work/SYN.DVN" "$work/RUN.DVN"; rm -f "$work/OUT.DVN"; sync
  ours+=("$(TMP="$work/tmp" "$bench" sort "$work/RUN.DVN" "$work/OUT.DVN" 2>&1 >/dev/null)"); sync
  copy+=("$(seconds cp "$work/RUN.DVN" "$work/copy.dvn")")
  rm -f "$work/copy.dvn"; sync
  build+=("$(TMP="$work/tmp" "$bench" build-sort "$work/RUN.DVN" 2>&1 >/dev/null)"); sync
  cmp -s "$work/OUT.DVN" "$work/RUN.DVN" || { echo "the sort and the builder's sort differ" >&2; exit 1; }
  # A builder's usual run: the database is sorted already (by the run before).
  resort+=("$(TMP="$work/tmp" "$bench" build-sort "$work/RUN.DVN" 2>&1 >/dev/null)"); sync
  add+=("$(TMP="$work/tmp" seconds "$iskeld" "$work/add.txt" "$work/RUN.DVN")"); sync
  gnu+=("$(seconds env LC_ALL=C sort --parallel=1 -f -t'|' -k1,1 -k3,3 -T "$work/tmp" -o "$work/sorted.txt" "$work/syn.txt")")
  rm -f "$work/NEW.DVN"; sync
  imp+=("$(TMP="$work/tmp" seconds "$iskeld" "$work/import.txt" "$work/NEW.DVN")"); sync
  gnu_imp+=("$(seconds env LC_ALL=C sort --parallel=1 -f -T "$work/tmp" -o "$work/sorted.txt" "$work/import.txt")")
done
for f in RUN.DVN NEW.DVN; do
  want=$((128 + 160 * count)); [ "$f" = RUN.DVN ] && want=$((want + 160 * adds))
  [ "$(stat -c %s "$work/$f")" -eq "$want" ] || { echo "$f has the wrong size" >&2; exit 1; }
done
o=$(best "${ours[@]}"); b=$(best "${build[@]}"); g=$(best "${gnu[@]}"); c=$(best "${copy[@]}"); i=$(best "${imp[@]}"); gi=$(best "${gnu_imp[@]}")
r=$(best "${resort[@]}"); a=$(best "${add[@]}")
printf 'records %s (best of 5)\n' "$count"
printf 'sort %.3f s, gnu sort (1 thread) %.3f s, cp %.3f s\n' "$o" "$g" "$c"
printf 'iskeld %.3f s, gnu sort of its input (1 thread) %.3f s\n' "$i" "$gi"
printf 'sort / gnu sort   = %.2f (target <= 0.5)\n' "$(calc "$o / $g")"
printf 'sort / cp         = %.2f (target <= 4)\n' "$(calc "$o / $c")"
printf 'iskeld / gnu sort = %.2f (target <= 1.2)\n' "$(calc "$i / $gi")"
printf "a builder's sort step (commit, replace, old file freed): %.3f s = %.2f x cp\n" "$b" "$(calc "$b / $c")"
printf 'a builder run on the sorted database: sort %.3f s, iskeld adding %s lines %.3f s\n' "$r" "$adds" "$a"
printf 'sorted database: sort / cp = %.2f, iskeld adding / cp = %.2f\n' "$(calc "$r / $c")" "$(calc "$a / $c")"

# Crash safety at full size: iskeld adding to the database, killed at points
# through its appends, runs, merge and final replace (DOSFS_FAULTS).
cp "$work/RUN.DVN" "$work/KILL.DVN"; cp "$work/RUN.DVN" "$work/OLD.DVN"
TMP="$work/tmp" "$iskeld" "$work/add.txt" "$work/KILL.DVN" >/dev/null; cp "$work/KILL.DVN" "$work/ONCE.DVN"
# 10,000 lines: writes 1-25 append, 26 is the header, 27-28 the one run (a
# database this large is cut with the larger buffer), then about 155 blocks
# of merged records; the rename is the replace; the run file's removal
# (unlink 1) comes before it, the work file's (unlink 2) and closes after it.
for point in write:2 write:28 write:100 write:180 rename:1 unlink:1 unlink:2; do
  cp "$work/OLD.DVN" "$work/KILL.DVN"; rm -f "$work"/KILL.DVN.* "$work"/tmp/*
  set +e; (DOSFS_FAULTS="$point:kill" TMP="$work/tmp" "$iskeld" "$work/add.txt" "$work/KILL.DVN" >/dev/null; exit $?) 2>/dev/null
  rc=$?; set -e
  if cmp -s "$work/KILL.DVN" "$work/OLD.DVN"; then state=old; elif cmp -s "$work/KILL.DVN" "$work/ONCE.DVN"; then state=complete
  else echo "killed at $point: the database is neither old nor complete" >&2; exit 1; fi
  TMP="$work/tmp" "$iskeld" "$work/add.txt" "$work/KILL.DVN" >/dev/null || { echo "the run after a kill at $point failed" >&2; exit 1; }
  printf 'killed at %-10s (exit %3s): database %s; next run succeeded\n' "$point" "$rc" "$state"
done
