# The check of one test case's run, shared by the runners of the test
# programs (wine-run-test.sh, run-test-case.sh); sourced, not run.
# ctest runs each case as PROGRAM --gtest_filter=Suite.Case ...: such a run
# passes only when the program reported exactly that case passed (or skipped:
# ctest marks that by its own pattern) and reported no failure, and ended
# with 0. A run that ended with 0 but ran no case (a filter that matched
# nothing) or reported a failure fails, with a line saying so.

# The case a run's arguments name, if it runs one case: a --gtest_filter of
# one plain name (a pattern, a list or a negative filter names no one case),
# and no listing of the cases.
test_case_named() {
  local arg filter=""
  for arg in "$@"; do
    case "$arg" in
      --gtest_list_tests) return 1 ;;
      --gtest_filter=*) filter=${arg#--gtest_filter=} ;;
    esac
  done
  case "$filter" in
    "" | *[*?:-]*) return 1 ;;
  esac
  printf '%s' "$filter"
}

# What the output on standard input reports of case NAME: failed (any
# failure at all), passed, skipped, or none (the case never ended).
test_case_report() {
  LC_ALL=C awk -v name="$1" '
    { sub(/\r$/, "") }
    index($0, "[  FAILED  ] ") == 1 { failed = 1 }
    $0 == "[       OK ] " name || index($0, "[       OK ] " name " (") == 1 { passed = 1 }
    $0 == "[  SKIPPED ] " name || index($0, "[  SKIPPED ] " name " (") == 1 { skipped = 1 }
    END { print failed ? "failed" : passed ? "passed" : skipped ? "skipped" : "none" }'
}

# The status a run of case NAME that ended with STATUS gets, its output on
# standard input; the line that says why a run that ended with 0 fails begins
# with WHO (the runner and the program).
test_case_status() {
  local name="$1" status="$2" who="$3" report
  if [ "$status" -ne 0 ]; then
    echo "$status"
    return
  fi
  report=$(test_case_report "$name")
  case "$report" in
    passed | skipped) echo 0 ;;
    failed)
      echo "$who ended with status 0 but reported a failure running $name" >&2
      echo 1 ;;
    *)
      echo "$who ended with status 0 but never reported $name as passed:" \
           "the case did not run" >&2
      echo 1 ;;
  esac
}
