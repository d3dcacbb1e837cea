// A stand-in for the 3D-controls library, for the test that BRASKO.EXE uses
// the library when one lies beside it: each entry point appends its name
// (and the dialog's caption for the dialog subclassing) to CTL3D.LOG in the
// library's own directory.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HMODULE self = nullptr;

void log_line(const std::string& line) {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, sizeof path);
    std::string log = path;
    log = log.substr(0, log.find_last_of("\\/") + 1) + "CTL3D.LOG";
    if (FILE* f = std::fopen(log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI Ctl3dRegister(HINSTANCE) {
    log_line("Ctl3dRegister");
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI Ctl3dUnregister(HINSTANCE) {
    log_line("Ctl3dUnregister");
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE) {
    log_line("Ctl3dAutoSubclass");
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI Ctl3dSubclassDlgEx(HWND dialog, DWORD) {
    char caption[128] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    log_line(std::string("Ctl3dSubclassDlgEx ") + caption);
    return TRUE;
}

}  // extern "C"
