#!/usr/bin/env bash
# Counts the system calls `ornell -s ACME -r` makes per mailbox on a
# generated network (strace -c -f), by kind, against the target of 60.
# Usage: bench/ornell/ornell_syscalls.sh BIN_DIR [USERS]   (default 1000 users)
set -euo pipefail
bin="$(cd "${1:?usage: ornell_syscalls.sh BIN_DIR [USERS]}" && pwd)"
users="${2:-1000}"
target=60
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 2; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export NWNET="$scratch/net"
mkdir -p "$scratch/work"
printf '[Features]\r\nForward=0\r\n' >"$scratch/work/QZXFDFLT.INI"
"$bin/nwnet" generate --users "$users" >/dev/null

cd "$scratch/work"
strace -c -f -o "$scratch/strace.txt" "$bin/ornell" -s ACME -r >"$scratch/ornell.out" || true
made=$(grep -c '^  Mailbox created and ready for use\.$' "$scratch/ornell.out" || true)
# Rows of strace -c: % time, seconds, usecs/call, calls, [errors,] name.
total=$(awk '/^ *[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+/ && $NF != "total" { sum += $4 } END { print sum + 0 }' "$scratch/strace.txt")
echo "ornell -r: $made mailboxes, $total system calls, $(awk -v t="$total" -v n="$users" 'BEGIN { printf "%.1f", t / n }') per user"
echo "per user, by kind:"
awk -v n="$users" '/^ *[0-9.]+ +[0-9.]+ +[0-9]+ +[0-9]+/ { calls = $4; name = $NF; if (name != "total" && calls / n >= 0.5) printf "  %-16s %6.1f\n", name, calls / n }' \
  "$scratch/strace.txt" | sort -k2 -n -r
if [ "$made" -lt "$users" ]; then echo "FAIL: $made mailboxes made for $users users" >&2; exit 1; fi
if awk -v t="$total" -v n="$users" -v m="$target" 'BEGIN { exit !(t / n > m) }'; then
  echo "FAIL: more than $target system calls per user" >&2
  exit 1
fi
echo "OK: at most $target system calls per user"
