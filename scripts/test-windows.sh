#!/usr/bin/env bash
# Windows cross build (mingw-w64) and its tests under Wine and Xvfb, in one
# Wine session (wine-session.sh) with its prefix in build/win/wineprefix.
# NW_JOBS sets the build's and ctest's parallelism; arguments go to ctest
# (`-L winctl`, `-R ...`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows

build=build/win
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"${NW_JOBS:-$(nproc)}"

. scripts/wine-session.sh
wine_setup "$PWD/$build/wineprefix" --desktop
wine_session ctest --test-dir "$build" --output-on-failure -j"${NW_JOBS:-4}" "$@"
