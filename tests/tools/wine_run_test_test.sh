#!/usr/bin/env bash
# scripts/wine-run-test.sh, the runner of the Windows test programs (and
# scripts/run-test-case.sh, the native one, for a case's run), with a
# stand-in for Wine that acts out one behaviour per case: a run that printed
# anything (the banner of a program that reached its main) is never started
# again, whatever its end; a run that printed nothing is started again, at
# most twice, and each time said on the error stream; a run that printed
# nothing on its last attempt fails and says why, whatever Wine's status;
# output, arguments and exit status pass through unchanged; when ctest kills
# the runner, Wine goes. A run of one case (--gtest_filter=Suite.Case)
# passes only when the program reported that case passed (or skipped) and no
# failure, and ended with 0; else it fails, saying why when it ended with 0.
# Usage: wine_run_test_test.sh SOURCE_DIR
set -euo pipefail
runner="$1/scripts/wine-run-test.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The stand-in for Wine: counts its runs; BEHAVIOUR is a list of words, one
# per run (the last one repeats): silent-N prints nothing and ends with N,
# banner-N prints a banner and ends with N, stderr-N prints on the error
# stream only and ends with N, args prints its arguments and ends with 0,
# bytes prints a NUL and non-ASCII bytes and ends with 0, wait sleeps. As a
# test program run with --gtest_filter=NAME: none-N runs no case, ok-N
# reports NAME passed, failed-N reports it failed, skipped-N skipped,
# other-N reports another case passed, longer-N a case whose name begins
# with NAME, crlf-N reports NAME passed with CR LF line ends, bare-N without
# the time; each ends with N. disabled runs NAME (and passes) only with
# --gtest_also_run_disabled_tests, as GoogleTest runs a DISABLED_ case.
cat >"$scratch/wine" <<'EOF'
#!/usr/bin/env bash
runs=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$COUNT"
read -r -a words <<<"$BEHAVIOUR"
word=${words[$((runs <= ${#words[@]} ? runs - 1 : ${#words[@]} - 1))]}
name=""
also_disabled=no
for arg in "$@"; do
  case "$arg" in
    --gtest_filter=*) name=${arg#--gtest_filter=} ;;
    --gtest_also_run_disabled_tests) also_disabled=yes ;;
  esac
done
# A GoogleTest run of a case that ends as $1 says ("" for none), ending with $2.
gtest_run() {
  printf 'Running main() from gtest_main.cc\nNote: Google Test filter = %s\n' "$name"
  if [ -z "$1" ]; then
    printf '[==========] Running 0 tests from 0 test suites.\n[==========] 0 tests from 0 test suites ran. (0 ms total)\n[  PASSED  ] 0 tests.\n'
  else
    printf '[==========] Running 1 test from 1 test suite.\n[ RUN      ] %s\n%s\n' "$name" "$1"
    printf '[==========] 1 test from 1 test suite ran. (0 ms total)\n'
  fi
  exit "$2"
}
case "$word" in
  none-*) gtest_run "" "${word#none-}" ;;
  ok-*) gtest_run "[       OK ] $name (3 ms)" "${word#ok-}" ;;
  failed-*) gtest_run "[  FAILED  ] $name (3 ms)" "${word#failed-}" ;;
  skipped-*) gtest_run "[  SKIPPED ] $name (0 ms)" "${word#skipped-}" ;;
  other-*) gtest_run "[       OK ] Other.Case (3 ms)" "${word#other-}" ;;
  longer-*) gtest_run "[       OK ] ${name}2 (3 ms)" "${word#longer-}" ;;
  crlf-*) gtest_run $'[       OK ] '"$name"$' (3 ms)\r' "${word#crlf-}" ;;
  bare-*) gtest_run "[       OK ] $name" "${word#bare-}" ;;
  disabled) if [ "$also_disabled" = yes ]; then gtest_run "[       OK ] $name (0 ms)" 0; else gtest_run "" 0; fi ;;
  silent-*) exit "${word#silent-}" ;;
  banner-*) printf 'Running main() from gtest_main.cc\n'; exit "${word#banner-}" ;;
  stderr-*) echo "err: $word" >&2; exit "${word#stderr-}" ;;
  args) printf '<%s>' "$@"; echo; exit 0 ;;
  bytes) printf '\0\303\251\r\nend'; exit 0 ;;
  wait) echo $$ >"$COUNT.pid"; echo started; exec sleep 300 ;;
esac
EOF
chmod +x "$scratch/wine"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
note() { printf 'wine-run-test: prog.exe ended with status %s before its main, having printed nothing; starting it again (%s of 3)\n' "$1" "$2"; }
never() { printf 'wine-run-test: prog.exe printed nothing in 3 runs (the last ended with status %s): it never reached its main, and no test ran\n' "$1"; }

