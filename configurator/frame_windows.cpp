// FRAME_PROC: set-up of the main window and the pickers, the tree list's
// notifications, the first-run welcome, minimum size and resizing.
#include "configurator/frame.h"

#include <vector>

#include "configurator/app_hooks.h"
#include "configurator/app_pane.h"
#include "configurator/app_start.h"
#include "configurator/brasko_ids.h"
#include "configurator/tree_keys.h"
#include "configurator/tree_rows.h"
#include "winctl/dlg_desc.h"
#include "winctl/dlg_modal.h"
#include "winctl/dlg_place.h"
#include "winctl/dlg_proc.h"
#include "winctl/dlg_shared.h"
#include "winctl/listsel.h"

FrameState frame_main = {};

FrameState* frame_state(HWND dialog) {
    return reinterpret_cast<FrameState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

namespace {

HFONT tree_font = nullptr;

HWND tree_control(HWND dialog) { return GetDlgItem(dialog, IDC_TREE); }

void clear_typeahead(FrameState& st) { st.typeahead[0] = '\0'; }

class Hourglass {
public:
    Hourglass() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~Hourglass() { SetCursor(previous_); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    HCURSOR previous_;
};

void load_tree_icons() {
    struct Named {
        int index;
        const char* name;
    };
    const Named order[] = {{TREE_ICON_USER, "U"}, {TREE_ICON_ORG, "R"}, {TREE_ICON_OU, "OU"}, {TREE_ICON_GROUP, "G"}};
    for (const Named& icon : order)
        if (tree_icons[icon.index] == nullptr) tree_icons[icon.index] = LoadIconA(dlg_resource_module(), icon.name);
}

BOOL on_init(HWND dialog, FrameState& st) {
    Hourglass hourglass;
    // Wine leaves the menu bar out of a new dialog's client area until the
    // frame is recalculated; do it now, as Windows has it from the start, so
    // that the controls and the saved client rectangle see the final client.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!st.picker) {
        app_set_message_pane(GetDlgItem(dialog, IDC_PANE));
        dlg_main_window = dialog;
    } else {
        dlg_modal_enter(dialog);
    }
    load_tree_icons();
    dlg_build_controls_default(dialog);
    app_verbose = app_settings.message_level == MSG_VERBOSE;
    tree_build(&st.tree, st.containers_only);
    lsel_create_over_item(dialog, IDC_TREE_PLACEHOLDER, IDC_TREE, 1);
    SetFocus(tree_control(dialog));
    if (!st.picker) {
        PostMessageA(dialog, APP_UPDATE_COMMANDS, 0, 0);
        PostMessageA(dialog, WM_COMMAND, IDM_MINIMAL + app_settings.message_level, 0);
    }
    // The client rectangle the layout starts from. Stored in both cases:
    // Wine sends the dialog no WM_SIZE while it is created, so without it the
    // first resize would only be remembered and the controls would lag one
    // resize behind the window from then on.
    if (!st.picker) GetClientRect(dialog, &st.saved_client);
    if (st.picker || app_saved_placement.length == 0)
        dlg_center_in(dialog, GetDesktopWindow());
    else
        SetWindowPlacement(dialog, &app_saved_placement);
    // The dialog manager shows the dialog normal when its queue first runs
    // empty, undoing a saved maximized or minimized state: that restore is
    // answered by putting the saved state back (on_size).
    st.show_saved_pending = !st.picker && app_saved_placement.length != 0 &&
                            (app_saved_placement.showCmd == SW_SHOWMAXIMIZED ||
                             app_saved_placement.showCmd == SW_SHOWMINIMIZED);
    if (!st.picker) PostMessageA(dialog, APP_FIRST_RUN, 0, 0);
    return FALSE;
}

void on_first_run(HWND dialog) {
    if (!app_settings.first_run) return;
    // A modal dialog box is shown only once its queue runs empty, and this
    // message was posted before that: shown here, the main window is on the
    // screen under the welcome rather than after it.
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    if (dlg_run_main("WELCOME", nullptr) == IDOK) app_help(HELP_CONTEXT, HELPCTX_GUIDE);
}

void on_setup(HWND dialog, FrameState& st, ListSelectSetup* setup) {
    clear_typeahead(st);
    setup->list = &st.tree;
    setup->draw = tree_draw_item;
    setup->style = LSEL_BORDER | LSEL_MULTI | LSEL_EXTENDED | LSEL_3D;
    if (lsel_count_selected(&st.tree) == 0 && st.tree.head != nullptr)
        st.tree.head->flags |= LIST_NODE_SELECTED;
    if (tree_font == nullptr)
        tree_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "MS Sans Serif");
    setup->row_height = 16;
    if (tree_font != nullptr) {
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, tree_font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        const int h = metrics.tmHeight + metrics.tmExternalLeading;
        if (h > 16) {
            setup->row_height = static_cast<int16_t>(h);
            tree_text_offset = 0;
        } else {
            tree_text_offset = static_cast<int16_t>((16 - h) / 2);
        }
        setup->font = tree_font;
    }
}

// A key the list control reported. The tree's keys select rows with
// LSM_SELECT, which tells nobody, and a Shift+arrow or Shift+Page range is
// reported by no LSN_SELCHANGE either: the control has changed it before it
// reports the key. So after every key the selection is compared with the one
// the commands were last enabled for; a change is treated as a keyboard
// LSN_SELCHANGE treats it: the pane is cleared and the commands recomputed.
// The type-ahead prefix is kept for the next letter.
void on_key(HWND dialog, FrameState& st, WPARAM key) {
    tree_handle_key(st.typeahead, FRAME_TYPEAHEAD_SIZE, static_cast<uint16_t>(key), &st.tree, tree_control(dialog),
                    st.containers_only);
    if (st.picker || frame_selected_rows(&st.tree) == st.shown_selection) return;
    app_pane_clear();
    frame_update_commands(dialog);
}

bool is_leaf(const TreeItem* item) {
    return item->object_class == TREE_CLASS_USER || item->object_class == TREE_CLASS_GROUP;
}

void on_selchange(HWND dialog, FrameState& st, WPARAM index) {
    app_pane_clear();
    PostMessageA(dialog, APP_UPDATE_COMMANDS, 0, 0);
    clear_typeahead(st);
    if (lsel_last_click == 0) return;
    ListNode* node = st.tree.head;
    while (node != nullptr && node->index != static_cast<uint16_t>(index)) node = node->next;
    if (node == nullptr || is_leaf(tree_row(node))) return;
    const int16_t level = tree_row(node)->level;
    const int x0 = tree_expand_box_left(level);
    const int x = static_cast<int16_t>(LOWORD(lsel_last_click));
    if (x <= x0 || x >= x0 + 9) return;
    if (tree_row(node)->flags & TREE_EXPANDED) {
        tree_collapse(&st.tree, node);
    } else {
        Hourglass hourglass;
        tree_expand(&st.tree, node, st.containers_only);
    }
    SendMessageA(tree_control(dialog), LSM_REFRESH, 0, 0);
}

// Returns what FRAME_PROC answers.
BOOL on_dblclk(HWND dialog, FrameState& st, ListNode* node) {
    app_pane_clear();
    clear_typeahead(st);
    if (node == nullptr) return TRUE;
    int16_t r;
    {
        Hourglass hourglass;
        r = tree_expand(&st.tree, node, st.containers_only);
    }
    if (r == TREE_ALREADY_EXPANDED) tree_collapse(&st.tree, node);
    if (r == TREE_NOT_EXPANDABLE) {
        if (st.picker) {
            if (st.picker_result != nullptr) *st.picker_result = *tree_row(node);
            st.picker_ended = true;
            EndDialog(dialog, IDOK);
            return FALSE;
        }
        return TRUE;
    }
    SendMessageA(tree_control(dialog), LSM_REFRESH, 0, 0);
    // A collapse drops the selected rows beneath the container.
    if (!st.picker) frame_update_commands(dialog);
    return TRUE;
}

// Moves a child by (dx, dy) and grows it by (dw, dh). Its place is taken
// with dlg_child_rect, whose left and top are client coordinates; its size
// comes from its own window rectangle.
void move_by(HWND dialog, int id, int dx, int dy, int dw, int dh) {
    HWND child = GetDlgItem(dialog, id);
    if (child == nullptr) return;
    RECT place, window;
    dlg_child_rect(child, &place);
    GetWindowRect(child, &window);
    MoveWindow(child, place.left + dx, place.top + dy, window.right - window.left + dw, window.bottom - window.top + dh,
               TRUE);
}

void on_size(HWND dialog, FrameState& st, WPARAM kind) {
    if (st.picker) return;
    if (st.show_saved_pending && kind == SIZE_RESTORED) {
        // Restored by the dialog manager at start-up: put back once its restore is done.
        st.show_saved_pending = false;
        PostMessageA(dialog, APP_SHOW_SAVED, 0, 0);
    }
    RECT now;
    GetClientRect(dialog, &now);
    if (st.minimized && kind == SIZE_RESTORED) {
        st.minimized = false;
        // Windows restores the size the window had, and nothing moves. Wine
        // may restore a different size; the controls then follow it.
        if (now.right == st.saved_client.right && now.bottom == st.saved_client.bottom) return;
    }
    if (kind == SIZE_MINIMIZED) {
        st.minimized = true;
        return;
    }
    if (st.saved_client.right != 0) {
        const int dx = now.right - st.saved_client.right;
        const int dy = now.bottom - st.saved_client.bottom;
        move_by(dialog, IDC_PANE_LABEL, 0, dy, 0, 0);
        move_by(dialog, IDC_TREE, 0, 0, dx, dy);
        // The pane keeps its margin to the right edge: it grows by dx. (Its
        // width taken from its right edge measured from the window's origin
        // would creep past the window by the frame's width at every resize.)
        move_by(dialog, IDC_PANE, 0, dy, dx, 0);
        InvalidateRect(dialog, nullptr, TRUE);
    }
    st.saved_client = now;
}

// The main window's record is emptied for its next run; a picker's list is
// freed by the picker's caller, which owns the record.
void on_destroy(HWND dialog, FrameState& st) {
    if (st.picker) {
        dlg_modal_leave(dialog);
        return;
    }
    app_set_message_pane(nullptr);
    dlg_main_window = nullptr;
    tree_free(&st.tree);
    st.shown_selection.clear();
    st.saved_client = RECT{};
    st.minimized = false;
    st.show_saved_pending = false;
}

}  // namespace

