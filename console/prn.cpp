// The printer layer over the BIOS printer service.
#include "console/prn.h"

#include <cstdarg>
#include <cstring>

#include "console/kbd.h"
#include "console/win.h"
#include "platform/pcbios/bios.h"

namespace {

// Keeps the state of each printer port and turns text into printer bytes. prn_printf feeds
// prn_out, which handles margins, control codes and page ends and counts line and column; prn_putc
// below it sends single bytes to the redirect file or the BIOS and counts nothing. A job begins
// with prn_job_start, which clears the cancel marks and sends the init string, and ends with
// prn_job_end. Once either cancel mark is set, prn_putc drops output silently until the mark is
// cleared, so callers can keep printing without checking.
PrinterState default_state() {
    PrinterState s{};
    s.motion_divisor = 10;
    s.column = 1;
    s.line = 1;
    s.top_margin = 1;
    s.page_length = 66;
    return s;
}

// The toggles record which attributes are switched on; being outside PrinterState, they survive
// prn_set_state.
struct PortData {
    PrinterState state = default_state();
    uint8_t toggles[PRN_ATTRIBUTES] = {};
};

PortData g_ports[PRN_PORTS];

bool valid(int16_t port) { return port >= 0 && port < PRN_PORTS; }

void send_string(int16_t port, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) prn_putc(port, *p);
}

void paper_box(int16_t port) {
    win_open(0, 0, 45, 6, uint16_t(WIN_CENTRED | 7), 7, ' ');
    win_set_title(" Insert Paper ");
    win_print(1, 2, uint16_t(win_attr_bright | WIN_ATTR_CENTRE), "Insert paper in printer then press");
    win_print(1, 3, uint16_t(win_attr_bright | WIN_ATTR_CENTRE), "a key (<ESC> cancels print)");
    // Kept apart from the error box's mark: both stop output, but prn_is_cancelled does not report
    // this one.
    if (kbd_getkey() == KEY_ESC) g_ports[port].state.pause_cancelled = 1;
    win_close();
}

void page_end(int16_t port, bool form_feed) {
    PrinterState& s = g_ports[port].state;
    // With no bottom margin the paper is continuous and only a form feed ends a page; the line
    // count then simply runs on.
    if (s.bottom_margin == 0 && !form_feed) return;
    // Both ways go through prn_putc, which does not count, so the position is set by hand below.
    if (s.end_of_page[0] != '\0') {
        send_string(port, s.end_of_page);
    } else {
        while (s.line < s.page_length) {
            prn_putc(port, '\n');
            ++s.line;
        }
    }
    s.line = s.column = 1;
    if (s.pause_per_page) paper_box(port);
}

}  // namespace

void prn_putc(int16_t port, char c) {
    if (!valid(port)) return;
    PrinterState& s = g_ports[port].state;
    // Tested before the redirection, so a cancelled port writes nothing to a file either.
    if (s.cancelled || s.pause_cancelled) return;
    if (s.redirect != nullptr) {
        std::fputc(uint8_t(c), s.redirect);
        return;
    }
    uint8_t status = bios_printer_print(port, uint8_t(c));
    // The same byte is sent again after each box until it gets through or the user cancels, so a
    // retry loses no text. Only the time-out bit opens the box; the others just choose its
    // wording.
    while (status & PRN_STATUS_TIMEOUT) {
        prn_error_box(port, status);
        if (s.cancelled) return;
        status = bios_printer_print(port, uint8_t(c));
    }
}

// Sends exactly n bytes, zero bytes included, without formatting or counting.
void prn_write(int16_t port, const char* bytes, int16_t n) {
    for (int16_t i = 0; i < n; ++i) prn_putc(port, bytes[i]);
}

void prn_line_start(int16_t port) {
    if (!valid(port)) return;
    PrinterState& s = g_ports[port].state;
    // The carriage return is needed only when text has moved the head. A left margin of 5 then
    // gives four blanks, and 0 or 1 gives none; they are not counted in column.
    if (s.column > 1) prn_putc(port, '\r');
    for (int i = 1; i < s.left_margin; ++i) prn_putc(port, ' ');
    s.column = 1;
}

