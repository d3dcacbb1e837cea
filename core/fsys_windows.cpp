// The file helpers' Windows-only routines: tick count, the Windows
// directories, the hourglass cursor, and sounds through the multimedia
// library loaded by name.
#include "core/fsys.h"
#include "core/fsys_host.h"
#include "platform/dos/dos.h"

#include <cstring>

#include <windows.h>

// Gives the file helpers their Windows answers, and plays a sound without linking the multimedia
// library: it is located, loaded, called and released within the one call.
uint32_t fsys_host_tick_count() { return static_cast<uint32_t>(GetTickCount()); }

bool fsys_host_windows_dir(char* out, size_t size) {
    UINT n = GetWindowsDirectoryA(out, static_cast<UINT>(size));
    // On success n is the length without the terminator; when the buffer is too small it is the
    // size needed. "C:\WINDOWS" has 10 characters: size 11 passes, while size 10 gets n = 11 and
    // fails.
    return n > 0 && n < size;
}

bool fsys_host_system_dir(char* out, size_t size) {
    UINT n = GetSystemDirectoryA(out, static_cast<UINT>(size));
    return n > 0 && n < size;
}

void* fsys_host_wait_cursor_begin() { return SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void fsys_host_wait_cursor_end(void* token) { SetCursor(static_cast<HCURSOR>(token)); }

char fsys_host_path_list_separator() { return ';'; }

int fsys_play_sound(const char* file) {
    // Returns -1 for a null, empty or missing file name, 0 when the library cannot be found or
    // loaded.
    if (!file || !*file || fsys_path_kind(file) == FSYS_KIND_MISSING) return -1;
    char library[FSYS_PATH_SIZE];
    if (!fsys_locate_file("MMSYSTEM.DLL", library, sizeof library)) return 0;
    HMODULE module = LoadLibraryA(library);
    if (reinterpret_cast<uintptr_t>(module) < 32) return 0;
    using PlaySoundFn = BOOL(WINAPI*)(LPCSTR, UINT);
    auto play = reinterpret_cast<PlaySoundFn>(reinterpret_cast<void*>(GetProcAddress(module, "SNDPLAYSOUND")));
    if (play) play(file, 1 /* SND_ASYNC */);
    FreeLibrary(module);
    return 1;
}
