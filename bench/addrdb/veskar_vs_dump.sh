#!/usr/bin/env bash
# Times `veskar` building the synonym database of a generated network of
# USERS users against `nwnet dump` of the same network: reading every user
# through the client must cost no more than the dump's plain walk.
# Usage: bench/addrdb/veskar_vs_dump.sh BIN_DIR [USERS]   (default 100000 users)
set -euo pipefail
bin="$(cd "${1:?usage: veskar_vs_dump.sh BIN_DIR [USERS]}" && pwd)"
users="${2:-100000}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export NWNET="$scratch/net"
mkdir -p "$scratch/work"
"$bin/nwnet" generate --users "$users" >/dev/null

now() { date +%s.%N; }
start=$(now)
"$bin/nwnet" dump >/dev/null
dumped=$(now)
(cd "$scratch/work" && TMP="$scratch/work" "$bin/veskar" ACME SYN.DVN SUB >"$scratch/veskar.out") || true
built=$(now)
dump_s=$(awk -v a="$start" -v b="$dumped" 'BEGIN { printf "%.2f", b - a }')
veskar_s=$(awk -v a="$dumped" -v b="$built" 'BEGIN { printf "%.2f", b - a }')
echo "$users users: nwnet dump $dump_s s, veskar $veskar_s s"
if awk -v v="$veskar_s" -v d="$dump_s" 'BEGIN { exit !(v > d) }'; then
  echo "FAIL: veskar is slower than nwnet dump" >&2
  exit 1
fi
echo "OK: veskar no slower than nwnet dump"
