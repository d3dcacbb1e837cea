// setenv and unsetenv for the tests of the Windows build: the mingw-w64 run
// time has only _putenv_s. Force-included into every test there, so that
// tests set and clear variables (NWNET, ...) the POSIX way on both hosts.
#pragma once

#ifdef _WIN32
#include <cstdlib>
#include <cstring>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    // An empty value would remove the variable; a test that sets "" means a
    // variable that is there but empty, which Windows cannot hold.
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }
#endif
