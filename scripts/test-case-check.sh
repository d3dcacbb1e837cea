# The check of one test case's run, shared by the runners of the test
# programs (wine-run-test.sh, run-test-case.sh); sourced, not run.
# ctest runs each case as PROGRAM --gtest_filter=Suite.Case ...: such a run
# passes only when the program reported exactly that case passed (or skipped:
# ctest marks that by its own pattern) and reported no failure, and ended
# with 0. A run that ended with 0 but ran no case (a filter that matched
# nothing) or reported a failure fails, with a line saying so.

# Sets test_case to the case a run's arguments name, and succeeds, if it
# runs one case: a --gtest_filter of one plain name (a pattern, a list or a
# negative filter names no one case), and no listing of the cases.
test_case_named() {
  local arg
  test_case=""
  for arg in "$@"; do
    case "$arg" in
      --gtest_list_tests) return 1 ;;
      --gtest_filter=*) test_case=${arg#--gtest_filter=} ;;
    esac
  done
  case "$test_case" in
    "" | *[*?:-]*) return 1 ;;
  esac
}

# Makes a temporary file for the program's output, to be read back after
# the run, open on descriptors 3 (to write) and 4 (to read): the file itself
# goes at once, however the runner ends. PREFIX names it.
test_case_capture() {
  local file
  file="${TMPDIR:-/tmp}/$1.$$.$RANDOM$RANDOM"
  (set -C; : >"$file") 2>/dev/null || return 1
  exec 3>"$file" 4<"$file"
  rm -f "$file"
}

# Sets test_case_status to the status the run of test_case that ended with
# STATUS gets, its output on descriptor 4; the line that says why a run that
# ended with 0 fails begins with WHO (the runner and the program).
test_case_check() {
  local status="$1" who="$2" report
  test_case_status=$status
  [ "$status" -eq 0 ] || return 0
  report=$(LC_ALL=C awk -v name="$test_case" '
    { sub(/\r$/, "") }
    index($0, "[  FAILED  ] ") == 1 { failed = 1 }
    $0 == "[       OK ] " name || index($0, "[       OK ] " name " (") == 1 { passed = 1 }
    $0 == "[  SKIPPED ] " name || index($0, "[  SKIPPED ] " name " (") == 1 { skipped = 1 }
    END { print failed ? "failed" : passed ? "passed" : skipped ? "skipped" : "none" }' <&4)
  case "$report" in
    passed | skipped) ;;
    failed)
      echo "$who ended with status 0 but reported a failure running $test_case" >&2
      test_case_status=1 ;;
    *)
      echo "$who ended with status 0 but never reported $test_case as passed:" \
           "the case did not run" >&2
      test_case_status=1 ;;
  esac
}
