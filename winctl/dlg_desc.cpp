// The descriptor pass and the dialog builders that use it (see dlg_desc.h).
#include "winctl/dlg_desc.h"

#include <cstdlib>
#include <cstring>

#include "core/text_tokens.h"
#include "winctl/bmb.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_shared.h"
#include "winctl/frame3d.h"
#include "winctl/hdrctl.h"
#include "winctl/listsel.h"
#include "winctl/tabctl.h"

namespace {

// Builds controls from text found in a dialog's placeholders. dlg_build_controls walks the child
// windows twice: the first pass reads each descriptor and creates the control it names, the second
// hands out the font. dlg_create_modeless runs this on a new dialog, while
// dlg_create_list_with_header places its three windows directly from one placeholder. Both ways of
// making a header fill its columns through dlg_add_header_columns.
constexpr int DESCRIPTOR_TEXT_MAX = 255;
constexpr size_t ITEM_SIZE = 128;  // an item holds at most 127 characters
constexpr int HEADER_HEIGHT = 18;

// The fields of a column item, split at runs of commas.
int split_item(char* item, char* fields[3]) {
    int count = 0;
    char* p = item;
    while (count < 3) {
        while (*p == ',') ++p;
        if (!*p) break;
        // The fields point into item itself, which is cut up in place, so they are valid only
        // until the buffer takes the next item. Anything after the third field is ignored.
        fields[count++] = p;
        while (*p && *p != ',') ++p;
        if (*p) *p++ = '\0';
    }
    return count;
}

// The parameter part: after the first blank, leading white space skipped.
const char* parameters_of(const char* text) {
    // For "BB:101 OK,3" this yields "OK,3"; without a blank the parameters are empty.
    const char* blank = std::strchr(text, ' ');
    if (!blank) return "";
    const char* p = blank;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
    return p;
}

void add_tabs(HWND tabs, const char* items) {
    SendMessageA(tabs, TCTL_ADD_TAB, 10, 0);
    char item[ITEM_SIZE];
    int16_t pos = 0;
    // The returned position is passed back in to continue after the item just read; a value below
    // 1 ends the loop.
    while ((pos = text_next_token(items, ";", item, sizeof item, pos)) >= 1)
        SendMessageA(tabs, TCTL_ADD_TAB, 0, reinterpret_cast<LPARAM>(item));
}

}  // namespace

void dlg_add_header_columns(HWND header, const char* items, bool dash_is_empty) {
    char item[ITEM_SIZE];
    int16_t pos = 0;
    WPARAM column = 0;
    while ((pos = text_next_token(items, ";", item, sizeof item, pos)) >= 1) {
        char* fields[3] = {};
        // An incomplete item is skipped without advancing column, so the index keeps counting the
        // columns actually sent.
        if (split_item(item, fields) < 3) continue;
        const char* title = fields[0];
        if (dash_is_empty && lstrcmpiA(title, "-") == 0) title = "";
        SendMessageA(header, HCTL_ADD_COLUMN, static_cast<WPARAM>(std::atol(fields[1])),
                     reinterpret_cast<LPARAM>(title));
        const long flags = std::atol(fields[2]);
        if (flags != 0) SendMessageA(header, HCTL_SET_FLAGS, column, flags);
        ++column;
    }
}

// Handles one placeholder of the form "BB:101 parameters", where two letters choose the kind of
// control and the number is its id. Windows that do not fit are passed over. The result is TRUE on
// every path, because FALSE would end the enumeration and leave later placeholders unbuilt.
extern "C" BOOL CALLBACK ENUM_CHILDREN_1(HWND child, LPARAM module) {
    // The id may come back as -2; cut to 16 bits it equals 65534.
    if (static_cast<uint16_t>(GetDlgCtrlID(child)) != DLG_DESCRIPTOR_ID) return TRUE;
    char text[DESCRIPTOR_TEXT_MAX + 1] = "";
    GetWindowTextA(child, text, sizeof text);
    if (std::strlen(text) < 3 || text[2] != ':') return TRUE;
    // atol stops at the blank, so "101 OK" gives 101.
    const auto id = static_cast<uint16_t>(std::atol(text + 3));
    const char* params = parameters_of(text);
    // The enumeration also reaches nested windows, so the control is created in the placeholder's
    // direct parent, which need not be the dialog.
    HWND parent = GetParent(child);
    if (std::strncmp(text, "BB", 2) == 0) {
        bmb_create_over(child, parent, id, params, reinterpret_cast<HINSTANCE>(module));
    } else if (std::strncmp(text, "HC", 2) == 0) {
        if (HWND header = hdrctl_create_over(child, parent, id, "")) dlg_add_header_columns(header, params, false);
    } else if (std::strncmp(text, "TC", 2) == 0) {
        if (HWND tabs = tabctl_create_over(child, parent, id, "")) add_tabs(tabs, params);
    } else if (std::strncmp(text, "F3", 2) == 0) {
        frame3d_create_over(child, parent, id, 0, 0);
    } else if (std::strncmp(text, "F8", 2) == 0) {
        frame3d_create_over(child, parent, id, 0x8000, 0);
    }
    return TRUE;
}

