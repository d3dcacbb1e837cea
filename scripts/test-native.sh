#!/usr/bin/env bash
# Native build with ASan and UBSan, then every unit and end-to-end test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh native
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DNW_SANITIZE=ON >/dev/null
jobs="${NW_JOBS:-$(nproc)}"
cmake --build build/asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j"$jobs"
