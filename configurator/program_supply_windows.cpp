// What the configurator supplies to the mailbox engines (mailbox/program_supply.h),
// and nothing else: its settings, the output routines, which filter by the
// message level and write into the message pane (app_pane_windows.cpp, part
// of brasko_app), and the tree's user picker and mailbox path of a row.
// BRASKO.EXE, and the tests that run its windows, link this file's object
// itself, so the libraries below find it without a loop.
#include <cstdarg>
#include <cstdio>

#include "configurator/app_pane.h"
#include "configurator/tree_pick.h"
#include "core/nds_home.h"

ProgramSettings app_settings = PROGRAM_SETTINGS_DEFAULT;

namespace {
// Formats into the fixed buffer; a text longer than it holds is cut.
void format_text(char* out, const char* format, va_list args) {
    std::vsnprintf(out, APP_PANE_TEXT_SIZE, format, args);
}
}  // namespace

int16_t app_print(const char* format, ...) {
    char text[APP_PANE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    if (app_pane_keeps(app_settings.message_level, text) == 0) return 0;
    app_pane_write(text);
    return 1;
}

int16_t app_print_verbose(const char* format, ...) {
    if (!app_verbose) return 1;
    char text[APP_PANE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    app_pane_write(text);
    return 1;
}

int16_t app_pane_clear() {
    app_pane_empty();
    return 1;
}

int16_t app_pane_set_tabs(int16_t tab_stop) {
    app_pane_tab_stop(tab_stop);
    return 1;
}

int tree_item_mailbox_path(const TreeItem* item, char* out, uint16_t size) {
    return nds_get_mailbox_path(item->full_name, out, size, 1);
}

int tree_pick_user(char* out, uint16_t size) { return tree_pick_user_run(out, size); }
