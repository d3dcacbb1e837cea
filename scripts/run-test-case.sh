#!/usr/bin/env bash
# Runs one native test program for ctest, as its launcher:
#   run-test-case.sh PROGRAM [ARGS...]
# Output and exit status pass through. A run of one case (ctest's
# --gtest_filter=Suite.Case) passes only when the program reported that case
# passed and ended with 0 (test-case-check.sh): a filter that matched nothing
# ends with 0 having run nothing, and that fails. Any other run (the listing
# of the cases) is the program's own.
set -uo pipefail
. "${BASH_SOURCE[0]%/*}/test-case-check.sh"
if ! test_case_named "$@"; then
  exec "$@"
fi
test_case_capture run-test-case || exit 1

# The parent-death signal: when ctest kills this script at a timeout, the
# program goes too, as it did when ctest started it itself.
setpriv --pdeathsig KILL -- "$@" 3>&- 4<&- | tee /dev/fd/3
test_case_check "${PIPESTATUS[0]}" "run-test-case: ${1##*/}"
exit "$test_case_status"
