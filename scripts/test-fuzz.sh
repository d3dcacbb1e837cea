#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-8}"
scripts/deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNW_FUZZ=ON -DNW_TESTS=ON -DNW_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"${NW_JOBS:-$(nproc)}" >/dev/null
shopt -s nullglob
targets=(build/fuzz/bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "test-fuzz: no fuzz targets yet."
  exit 0
fi
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="tests/fuzz-seeds/$name"
  echo "fuzz: $name for ${seconds}s"
  if [ -d "$seeds" ]; then
    "$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=0 "$corpus" "$seeds" >"build/fuzz/$name.log" 2>&1 \
      || { tail -50 "build/fuzz/$name.log"; exit 1; }
  else
    "$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=0 "$corpus" >"build/fuzz/$name.log" 2>&1 \
      || { tail -50 "build/fuzz/$name.log"; exit 1; }
  fi
done