extern "C" BOOL CALLBACK ENUM_CHILDREN_2(HWND child, LPARAM font) {
    const int id = static_cast<uint16_t>(GetDlgCtrlID(child));
    // The last parameter asks for an immediate redraw, and is set only when there is a font.
    if (id < DLG_KEEP_FONT_FIRST || id > DLG_KEEP_FONT_LAST)
        SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), font ? 1 : 0);
    return TRUE;
}

// The order matters: the font pass must come second to reach the controls that the first pass has
// just created.
void dlg_build_controls(HWND dialog, HFONT font) {
    EnumChildWindows(dialog, ENUM_CHILDREN_1, reinterpret_cast<LPARAM>(dlg_resource_module()));
    EnumChildWindows(dialog, ENUM_CHILDREN_2, reinterpret_cast<LPARAM>(font));
}

void dlg_build_controls_default(HWND dialog) { dlg_build_controls(dialog, dlg_default_font); }

HWND dlg_create_modeless(const char* name, HWND owner, DLGPROC procedure) {
    HINSTANCE module = dlg_resource_module();
    HRSRC found = FindResourceA(module, name, MAKEINTRESOURCEA(5));  // RT_DIALOG
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return nullptr;
    auto* dialog_template = static_cast<LPCDLGTEMPLATEA>(LockResource(loaded));
    if (!dialog_template) return nullptr;
    // The dialog procedure receives WM_INITDIALOG during this call, before the descriptor pass
    // below, so the described controls do not exist yet at that point.
    HWND dialog = CreateDialogIndirectParamA(module, dialog_template, owner, procedure, 0);
    if (dialog && dlg_subclass_dialog) dlg_subclass_dialog(dialog, 0xFFFF);
    // Without a shared font the pass is not run, and the placeholders stay as they are.
    if (dialog && dlg_default_font) dlg_build_controls(dialog, dlg_default_font);
    return dialog;
}

HWND dlg_create_list_with_header(HWND dialog, uint16_t placeholder_id, uint16_t list_id, uint16_t header_id,
                                 uint16_t panel_id, uint16_t keep_class_brush) {
    HWND placeholder = GetDlgItem(dialog, placeholder_id);
    if (!placeholder) return nullptr;
    RECT r{}, d{}, client{};
    GetWindowRect(placeholder, &r);
    GetWindowRect(dialog, &d);
    GetClientRect(placeholder, &client);
    // The offset is measured from the dialog's outer corner, but child windows are placed from its
    // client corner. For a dialog that is not a child itself, the frame and caption are
    // subtracted: an offset of (10, 50) with a frame of 3 and a caption of 23 becomes (7, 24).
    int x = r.left - d.left, y = r.top - d.top;
    int w = client.right, h = client.bottom;
    if (!(GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD)) {
        y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
        x -= GetSystemMetrics(SM_CXDLGFRAME);
    }
    HINSTANCE instance = dlg_resource_module();
    auto id_of = [](uint16_t id) { return reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)); };
    HWND panel = CreateWindowExA(0, FRAME3D_CLASS, "", WS_CHILD | WS_VISIBLE | 0x8000, x, y, w, h, dialog,
                                 id_of(panel_id), instance, nullptr);
    if (!panel) return nullptr;
    // The header and list are siblings lying over the panel, not its children. Disabled, the panel
    // takes no mouse or keyboard input.
    EnableWindow(panel, FALSE);
    SendMessageA(panel, FRAME3D_SET_FLAGS, 0, FRAME3D_NO_ERASE);
    // Moves the contents in by 2 pixels on each side so that the panel's edge stays visible. A
    // placeholder 100 high leaves 96, of which the header takes 18 and the list 78.
    x += 2;
    y += 2;
    w -= 4;
    h -= 4;
    HWND header = CreateWindowExA(0, HDRCTL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, HEADER_HEIGHT,
                                  dialog, id_of(header_id), instance, nullptr);
    if (!header) return nullptr;
    HWND list = CreateWindowExA(0, LSEL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y + HEADER_HEIGHT, w,
                                h - HEADER_HEIGHT, dialog, id_of(list_id), instance, nullptr);
    if (!list) return nullptr;
    SendMessageA(header, HCTL_LINK_LIST, reinterpret_cast<WPARAM>(list), 0);
    // This changes the window class, so the white background applies to other lists of that class
    // in the program too, not just to this one.
    if (!keep_class_brush)
        SetClassLongPtrA(list, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH)));
    char items[DESCRIPTOR_TEXT_MAX + 1] = "";
    GetWindowTextA(placeholder, items, sizeof items);
    dlg_add_header_columns(header, items, true);
    return list;
}

// Goes through direct children only; bitmap buttons nested in another child window are not
// reached.
void bmb_enable_all(HWND dialog, BOOL enable) {
    if (!dialog) return;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char class_name[16] = "";
        GetClassNameA(child, class_name, sizeof class_name);
        if (lstrcmpiA(class_name, BMB_CLASS) == 0) EnableWindow(child, enable);
    }
}
