// The main window's commands and the enabling of its tool buttons and
// Actions menu items by the selection.
#include "configurator/frame.h"

#include "configurator/app_commands.h"
#include "configurator/app_hooks.h"
#include "configurator/app_pane.h"
#include "configurator/app_settings_file.h"
#include "configurator/app_start.h"
#include "configurator/brasko_ids.h"
#include "core/fsys.h"
#include "mailbox/mbox_maker.h"
#include "mailbox/stats_report.h"
#include "winctl/bmb.h"
#include "winctl/dlg_modal.h"
#include "winctl/dlg_shared.h"
#include "winctl/listsel.h"

namespace {

// The two classes that count as containers in the selection totals; users and groups are tested
// before it.
bool is_container(uint32_t object_class) { return object_class == TREE_CLASS_OU || object_class == TREE_CLASS_ORG; }

// Returns the topmost selected row in list order, or nullptr when nothing is selected.
ListNode* first_selected(const FrameState& st) {
    for (ListNode* node = st.tree.head; node != nullptr; node = node->next)
        if (node->flags & LIST_NODE_SELECTED) return node;
    return nullptr;
}

// Runs action for each selected row (users only when users_only).
template <typename Action>
void for_each_selected(const FrameState& st, bool users_only, Action action) {
    // The next link is read after the action returns, so an action must not free or unlink the row
    // it is given.
    for (ListNode* node = st.tree.head; node != nullptr; node = node->next) {
        if ((node->flags & LIST_NODE_SELECTED) == 0) continue;
        if (users_only && tree_row(node)->object_class != TREE_CLASS_USER) continue;
        action(tree_row(node));
    }
}

// Passes every selected row on, users and containers alike. The begin and end calls bracket the
// whole batch, not each row.
void make_mailboxes(const FrameState& st) {
    app_pane_clear();
    app_pane_begin_run();
    for_each_selected(st, false, [](const TreeItem* row) { mbox_make_for_item(row, app_settings.rights_flags); });
    app_pane_end_run();
}

void report_statistics(const FrameState& st) {
    app_pane_clear();
    app_pane_begin_run();
    // Puts a newline between reports but not before the first: three users give two separators.
    bool first = true;
    for_each_selected(st, true, [&first](const TreeItem* row) {
        if (!first) app_print("\n");
        first = false;
        stats_report_mailbox(row);
    });
    app_pane_end_run();
    app_pane_home();
}

void set_message_level(HWND dialog, int command) {
    // The three level ids must be consecutive, minimal first, because the level is the distance
    // from IDM_MINIMAL. At start-up on_init posts IDM_MINIMAL plus the saved level, so the menu
    // check mark is set through this same path.
    app_settings.message_level = static_cast<uint8_t>(command - IDM_MINIMAL);
    HMENU menu = GetMenu(dialog);
    for (int id = IDM_MINIMAL; id <= IDM_VERBOSE; ++id)
        CheckMenuItem(menu, id, MF_BYCOMMAND | (id == command ? MF_CHECKED : MF_UNCHECKED));
    app_verbose = app_settings.message_level == MSG_VERBOSE;
}

// Enter or a picker's select button. Returns true when it ended a picker.
bool choose(HWND dialog, FrameState& st) {
    ListNode* node = first_selected(st);
    if (node == nullptr) return false;
    // In the container picker Enter takes the selected container itself; a double click there
    // would expand or collapse it instead.
    if (st.picker && st.containers_only == 1) {
        if (st.picker_result != nullptr) *st.picker_result = *tree_row(node);
        EndDialog(dialog, IDOK);
        return true;
    }
    // Cleared first so that a value left by an earlier double click is not read as this one's
    // result. The message is sent, not posted, because on_dblclk must have run before the flag is
    // read. It sets the flag only for a row that cannot be expanded in a picker; a container just
    // opens or closes.
    st.picker_ended = false;
    SendMessageA(dialog, LSN_DBLCLK, IDC_TREE, reinterpret_cast<LPARAM>(node));
    return st.picker_ended;
}

}  // namespace

// A row of any other class adds to the total alone, so the three class counts need not sum to it.
FrameSelection frame_count_selected(const TreeList* list) {
    FrameSelection counts{};
    for (const ListNode* node = list->head; node != nullptr; node = node->next) {
        if ((node->flags & LIST_NODE_SELECTED) == 0) continue;
        const uint32_t object_class = static_cast<const TreeItem*>(node->data)->object_class;
        ++counts.total;
        if (object_class == TREE_CLASS_USER) ++counts.users;
        else if (object_class == TREE_CLASS_GROUP) ++counts.groups;
        else if (is_container(object_class)) ++counts.containers;
    }
    return counts;
}

