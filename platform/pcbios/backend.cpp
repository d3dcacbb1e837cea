// The one screen state and the running back end of the BIOS layer.
#include "platform/pcbios/backend.h"

namespace {

BiosScreen g_screen;
std::unique_ptr<BiosBackend> g_backend;

}  // namespace

BiosScreen& bios_screen() {
    if (g_screen.cells.empty()) bios_screen_reset(g_screen.columns, g_screen.rows, g_screen.mode);
    return g_screen;
}

void bios_screen_reset(uint16_t columns, uint16_t rows, uint8_t mode) {
    g_screen = BiosScreen{};
    g_screen.columns = columns;
    g_screen.rows = rows;
    g_screen.mode = mode;
    g_screen.cells.assign(static_cast<size_t>(columns) * rows, BiosCell{' ', 0x07});
    if (mode == BIOS_MODE_MONO80) g_screen.last_segment = BIOS_SEG_MONO;
}

BiosBackend& bios_backend() {
    if (!g_backend) {
        bios_screen();
        g_backend = bios_terminal_create();
    }
    return *g_backend;
}

BiosBackend* bios_backend_if_running() { return g_backend.get(); }

void bios_install_backend(std::unique_ptr<BiosBackend> backend) {
    g_backend.reset();  // the old one gives back what it holds first
    g_backend = std::move(backend);
}

void bios_shutdown() { g_backend.reset(); }

void bios_present() {
    if (g_backend) g_backend->present();
}
