// Message pane filtering and line-end conversion, shared by every host.
#include "configurator/app_pane.h"

// Picks the texts the pane shows and rewrites their line ends; the level itself lives in
// app_settings, and its setter returns the old value so that a caller can put it back.
bool app_verbose = false;

int16_t app_pane_keeps(uint8_t level, const char* text) {
    if (level == MSG_MINIMAL && (text[0] == '\0' || text[0] == ' ' || text[0] == '\t')) return 0;
    return 1;
}

void app_pane_convert(const char* text, char* out, size_t out_size) {
    if (out_size == 0) return;
    size_t n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // The pair is tested as a whole: "a\nb" with out_size 3 gives "a", with 4 gives "a\r\n".
        size_t need = (*p == '\n') ? 2 : 1;
        if (n + need > out_size - 1) break;
        if (*p == '\n') out[n++] = '\r';
        out[n++] = *p;
    }
    out[n] = '\0';
}

uint8_t app_set_message_level(uint8_t level) {
    uint8_t previous = app_settings.message_level;
    app_settings.message_level = level;
    return previous;
}
