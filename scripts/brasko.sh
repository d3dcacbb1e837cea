#!/usr/bin/env bash
# Starts BRASKO.EXE under Wine against the demo network: builds the Windows
# program and the nwnet tool, makes the demo network in build/demo-network
# when there is none (or afresh with --new-network), and runs the program
# from build/brasko-run, where it keeps its BRASKO.INI. Without an X display
# it runs on a virtual one (xvfb-run), where nobody sees it.
# Usage: scripts/brasko.sh [--new-network] [BRASKO.EXE arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh native windows

fresh=0
if [ "${1:-}" = "--new-network" ]; then fresh=1; shift; fi

jobs=${NW_JOBS:-3}
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DNW_TESTS=OFF -DNW_BENCH=OFF >/dev/null
cmake --build build/release -j"$jobs" --target nwnet >/dev/null
cmake -S . -B build/win-release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
      -DNW_TESTS=OFF >/dev/null
cmake --build build/win-release -j"$jobs" --target brasko >/dev/null

net="$root/build/demo-network"
if [ "$fresh" = 1 ] || [ ! -f "$net/network.json" ]; then
  rm -rf "$net"
  NWNET="$net" build/release/bin/nwnet demo
fi

# The program directory: BRASKO.EXE, its BRASKO.INI, and the template of new
# QZXF.INI files, which the mailbox maker reads from the current directory.
run="$root/build/brasko-run"
mkdir -p "$run"
cp build/win-release/bin/BRASKO.EXE "$run/"
[ -f "$run/QZXFDFLT.INI" ] || printf '[Features]\r\nForward=0\r\nAutoReply=0\r\n' >"$run/QZXFDFLT.INI"

. scripts/wine-session.sh
wine_setup "$root/build/brasko-wine"

# The program reaches the store through Wine's drive for the host's root.
NWNET="$(winepath -w "$net" 2>/dev/null)"
export NWNET
cd "$run"
if [ -n "${DISPLAY:-}" ]; then
  exec wine BRASKO.EXE "$@"
fi
echo "brasko: no X display; running on a virtual one" >&2
wine_session wine BRASKO.EXE "$@"