# case | behaviour | expected status | expected runs | expected stdout | expected stderr
cases=(
  "banner then failure|banner-1|1|1|Running main() from gtest_main.cc\n|"
  "banner then a crash's status|banner-139 silent-0|139|1|Running main() from gtest_main.cc\n|"
  "banner and success|banner-0|0|1|Running main() from gtest_main.cc\n|"
  "nothing printed once|silent-53 banner-0|0|2|Running main() from gtest_main.cc\n|$(note 53 2)\n"
  "nothing printed, status 0|silent-0 banner-1|1|2|Running main() from gtest_main.cc\n|$(note 0 2)\n"
  "only Wine's errors, then main|stderr-66 banner-0|0|2|Running main() from gtest_main.cc\n|err: stderr-66\n$(note 66 2)\n"
  "nothing printed, ever|silent-5|5|3||$(note 5 2)\n$(note 5 3)\n$(never 5)\n"
  "nothing printed, ever, status 0|silent-0|1|3||$(note 0 2)\n$(note 0 3)\n$(never 0)\n"
  "only Wine's errors, ever, status 0|stderr-0|1|3||err: stderr-0\n$(note 0 2)\nerr: stderr-0\n$(note 0 3)\nerr: stderr-0\n$(never 0)\n"
  "twice nothing, then a failing run|silent-9 silent-9 banner-3|3|3|Running main() from gtest_main.cc\n|$(note 9 2)\n$(note 9 3)\n"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name behaviour status runs out err <<<"$entry"
  rm -f "$scratch/count"
  actual_status=0
  COUNT="$scratch/count" BEHAVIOUR="$behaviour" "$runner" "$scratch/wine" /work/bin/prog.exe \
    >"$scratch/out" 2>"$scratch/err" || actual_status=$?
  [ "$actual_status" = "$status" ] || fail "$name: status $actual_status, not $status"
  [ "$(cat "$scratch/count")" = "$runs" ] || fail "$name: $(cat "$scratch/count") runs, not $runs"
  printf "$out" | cmp -s - "$scratch/out" || fail "$name: output '$(cat "$scratch/out")'"
  printf "$err" | cmp -s - "$scratch/err" || fail "$name: errors '$(cat "$scratch/err")'"
done

# Runs of one case, as ctest starts them: the case's report and the exit
# status are both required.
didnt() { printf 'wine-run-test: prog.exe ended with status 0 but never reported %s as passed: the case did not run\n' "$1"; }
# case | behaviour | the case (the filter) | expected status | expected runs | expected stderr
case_runs=(
  "banner and 0, no case run|none-0|Suite.Case|1|1|$(didnt Suite.Case)\n"
  "the case passed and 0|ok-0|Suite.Case|0|1|"
  "the case passed, then a nonzero end|ok-3|Suite.Case|3|1|"
  "the case passed, then a crash's status|ok-139|Suite.Case|139|1|"
  "another case passed and 0|other-0|Suite.Case|1|1|$(didnt Suite.Case)\n"
  "a case whose name goes on passed and 0|longer-0|Suite.Case|1|1|$(didnt Suite.Case)\n"
  "the case failed, yet 0|failed-0|Suite.Case|1|1|wine-run-test: prog.exe ended with status 0 but reported a failure running Suite.Case\n"
  "the case failed and 1|failed-1|Suite.Case|1|1|"
  "the case skipped and 0|skipped-0|Suite.Case|0|1|"
  "the case passed, CR LF line ends|crlf-0|Suite.Case|0|1|"
  "the case passed, no time printed|bare-0|Suite.Case|0|1|"
  "a parameterised case passed|ok-0|Inst/Suite.Case/3|0|1|"
  "a disabled case, run as ctest runs it|disabled|Suite.DISABLED_Case|0|1|"
  "nothing printed once, then the case passed|silent-0 ok-0|Suite.Case|0|2|$(note 0 2)\n"
  "nothing printed once, then no case run|silent-0 none-0|Suite.Case|1|2|$(note 0 2)\n$(didnt Suite.Case)\n"
  "nothing printed, ever, for a case|silent-0|Suite.Case|1|3|$(note 0 2)\n$(note 0 3)\n$(never 0)\n"
)
for entry in "${case_runs[@]}"; do
  IFS='|' read -r name behaviour filter status runs err <<<"$entry"
  rm -f "$scratch/count"
  actual_status=0
  COUNT="$scratch/count" BEHAVIOUR="$behaviour" "$runner" "$scratch/wine" /work/bin/prog.exe \
    "--gtest_filter=$filter" --gtest_also_run_disabled_tests >"$scratch/out" 2>"$scratch/err" || actual_status=$?
  [ "$actual_status" = "$status" ] || fail "$name: status $actual_status, not $status"
  [ "$(cat "$scratch/count")" = "$runs" ] || fail "$name: $(cat "$scratch/count") runs, not $runs"
  printf "$err" | cmp -s - "$scratch/err" || fail "$name: errors '$(cat "$scratch/err")'"
  # What the program printed passes unchanged.
  rm -f "$scratch/count"
  COUNT="$scratch/count" BEHAVIOUR="${behaviour##* }" "$scratch/wine" prog.exe "--gtest_filter=$filter" \
    --gtest_also_run_disabled_tests >"$scratch/expected" 2>/dev/null || true
  cmp -s "$scratch/expected" "$scratch/out" || fail "$name: output '$(cat "$scratch/out")'"
done

# The native runner (run-test-case.sh, the program itself standing in for
# Wine here) checks a case's run the same way; it never starts a run again.
native="$1/scripts/run-test-case.sh"
for entry in "${case_runs[@]}"; do
  IFS='|' read -r name behaviour filter status runs err <<<"$entry"
  case "$behaviour" in silent-*) continue ;; esac
  rm -f "$scratch/count"
  actual_status=0
  COUNT="$scratch/count" BEHAVIOUR="$behaviour" "$native" "$scratch/wine" \
    "--gtest_filter=$filter" --gtest_also_run_disabled_tests >"$scratch/out" 2>"$scratch/err" || actual_status=$?
  [ "$actual_status" = "$status" ] || fail "native, $name: status $actual_status, not $status"
  printf "${err//wine-run-test: prog.exe/run-test-case: wine}" | cmp -s - "$scratch/err" \
    || fail "native, $name: errors '$(cat "$scratch/err")'"
  rm -f "$scratch/count"
  COUNT="$scratch/count" BEHAVIOUR="$behaviour" "$scratch/wine" "--gtest_filter=$filter" \
    --gtest_also_run_disabled_tests >"$scratch/expected" 2>/dev/null || true
  cmp -s "$scratch/expected" "$scratch/out" || fail "native, $name: output '$(cat "$scratch/out")'"
