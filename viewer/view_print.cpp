// Printing a topic's lines as plain text or PostScript, the print settings
// window, and saving a topic to a text file.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/kbd.h"
#include "platform/dos/dos.h"
#include "console/msgbox.h"
#include "console/prn.h"
#include "viewer/view.h"

// Index into the port labels, 0 to 2. It and the PostScript choice carry over from one print
// dialog to the next.
int16_t view_print_port = 0;
int16_t view_print_ps_choice = 0;
const char* view_font_name = "Courier";
int16_t view_page_lines = 66;

namespace {

WinTemplate g_print_window = {20, 5, 40, 8, WIN_SHADOW | WIN_NO_ANIMATION | 7, 7, ' ', 3};

// The PostScript prolog: '|' stands for the font name, 0x7F for the top of the page.
const char VIEW_PS_PROLOG[] =
    "%!PS-Adobe-2.0\n"
    "%%Creator:LVX v2.0\n"
    "%%EndComments\n"
    "/leftmargin { 40 } bind def\n"
    "/bot { 54 } bind def /top { \x7f } bind def\n"
    "/cw { 40 } bind def\n"
    "/xtab\n"
    " {currentpoint exch dup cvi\n"
    " leftmargin cvi sub cvi\n"
    " cw cvi mod sub\n"
    " cw add\n"
    " exch moveto\n"
    " } bind def\n"
    "/ptsize { 12 } bind def /lead { 12 } bind def\n"
    "/F { findfont exch scalefont setfont } bind def\n"
    "/newline {\n"
    " currentpoint exch pop lead sub\n"
    " dup bot lt {\n"
    "  pop showpage restore save\n"
    "  top\n"
    "  } if\n"
    " leftmargin exch moveto\n"
    " } bind def\n"
    "%%Endprolog\n"
    "%%BeginSetup\n"
    "ptsize /| F\n"
    "save\n"
    "leftmargin top moveto\n"
    "%%EndSetup\n";

// A line's text: the edit buffer when it holds changes not yet in the node.
const char* line_text(const EditRecord* e, ListNode* node) {
    // Without this, printing or saving during an edit would use the line as it was before the
    // latest typing.
    if (node == e->current && e->dirty && e->buffer != nullptr) return e->buffer;
    return edit_line_text(node);
}

// Calls out(byte) for each printable byte of a line: display codes (and the
// argument of code 3) and other control bytes are left out.
template <typename Out>
void printable_bytes(const char* text, Out out) {
    for (const char* p = text; *p != '\0'; ++p) {
        // As a signed char, bytes from 128 up would be negative and fail the test for 32 and
        // above; unsigned, they are kept.
        const uint8_t b = uint8_t(*p);
        if (b == 3) {
            // Code 3 as the very last byte has no argument; stepping over one would carry p past
            // the NUL.
            if (p[1] == '\0') break;
            ++p;
        } else if (b >= 32) {
            out(*p);
        }
    }
}

void send_text(int16_t port, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) prn_putc(port, *p);
}

void draw_print_settings() {
    static const char* const PORTS[] = {"LPT1:", "LPT2:", "LPT3:"};
    // PORTS has three entries, so the port must be 0 to 2 here. view_print_dialog checks it before
    // the first drawing, and stepping by PRN_PORTS must stay within the same range.
    win_print(20, 2, 0x0F, PORTS[view_print_port]);
    win_print(20, 3, 0x0F, view_print_ps_choice ? "Y" : "N");
}

}  // namespace

void view_print_dialog(EditRecord* editor) {
    // The colours are set in a copy, so the shared template keeps its monochrome values.
    WinTemplate w = g_print_window;
    if (!vid_mono) {
        w.flags = WIN_SHADOW | 0x1E;
        w.attr = 0x17;
    }
    if (view_print_port < 0 || view_print_port > 2) view_print_port = 0;
    win_open_template(&w);
    win_set_title(" Print Settings ");
    static const char* const LABELS[] = {"Printer port :", "PostScript?  :", "", "Press <Space> to change values",
                                         nullptr};
    win_print_lines(3, 2, uint16_t(win_attr_normal), LABELS);
    int16_t field = 0;
    // Enter or Down moves from the port to the PostScript row, and from there starts printing. Esc
    // leaves without printing, but values already changed with Space stay changed.
    for (;;) {
        draw_print_settings();
        // Field 0 is on row 2 and field 1 on row 3, the rows draw_print_settings writes to.
        win_gotoxy(20, int16_t(2 + field));
        uint16_t key = kbd_getkey();
        if (key == KEY_ESC) {
            win_close();
            return;
        }
        if (key == ' ') {
            if (field == 0) view_print_port = int16_t((view_print_port + 1) % PRN_PORTS);
            else view_print_ps_choice = view_print_ps_choice ? 0 : 1;
        } else if (key == KEY_ENTER || key == KEY_DOWN) {
            if (field == 1) break;
            field = 1;
        } else if (key == KEY_UP) {
            field = 0;
        }
    }
    win_clear();
    win_print(1, 3, uint16_t((win_attr_normal | 0x80) | WIN_ATTR_CENTRE), " - Printing -");
    if (view_print_ps_choice) view_print_postscript(editor, view_print_port);
    else view_print_plain(editor, view_print_port);
    win_close();
}

