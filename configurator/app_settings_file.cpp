// Parsing helpers of the settings file, shared by every host.
#include "configurator/app_settings_file.h"

#include <cstdlib>
#include <cstring>

// Reads decimal numbers, moving past one blank before each but the first. Too few blanks return 0
// with the earlier numbers already stored; text that is no number reads as 0.
int16_t app_parse_window_state(const char* text, int32_t numbers[APP_WINDOW_STATE_COUNT]) {
    const char* p = text;
    for (int i = 0; i < APP_WINDOW_STATE_COUNT; ++i) {
        if (i > 0) {
            p = std::strchr(p, ' ');
            if (p == nullptr) return 0;
            ++p;
        }
        numbers[i] = static_cast<int32_t>(std::strtol(p, nullptr, 10));
    }
    return 1;
}

// Only a leading capital counts: "Yes" is true, "yes" and an empty value are false.
bool app_settings_yes(const char* value) { return value[0] == 'Y'; }
