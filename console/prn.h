// The printer layer: one PrinterState per parallel port, formatted output
// with margins, tabs and page ends, print attributes, an error box with
// retry when the printer does not answer, and redirection to a file.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int16_t PRN_PORTS = 3;      // LPT1 .. LPT3 are ports 0 .. 2
constexpr int16_t PRN_TAB_WIDTH = 8;
constexpr int16_t PRN_ATTRIBUTES = 5; // print attributes 1 .. 5

// Status bits of the BIOS printer service.
constexpr uint8_t PRN_STATUS_TIMEOUT = 0x01;
constexpr uint8_t PRN_STATUS_NO_PAPER = 0x20;
constexpr uint8_t PRN_STATUS_OFF_LINE = 0x80;

struct PrinterState {
    char motion_prefix[6];   // starts a horizontal motion; empty = move with blanks
    char motion_suffix[6];   // ends a horizontal motion
    uint8_t motion_no_count; // nonzero: no amount between prefix and suffix
    int8_t motion_divisor;   // divisor of the motion amount
    int16_t motion_max;      // largest amount per motion command; 0 = no limit
    int16_t motion_offset;   // added to the left margin in the motion amount
    char end_of_page[16];    // sent at a page end; empty = line feeds to the page length
    char init[6];            // sent at the start of a job
    char attr_on[PRN_ATTRIBUTES][8];   // on commands of print attributes 1 .. 5
    char attr_off[PRN_ATTRIBUTES][8];  // off commands
    int16_t column;          // current text column (margin blanks not counted)
    int16_t line;            // current line on the page
    uint8_t top_margin;      // text starts on this line
    uint8_t bottom_margin;   // lines left free at the page end; 0 = continuous
    uint8_t left_margin;     // margin - 1 blanks start every line
    uint8_t pause_per_page;  // nonzero: wait for new paper after each page
    int16_t page_length;     // lines per page
    uint8_t cancelled;       // the user cancelled in the printer error box
    uint8_t pause_cancelled; // the user cancelled in the paper box
    uint8_t raw;             // nonzero: bytes go out unformatted
    uint8_t codes_enabled;   // nonzero: bytes 1 .. 5 switch print attributes
    FILE* redirect;          // when set, output goes here instead of the port
};

void prn_putc(int16_t port, char c);
void prn_write(int16_t port, const char* bytes, int16_t n);
void prn_out(int16_t port, char c);
void prn_printf(int16_t port, const char* format, ...) __attribute__((format(printf, 2, 3)));
void prn_line_start(int16_t port);
void prn_toggle_attr(int16_t code, int16_t port);
void prn_job_start(int16_t port);
// Ends a job on the port: the printer gets the job as one (a printer program
// runs once per job). A job that did not print (its printer program failed)
// shows the printer error box; a key closes it. Output redirected to a file
// is left to its owner.
void prn_job_end(int16_t port);
PrinterState* prn_set_state(PrinterState* out, int16_t port, const PrinterState* state);
void prn_error_box(int16_t port, uint8_t status);
void prn_goto_column(int16_t port, int16_t column);
uint8_t prn_is_cancelled(int16_t port);
void prn_redirect(int16_t port, FILE* file);
FILE* prn_get_redirect(int16_t port);
int16_t prn_get_line(int16_t port);
int16_t prn_get_column(int16_t port);
int8_t prn_motion_divisor(int16_t port, int8_t value);
void prn_set_pause_cancel(int16_t port, uint8_t value);
// Puts every port back to its state at program start (for a fresh run).
void prn_reset_all();