void prn_toggle_attr(int16_t code, int16_t port) {
    if (!valid(port) || code < 1 || code > PRN_ATTRIBUTES) return;
    PortData& p = g_ports[port];
    int i = code - 1;
    // An attribute without an on command is ignored and its toggle stays off.
    if (p.state.attr_on[i][0] == '\0') return;
    send_string(port, p.toggles[i] ? p.state.attr_off[i] : p.state.attr_on[i]);
    p.toggles[i] ^= 1;
}

void prn_out(int16_t port, char c) {
    if (!valid(port)) return;
    PrinterState& s = g_ports[port].state;
    if (s.raw) {
        prn_putc(port, c);
        return;
    }
    if (s.line == 1 && s.column == 1) prn_line_start(port);
    // With a top margin of 4, three line feeds bring line from 1 to 4 before the first character.
    while (s.line < s.top_margin) {
        prn_putc(port, '\n');
        ++s.line;
    }
    const uint8_t b = uint8_t(c);
    switch (b) {
    case 1: case 2: case 3: case 4: case 5:
        // Switching an attribute takes no space on paper, so column moves only when the byte is
        // passed through as text.
        if (s.codes_enabled) {
            prn_toggle_attr(int16_t(b), port);
        } else {
            prn_putc(port, c);
            ++s.column;
        }
        break;
    case 8:
        if (s.column > 1) {
            prn_putc(port, c);
            --s.column;
        }
        break;
    case 9:
        while (s.column % PRN_TAB_WIDTH != 0) {
            prn_putc(port, ' ');
            ++s.column;
        }
        break;
    case 10:
        prn_putc(port, '\r');
        prn_putc(port, '\n');
        // Set before prn_line_start, which would otherwise send a second carriage return.
        s.column = 1;
        prn_line_start(port);
        ++s.line;
        break;
    // The byte itself is not sent; page_end below does the work.
    case 12: break;
    case 13: prn_line_start(port); break;
    default:
        prn_putc(port, c);
        ++s.column;
        break;
    }
    // With 66 lines and a bottom margin of 6 the page ends as soon as line reaches 60; a form feed
    // ends it on any line.
    if (s.line >= s.page_length - s.bottom_margin || b == 12) page_end(port, b == 12);
}

void prn_printf(int16_t port, const char* format, ...) {
    char buffer[136];
    va_list args;
    va_start(args, format);
    // Output is cut to 135 characters; each then passes through prn_out, so control codes in the
    // text take effect.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    for (const char* p = buffer; *p != '\0'; ++p) prn_out(port, *p);
}

void prn_job_start(int16_t port) {
    if (!valid(port)) return;
    PortData& p = g_ports[port];
    // The cancel bytes are cleared first, or a cancelled job would swallow the next one's init.
    p.state.cancelled = p.state.pause_cancelled = 0;
    // Only the record is cleared; no off commands are sent to the printer.
    std::memset(p.toggles, 0, sizeof p.toggles);
    send_string(port, p.state.init);
    p.state.line = p.state.column = 1;
    prn_line_start(port);
}

void prn_job_end(int16_t port) {
    if (!valid(port) || g_ports[port].state.redirect != nullptr) return;
    const uint8_t status = bios_printer_end_job(port);
    // A job the user cancelled has had its box; one that went out whole but
    // did not print (a printer program that failed) gets it now, to close.
    const PrinterState& s = g_ports[port].state;
    if ((status & PRN_STATUS_TIMEOUT) && !s.cancelled && !s.pause_cancelled) prn_error_box(port, status);
}

// Installs a new state, or with a null state only reads the current one; out gets the state after
// the change. An invalid port leaves out untouched.
PrinterState* prn_set_state(PrinterState* out, int16_t port, const PrinterState* state) {
    if (!valid(port)) return out;
    PrinterState& s = g_ports[port].state;
    if (state != nullptr) {
        PrinterState kept = s;
        s = *state;
        // Position, error-box cancel and redirection belong to the running job and outlive the
        // change; pause_cancelled is taken from the new state.
        s.column = kept.column;
        s.line = kept.line;
        s.cancelled = kept.cancelled;
        s.redirect = kept.redirect;
    }
    if (out != nullptr) *out = s;
    return out;
}

