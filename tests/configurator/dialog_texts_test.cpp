// Every text of every dialog of the program, measured as Wine draws it: each
// visible static, check box, radio button and push button's text in the
// control's own font (GetTextExtentPoint32, statics wrapped at blanks as a
// static wraps them) against the control's client area. The dialogs come
// from the program's own resources, after the descriptor pass that gives
// their controls the shared dialog font. A text that does not fit fails the
// test unless it is one of the few whose control size is fixed for the
// program (listed below and in the README).
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "configurator/app_start.h"
#include "test_support.h"
#include "winctl/dlg_app.h"
#include "winctl/dlg_desc.h"
#include "winctl/dlg_shared.h"

namespace {

// Controls whose size is fixed and whose text is wider than Wine's
// "MS Sans Serif" lets it be: "DIALOG/id/text".
const std::set<std::string> kFixedSizeMisfits = {
    "PRUNE/65535/&Pruning action:",
    "USER/65535/Forward &internet mail to:",
    "USER/104/ Deliver incoming messages &even when autoforwarding is active",
    "USER/108/ Enable Dorvane auto-&reply for Internet mail",
};

// The fixed-size check boxes among them, which lose letters at their right
// edge: what they show is said in the README.
const int kCutCheckBoxes[] = {104, 108};  // of "USER"

const char* const kDialogs[] = {"FRAME", "ABOUT", "WELCOME", "SELUSER", "SW3", "KOLVA", "OPTIONS", "PRUNE",
                                "USER", "SW1", "SW2", "SW4", "SW5", "SW6", "SW7", "SW8", "FEDIT"};

INT_PTR CALLBACK plain_proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    dlg_build_controls_default(dialog);
    return TRUE;
}

// The text as drawn: "&x" shows x underlined, "&&" one ampersand.
std::string shown(const std::string& text, bool prefixes) {
    if (!prefixes) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

SIZE extent(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Lines of text wrapped at blanks (and at line ends) to width; a word wider
// than the width stands on a line of its own. Returns the widest line.
LONG wrap(HDC dc, const std::string& text, LONG width, int* lines) {
    LONG widest = 0;
    *lines = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        std::string line;
        size_t at = 0;
        do {
            size_t blank = paragraph.find(' ', at);
            std::string word = paragraph.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
            std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && extent(dc, longer).cx > width) {
                widest = std::max(widest, extent(dc, line).cx);
                ++*lines;
                line = word;
            } else {
                line = longer;
            }
            at = blank == std::string::npos ? paragraph.size() + 1 : blank + 1;
        } while (at <= paragraph.size());
        widest = std::max(widest, extent(dc, line).cx);
        ++*lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return widest;
}

struct Misfit {
    std::string key;     // "DIALOG/id/text"
    std::string detail;  // needed against available
};

// Measures one control's text; other kinds of control are passed over.
void measure(const char* dialog_name, HWND control, std::vector<Misfit>* misfits, int* measured) {
    char class_name[32] = "";
    GetClassNameA(control, class_name, sizeof class_name);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const bool is_static = lstrcmpiA(class_name, "Static") == 0;
    const bool is_button = lstrcmpiA(class_name, "Button") == 0;
    if (!is_static && !is_button) return;
    const LONG kind = is_static ? (style & SS_TYPEMASK) : (style & BS_TYPEMASK);
    if (is_static && kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP &&
        kind != SS_SIMPLE)
        return;
    if (is_button && kind == BS_GROUPBOX) return;

    char raw[512] = "";
    GetWindowTextA(control, raw, sizeof raw);
    if (raw[0] == '\0') return;
    const std::string text = shown(raw, !(is_static && (style & SS_NOPREFIX)));
    RECT client;
    GetClientRect(control, &client);

    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    LONG need_width = 0, need_height = 0, have_width = client.right, have_height = client.bottom;
    if (is_static && kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE) {
        int lines = 0;
        need_width = wrap(dc, text, have_width, &lines);
        need_height = lines * metrics.tmHeight;
    } else {
        const SIZE size = extent(dc, text);
        need_width = size.cx;
        need_height = size.cy;
        if (is_button && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON)) {
            // The border and the focus rectangle inside it take 3 pixels a side.
            have_width -= 6;
            have_height -= 6;
        } else if (is_button) {
            // The check mark or radio circle, 13 pixels, and the gap after it.
            have_width -= 13 + 4;
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    ++*measured;
    if (need_width <= have_width && need_height <= have_height) return;
    const std::string key = std::string(dialog_name) + "/" + std::to_string(GetDlgCtrlID(control)) + "/" + raw;
    misfits->push_back({key, "needs " + std::to_string(need_width) + " x " + std::to_string(need_height) +
                                 " pixels, has " + std::to_string(have_width) + " x " + std::to_string(have_height)});
}

class DialogTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dlg_instance = GetModuleHandleA(nullptr);
        app_register_classes();
        dlg_default_font = CreateFontA(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "MS Sans Serif");
    }
    static void TearDownTestSuite() {
        DeleteObject(dlg_default_font);
        dlg_default_font = nullptr;
    }
};

