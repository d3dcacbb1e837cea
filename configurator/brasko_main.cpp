// BRASKO.EXE's entry point; everything it does is in the configurator library.
#include <windows.h>

#include "configurator/app_start.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    return app_winmain(instance, command_line);
}