done
rm -f "$scratch/count"
COUNT="$scratch/count" BEHAVIOUR=none-0 "$native" "$scratch/wine" --gtest_list_tests >/dev/null 2>&1 \
  || fail "native, a listing: status $?"

# Neither a listing of the cases nor a filter that names no one case is
# checked as one case's run.
rm -f "$scratch/count"
COUNT="$scratch/count" BEHAVIOUR=none-0 "$runner" "$scratch/wine" prog.exe --gtest_list_tests \
  --gtest_filter=Suite.Case >/dev/null 2>&1 || fail "a listing with a filter: status $?"
for filter in 'Suite.*' 'Suite.Case:Other.Case' '-Suite.Case' 'Suite.Cas?'; do
  rm -f "$scratch/count"
  COUNT="$scratch/count" BEHAVIOUR=none-0 "$runner" "$scratch/wine" prog.exe "--gtest_filter=$filter" \
    >/dev/null 2>&1 || fail "filter $filter: status $?"
done

# Arguments, and the bytes the program prints, pass unchanged.
rm -f "$scratch/count"
COUNT="$scratch/count" BEHAVIOUR=args "$runner" "$scratch/wine" 'a b' '' '*' "x'y" >"$scratch/out"
[ "$(cat "$scratch/out")" = "<a b><><*><x'y>" ] || fail "arguments: '$(cat "$scratch/out")'"
rm -f "$scratch/count"
COUNT="$scratch/count" BEHAVIOUR=bytes "$runner" "$scratch/wine" prog.exe >"$scratch/out"
printf '\0\303\251\r\nend' | cmp -s - "$scratch/out" || fail "bytes: $(od -c "$scratch/out" | head -2)"

# ctest ends a test at its timeout by killing the runner: Wine ends with it.
rm -f "$scratch/count" "$scratch/count.pid"
COUNT="$scratch/count" BEHAVIOUR=wait "$runner" "$scratch/wine" prog.exe >"$scratch/out" 2>&1 &
runner_pid=$!
for _ in $(seq 100); do [ -s "$scratch/count.pid" ] && break; sleep 0.1; done
wine_pid=$(cat "$scratch/count.pid")
kill -KILL "$runner_pid"
wait "$runner_pid" 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$wine_pid" 2>/dev/null; then
  fail "Wine still runs after the runner was killed"
  kill -KILL "$wine_pid"
fi

[ "$failures" -eq 0 ] || exit 1
echo "wine-run-test: all cases passed"
