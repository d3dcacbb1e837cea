#!/usr/bin/env bash
# Times `ornell -r` making every user's mailbox in a generated network.
# Usage: bench/ornell/ornell_bench.sh BIN_DIR [USERS]   (default 10000 users)
# Build BIN_DIR as a Release build for figures worth comparing.
set -euo pipefail
bin="$(cd "${1:?usage: ornell_bench.sh BIN_DIR [USERS]}" && pwd)"
users="${2:-10000}"
target_seconds=10

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export NWNET="$scratch/net"
mkdir -p "$scratch/work"
printf '[Features]\r\nForward=0\r\n' >"$scratch/work/QZXFDFLT.INI"

start=$(date +%s.%N)
"$bin/nwnet" generate --users "$users" >/dev/null
generated=$(date +%s.%N)

cd "$scratch/work"
set +e
"$bin/ornell" -s ACME -r >"$scratch/ornell.out"
status=$?
set -e
finished=$(date +%s.%N)

made=$(grep -c '^  Mailbox created and ready for use\.$' "$scratch/ornell.out" || true)
kolva=$(find "$NWNET/volumes" -type d -name KOLVA | wc -l)
seconds=$(echo "$finished - $generated" | bc)
printf 'network of %s users generated in %.2f s\n' "$users" "$(echo "$generated - $start" | bc)"
printf 'ornell -r: %s mailboxes (%s KOLVA directories) in %.2f s, %.2f ms per user; exit code %s\n' \
  "$made" "$kolva" "$seconds" "$(echo "$seconds * 1000 / $users" | bc -l)" "$status"
if [ "$status" -ne $((made % 256)) ]; then
  echo "FAIL: exit code is not the count of mailboxes modulo 256" >&2
  exit 1
fi
if [ "$(echo "$seconds > $target_seconds" | bc)" -eq 1 ]; then
  echo "FAIL: slower than the ${target_seconds} s target" >&2
  exit 1
fi
echo "OK: under the ${target_seconds} s target"
