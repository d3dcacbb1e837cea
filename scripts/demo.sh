#!/usr/bin/env bash
# Builds the suite and runs its main job on a demo network: makes the
# network, then shows what is in it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh native
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNW_TESTS=OFF -DNW_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" >/dev/null

export NWNET="$PWD/build/demo-network"
rm -rf "$NWNET"
bin=build/release/bin
"$bin/nwnet" demo
"$bin/nwnet" dump
