// The user and container pickers: FRAME_PROC on dialogs "SELUSER" and
// "SW3" over a tree list of their own, while the main tree waits aside.
#include "configurator/tree_pick.h"

#include "configurator/frame.h"
#include "winctl/dlg_modal.h"
#include "winctl/dlg_shared.h"

#include <cstdio>

namespace {

// Runs the picker dialog over a tree list of its own, kept in the record
// FRAME_PROC receives, owned by the dialog that opens it; its end value (1
// chosen, 2 cancel, 10 back).
INT_PTR run_picker(const char* dialog_name, int16_t containers_only, char* out, uint16_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    TreeItem chosen{};
    FrameState picker{};
    picker.picker = true;
    picker.containers_only = containers_only;
    picker.picker_result = &chosen;

    const INT_PTR result = DialogBoxParamA(dlg_resource_module(), dialog_name, dlg_modal_owner(), FRAME_PROC,
                                           reinterpret_cast<LPARAM>(&picker));
    if (result == IDOK && out != nullptr && size > 0) std::snprintf(out, size, "%s", chosen.full_name);
    tree_free(&picker.tree);
    return result;
}

int pick_user_dialog(char* out, uint16_t size) { return run_picker("SELUSER", 0, out, size) == IDOK ? 1 : 0; }

int pick_container_dialog(char* out, uint16_t size) {
    const INT_PTR result = run_picker("SW3", 1, out, size);
    if (result == IDOK) return 1;
    return result == TREE_PICK_BACK ? TREE_PICK_BACK : 0;
}

}  // namespace

TreePickFn tree_pick_user_run = pick_user_dialog;
TreePickFn tree_pick_container_run = pick_container_dialog;

int tree_pick_container(char* out, uint16_t size) { return tree_pick_container_run(out, size); }
