// The PC's BIOS text screen, keyboard, timer and speaker, as the console
// library sees them, over a terminal (ncursesw) or a headless test screen.
// Nothing above this header knows which back end runs.
#pragma once

#include <cstddef>
#include <cstdint>

// One text cell of video memory: the character byte, then the attribute byte.
struct BiosCell {
    uint8_t ch;    // code page 437 character
    uint8_t attr;  // background * 16 + foreground, bit 7 blink
};

// Segments of text video memory. Both reach the one screen; writing through
// BIOS_SEG_MONO tells the display to show the cells as a monochrome adapter would.
constexpr uint16_t BIOS_SEG_COLOUR = 0xB800;
constexpr uint16_t BIOS_SEG_MONO = 0xB000;

// Video modes the text screen reports.
constexpr uint8_t BIOS_MODE_BW80 = 2;      // 80 x 25 black and white text
constexpr uint8_t BIOS_MODE_COLOUR80 = 3;  // 80 x 25 colour text
constexpr uint8_t BIOS_MODE_MONO80 = 7;    // 80 x 25 monochrome adapter

// Ticks of the BIOS timer in one day: the count returns to 0 at midnight.
constexpr uint32_t BIOS_TICKS_PER_DAY = 0x1800B0;

// Shift-state bits of the BIOS data area byte 0040:0017.
constexpr uint8_t BIOS_SHIFT_RIGHT = 0x01;
constexpr uint8_t BIOS_SHIFT_LEFT = 0x02;
constexpr uint8_t BIOS_SHIFT_CTRL = 0x04;
constexpr uint8_t BIOS_SHIFT_ALT = 0x08;

// --- Video memory ---------------------------------------------------------
// Offsets are byte offsets into the segment, as a far pointer would use them:
// cell (x, y) lies at (y * columns + x) * 2. Every access is checked: a write
// outside the screen is dropped, a read outside it gives a blank in attribute 7.
void bios_vram_put(uint16_t segment, int32_t offset, BiosCell cell);
BiosCell bios_vram_get(uint16_t segment, int32_t offset);
void bios_vram_fill(uint16_t segment, int32_t offset, BiosCell cell, int32_t count);
void bios_vram_store(uint16_t segment, int32_t offset, const BiosCell* cells, int32_t count);
void bios_vram_load(uint16_t segment, int32_t offset, BiosCell* cells, int32_t count);
// Screen size in cells.
int32_t bios_vram_cells();

// --- Video services (int 10h) and the BIOS data area ------------------------
void bios_set_cursor(uint8_t column, uint8_t row);  // 0-based, page 0
uint8_t bios_cursor_column();
uint8_t bios_cursor_row();
uint16_t bios_cursor_shape();  // start scan line * 256 + end scan line; 2000h hides it
void bios_set_cursor_shape(uint16_t shape);
uint8_t bios_video_mode();
void bios_set_blink(bool on);  // false: bit 7 is a bright background
bool bios_blink();
// Scrolls the rectangle with 0-based corners (left, top) and (right, bottom)
// up (service 06h) or down (07h) by lines; 0 lines blanks it. New lines in attr.
void bios_scroll(bool down, int left, int top, int right, int bottom, int lines, uint8_t attr);
uint16_t bios_columns();  // the word at 0040:004Ah
uint16_t bios_rows();
uint16_t bios_equipment();  // int 11h; bits 4-5 = 11b for a monochrome adapter

// --- Timer (0040:006Ch) and delays -----------------------------------------
// Ticks since midnight at 18.2 a second, wrapping to 0 at BIOS_TICKS_PER_DAY.
uint32_t bios_ticks();
// A delay of n loop turns of the original busy loops, each a fixed 1 us: the
// process sleeps instead of spinning, and consecutive delays keep step with
// the clock so that counting turns against the ticks gives a stable figure.
void bios_delay_turns(uint32_t turns);
// The loop turns of bios_delay_turns that one timer tick lasts. A turn is a
// timed sleep, so the speed that a program would measure is known in advance.
uint32_t bios_delay_turns_per_tick();

// --- Keyboard (int 16h) ----------------------------------------------------
// Service 01h: whether a key waits. The screen is drawn before the check, and
// the check waits briefly for input so that a polling loop does not spin.
// When the terminal's input has ended and every key that came is taken, the
// program ends here (exit status 1) with the terminal given back: no key can
// come any more.
bool bios_key_ready();
// Service 00h: the next key as scan code * 256 + character code (0 for keys
// without a character); waits for one.
uint16_t bios_key_read();
uint8_t bios_shift_flags();  // 0040:0017, from the last key's modifiers

// --- Speaker port 61h ------------------------------------------------------
uint8_t bios_port61_read();
void bios_port61_write(uint8_t value);

// --- Back ends -------------------------------------------------------------
// The terminal back end starts by itself at the first use of the screen,
// keyboard or clock unless a headless screen was started (headless.h).
// bios_shutdown draws the last state and gives the terminal back; it also
// runs at exit and on terminating signals.
void bios_shutdown();
// Draws the changed cells now (the back ends also do so before key waits).
void bios_present();

// --- Printer ports (int 17h) -----------------------------------------------
// Ports 0, 1, 2 are LPT1 to LPT3. The environment variable NWLPT1 (NWLPT2,
// NWLPT3) names where a port prints: a file, appended to, or "|program
// arguments...", a program started without a shell that reads the bytes on
// its standard input. A port with no setting has no printer: off line.
// Output is collected in print jobs, as a network print capture collects it:
// the first byte after a job's end starts a new one (a new run of the
// program), and bios_printer_end_job ends it.
constexpr int BIOS_PRINTER_PORTS = 3;
constexpr uint8_t BIOS_PRN_TIMEOUT = 0x01;
constexpr uint8_t BIOS_PRN_IO_ERROR = 0x08;
constexpr uint8_t BIOS_PRN_SELECTED = 0x10;
constexpr uint8_t BIOS_PRN_NO_PAPER = 0x20;
constexpr uint8_t BIOS_PRN_NOT_BUSY = 0x80;  // without BIOS_PRN_SELECTED: off line
uint8_t bios_printer_print(int port, uint8_t byte);  // service 00h -> status
uint8_t bios_printer_init(int port);                 // service 01h -> status
uint8_t bios_printer_status(int port);               // service 02h
// Ends the print job on a port: a file is closed; a program gets the end of
// its input and is waited for, so that it has the whole job when this returns.
// Returns the port's status at the job's end, with time-out and I/O error
// also when the job's last bytes could not be written or its printer program
// ended with a status other than 0 or by a signal: the job did not print.
uint8_t bios_printer_end_job(int port);
// Ends the jobs of every port (at exit too).
void bios_printer_close_all();