// The fixed top-down order lets on_key compare two selections with a plain vector comparison.
std::vector<const ListNode*> frame_selected_rows(const TreeList* list) {
    std::vector<const ListNode*> rows;
    for (const ListNode* node = list->head; node != nullptr; node = node->next)
        if (node->flags & LIST_NODE_SELECTED) rows.push_back(node);
    return rows;
}

bool frame_command_enabled(const FrameSelection& s, int command) {
    // An empty selection or a single group among the rows disables every command. Two users and
    // one organizational unit give total 3, users 2, containers 1, which leaves only making
    // mailboxes enabled.
    if (s.total == 0 || s.groups != 0) return false;
    switch (command) {
    case IDM_STATISTICS: case IDB_STATISTICS:
    case IDM_PRUNE: case IDB_PRUNE:
    case IDM_USER_SETTINGS: case IDB_USER_SETTINGS:
        return s.containers == 0;
    case IDM_MAKE_MAILBOX: case IDB_MAKE_MAILBOX:
        return true;
    case IDM_CONFIGURATION: case IDB_CONFIGURATION:
        return s.users == 0;
    default:
        return false;
    }
}

void frame_update_commands(HWND dialog) {
    FrameState* st = frame_state(dialog);
    if (st == nullptr) return;
    const FrameSelection selection = frame_count_selected(&st->tree);
    // Kept together with the enabling below, so that on_key can tell whether a key changed the
    // selection since.
    st->shown_selection = frame_selected_rows(&st->tree);
    HMENU menu = GetMenu(dialog);
    // Buttons and menu items run in the same order from their make-mailbox ids, so one offset
    // serves both: i = 4 reaches button 305 and item 261.
    for (int i = 0; i < 5; ++i) {
        const int button = IDB_MAKE_MAILBOX + i;
        const int item = IDM_MAKE_MAILBOX + i;
        if (HWND control = GetDlgItem(dialog, button))
            EnableWindow(control, frame_command_enabled(selection, button) ? TRUE : FALSE);
        if (menu != nullptr)
            EnableMenuItem(menu, item, MF_BYCOMMAND | (frame_command_enabled(selection, item) ? MF_ENABLED : MF_GRAYED));
    }
}

void frame_on_command(HWND dialog, int command) {
    FrameState* state = frame_state(dialog);
    if (state == nullptr) return;
    FrameState& st = *state;
    // Any command ends the prefix being typed, so the next letter starts a new search.
    st.typeahead[0] = '\0';
    bool picker_ended = false;
    switch (command) {
    case IDOK:
        picker_ended = choose(dialog, st);
        break;
    case IDCANCEL:
    case IDM_EXIT:
        // Settings are saved before the dialog ends, and cancelling a picker saves them too. The
        // command id becomes the dialog's result.
        app_save_settings(fsys_program_dir);
        EndDialog(dialog, command);
        break;
    case IDC_BACK:
        // Has an effect only in a picker, whose caller can tell it from OK and cancel by the
        // result.
        if (st.picker) EndDialog(dialog, IDC_BACK);
        break;
    case IDM_OPTIONS:
        app_options_command();
        break;
    case IDM_MAKE_MAILBOX:
    case IDB_MAKE_MAILBOX:
        make_mailboxes(st);
        break;
    case IDM_STATISTICS:
    case IDB_STATISTICS:
        report_statistics(st);
        break;
    case IDM_PRUNE:
    case IDB_PRUNE:
        app_pane_clear();
        for_each_selected(st, true, [](const TreeItem* row) { prune_command(row); });
        break;
    case IDM_CONFIGURATION:
    case IDB_CONFIGURATION:
        app_pane_clear();
        // Edits one container per command: with several selected, only the topmost is opened.
        if (ListNode* node = first_selected(st)) cfgrec_command(tree_row(node));
        break;
    case IDM_USER_SETTINGS:
    case IDB_USER_SETTINGS:
        app_pane_clear();
        // Runs once for each selected user, from the top row down.
        for_each_selected(st, true, [](const TreeItem* row) { usercfg_command(row); });
        break;
    case IDM_MINIMAL:
    case IDM_NORMAL:
    case IDM_VERBOSE:
        set_message_level(dialog, command);
        break;
    case IDM_SETUP_WIZARD:
        wizard_run();
        break;
    case IDM_HELP_INDEX:
        app_help(HELP_INDEX, 0);
        break;
    case IDM_ABOUT:
        DialogBoxParamA(dlg_resource_module(), "ABOUT", dlg_modal_owner(), ABOUT_PROC, 0);
        break;
    default:
        break;
    }
    // Skipped only when choose has ended a picker; cancel, exit and back still reach it.
    if (!picker_ended) bmb_clear_last();
}
