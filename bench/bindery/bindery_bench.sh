#!/usr/bin/env bash
# Times the bindery work at several sizes: `nwnet load` of USERS bindery
# users (each the bindery side of an NDS user, a thousand to an
# organizational unit as in `nwnet generate`, with a synonym), then `vorlin`
# over them and `tulven *`. The time per user must stay flat as the bindery
# grows: the largest size may take at most 1.5 times the smallest's per user.
# Usage: bench/bindery/bindery_bench.sh BIN_DIR [USERS...]   (default 1000 10000 100000)
# Build BIN_DIR as a Release build for figures worth comparing.
set -euo pipefail
bin="$(cd "${1:?usage: bindery_bench.sh BIN_DIR [USERS...]}" && pwd)"
shift
sizes=("$@")
[ "${#sizes[@]}" -gt 0 ] || sizes=(1000 10000 100000)
target_ratio=1.5

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

now() { date +%s.%N; }
per_user_ms() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.4f", (b - a) * 1000 / n }'; }

declare -A first
status=0
printf '%8s %14s %14s %14s   (ms per user)\n' users "nwnet load" vorlin tulven
for users in "${sizes[@]}"; do
  export NWNET="$scratch/net$users"
  work="$scratch/work$users"
  mkdir -p "$work"
  awk -v n="$users" 'BEGIN {
    print "tree T"; print "org ACME"; print "server SRV1 in=ACME"; print "user ADMIN.ACME"
    print "workstation context=ACME user=ADMIN.ACME server=SRV1"
    for (i = 1; i <= n; i++) {
      name = sprintf("U%06d", i)
      ou = sprintf("OU%03d.ACME", int((i - 1) / 1000) + 1)
      if ((i - 1) % 1000 == 0) print "ou " ou
      print "user " name "." ou
      print "bindery SRV1 user " name " nds=" name "." ou " synonym=" tolower(name)
    }
  }' >"$scratch/fixture$users"
  start=$(now)
  "$bin/nwnet" load "$scratch/fixture$users" >/dev/null
  loaded=$(now)
  (cd "$work" && TMP="$work" "$bin/vorlin" V.DVN >"$scratch/vorlin$users.out") || true
  vorlin_done=$(now)
  (cd "$work" && "$bin/tulven" '*' >"$scratch/tulven$users.out") || true
  tulven_done=$(now)
  found=$(grep -c '^   User U[0-9]*, synonym' "$scratch/vorlin$users.out" || true)
  migrated=$(grep -c "^Bindery user 'U[0-9]*'" "$scratch/tulven$users.out" || true)
  if [ "$found" -ne "$users" ] || [ "$migrated" -ne "$users" ]; then
    echo "FAIL: $users users: vorlin found $found, tulven saw $migrated" >&2
    status=1
  fi
  load_ms=$(per_user_ms "$start" "$loaded" "$users")
  vorlin_ms=$(per_user_ms "$loaded" "$vorlin_done" "$users")
  tulven_ms=$(per_user_ms "$vorlin_done" "$tulven_done" "$users")
  printf '%8s %14s %14s %14s\n' "$users" "$load_ms" "$vorlin_ms" "$tulven_ms"
  for what in load vorlin tulven; do
    var="${what}_ms"
    value="${!var}"
    if [ -z "${first[$what]:-}" ]; then
      first[$what]="$value"
    elif awk -v v="$value" -v f="${first[$what]}" -v r="$target_ratio" 'BEGIN { exit !(v > f * r) }'; then
      echo "FAIL: $what takes more than ${target_ratio} times as long per user at $users users as at ${sizes[0]}" >&2
      status=1
    fi
  done
  rm -rf "$NWNET" "$work"
done
[ "$status" -eq 0 ] && echo "OK: time per user within ${target_ratio}x from ${sizes[0]} to ${sizes[-1]} users"
exit "$status"
