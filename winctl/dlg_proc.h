// The generic modal dialog procedure: it builds a dialog's described
// controls, centres it, and turns button clicks and list double-clicks into
// events of the dialog's one callback, which holds the dialog's own logic.
#pragma once

#include <windows.h>

#include <cstdint>

// A dialog's event handler: (dialog, event, param) -> result.
using DialogCallback = int16_t (*)(HWND dialog, uint16_t event, int32_t param);

// Events.
constexpr uint16_t DLG_INIT = 1;         // after the controls are built and the dialog centred
constexpr uint16_t DLG_CANCEL = 2;       // button 2 clicked; the dialog then ends with 2
constexpr uint16_t DLG_OK = 3;           // button 1 clicked; the dialog then ends with 1 (but see DLG_KEEP_OPEN)
constexpr uint16_t DLG_HELP = 4;         // button 25 or 998 clicked; the dialog stays
constexpr uint16_t DLG_COMMAND = 5;      // any other button; param = its id
constexpr uint16_t DLG_LIST_DBLCLK = 6;  // a list box double-click; param = its id

// Result of DLG_COMMAND and DLG_LIST_DBLCLK that ends the dialog with the id.
constexpr int16_t DLG_END = -1;
// Result of DLG_OK that keeps the dialog open: what OK was to do failed
// (the file editor's Save could not write the file), the callback has said
// so, and the user's input stays for another try or Cancel. Any other
// result of DLG_OK ends the dialog with 1.
constexpr int16_t DLG_KEEP_OPEN = -2;

// Runs the dialog resource `name` modally with callback (NULL: the default
// callback) and owner. Result: the end value (1 OK, 2 Cancel, a control id
// ended by DLG_END), -1 when the dialog cannot be created. Each dialog's
// events go to its own run's callback, so callbacks may nest dialogs.
INT_PTR dlg_run(const char* name, DialogCallback callback, HWND owner);
// dlg_run with data of the caller's, which the callback reads back with
// dlg_run_data while the dialog runs.
INT_PTR dlg_run_with(const char* name, DialogCallback callback, HWND owner, void* data);

// dlg_run owned by the dialog that opens it: the innermost dialog running
// modally, else the main window (no owner while there is none). The main
// window therefore stays disabled until the outermost dialog ends, and the
// focus comes back to the dialog that opened a nested one.
INT_PTR dlg_run_main(const char* name, DialogCallback callback);
INT_PTR dlg_run_main_with(const char* name, DialogCallback callback, void* data);

// The data the dialog's run was given (NULL: none, or not a dialog of
// these runners).
void* dlg_run_data(HWND dialog);

// Centres the dialog on the desktop at DLG_INIT; any button other than OK,
// Cancel and Help ends the dialog with its id.
int16_t dlg_default_callback(HWND dialog, uint16_t event, int32_t param);

// The callback of the innermost run (NULL: none).
DialogCallback dlg_current_callback();

extern "C" INT_PTR CALLBACK STDDLG_PROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
