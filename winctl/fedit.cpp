// The file editor dialog (see fedit.h).
#include "winctl/fedit.h"

#include <cstdio>
#include <string>

#include "core/fsys.h"
#include "platform/dos/dos.h"
#include "winctl/dlg_proc.h"

namespace {

constexpr int SAVE_BUTTON = 1;

// One run of the editor, kept by dlg_edit_file and handed to the run.
struct FileEditRun {
    const char* path;
    // False when the file exists but its text did not reach the editor whole
    // (it could not be opened or read, or the edit control did not take it
    // as it is): saving such a text would cut the file, so Save is refused.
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

// The file's bytes, read whole (binary, so that no line is cut into pieces
// and no byte is dropped); false when it could not be read to its end.
bool read_whole(const char* path, std::string& bytes) {
    const int in = dos_open(path, DOS_OPEN_READ);
    if (in < 0) return false;
    bytes.clear();
    char block[4096];
    bool read = true;
    for (;;) {
        const int32_t got = dos_read(in, block, sizeof block);
        if (got < 0) read = false;
        if (got <= 0) break;
        bytes.append(block, static_cast<size_t>(got));
    }
    return dos_close(in) == 0 && read;
}

// The text as the editor holds it: every line end CR LF (an LF alone gets
// its CR; a CR that is not followed by LF is an ordinary character and
// stays), and a last line that has none gets one. A text opened and saved
// without an edit thus keeps its bytes, but for CRs added to line ends.
std::string with_crlf_line_ends(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    return out;
}

// The edit control's whole text. Read here rather than with the library's
// text reader, whose 16-bit count would cut a text of more than 65,535
// characters.
bool control_text(HWND edit, std::string& text) {
    const int length = GetWindowTextLengthA(edit);
    std::string raw(static_cast<size_t>(length) + 1, '\0');
    const int got = length > 0 ? GetWindowTextA(edit, raw.data(), length + 1) : 0;
    if (got != length) return false;
    raw.resize(static_cast<size_t>(got));
    text = std::move(raw);
    return true;
}

void load_file(FileEditRun& run, HWND edit) {
    run.loaded_whole = true;
    std::string bytes;
    if (!read_whole(run.path, bytes)) {
        // A file that opens but cannot be read shows nothing of it.
        run.loaded_whole = file_is_missing() && fsys_path_kind(run.path) == FSYS_KIND_MISSING;
        return;
    }
    const std::string text = with_crlf_line_ends(bytes);
    SetWindowTextA(edit, text.c_str());
    // A NUL ends the text the control takes; a character the control cannot
    // hold comes back changed.
    std::string held;
    if (!control_text(edit, held) || held != text) run.loaded_whole = false;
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

void save_file(FileEditRun& run, HWND dialog) {
    if (!run.loaded_whole) {
        run.save_failed = true;
        return;
    }
    std::string text;
    const bool fetched = control_text(GetDlgItem(dialog, FEDIT_TEXT), text);
    backup_file(run.path);
    // The new text goes into a file beside the old one that replaces it
    // only when completely written, so a failed write leaves the old file.
    run.save_failed = !fetched || fsys_replace_whole(run.path, "$ED", with_crlf_line_ends(text)) != 1;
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
