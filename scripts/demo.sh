#!/usr/bin/env bash
# Builds the suite and runs its main job on a demo network: makes the
# network, makes every user's mailbox with ornell, builds the transport's
# synonym database from NDS with veskar, then shows what is in them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh native
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNW_TESTS=OFF -DNW_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null

export NWNET="$PWD/build/demo-network"
rm -rf "$NWNET"
bin=build/release/bin
"$bin/nwnet" demo

# ornell reads the template of new QZXF.INI files from its current directory.
root="$PWD"
work="$root/build/demo-work"
rm -rf "$work"
mkdir -p "$work"
printf '[Features]\r\nForward=0\r\nAutoReply=0\r\n' >"$work/QZXFDFLT.INI"
set +e
(cd "$work" && "$root/$bin/ornell" -s ACME -r)
made=$?
set -e
echo "ornell made $made mailboxes."
echo
"$bin/nwnet" dump
echo
echo "Mailbox directories made:"
find "$NWNET/volumes" -type d -name KOLVA | sed "s|^$NWNET/volumes/||" | sort

# The transport's synonym database, from the e-mail addresses of every user.
echo
(cd "$work" && "$root/$bin/veskar" "[Root]" SYNONYM.DVN SUB)
echo "Synonym database: $work/SYNONYM.DVN ($(stat -c %s "$work/SYNONYM.DVN") bytes)"
