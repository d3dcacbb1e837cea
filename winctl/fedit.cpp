// The file editor dialog (see fedit.h).
#include "winctl/fedit.h"

#include <cstdio>
#include <string>

#include "core/fsys.h"
#include "platform/dos/dos.h"
#include "winctl/dlg_proc.h"

namespace {

constexpr int SAVE_BUTTON = 1;
constexpr const char* EDITOR_CAPTION = "File Editor";

// One run of the editor, kept by dlg_edit_file and handed to the run.
struct FileEditRun {
    const char* path;
    // False when the file exists but its text did not reach the editor whole
    // (it could not be opened or read, or the edit control did not take it
    // as it is): saving such a text would cut the file, so Save refuses.
    bool loaded_whole;
    bool saved;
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

// Why the file could not be written, for the message. The new file is made
// beside the old one with "create", so a path that is not found is its
// directory's.
std::string write_failure_reason(int error) {
    switch (error) {
    case DOS_ERR_FILE_NOT_FOUND:
    case DOS_ERR_PATH_NOT_FOUND:
        return " (its directory does not exist)";
    case DOS_ERR_ACCESS_DENIED:
        return " (access to it was denied)";
    case DOS_ERR_DISK_FULL:
        return " (the volume is full)";
    case DOS_ERR_NONE:
        return "";
    default:
        return " (DOS error " + std::to_string(error) + ")";
    }
}

void tell(HWND dialog, const std::string& text) {
    MessageBoxA(dialog, text.c_str(), EDITOR_CAPTION, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, FEDIT_TEXT));
}

// Save: the text replaces the file whole, through a new file written beside
// it (fsys_replace_whole), after the old file is copied to ".BAK". True
// when the file holds the text; otherwise the administrator has been told
// (a message box owned by the editor), the file is as it was and the text
// stays in the editor.
bool save_file(FileEditRun& run, HWND dialog) {
    const std::string path = run.path;
    if (!run.loaded_whole) {
        tell(dialog, "The text was not saved: " + path +
                         " could not be loaded whole when the editor opened, and saving would lose the part "
                         "that was not loaded.\n\nThe file is as it was. Copy the text from the editor if you "
                         "need it, then Cancel.");
        return false;
    }
    std::string text;
    if (!control_text(GetDlgItem(dialog, FEDIT_TEXT), text)) {
        tell(dialog, "The text was not saved: the editor's text could not be read.\n\n" +
                         path + " is as it was. The text stays in the editor: save again, or Cancel.");
        return false;
    }
    backup_file(run.path);
    dos_set_last_error(DOS_ERR_NONE);
    if (fsys_replace_whole(run.path, "$ED", with_crlf_line_ends(text)) == 1) return true;
    const int error = dos_last_error();
    tell(dialog, "The text was not saved: " + path + " could not be written" + write_failure_reason(error) +
                     ".\n\nThe file is as it was. The text stays in the editor: save again when the cause is "
                     "mended, or Cancel to leave the file as it is.");
    return false;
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
        // Without a file there is nothing to save to. A file not loaded
        // whole keeps Save enabled: Save then says why it writes nothing.
        if (!run) EnableWindow(GetDlgItem(dialog, SAVE_BUTTON), FALSE);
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
        // A Save that wrote nothing keeps the editor open with its text.
        if (run && !save_file(*run, dialog)) return DLG_KEEP_OPEN;
        if (run) run->saved = true;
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
    return result == 1 && run.saved ? 1 : 0;
}
