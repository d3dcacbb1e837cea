#!/usr/bin/env bash
# Times `tulven` copying one bindery user's mail into an empty NDS mailbox,
# for FILES files and for a quarter of them: each name tried is one look, so
# the time per file must not grow with the number of files already copied.
# Usage: bench/tulven/tulven_bench.sh BIN_DIR [FILES]   (default 3000 files)
# Build BIN_DIR as a Release build for figures worth comparing.
# BENCH_NO_TARGETS=1 prints the figures without holding them to the targets
# (for a check that the script runs through, on any build and any load).
set -euo pipefail
bin="$(cd "${1:?usage: tulven_bench.sh BIN_DIR [FILES]}" && pwd)"
files="${2:-3000}"
target_seconds=3
# A run of FILES files may take at most this many times a run of a quarter of
# them (4 for linear growth; 16 for quadratic).
target_ratio=8

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Seconds since the epoch with nanoseconds, and the difference of two.
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

# Runs tulven over a fresh network with $1 mail files; prints the seconds.
run() {
  local count="$1" net="$scratch/net$1"
  export NWNET="$net"
  printf '%s\n' "tree T" "org ACME" "server SRV1 in=ACME" "user ADMIN.ACME" \
    "workstation context=ACME user=ADMIN.ACME server=SRV1" "user JOE.ACME home=SRV1/SYS:USERS\\JOE" \
    "dir SRV1/SYS:USERS\\JOE\\KOLVA" "bindery SRV1 user JOE id=01000025 nds=JOE.ACME maildir" >"$scratch/fixture"
  "$bin/nwnet" load "$scratch/fixture" >/dev/null
  local mail="$net/volumes/SRV1/SYS/MAIL/1000025" i
  for ((i = 1; i <= count; i++)); do printf 'message %d\r\n' "$i" >"$mail/M$i.KTR"; done
  local start finished
  start=$(now)
  "$bin/tulven" JOE >"$scratch/tulven$count.out" || true
  finished=$(now)
  if ! grep -q "^   $count mail files copied\.\$" "$scratch/tulven$count.out"; then
    echo "FAIL: tulven did not copy $count files:" >&2
    tail -3 "$scratch/tulven$count.out" >&2
    exit 1
  fi
  elapsed "$start" "$finished"
}

quarter=$((files / 4))
small=$(run "$quarter")
large=$(run "$files")
ratio=$(awk -v s="$small" -v l="$large" 'BEGIN { printf "%.1f", (s > 0 ? l / s : 0) }')
printf 'tulven: %s files in %s s, %s files in %s s (%.3f ms per file); ratio %s\n' \
  "$quarter" "$small" "$files" "$large" "$(awk -v l="$large" -v n="$files" 'BEGIN { print l * 1000 / n }')" "$ratio"
if [ "${BENCH_NO_TARGETS:-0}" = 1 ]; then
  echo "targets not checked (BENCH_NO_TARGETS)"
  exit 0
fi
status=0
if awk -v l="$large" -v t="$target_seconds" 'BEGIN { exit !(l > t) }'; then
  echo "FAIL: slower than the ${target_seconds} s target" >&2
  status=1
fi
if awk -v r="$ratio" -v t="$target_ratio" 'BEGIN { exit !(r > t) }'; then
  echo "FAIL: four times the files took more than ${target_ratio} times as long" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "OK: under the ${target_seconds} s target, ratio at most ${target_ratio}"
exit "$status"
