// The file editor dialog "FEDIT": one text file in a multi-line edit
// control with Cut, Copy and Paste; Save keeps the previous file as .BAK and
// writes the text back.
#pragma once

#include <windows.h>

#include <cstdint>

// Edit control and buttons of the "FEDIT" template.
constexpr int FEDIT_TEXT = 101;
constexpr int FEDIT_CUT = 102;
constexpr int FEDIT_COPY = 103;
constexpr int FEDIT_PASTE = 104;

// Runs "FEDIT" on path (a DOS path: UNC paths reach the network's volumes),
// owned by the dialog that opens it (dlg_run_main). The editor shows the
// file's whole lines, each with a CR LF line end; a text opened and saved
// without an edit keeps its bytes (LF line ends become CR LF, and a last line
// without one gets one). 1 when it ended with Save and the text replaced
// the file whole; 0 otherwise (the file then stays as it was), and (after a
// beep) for a NULL or empty path. A file that exists but whose text cannot
// be read whole opens with Save disabled.
int dlg_edit_file(char* path);

// The dialog's callback; 0 for every event.
int16_t dlg_file_editor_callback(HWND dialog, uint16_t event, int32_t param);
