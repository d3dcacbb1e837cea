#!/usr/bin/env bash
# Runs one Windows test program under Wine for ctest (the cross build's
# emulator, and so also the listing of the cases):
#   wine-run-test.sh WINE PROGRAM.exe [ARGS...]
# Now and then, on a busy machine, the Wine process ends before the
# program's main, having printed nothing. Every test program prints a banner
# as the first thing its main does, unbuffered (win_binary_stdout.cpp in
# tests/support), so a run that printed nothing on its standard output never
# reached main and ran no test: only such a run is started again, at most
# twice, and each restart is said on the error stream. A run that printed
# anything is never repeated, however it ended. When the last attempt too
# printed nothing, no test ran (nor were any listed): that fails, whatever
# Wine's status, so that ctest never counts it as passed. A run of one case
# (ctest's --gtest_filter=Suite.Case) passes only when the program reported
# that case passed and ended with 0 (test-case-check.sh).
set -uo pipefail
. "${BASH_SOURCE[0]%/*}/test-case-check.sh"
wine="$1"
shift
attempts=3
# What the program prints is also kept, for the check of the case it ran.
test_case_capture wine-run-test || exit 1

# Passes its input through, and to the kept output; fails if there was none
# at all.
pass_through() {
  local LC_ALL=C first
  IFS= read -r -d '' -n 1 first || return 1
  { if [ -n "$first" ]; then printf '%s' "$first"; else printf '\0'; fi; cat; } | tee /dev/fd/3
  return 0
}

for ((attempt = 1; ; attempt++)); do
  # The parent-death signal: when ctest kills this script at a timeout,
  # Wine goes too, as it did when ctest started Wine itself.
  setpriv --pdeathsig KILL -- "$wine" "$@" 3>&- 4<&- | pass_through
  statuses=("${PIPESTATUS[@]}")
  status=${statuses[0]}
  if [ "${statuses[1]}" -eq 0 ]; then
    if test_case_named "$@"; then
      test_case_check "$status" "wine-run-test: ${1##*/}"
      exit "$test_case_status"
    fi
    exit "$status"
  fi
  if [ "$attempt" -ge "$attempts" ]; then
    echo "wine-run-test: ${1##*/} printed nothing in $attempts runs (the last ended with status $status):" \
         "it never reached its main, and no test ran" >&2
    exit $((status == 0 ? 1 : status))
  fi
  echo "wine-run-test: ${1##*/} ended with status $status before its main, having printed nothing;" \
       "starting it again ($((attempt + 1)) of $attempts)" >&2
done