extern "C" INT_PTR CALLBACK FRAME_PROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        // Parameter 0 runs the main window; a picker passes its own record.
        auto* state = lparam != 0 ? reinterpret_cast<FrameState*>(lparam) : &frame_main;
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
        return on_init(dialog, *state);
    }
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize.x = FRAME_MIN_WIDTH;
        info->ptMinTrackSize.y = FRAME_MIN_HEIGHT;
        return FALSE;
    }
    FrameState* state = frame_state(dialog);
    if (state == nullptr) return FALSE;  // a message before WM_INITDIALOG
    FrameState& st = *state;
    switch (message) {
    case APP_FIRST_RUN:
        if (!st.picker) on_first_run(dialog);
        return TRUE;
    case APP_UPDATE_COMMANDS:
        if (!st.picker) frame_update_commands(dialog);
        return TRUE;
    case APP_SHOW_SAVED:
        if (!st.picker) SetWindowPlacement(dialog, &app_saved_placement);
        return TRUE;
    case WM_SYSCOMMAND:
        // The user sizes the window from here on: a restore is theirs.
        st.show_saved_pending = false;
        return FALSE;
    case LSN_SETUP:
        on_setup(dialog, st, reinterpret_cast<ListSelectSetup*>(lparam));
        return TRUE;
    case WM_COMMAND:
        frame_on_command(dialog, LOWORD(wparam));
        return TRUE;
    case LSN_SELCHANGE:
        on_selchange(dialog, st, wparam);
        return TRUE;
    case LSN_DBLCLK:
        return on_dblclk(dialog, st, reinterpret_cast<ListNode*>(lparam));
    case LSN_KEY:
        on_key(dialog, st, wparam);
        return TRUE;
    case WM_ACTIVATE:
        // Left to the dialog manager as well, which keeps the control that
        // had the focus and gives it back when the window is active again
        // (after a dialog over it closes), instead of the first tab stop.
        clear_typeahead(st);
        return FALSE;
    case LSN_RBUTTON:
        // The right button may have selected the row under it.
        clear_typeahead(st);
        if (!st.picker) frame_update_commands(dialog);
        return TRUE;
    case WM_SIZE:
        on_size(dialog, st, wparam);
        return TRUE;
    case WM_DESTROY:
        on_destroy(dialog, st);
        return FALSE;
    default:
        return FALSE;
    }
}
