// The configurator's message pane: one multi-line edit control that the
// program's output routines (program_supply_windows.cpp) write into. The
// texts are inserted at the control's caret; during a run the converted
// texts are held in a fixed area and inserted in batches.
#include <cstring>

#include "configurator/app_pane.h"

namespace {
HWND message_pane = nullptr;

// Output held during a run: converted texts, in order, not yet in the pane.
// Large enough for a tenth of a second of a fast run; a full area is shown
// at once.
constexpr size_t HELD_SIZE = 32768;
char held[HELD_SIZE];
size_t held_length = 0;
int run_depth = 0;
DWORD held_since = 0;  // tick count of the oldest held text
DWORD last_flush_ms = 0;  // how long the last batch took to show

void insert_now(const char* text) {
    if (message_pane != nullptr) SendMessageA(message_pane, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
}

// Lets the program's windows repaint what the batch (or anything that
// covered them) left invalid, without taking input from the queue: clicks
// and keys wait for the end of the run. Messages other threads send are
// answered as a side effect, so the window does not look hung.
void paint_windows() {
    MSG message;
    for (int i = 0; i < 64 && PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&message);
}

void hold(const char* text) {
    const size_t length = std::strlen(text);
    if (held_length + length + 1 > sizeof held) app_pane_flush();
    if (held_length == 0) held_since = GetTickCount();
    std::memcpy(held + held_length, text, length + 1);
    held_length += length;
    // The edit control takes the longer to insert a batch the more it holds
    // (under Wine, tens of milliseconds whatever the batch's size): batches
    // come no closer than four times the last one's cost, so that showing
    // the output never takes more than a fifth of a run.
    const DWORD interval = APP_PANE_BATCH_MS > 4 * last_flush_ms ? APP_PANE_BATCH_MS : 4 * last_flush_ms;
    if (GetTickCount() - held_since >= interval) app_pane_flush();
}
}  // namespace

void app_pane_write(const char* text) {
    char converted[APP_PANE_TEXT_SIZE];
    app_pane_convert(text, converted, sizeof converted);
    if (message_pane == nullptr) return;
    if (run_depth > 0) hold(converted);
    else insert_now(converted);
}

void app_pane_flush() {
    if (held_length == 0) return;
    held_length = 0;
    const DWORD start = GetTickCount();
    insert_now(held);
    paint_windows();
    last_flush_ms = GetTickCount() - start;
}

void app_pane_begin_run() { ++run_depth; }

void app_pane_end_run() {
    if (run_depth > 0 && --run_depth == 0) app_pane_flush();
}

void app_pane_empty() {
    held_length = 0;
    if (message_pane != nullptr) {
        SendMessageA(message_pane, EM_SETTABSTOPS, 0, 0);
        SetWindowTextA(message_pane, "");
    }
}

void app_pane_tab_stop(int16_t tab_stop) {
    app_pane_flush();
    if (message_pane != nullptr) {
        INT stop = tab_stop;
        SendMessageA(message_pane, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    }
}

intptr_t app_pane_home() {
    app_pane_flush();
    if (message_pane == nullptr) return 0;
    return SendMessageA(message_pane, EM_SETSEL, 0, 0);
}

// An edit control keeps only its first 30,000 characters unless told more,
// and drops the rest of each insertion silently: a run over a large
// container would lose its later lines. The pane takes all the control can hold.
HWND app_set_message_pane(HWND pane) {
    app_pane_flush();
    HWND previous = message_pane;
    message_pane = pane;
    if (pane != nullptr) SendMessageA(pane, EM_SETLIMITTEXT, 0, 0);
    return previous;
}
