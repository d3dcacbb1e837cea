// The file helpers' host calls for the DOS programs' build: a monotonic tick
// count, no Windows directories and no cursor to change.
#include "core/fsys_host.h"

#include <chrono>

uint32_t fsys_host_tick_count() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

bool fsys_host_windows_dir(char*, size_t) { return false; }
bool fsys_host_system_dir(char*, size_t) { return false; }
void* fsys_host_wait_cursor_begin() { return nullptr; }
void fsys_host_wait_cursor_end(void*) {}
char fsys_host_path_list_separator() { return ':'; }
