// Recording stand-ins for the configurator's message pane and user picker, so
// that the mailbox engines and the configurator's model run in tests without
// a window.
#pragma once

#include <string>

struct RecordingPane {
    std::string text;          // app_print lines since the last clear
    std::string verbose;       // app_print_verbose lines
    int clears = 0;            // app_pane_clear calls
    int tab_stop = 0;          // the last app_pane_set_tabs value (0 after a clear)
    std::string pick;          // tree_pick_user's answer; empty = cancel
    int picks = 0;             // tree_pick_user calls
};
RecordingPane& recording_pane();
