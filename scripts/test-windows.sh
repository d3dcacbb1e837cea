#!/usr/bin/env bash
# Windows cross build (mingw-w64) and its tests under Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "test-windows: the Windows build is not set up yet."
