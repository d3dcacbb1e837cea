// Temporary files removed on interrupt, terminate and hang-up signals and at
// the program's end, and held meanwhile, so that a program clearing the
// leftovers of killed programs passes them by. The signal handler only reads
// the table: slots live in chunks that never move, and each holds its host
// path through an atomic pointer that the program clears before freeing the
// text.
#include "platform/dos/dos_share.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_place.h"

namespace {

constexpr int CHUNK_SLOTS = 256;
constexpr int CHUNKS = 256;  // 65536 files at once

struct Chunk {
    std::atomic<char*> path[CHUNK_SLOTS];
    int hold[CHUNK_SLOTS];  // the file's hold (doshost::hold_work_file), or HOLD_NONE
};

std::atomic<Chunk*> g_chunks[CHUNKS];
int g_used_chunks = 0;
int g_free_hint = 0;
bool g_installed = false;

void remove_all() {
    for (auto& chunk_slot : g_chunks) {
        Chunk* chunk = chunk_slot.load();
        if (!chunk) break;
        for (int i = 0; i < CHUNK_SLOTS; ++i) {
            char* path = chunk->path[i].load();
            if (!path) continue;
            // A host's hold may keep the file from removal, the holder's too.
            const int hold = chunk->hold[i];
            chunk->hold[i] = doshost::HOLD_NONE;
            doshost::release_hold(hold);
            doshost::remove_now(path);
        }
    }
}

extern "C" void on_signal(int sig) {
    remove_all();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void at_exit() {
    remove_all();
}

void install(int sig) {
    auto previous = std::signal(sig, on_signal);
    if (previous == SIG_IGN) std::signal(sig, SIG_IGN);  // a program run to ignore it keeps doing so
}

void install_once() {
    if (g_installed) return;
    g_installed = true;
    install(SIGINT);
    install(SIGTERM);
#ifdef SIGHUP
    install(SIGHUP);
#endif
    std::atexit(at_exit);
}

std::atomic<char*>& slot_at(int token) { return g_chunks[token / CHUNK_SLOTS].load()->path[token % CHUNK_SLOTS]; }
int& hold_at(int token) { return g_chunks[token / CHUNK_SLOTS].load()->hold[token % CHUNK_SLOTS]; }

}  // namespace

int dos_temp_track(const char* path, int handle) {
    // A handle from dos_open knows its host path; another is found again.
    std::string host;
    if (!doshost::handle_host_path(handle, path, host) && !dos_resolve(path, host)) return -1;
    const int hold = doshost::hold_work_file(handle, host);
    if (hold == doshost::HOLD_GONE) {
        dos_set_last_error(DOS_ERR_FILE_NOT_FOUND);
        return -1;
    }
    install_once();
    const int capacity = g_used_chunks * CHUNK_SLOTS;
    int token = -1;
    for (int i = 0; i < capacity; ++i) {
        int at = (g_free_hint + i) % capacity;
        if (!slot_at(at).load()) {
            token = at;
            break;
        }
    }
    if (token < 0) {
        if (g_used_chunks == CHUNKS) {
            doshost::release_hold(hold);
            return -1;
        }
        Chunk* chunk = new Chunk();
        for (auto& slot : chunk->path) slot.store(nullptr);
        for (int& h : chunk->hold) h = doshost::HOLD_NONE;
        g_chunks[g_used_chunks].store(chunk);
        token = g_used_chunks++ * CHUNK_SLOTS;
    }
    char* copy = static_cast<char*>(std::malloc(host.size() + 1));
    if (!copy) {
        doshost::release_hold(hold);
        return -1;
    }
    std::memcpy(copy, host.c_str(), host.size() + 1);
    slot_at(token).store(copy);
    hold_at(token) = hold;
    g_free_hint = token + 1;
    return token;
}

void dos_temp_forget(int token) {
    if (token < 0 || token >= g_used_chunks * CHUNK_SLOTS) return;
    char* path = slot_at(token).exchange(nullptr);
    std::free(path);
    doshost::release_hold(hold_at(token));
    hold_at(token) = doshost::HOLD_NONE;
    g_free_hint = token;
}

namespace {

// The caller's test of a work name, given the name the program sees.
struct WorkNames {
    bool (*is_work_name)(const char* name, const void* context);
    const void* context;
    bool on_volume;
};

bool is_listed_work_name(const char* host_name, const void* context) {
    const auto& work = *static_cast<const WorkNames*>(context);
    return work.is_work_name(doshost::dos_name_of(host_name, work.on_volume).c_str(), work.context);
}

}  // namespace

int dos_temp_clear_dead(const char* dir, bool (*is_work_name)(const char* name, const void* context),
                        const void* context) {
    doshost::Dir host;
    bool on_volume = false;
    if (!doshost::resolve_dir(dir && *dir ? dir : ".", host, on_volume)) return 0;
    std::vector<doshost::Entry> entries;
    // Only the work names are looked at closer.
    const WorkNames work{is_work_name, context, on_volume};
    if (!doshost::list_in(host, entries, is_listed_work_name, &work)) return 0;
    int removed = 0;
    for (const doshost::Entry& entry : entries) {
        if (entry.is_dir || entry.is_link) continue;
        if (doshost::remove_unheld(doshost::path_in(host, entry.name))) ++removed;
    }
    return removed;
}
