#!/usr/bin/env bash
# Times `ornell -r` making every user's mailbox in a generated network.
# Usage: bench/ornell/ornell_bench.sh BIN_DIR [USERS]   (default 10000 users)
# Build BIN_DIR as a Release build for figures worth comparing.
# BENCH_NO_TARGETS=1 prints the figures without holding them to the target
# (for a check that the script runs through, on any build and any load).
set -euo pipefail
bin="$(cd "${1:?usage: ornell_bench.sh BIN_DIR [USERS]}" && pwd)"
users="${2:-10000}"
target_seconds=10

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export NWNET="$scratch/net"
mkdir -p "$scratch/work"
printf '[Features]\r\nForward=0\r\n' >"$scratch/work/QZXFDFLT.INI"

# Seconds with nanoseconds, and arithmetic on them, without bc (not installed
# on every machine): awk does the sums.
now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }

start=$(now)
"$bin/nwnet" generate --users "$users" >/dev/null
generated=$(now)

cd "$scratch/work"
set +e
"$bin/ornell" -s ACME -r >"$scratch/ornell.out"
status=$?
set -e
finished=$(now)

made=$(grep -c '^  Mailbox created and ready for use\.$' "$scratch/ornell.out" || true)
kolva=$(find "$NWNET/volumes" -type d -name KOLVA | wc -l)
seconds=$(calc "$finished - $generated")
printf 'network of %s users generated in %.2f s\n' "$users" "$(calc "$generated - $start")"
printf 'ornell -r: %s mailboxes (%s KOLVA directories) in %.2f s, %.2f ms per user; exit code %s\n' \
  "$made" "$kolva" "$seconds" "$(calc "$seconds * 1000 / $users")" "$status"
if [ "$status" -ne $((made % 256)) ]; then
  echo "FAIL: exit code is not the count of mailboxes modulo 256" >&2
  exit 1
fi
if [ "${BENCH_NO_TARGETS:-0}" = 1 ]; then
  echo "target not checked (BENCH_NO_TARGETS)"
  exit 0
fi
if [ "$(calc "($seconds > $target_seconds)")" -eq 1 ]; then
  echo "FAIL: slower than the ${target_seconds} s target" >&2
  exit 1
fi
echo "OK: under the ${target_seconds} s target"
