// The record of the dialogs running modally (see dlg_modal.h).
#include "winctl/dlg_modal.h"

#include "winctl/dlg_shared.h"

namespace {

constexpr int MODAL_DEPTH = 16;  // far deeper than any dialog nests
HWND running[MODAL_DEPTH] = {};
int depth = 0;

}  // namespace

void dlg_modal_enter(HWND dialog) {
    if (dialog == nullptr || depth >= MODAL_DEPTH) return;
    running[depth++] = dialog;
}

void dlg_modal_leave(HWND dialog) {
    for (int i = depth - 1; i >= 0; --i) {
        if (running[i] != dialog) continue;
        for (int j = i; j + 1 < depth; ++j) running[j] = running[j + 1];
        running[--depth] = nullptr;
        return;
    }
}

HWND dlg_modal_owner() {
    for (int i = depth - 1; i >= 0; --i)
        if (IsWindow(running[i])) return running[i];
    return dlg_main_window;
}
