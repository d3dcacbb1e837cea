#!/usr/bin/env bash
# The quick loop while developing: the plain native build (no sanitizers,
# no benchmarks) in build/check and its unit tests, that is every test but
# the end-to-end ones (no Wine, no fuzzing). Arguments go to ctest, e.g.
# `scripts/check.sh -L core` or `scripts/check.sh -R list_dos_test`.
# Before pushing, run scripts/test.sh: it is what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh native
jobs="${NW_JOBS:-$(nproc)}"
cmake -S . -B build/check -DCMAKE_BUILD_TYPE=Debug -DNW_BENCH=OFF >/dev/null
cmake --build build/check -j"$jobs"
ctest --test-dir build/check --output-on-failure -j"$jobs" -LE '^e2e$' "$@"