// The face the dialogs name is the one drawn: Wine's own bitmap "MS Sans
// Serif", 13 pixels high, not a wider substitute.
TEST_F(DialogTexts, TheDialogFontIsWinesMsSansSerif) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dlg_default_font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    EXPECT_STREQ(face, "MS Sans Serif");
    EXPECT_EQ(metrics.tmHeight, 13);
    EXPECT_FALSE(metrics.tmPitchAndFamily & TMPF_TRUETYPE) << "a TrueType face stands in for the bitmap one";
}

TEST_F(DialogTexts, EveryTextFitsItsControl) {
    std::vector<Misfit> misfits;
    int measured = 0;
    for (const char* name : kDialogs) {
        DLGPROC proc = lstrcmpA(name, "ABOUT") == 0 ? ABOUT_PROC : plain_proc;
        HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), name, nullptr, proc, 0);
        ASSERT_NE(dialog, nullptr) << name;
        RECT inside;
        GetClientRect(dialog, &inside);
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
            // Buttons placed outside the visible area (Esc's hidden Cancel) are never seen.
            RECT at;
            GetWindowRect(child, &at);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&at), 2);
            if (at.left >= inside.right || at.top >= inside.bottom) continue;
            measure(name, child, &misfits, &measured);
        }
        DestroyWindow(dialog);
    }
    EXPECT_GT(measured, 130);
    std::set<std::string> seen;
    for (const Misfit& misfit : misfits) {
        seen.insert(misfit.key);
        EXPECT_TRUE(kFixedSizeMisfits.count(misfit.key)) << misfit.key << ": " << misfit.detail;
    }
    for (const std::string& listed : kFixedSizeMisfits)
        EXPECT_TRUE(seen.count(listed)) << listed << " fits now: take it off the list (and the README)";
}

// A text with every run of blanks and line ends made one blank.
std::string one_line(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out += blank ? ' ' : c;
    }
    return out;
}

// What the README says a cut check box shows is what Wine draws: the text
// begins 17 pixels in (the check mark, 13, and the gap after it) and is cut
// at the control's right edge; the letter across the edge is half cut, the
// rest missing.
TEST_F(DialogTexts, TheReadmeSaysWhatTheCutCheckBoxesShow) {
    const std::string readme = one_line(testsupport::read_file(testsupport::source_path("README.md")));
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), "USER", nullptr, plain_proc, 0);
    ASSERT_NE(dialog, nullptr);
    for (int id : kCutCheckBoxes) {
        HWND box = GetDlgItem(dialog, id);
        char raw[512] = "";
        GetWindowTextA(box, raw, sizeof raw);
        const std::string text = shown(raw, true);
        RECT client;
        GetClientRect(box, &client);
        const LONG width = client.right - (13 + 4);
        HDC dc = GetDC(box);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
        size_t whole = 0;  // characters shown whole
        while (whole < text.size() && extent(dc, text.substr(0, whole + 1)).cx <= width) ++whole;
        const LONG shown_width = extent(dc, text.substr(0, whole)).cx;
        SelectObject(dc, previous);
        ReleaseDC(box, dc);
        ASSERT_LT(whole, text.size()) << raw << " fits";
        ASSERT_LT(shown_width, width) << raw << ": no letter is half cut";
        // The text as seen, up to the letter half cut, without its leading blank.
        const size_t first = text.find_first_not_of(' ');
        const std::string says = "\"" + text.substr(first, whole + 1 - first) + "\" (the \"" + text.substr(whole, 1) +
                                 "\" half cut, \"" + text.substr(whole + 1) + "\" missing)";
        EXPECT_NE(readme.find(says), std::string::npos) << "the README does not say: " << says;
    }
    DestroyWindow(dialog);
}

}  // namespace
