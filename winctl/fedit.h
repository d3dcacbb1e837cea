// The file editor dialog "FEDIT": one text file in a multi-line edit
// control with Cut, Copy and Paste; Save keeps the previous file as .BAK and
// writes the text back, or says why it did not and stays open.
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
// without one gets one). Save copies the old file to the name with the
// extension ".BAK" (a name without an extension gets no copy), then replaces
// the file whole through a new file written beside it, so that a failure
// leaves the old file. A Save that writes nothing (the file cannot be made
// or replaced, or the text was not loaded whole when the editor opened, so
// that saving would lose the part not loaded) says so in a message box owned
// by the editor, and the editor stays open with its text.
// 1 when the editor ended with a Save that replaced the file; 0 when it was
// cancelled (the file then stays as it was, apart from a .BAK copy a failed
// Save made), and (after a beep) for a NULL or empty path.
int dlg_edit_file(char* path);

// The dialog's callback: DLG_KEEP_OPEN for a Save that wrote nothing, else 0.
int16_t dlg_file_editor_callback(HWND dialog, uint16_t event, int32_t param);
