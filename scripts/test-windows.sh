#!/usr/bin/env bash
# Windows cross build (mingw-w64) and its tests under Wine and Xvfb.
# The Wine prefix lives in build/win/wineprefix (made by wine-prefix.sh);
# wineserver is started once with detached streams (else ctest waits on the
# pipe it inherits) and stopped at the end. NW_JOBS sets the build's and
# ctest's parallelism; arguments go to ctest (`-L winctl`, `-R ...`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh windows

build=build/win
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"${NW_JOBS:-$(nproc)}"

export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# The prefix is made once. One virtual desktop: without a window manager
# every top-level X window would cost Wine a two-second wait.
scripts/wine-prefix.sh "$WINEPREFIX" \
  'HKCU\Software\Wine\Explorer|Desktop|Default' \
  'HKCU\Software\Wine\Explorer\Desktops|Default|1024x768'

# Everything below runs on one virtual X screen, 24-bit so that colours are exact.
inner=$(cat <<'INNER'
set -euo pipefail
stop() { wineserver -k >/dev/null 2>&1 || true; }
trap stop EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$1" --output-on-failure -j"${NW_JOBS:-4}" "${@:2}"
INNER
)
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$inner" test-windows "$build" "$@"
