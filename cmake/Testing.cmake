# Unit, end-to-end and fuzz test registration.
#
# nw_add_test(<name> SOURCES ... LIBS ... [DEFINES ...])
#   A GoogleTest executable registered with CTest as one test. Native builds
#   run it directly; the Windows build runs it through the emulator (wine).
# nw_add_fuzz(<name> SOURCES ... LIBS ...)
#   A libFuzzer target, built only with NW_FUZZ (clang). CI runs each briefly.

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

function(nw_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport ${NW_GTEST_LIBS})
  target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  if(WIN32)
    # POSIX setenv/unsetenv for the tests (mingw has only _putenv_s).
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/win_env_compat.h)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NW_FUZZ)
    # The fuzz build configures the test folders only for their fuzz targets.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
  endif()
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
