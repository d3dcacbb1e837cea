// The wait box (see dlg_wait.h).
#include "winctl/dlg_wait.h"

#include "winctl/dlg_shared.h"
#include "winctl/dlg_splash.h"

namespace {

constexpr int WAIT_TEXT_ID = 101;
constexpr int WAIT_TEXT_MAX = 79;

HWND wait_box = nullptr;

}  // namespace

void dlg_show_wait(const char* text, uint16_t string_id) {
    char loaded[WAIT_TEXT_MAX + 1] = "";
    if (!text) {
        LoadStringA(dlg_resource_module(), string_id, loaded, sizeof loaded);
        text = loaded;
    }
    // Only one handle is kept, so the old box must be destroyed before the handle is overwritten.
    dlg_hide_wait();
    wait_box = CreateDialogA(dlg_resource_module(), "WAIT", nullptr, SPLASH_PROC);
    // SPLASH_PROC has already shown and painted the box inside CreateDialogA; the text goes in
    // afterwards.
    if (wait_box) SetDlgItemTextA(wait_box, WAIT_TEXT_ID, text);
}

void dlg_hide_wait() {
    if (wait_box) DestroyWindow(wait_box);
    // Cleared so that a second hide does nothing.
    wait_box = nullptr;
}

HWND dlg_wait_window() { return wait_box; }
