// The file editor dialog (see fedit.h).
#include "winctl/fedit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/fsys.h"
#include "platform/dos/dos.h"
#include "winctl/dlg_proc.h"

namespace {

constexpr int READ_PIECE = 255;  // characters per read; longer lines arrive as several
constexpr int SAVE_BUTTON = 1;

// One run of the editor, kept by dlg_edit_file and handed to the run.
struct FileEditRun {
    const char* path;
    // False when the file exists but its text did not reach the editor whole
    // (it could not be opened or read, or the edit control took less of it):
    // saving such a text would cut the file, so Save is refused.
    bool loaded_whole;
    bool save_failed;
};

FileEditRun* run_of(HWND dialog) { return static_cast<FileEditRun*>(dlg_run_data(dialog)); }

// A missing file (or directory) opens an empty editor that may make it; any
// other failure to open means a file whose text is not in the editor.
bool file_is_missing() {
    const int error = dos_last_error();
    return error == DOS_ERR_FILE_NOT_FOUND || error == DOS_ERR_PATH_NOT_FOUND;
}

void load_file(FileEditRun& run, HWND edit) {
    run.loaded_whole = true;
    FILE* in = dos_fopen(run.path, "rt");
    if (!in) {
        run.loaded_whole = file_is_missing();
        return;
    }
    size_t expected = 0;  // characters the editor should hold: each piece and its CR LF
    char piece[READ_PIECE + 1];
    while (std::fgets(piece, sizeof piece, in)) {
        size_t n = std::strlen(piece);
        while (n > 0 && (piece[n - 1] == '\n' || piece[n - 1] == '\r')) piece[--n] = '\0';
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\n"));
        expected += n + 2;
    }
    if (std::ferror(in)) run.loaded_whole = false;
    std::fclose(in);
    if (static_cast<size_t>(GetWindowTextLengthA(edit)) != expected) run.loaded_whole = false;
}

void backup_file(const char* path) {
    if (!fsys_extension(path)) return;
    char backup[FSYS_PATH_SIZE];
    const int n = std::snprintf(backup, sizeof backup, "%s", path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof backup) return;
    char* extension = fsys_extension(backup);
    const size_t room = sizeof backup - static_cast<size_t>(extension - backup);
    if (std::snprintf(extension, room, ".BAK") >= static_cast<int>(room)) return;
    fsys_copy_file(backup, path);
}

// Writes text (LF line ends, written as CR LF) into a new file beside path
// that replaces it only when completely written, so a failed write (a full
// disk, a lost connection) leaves the old file whole. 1 written, 0 not.
int write_whole(const char* path, const std::string& text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return fsys_replace_whole(path, "$ED", bytes);
}

// The editor's whole text without CRs, ending in a line end. Read here
// rather than with the library's text reader, whose 16-bit count would cut a
// text of more than 65,535 characters.
bool editor_text(HWND dialog, std::string& text) {
    HWND edit = GetDlgItem(dialog, FEDIT_TEXT);
    const int length = GetWindowTextLengthA(edit);
    std::string raw(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(edit, raw.data(), length + 1);
    if (got != length) return false;
    raw.resize(static_cast<size_t>(got));
    text.clear();
    text.reserve(raw.size() + 1);
    for (char c : raw)
        if (c != '\r') text += c;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return true;
}

void save_file(FileEditRun& run, HWND dialog) {
    if (!run.loaded_whole) {
        run.save_failed = true;
        return;
    }
    std::string text;
    const bool fetched = editor_text(dialog, text);
    backup_file(run.path);
    run.save_failed = !fetched || !write_whole(run.path, text);
}

void release_font(HWND dialog) {
    HWND edit = GetDlgItem(dialog, FEDIT_TEXT);
    auto font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
    SendMessageA(edit, WM_SETFONT, 0, 0);
    if (font) DeleteObject(font);
}

}  // namespace

int16_t dlg_file_editor_callback(HWND dialog, uint16_t event, int32_t param) {
    HWND edit = GetDlgItem(dialog, FEDIT_TEXT);
    FileEditRun* run = run_of(dialog);  // NULL: not a run of dlg_edit_file, which has no file
    switch (event) {
    case DLG_INIT: {
        HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // No limit of the control's own (30,000 characters by default).
        SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
        if (run) load_file(*run, edit);
        if (!run || !run->loaded_whole) EnableWindow(GetDlgItem(dialog, SAVE_BUTTON), FALSE);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, 0);
        // The dialog manager selects the whole text when it gives the edit
        // the focus after the dialog is built; the caret goes back to the
        // start once it has, so that one key press cannot replace the text.
        PostMessageA(edit, EM_SETSEL, 0, 0);
        PostMessageA(edit, EM_SCROLLCARET, 0, 0);
        break;
    }
    case DLG_COMMAND: {
        const UINT message = param == FEDIT_CUT ? WM_CUT : param == FEDIT_COPY ? WM_COPY : param == FEDIT_PASTE ? WM_PASTE : 0;
        if (message) {
            SendMessageA(edit, message, 0, 0);
            SetFocus(edit);
        }
        break;
    }
    case DLG_OK:
        if (run) save_file(*run, dialog);
        release_font(dialog);
        break;
    case DLG_CANCEL:
        release_font(dialog);
        break;
    default:
        break;
    }
    return 0;
}

int dlg_edit_file(char* path) {
    if (!path || !path[0]) {
        MessageBeep(0);
        return 0;
    }
    FileEditRun run{path, true, false};
    const INT_PTR result = dlg_run_main_with("FEDIT", dlg_file_editor_callback, &run);
    return result == 1 && !run.save_failed ? 1 : 0;
}
