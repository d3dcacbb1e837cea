#!/usr/bin/env bash
# The configurator's container run against ornell: makes a network of USERS
# users (one organization, 1,000 users per unit), times `ornell -r` over the
# organization, then, on a fresh copy of the same network, BRASKO.EXE under
# Wine making the same mailboxes at the Normal message level (the driver
# sends Make mailbox with the organization selected and times the command).
# Target: the configurator within twice ornell's time, every user's lines in
# its pane, and the window answering while it works.
# Usage: bench/brasko/brasko_bench.sh NATIVE_BIN_DIR WINDOWS_BIN_DIR [USERS]
#   NATIVE_BIN_DIR holds nwnet and ornell (a Release build), WINDOWS_BIN_DIR
#   BRASKO.EXE and brasko_bench_driver.exe (a Release cross build).
set -euo pipefail
native="$(cd "${1:?usage: brasko_bench.sh NATIVE_BIN_DIR WINDOWS_BIN_DIR [USERS]}" && pwd)"
windows="$(cd "${2:?usage: brasko_bench.sh NATIVE_BIN_DIR WINDOWS_BIN_DIR [USERS]}" && pwd)"
users="${3:-1000}"
root="$(cd "$(dirname "$0")/../.." && pwd)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
template=$'[Features]\r\nForward=0\r\n'

NWNET="$scratch/net" "$native/nwnet" generate --users "$users" >/dev/null
cp -a "$scratch/net" "$scratch/net-brasko"

# ornell over the organization's whole subtree.
mkdir -p "$scratch/ornell"
printf '%s' "$template" >"$scratch/ornell/QZXFDFLT.INI"
start=$(now)
set +e
(cd "$scratch/ornell" && NWNET="$scratch/net" "$native/ornell" -s ACME -r >"$scratch/ornell.out")
set -e
ornell_seconds=$(calc "$(now) - $start")
ornell_made=$(grep -c '^  Mailbox created and ready for use\.$' "$scratch/ornell.out" || true)

# BRASKO.EXE in its own directory, at the Normal level, on the copy.
program="$scratch/program"
mkdir -p "$program"
cp "$windows/BRASKO.EXE" "$windows/brasko_bench_driver.exe" "$program/"
printf '%s' "$template" >"$program/QZXFDFLT.INI"
printf '[Global Settings]\r\nMessage mode=1\r\n' >"$program/BRASKO.INI"

. "$root/scripts/wine-session.sh"
wine_setup "${BRASKO_BENCH_PREFIX:-$windows/../bench-wineprefix}" --desktop
# The driver, with the network and program directories as Windows paths.
driver='NWNET="$(winepath -w "$1")" wine "$2/brasko_bench_driver.exe" "$(winepath -w "$2")" </dev/null'
wine_session bash -c "$driver" brasko-bench "$scratch/net-brasko" "$program" \
  | tr -d '\r' >"$scratch/brasko.out"
value() { sed -n "s/^$1 //p" "$scratch/brasko.out"; }
brasko_seconds=$(value seconds)
brasko_users=$(value users)
brasko_ready=$(value ready)
kolva=$(find "$scratch/net-brasko/volumes" -type d -name KOLVA | wc -l)

printf 'ornell -r: %s mailboxes in %.2f s\n' "$ornell_made" "$ornell_seconds"
printf 'BRASKO.EXE, Normal level: %s users, %s ready, %s KOLVA directories, %s pane characters in %.2f s (%.1fx ornell)\n' \
  "$brasko_users" "$brasko_ready" "$kolva" "$(value characters)" "$brasko_seconds" \
  "$(calc "$brasko_seconds / $ornell_seconds")"
printf 'longest time the window did not answer: %s ms\n' "$(value 'longest unanswered ms')"
status=0
if [ "$brasko_users" != "$ornell_made" ] || [ "$brasko_ready" != "$ornell_made" ] || [ "$(value 'last line whole')" != yes ]; then
  echo "FAIL: the pane does not show every user's lines" >&2
  status=1
fi
if [ "$(calc "($brasko_seconds > 2 * $ornell_seconds)")" -eq 1 ]; then
  echo "FAIL: slower than twice ornell" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "OK: within twice ornell's time, every user shown"
exit "$status"
