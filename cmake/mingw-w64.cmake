# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads: the
# GoogleTest sources build only with that variant). Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NW_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NW_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NW_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NW_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NW_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the executables (and the test libraries) run under Wine
# without the toolchain's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables run through Wine, by scripts/wine-run-test.sh (which starts
# a run again only when Wine ended it before the program's main);
# scripts/test-windows.sh sets up the prefix and the X server around ctest.
find_program(NW_WINE wine)
if(NW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run-test.sh ${NW_WINE})
endif()

# Header-only host packages the cross build may use (see mingw-shims/).
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/mingw-shims/nlohmann_json)
