# Unit, end-to-end and fuzz test registration.
#
# nw_add_test(<name> SOURCES ... LIBS ... [DEFINES ...] [TIMEOUT seconds] [SERIAL])
#   A GoogleTest executable whose cases are registered with CTest one by
#   one, as <name>.<Suite>.<Case>, so that a failure names its case and each
#   case runs in a process of its own. Every case is labelled with its
#   folder under tests/ (core, e2e, platform/netware, winctl, ...): `ctest -L
#   core` runs one folder. TIMEOUT is per case (300 s by default); SERIAL
#   runs the cases one at a time, with nothing else beside them (for tests
#   that share the X display). A case passes only when the program reported
#   that case passed and ended with 0: it runs through a runner that checks
#   both (scripts/run-test-case.sh natively, scripts/wine-run-test.sh under
#   Wine). Native builds list the cases after linking; the Windows build
#   lists them when ctest starts, through the emulator (wine), which is only
#   there at test time. A program whose listing
#   registers no case at all gets a failing test, <name>.NoCasesListed, in
#   their stead, so that it cannot pass by running nothing.
# nw_add_command_test(<name> COMMAND ... [TIMEOUT seconds])
#   A test that is one command (a script), labelled like the others.
# nw_add_fuzz(<name> SOURCES ... LIBS ...)
#   A libFuzzer target, built only with NW_FUZZ (clang). CI runs each briefly.

include(GoogleTest)

if(WIN32)
  # mingw has no packaged GoogleTest: build it from Debian's source package.
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(NW_GTEST_LIBS gtest gtest_main gmock)
else()
  find_package(GTest REQUIRED)
  set(NW_GTEST_LIBS GTest::gtest GTest::gtest_main GTest::gmock)
endif()

# The label of the tests registered from the current folder: its path under tests/.
function(nw_test_label out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(nw_add_test name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS;DEFINES" ${ARGN})
  if(WIN32)
    # Plain line ends on stdout, so that ctest reads the list of cases.
    list(APPEND T_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/win_binary_stdout.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport ${NW_GTEST_LIBS})
  target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  if(WIN32)
    # POSIX setenv/unsetenv for the tests (mingw has only _putenv_s).
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/win_env_compat.h)
  endif()
  if(NW_FUZZ)
    # The fuzz build configures the test folders only for their fuzz targets.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  nw_test_label(label)
  set(properties LABELS ${label} TIMEOUT ${T_TIMEOUT})
  if(T_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(CMAKE_CROSSCOMPILING)
    set(discovery PRE_TEST)
  else()
    set(discovery POST_BUILD)
    # Each case runs through the runner, which passes it only when the
    # program reported that case passed and ended with 0 (a filter that
    # matches nothing runs nothing and ends with 0). The Windows build's
    # runner, the emulator, checks the same.
    set(runner ${CMAKE_SOURCE_DIR}/scripts/run-test-case.sh)
    if(CMAKE_VERSION VERSION_LESS 3.29)
      set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${runner})
    else()
      # Later CMake reads the emulator only when cross-compiling.
      set_property(TARGET ${name} PROPERTY TEST_LAUNCHER ${runner})
    endif()
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX ${name}.
    DISCOVERY_MODE ${discovery}
    DISCOVERY_TIMEOUT 120
    # Parameterised cases by their index: a printed parameter may hold addresses.
    NO_PRETTY_VALUES
    NO_PRETTY_TYPES
    PROPERTIES ${properties})
  # Read by ctest after the listing's own file, which leaves the list of the
  # cases it registered in <name>_TESTS.
  set(cases_check "${CMAKE_CURRENT_BINARY_DIR}/${name}_cases_check.cmake")
  file(WRITE "${cases_check}"
    "if(NOT ${name}_TESTS)\n"
    "  add_test([==[${name}.NoCasesListed]==] [==[${CMAKE_COMMAND}]==] -D [==[PROGRAM=${name}]==]\n"
    "           -P [==[${CMAKE_SOURCE_DIR}/cmake/NoTestCases.cmake]==])\n"
    "  set_tests_properties([==[${name}.NoCasesListed]==] PROPERTIES LABELS [==[${label}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${cases_check}")
endfunction()

function(nw_add_command_test name)
  cmake_parse_arguments(C "" "TIMEOUT" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${C_COMMAND})
  if(NOT C_TIMEOUT)
    set(C_TIMEOUT 300)
  endif()
  nw_test_label(label)
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${C_TIMEOUT})
endfunction()

function(nw_add_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NW_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_property(GLOBAL APPEND PROPERTY NW_FUZZ_TARGETS ${name})
  endif()
endfunction()