// The port must be valid already, since it is used as an index. Esc sets the cancel mark, which
// stops output until the next job start; any other key just returns to the caller.
void prn_error_box(int16_t port, uint8_t status) {
    win_open(20, 7, 40, 9, uint16_t(uint8_t(win_attr_bright)), uint8_t(win_attr_normal), ' ');
    win_set_title(" Printer error ");
    win_printf(1, 2, uint16_t(win_attr_normal | WIN_ATTR_CENTRE), "The printer on LPT%d: is", port + 1);
    // Off line is tested first, so it wins when both bits are set.
    const char* reason = (status & PRN_STATUS_OFF_LINE) ? "off line"
                         : (status & PRN_STATUS_NO_PAPER) ? "out of paper"
                                                          : "confused";
    win_print(1, 3, uint16_t(win_attr_bright | WIN_ATTR_CENTRE), reason);
    win_print(1, 5, uint16_t(win_attr_normal | WIN_ATTR_CENTRE), "Correct then press a key");
    win_print(1, 6, uint16_t(win_attr_normal | WIN_ATTR_CENTRE), "or hit <ESC> to cancel print");
    while (kbd_poll()) kbd_getkey();  // keys typed before the box do not answer it
    if (kbd_getkey() == KEY_ESC) g_ports[port].state.cancelled = 1;
    win_close();
}

void prn_goto_column(int16_t port, int16_t column) {
    if (!valid(port)) return;
    PrinterState& s = g_ports[port].state;
    if (s.motion_prefix[0] != '\0') {
        int32_t divisor = s.motion_divisor != 0 ? s.motion_divisor : 1;
        // A left margin of 2, an offset of 10, column 20 and divisor 10 give 12 * 20 / 10 = 24;
        // with a motion_max of 10 this goes out as 10, 10 and 4. At least one command is sent,
        // even for 0.
        int32_t amount = int32_t(s.left_margin + s.motion_offset) * column / divisor;
        do {
            int32_t piece = (s.motion_max > 0 && amount > s.motion_max) ? s.motion_max : amount;
            send_string(port, s.motion_prefix);
            if (!s.motion_no_count) {
                char number[16];
                std::snprintf(number, sizeof number, "%d", int(piece));
                send_string(port, number);
            }
            send_string(port, s.motion_suffix);
            amount -= piece;
        } while (amount > 0);
    } else {
        // Blanks can only move right, so a target to the left starts again from the line's
        // beginning.
        if (s.column > column) prn_line_start(port);
        while (s.column < column) prn_out(port, ' ');
    }
    // Motion commands bypass the counting in prn_out, so the column is set here.
    s.column = column;
}

uint8_t prn_is_cancelled(int16_t port) { return valid(port) ? g_ports[port].state.cancelled : 0; }

// A null file sends output back to the port. The old file is not closed.
void prn_redirect(int16_t port, FILE* file) {
    if (valid(port)) g_ports[port].state.redirect = file;
}

FILE* prn_get_redirect(int16_t port) { return valid(port) ? g_ports[port].state.redirect : nullptr; }
int16_t prn_get_line(int16_t port) { return valid(port) ? g_ports[port].state.line : 0; }
int16_t prn_get_column(int16_t port) { return valid(port) ? g_ports[port].state.column : 0; }

int8_t prn_motion_divisor(int16_t port, int8_t value) {
    if (!valid(port)) return 0;
    int8_t previous = g_ports[port].state.motion_divisor;
    // 0 only asks for the present divisor.
    if (value != 0) g_ports[port].state.motion_divisor = value;
    return previous;
}

void prn_set_pause_cancel(int16_t port, uint8_t value) {
    if (valid(port)) g_ports[port].state.pause_cancelled = value;
}

void prn_reset_all() {
    // Redirections are dropped too, without closing their files.
    for (PortData& p : g_ports) p = PortData{};
}
