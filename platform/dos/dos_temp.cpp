// Temporary files removed on interrupt, terminate and hang-up signals and at
// the program's end. The signal handler only reads the table: slots live in
// chunks that never move, and each holds its host path through an atomic
// pointer that the program clears before freeing the text.
#include "platform/dos/dos_share.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"

namespace {

constexpr int CHUNK_SLOTS = 256;
constexpr int CHUNKS = 256;  // 65536 files at once

struct Chunk {
    std::atomic<char*> path[CHUNK_SLOTS];
};

std::atomic<Chunk*> g_chunks[CHUNKS];
int g_used_chunks = 0;
int g_free_hint = 0;
bool g_installed = false;

void remove_all() {
    for (auto& chunk_slot : g_chunks) {
        Chunk* chunk = chunk_slot.load();
        if (!chunk) break;
        for (auto& slot : chunk->path) {
            char* path = slot.load();
            if (path) std::remove(path);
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

}  // namespace

int dos_temp_track(const char* path) {
    std::string host;
    if (!dos_resolve(path, host)) return -1;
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
        if (g_used_chunks == CHUNKS) return -1;
        Chunk* chunk = new Chunk();
        for (auto& slot : chunk->path) slot.store(nullptr);
        g_chunks[g_used_chunks].store(chunk);
        token = g_used_chunks++ * CHUNK_SLOTS;
    }
    char* copy = static_cast<char*>(std::malloc(host.size() + 1));
    if (!copy) return -1;
    std::memcpy(copy, host.c_str(), host.size() + 1);
    slot_at(token).store(copy);
    g_free_hint = token + 1;
    return token;
}

void dos_temp_forget(int token) {
    if (token < 0 || token >= g_used_chunks * CHUNK_SLOTS) return;
    char* path = slot_at(token).exchange(nullptr);
    std::free(path);
    g_free_hint = token;
}
