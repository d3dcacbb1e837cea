// Recording stand-ins for the message pane and the user picker, for tests of
// the model without a window.
#include "tests/configurator/model_output_stub.h"

#include <cstdarg>
#include <cstdio>

#include "mailbox/app_output.h"
#include "mailbox/tree_calls.h"

ModelPane& model_pane() {
    static ModelPane pane;
    return pane;
}

namespace {
void append(std::string& to, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    to += line;
}
}  // namespace

void app_print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(model_pane().text, format, args);
    va_end(args);
}

void app_print_verbose(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append(model_pane().verbose, format, args);
    va_end(args);
}

int16_t app_pane_clear() {
    model_pane().text.clear();
    return 1;
}

int16_t app_pane_set_tabs(int16_t) { return 1; }

int tree_pick_user(char* out, uint16_t size) {
    if (size > 0) out[0] = '\0';
    return 0;
}