void view_print_plain(EditRecord* editor, int16_t port) {
    PrinterState saved{};
    // With no new state given this only fetches the port's settings. The job changes a copy, and
    // the saved ones are put back after the job has ended.
    prn_set_state(&saved, port, nullptr);
    PrinterState job = saved;
    job.page_length = 64;
    job.top_margin = 3;
    job.bottom_margin = 3;
    job.left_margin = 4;
    std::snprintf(job.end_of_page, sizeof job.end_of_page, "\f");
    prn_set_state(nullptr, port, &job);
    prn_job_start(port);
    for (ListNode* node = editor->lines.head; node != nullptr; node = node->next) {
        printable_bytes(line_text(editor, node), [port](char c) { prn_out(port, c); });
        prn_out(port, '\n');
    }
    // Ejects the last page, which is usually only partly filled.
    prn_out(port, '\f');
    prn_job_end(port);
    prn_set_state(nullptr, port, &saved);
}

void view_print_postscript(EditRecord* editor, int16_t port) {
    PrinterState saved{};
    prn_set_state(&saved, port, nullptr);
    PrinterState job = saved;
    job.raw = 1;
    prn_set_state(nullptr, port, &job);
    prn_job_start(port);
    char top[16];
    // The height of the first line in points, at 12 points a line: 66 page lines give (66 - 5) *
    // 12 = 732. The prolog starts a new page when the next line would fall below 54, so a page
    // holds 57 lines, from 732 down to 60.
    std::snprintf(top, sizeof top, "%d", (view_page_lines - 5) * 12);
    for (const char* p = VIEW_PS_PROLOG; *p != '\0'; ++p) {
        // Both marks are replaced wherever they occur, so the prolog cannot use '|' or 0x7F for
        // anything else.
        if (*p == '|') send_text(port, view_font_name);
        else if (*p == '\x7f') send_text(port, top);
        else prn_putc(port, *p);
    }
    for (ListNode* node = editor->lines.head; node != nullptr; node = node->next) {
        prn_putc(port, '(');
        printable_bytes(line_text(editor, node), [port](char c) {
            // Parentheses delimit a PostScript string and the backslash escapes, so each gets a
            // backslash in front: the line "a(b" is sent as "(a\(b) show newline".
            if (c == '(' || c == ')' || c == '\\') prn_putc(port, '\\');
            prn_putc(port, c);
        });
        send_text(port, ") show newline\n");
    }
    // Prints the last page, and the restore matches the save left open by the setup or by the
    // latest page break.
    send_text(port, "newline\nshowpage restore\n");
    // Ctrl-D, the end-of-job mark for PostScript printers.
    prn_putc(port, '\x04');
    prn_job_end(port);
    prn_set_state(nullptr, port, &saved);
}

void view_save_to_file(EditRecord* editor) {
    char name[VIEW_FILE_NAME_MAX + 1] = "";
    // Only 1 goes on, so a cancelled prompt and a refused overwrite both leave without writing.
    if (view_input_box(name, " Save as what file? ", VIEW_FIELD_FILE_NAME, VIEW_FILE_NAME_MAX, 1) != 1) return;
    // The lines go to a scratch file beside the target, which replaces it only
    // when everything was written: a failed save leaves the old file as it was.
    const std::string scratch = std::string(name) + ".$$$";
    // Text mode, so on DOS each line feed is written as a carriage return and line feed. Lines go
    // out as stored, display codes included, unlike in printing.
    FILE* out = dos_fopen(scratch.c_str(), "wt");
    bool ok = out != nullptr;
    for (ListNode* node = editor->lines.head; ok && node != nullptr; node = node->next)
        ok = std::fprintf(out, "%s\n", line_text(editor, node)) >= 0;
    // The file is closed even after a failed write. Buffered data may reach the disk only now, so
    // an error here also counts as a failed save, and the file must be closed before it replaces
    // the target.
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (ok && dos_replace(scratch.c_str(), name) != 0) ok = false;
    if (!ok) {
        // If the scratch file could not be opened there is nothing of ours to remove.
        if (out != nullptr) dos_unlink(scratch.c_str());
        ListHeader box;
        msgbox_init(&box);
        msgbox_add(&box, int16_t(win_attr_bright | WIN_ATTR_CENTRE), "Failed saving to file!");
        msgbox_show(&box, " Failed! ", 0x21, 4);
        list_clear(&box);
    }
}
