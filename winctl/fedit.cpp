// The file editor dialog (see fedit.h).
#include "winctl/fedit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/fsys.h"
#include "winctl/dlg_proc.h"
#include "winctl/dlg_text.h"

namespace {

constexpr int READ_PIECE = 255;  // characters per read; longer lines arrive as several

const char* edited_path = nullptr;
bool save_failed = false;

void load_file(HWND edit) {
    FILE* in = std::fopen(edited_path, "rt");
    if (!in) return;
    char piece[READ_PIECE + 1];
    while (std::fgets(piece, sizeof piece, in)) {
        size_t n = std::strlen(piece);
        while (n > 0 && (piece[n - 1] == '\n' || piece[n - 1] == '\r')) piece[--n] = '\0';
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\n"));
    }
    std::fclose(in);
}

void backup_file() {
    if (!fsys_extension(edited_path)) return;
    char backup[FSYS_PATH_SIZE];
    const int n = std::snprintf(backup, sizeof backup, "%s", edited_path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof backup) return;
    char* extension = fsys_extension(backup);
    const size_t room = sizeof backup - static_cast<size_t>(extension - backup);
    if (std::snprintf(extension, room, ".BAK") >= static_cast<int>(room)) return;
    fsys_copy_file(backup, edited_path);
}

// Writes text to path through a new file beside it that replaces the old
// one only when completely written, so a failed write (a full disk, a lost
// connection) leaves the old file whole. 1 written, 0 not.
int write_whole(const char* path, const char* text) {
    char temporary[FSYS_PATH_SIZE + 8];
    const int n = std::snprintf(temporary, sizeof temporary, "%s.$ED", path);
    if (n < 0 || static_cast<size_t>(n) >= sizeof temporary) return 0;
    FILE* out = std::fopen(temporary, "wt");
    if (!out) return 0;
    bool ok = true;
    for (const char* p = text; *p && ok; ++p) ok = std::fputc(*p, out) != EOF;
    ok = std::fclose(out) == 0 && ok;
    if (ok && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 1;
    DeleteFileA(temporary);
    return 0;
}

void save_file(HWND dialog) {
    char* text = dlg_get_control_text(dialog, FEDIT_TEXT, nullptr, 0, 1);
    backup_file();
    save_failed = !text || !write_whole(edited_path, text);
    std::free(text);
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
    switch (event) {
    case DLG_INIT: {
        HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        load_file(edit);
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, 0);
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
        save_file(dialog);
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
    edited_path = path;
    save_failed = false;
    const INT_PTR result = dlg_run_main("FEDIT", dlg_file_editor_callback);
    edited_path = nullptr;
    return result == 1 && !save_failed ? 1 : 0;
}
