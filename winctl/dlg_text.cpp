// Control text helpers (see dlg_text.h).
#include "winctl/dlg_text.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_multiline_edit(HWND control) {
    char cls[16] = "";
    GetClassNameA(control, cls, sizeof cls);
    return lstrcmpiA(cls, "Edit") == 0 && (GetWindowLongA(control, GWL_STYLE) & ES_MULTILINE) != 0;
}

// Compacts the text in place: the write position never passes the read position, so no second
// buffer is needed. "a\r\r\nb" becomes "a\nb".
void remove_cr(char* text) {
    char* to = text;
    for (const char* from = text; *from; ++from)
        if (*from != '\r') *to++ = *from;
    *to = '\0';
}

}  // namespace

char* dlg_get_control_text(HWND window, uint16_t id, char* buffer, uint16_t size, uint16_t strip_cr) {
    HWND control = id ? GetDlgItem(window, id) : window;
    if (!buffer) {
        // EM_FMTLINES makes a multi-line edit control return its soft line breaks as CR CR LF, so
        // that wrapped lines also end in LF once the CRs are gone. It precedes the length query
        // because those breaks count in the length.
        if (strip_cr && control) SendMessageA(control, EM_FMTLINES, TRUE, 0);
        LRESULT length = control ? SendMessageA(control, WM_GETTEXTLENGTH, 0, 0) : 0;
        if (length < 0) length = 0;
        // A 16-bit size holds at most 65535 characters: longer texts are cut.
        size = length > 0xFFFF ? uint16_t{0xFFFF} : static_cast<uint16_t>(length);
        // The spare bytes hold the terminator and the LF that may be added: 10 characters without
        // a CR put the LF at index 10 and the zero at 11.
        buffer = static_cast<char*>(std::malloc(size_t{size} + 4));
        if (!buffer) return nullptr;
    }
    buffer[0] = '\0';
    if (control) SendMessageA(control, WM_GETTEXT, size_t{size} + 1, reinterpret_cast<LPARAM>(buffer));
    buffer[size] = '\0';
    if (strip_cr) {
        remove_cr(buffer);
        size_t length = std::strlen(buffer);
        if (length > 0 && buffer[length - 1] != '\n' && is_multiline_edit(control)) {
            buffer[length] = '\n';
            buffer[length + 1] = '\0';
        }
    }
    return buffer;
}

LRESULT dlg_send_user_msg(HWND dialog, uint16_t id) {
    return SendDlgItemMessageA(dialog, id, WM_USER, 0, 0);
}
