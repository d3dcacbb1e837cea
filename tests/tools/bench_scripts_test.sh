#!/usr/bin/env bash
# The benchmark scripts of the tools and the merge sort run on a machine
# without bc: a stand-in bc that fails comes first on PATH. Small sizes; the
# figures do not matter here, only that each script runs to its end: the
# speed targets are left unchecked (this build may have sanitizers, and the
# machine may be busy), the scripts' own checks of the results still hold.
# Usage: bench_scripts_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
source_dir="$1"
bin_dir="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/stub"
printf '#!/bin/sh\necho "bc: command not found" >&2\nexit 127\n' >"$scratch/stub/bc"
chmod +x "$scratch/stub/bc"
export PATH="$scratch/stub:$PATH"
export BENCH_NO_TARGETS=1

# Each script must end well and say nothing on its error stream.
run() {
  local status=0
  "$@" 2>"$scratch/err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: $1 ended with exit code $status:" >&2
    cat "$scratch/err" >&2
    exit 1
  fi
  if [ -s "$scratch/err" ]; then
    echo "FAIL: $1 wrote errors:" >&2
    cat "$scratch/err" >&2
    exit 1
  fi
}
run "$source_dir/bench/ornell/ornell_bench.sh" "$bin_dir" 20
run "$source_dir/bench/tulven/tulven_bench.sh" "$bin_dir" 40
# One round of the sort's timings: each round syncs the disk nine times, and
# on a busy machine a sync waits for everyone's writes.
MSORT_BENCH_ROUNDS=1 run "$source_dir/bench/addrdb/msort_bench.sh" "$bin_dir/.." 2000
