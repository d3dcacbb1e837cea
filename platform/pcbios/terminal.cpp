// The terminal back end: the text screen drawn with ncursesw (code page 437
// as Unicode, the 16 PC colours, monochrome attributes), keys read as raw
// bytes and decoded to BIOS key words, the terminal given back on exit and
// on terminating signals.
#include <algorithm>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

#include "platform/pcbios/backend.h"
#include "platform/pcbios/cp437.h"
#include "platform/pcbios/keydecode.h"
#include "platform/pcbios/termstyle.h"

namespace {

// How long one key check waits for input: short enough for idle ticks
// (55 ms apart), long enough that a polling loop does not spin.
constexpr int KEY_WAIT_MS = 10;
constexpr auto BELL_INTERVAL = std::chrono::milliseconds(250);
constexpr uint64_t PRESENT_BEFORE_SLEEP_US = 1000;

volatile std::sig_atomic_t g_curses_active = 0;
const int TERMINATING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_on_signal(int sig) {
    if (g_curses_active) {
        g_curses_active = 0;
        endwin();
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void restore_at_exit() { bios_shutdown(); }

uint64_t local_us_since_midnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000;
}

// A terminal colour number back to the PC's numbering (the swap is its own inverse).
int pc_index(int colour) { return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2; }

class TerminalBackend : public BiosBackend {
public:
    TerminalBackend() {
        std::setlocale(LC_CTYPE, "");
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            std::fprintf(stderr, "This program needs a terminal (TERM is not usable).\n");
            std::exit(1);
        }
        g_curses_active = 1;
        raw();
        noecho();
        nonl();
        keypad(stdscr, FALSE);  // escape sequences are decoded by our own table
        meta(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        if (has_colors()) {
            start_color();
            if (COLORS >= 16 && COLOR_PAIRS >= 256) colours_ = 16;
            else if (COLORS >= 8 && COLOR_PAIRS >= 64) colours_ = 8;
        }
        blink_shown_ = (termattrs() & A_BLINK) != 0;
        for (int sig : TERMINATING_SIGNALS) std::signal(sig, restore_on_signal);
        static bool exit_handler = false;
        if (!exit_handler) {
            exit_handler = true;
            std::atexit(restore_at_exit);
        }
        start_ = std::chrono::steady_clock::now();
        start_us_ = local_us_since_midnight();
    }

    ~TerminalBackend() override {
        present();
        g_curses_active = 0;
        curs_set(1);
        endwin();
        delscreen(screen_);
        for (int sig : TERMINATING_SIGNALS) std::signal(sig, SIG_DFL);
    }

    bool key_ready() override {
        present();
        if (keys_.empty()) read_input(KEY_WAIT_MS);
        return !keys_.empty();
    }

    uint16_t key_read() override {
        while (!key_ready()) {
        }
        auto [key, shift] = keys_.front();
        keys_.pop_front();
        bios_screen().shift_flags = shift;
        return key;
    }

    uint64_t now_us() override {
        auto elapsed = std::chrono::steady_clock::now() - start_;
        return start_us_ + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    }

    void sleep_us(uint64_t us) override {
        // An animation frame is held for milliseconds: show it. Shorter
        // waits (calibration steps, speaker half-waves) only sleep.
        if (us >= PRESENT_BEFORE_SLEEP_US) present();
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

    void present() override;

    void bell() override {
        auto now = std::chrono::steady_clock::now();
        if (now - last_bell_ < BELL_INTERVAL) return;
        last_bell_ = now;
        beep();
    }

private:
    void read_input(int wait_ms);
    void decode_pending(bool complete);
    void draw_cell(int column, int row, BiosCell cell, bool mono, bool blink);

    SCREEN* screen_ = nullptr;
    int colours_ = 0;  // 16, 8, or 0 for a monochrome terminal
    bool blink_shown_ = true;
    std::vector<BiosCell> shown_;
    std::vector<bool> pair_ready_ = std::vector<bool>(256, false);
    bool redraw_all_ = true;
    uint16_t shown_shape_ = 0xFFFF;
    std::vector<uint8_t> pending_;
    std::deque<std::pair<uint16_t, uint8_t>> keys_;
    std::chrono::steady_clock::time_point start_;
    uint64_t start_us_ = 0;
    std::chrono::steady_clock::time_point last_bell_{};
};

void TerminalBackend::draw_cell(int column, int row, BiosCell cell, bool mono, bool blink) {
    TermStyle style = bios_term_style(cell.attr, colours_, mono, blink);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= blink_shown_ ? A_BLINK : A_BOLD;  // bold where the terminal cannot blink
    if (style.reverse) attrs |= A_REVERSE;
    if (style.underline) attrs |= A_UNDERLINE;
    short pair = 0;
    if (style.fg >= 0) {
        // Pairs are numbered by colour so that each is set up once; grey on
        // black (PC attribute 7) is pair 0, the terminal's own.
        int index = pc_index(style.bg) * colours_ + (pc_index(style.fg) ^ 7);
        pair = static_cast<short>(index);
        if (index != 0 && !pair_ready_[index]) {
            init_pair(pair, style.fg, style.bg);
            pair_ready_[index] = true;
        }
    }
    char32_t glyph = style.hidden ? U' ' : cp437_to_unicode(cell.ch);
    wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvadd_wch(row, column, &cc);
}

void TerminalBackend::present() {
    BiosScreen& screen = bios_screen();
    if (shown_.size() != screen.cells.size()) {
        shown_.assign(screen.cells.size(), BiosCell{0, 0});
        redraw_all_ = true;
    }
    bool mono = screen.last_segment == BIOS_SEG_MONO;
    int rows = std::min<int>(screen.rows, LINES);
    int columns = std::min<int>(screen.columns, COLS);
    bool changed = redraw_all_;
    if (redraw_all_) clearok(stdscr, TRUE);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            size_t index = static_cast<size_t>(row) * screen.columns + column;
            BiosCell cell = screen.cells[index];
            if (!redraw_all_ && cell.ch == shown_[index].ch && cell.attr == shown_[index].attr) continue;
            draw_cell(column, row, cell, mono, screen.blink);
            shown_[index] = cell;
            changed = true;
        }
    }
    redraw_all_ = false;
    uint16_t shape = screen.cursor_shape;
    bool hidden = (shape & 0x2000) != 0 || (shape >> 8 & 0x1F) > (shape & 0x1F) || screen.cursor_column >= columns ||
                  screen.cursor_row >= rows;
    if (shape != shown_shape_ || hidden) {
        curs_set(hidden ? 0 : (shape >> 8 & 0x1F) <= 2 ? 2 : 1);
        shown_shape_ = hidden ? 0xFFFF : shape;
    }
    if (!hidden) move(screen.cursor_row, screen.cursor_column);
    if (changed || !hidden) wnoutrefresh(stdscr);
    doupdate();
}

void TerminalBackend::read_input(int wait_ms) {
    wtimeout(stdscr, wait_ms);
    int c = wgetch(stdscr);
    if (c == ERR) {
        // Nothing more came: a lone ESC is the Esc key, a cut sequence is dropped.
        if (!pending_.empty()) decode_pending(true);
        return;
    }
    wtimeout(stdscr, 0);
    while (c != ERR) {
        if (c == KEY_RESIZE) {
            redraw_all_ = true;
            erase();
        } else if (c >= 0 && c <= 0xFF) {
            pending_.push_back(static_cast<uint8_t>(c));
        }
        c = wgetch(stdscr);
    }
    decode_pending(false);
}

void TerminalBackend::decode_pending(bool complete) {
    size_t pos = 0;
    while (pos < pending_.size()) {
        KeyDecodeResult result = bios_decode_key(pending_.data() + pos, pending_.size() - pos, complete);
        if (result.used == 0) break;
        if (result.key != 0) keys_.emplace_back(result.key, result.shift);
        pos += result.used;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(pos));
}

}  // namespace

std::unique_ptr<BiosBackend> bios_terminal_create() { return std::make_unique<TerminalBackend>(); }
