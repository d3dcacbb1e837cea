#!/usr/bin/env bash
# Builds every build and passes every test: the native build under
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build under
# Wine, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/test-native.sh
scripts/test-windows.sh
scripts/test-fuzz.sh
echo "All tests passed."
