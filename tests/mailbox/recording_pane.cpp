// The tests' supply of what the mailbox engines need from their program
// (mailbox/program_supply.h): the recording message pane and user picker (see
// recording_pane.h), the program's settings, and the mailbox path of a row
// as the configurator finds it.
#include "tests/mailbox/recording_pane.h"

#include <cstdarg>
#include <cstdio>

#include "core/nds_home.h"
#include "mailbox/program_supply.h"

ProgramSettings app_settings = PROGRAM_SETTINGS_DEFAULT;

RecordingPane& recording_pane() {
    static RecordingPane pane;
    return pane;
}

namespace {
void append(std::string& to, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    to += line;
}
}  // namespace

int16_t app_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(recording_pane().text, format, args);
    va_end(args);
    return 1;
}

int16_t app_print_verbose(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(recording_pane().verbose, format, args);
    va_end(args);
    return 1;
}

int16_t app_pane_clear() {
    recording_pane().text.clear();
    recording_pane().tab_stop = 0;
    ++recording_pane().clears;
    return 1;
}

int16_t app_pane_set_tabs(int16_t tab_stop) {
    recording_pane().tab_stop = tab_stop;
    return 1;
}

int tree_pick_user(char* out, uint16_t size) {
    ++recording_pane().picks;
    if (size > 0) out[0] = '\0';
    if (recording_pane().pick.empty()) return 0;
    std::snprintf(out, size, "%s", recording_pane().pick.c_str());
    return 1;
}

int tree_item_mailbox_path(const TreeItem* item, char* out, uint16_t size) {
    return nds_get_mailbox_path(item->full_name, out, size, 1);
}
