# The test that stands for a test program whose listing registered no case
# (see nw_add_test in Testing.cmake): it fails, and says which program.
#   cmake -D PROGRAM=<name> -P NoTestCases.cmake
message(FATAL_ERROR "${PROGRAM} registered no test case: its listing (--gtest_list_tests) found none, "
                    "or the program was not built; a test program must list the cases it runs")
