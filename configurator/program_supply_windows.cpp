// What the configurator supplies to the mailbox engines (mailbox/program_supply.h):
// its settings, the message pane's output routines, which insert their text
// at the edit control's caret (with the pane helpers that clear it, set its
// tab stop and bring the view home), and the tree's user picker and mailbox
// path of a row. BRASKO.EXE, and the tests that run its windows, link this
// file's object itself, so the libraries below find it without a loop.
#include <cstdarg>
#include <cstdio>

#include "configurator/app_pane.h"
#include "configurator/tree_pick.h"
#include "core/nds_home.h"

ProgramSettings app_settings = PROGRAM_SETTINGS_DEFAULT;

namespace {
HWND message_pane = nullptr;

// Formats into the fixed buffer; a text longer than it holds is cut.
void format_text(char* out, const char* format, va_list args) {
    std::vsnprintf(out, APP_PANE_TEXT_SIZE, format, args);
}

void insert_text(const char* text) {
    char converted[APP_PANE_TEXT_SIZE];
    app_pane_convert(text, converted, sizeof converted);
    if (message_pane != nullptr) SendMessageA(message_pane, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(converted));
}
}  // namespace

int16_t app_print(const char* format, ...) {
    char text[APP_PANE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    if (app_pane_keeps(app_settings.message_level, text) == 0) return 0;
    insert_text(text);
    return 1;
}

int16_t app_print_verbose(const char* format, ...) {
    if (!app_verbose) return 1;
    char text[APP_PANE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    insert_text(text);
    return 1;
}

int16_t app_pane_clear() {
    if (message_pane != nullptr) {
        SendMessageA(message_pane, EM_SETTABSTOPS, 0, 0);
        SetWindowTextA(message_pane, "");
    }
    return 1;
}

int16_t app_pane_set_tabs(int16_t tab_stop) {
    if (message_pane != nullptr) {
        INT stop = tab_stop;
        SendMessageA(message_pane, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    }
    return 1;
}

intptr_t app_pane_home() {
    if (message_pane == nullptr) return 0;
    return SendMessageA(message_pane, EM_SETSEL, 0, 0);
}

// An edit control keeps only its first 30,000 characters unless told more,
// and drops the rest of each insertion silently: a run over a large
// container would lose its later lines. The pane takes all the control can hold.
HWND app_set_message_pane(HWND pane) {
    HWND previous = message_pane;
    message_pane = pane;
    if (pane != nullptr) SendMessageA(pane, EM_SETLIMITTEXT, 0, 0);
    return previous;
}

int tree_item_mailbox_path(const TreeItem* item, char* out, uint16_t size) {
    return nds_get_mailbox_path(item->full_name, out, size, 1);
}

int tree_pick_user(char* out, uint16_t size) { return tree_pick_user_run(out, size); }
