// The terminal back end: the text screen drawn with ncursesw (code page 437
// as Unicode, or the terminal's line-drawing set and plain ASCII where the
// locale cannot show a glyph; the 16 PC colours, or a monochrome adapter on
// a terminal without colours), keys read as raw bytes and decoded to BIOS
// key words, the terminal given back on exit, at the end of input and on
// terminating and crash signals.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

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

// --- Giving the terminal back from a signal handler --------------------------
// endwin is not safe inside a handler: the bytes that leave the full screen
// and the terminal modes from before the start are prepared beforehand and
// written with plain system calls.
volatile std::sig_atomic_t g_curses_active = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_tty_fd = -1;
termios g_shell_modes{};
bool g_have_shell_modes = false;
char g_restore_bytes[512];
size_t g_restore_length = 0;

const int TERMINATING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int CRASH_SIGNAL_COUNT = sizeof CRASH_SIGNALS / sizeof CRASH_SIGNALS[0];
struct sigaction g_crash_previous[CRASH_SIGNAL_COUNT];

void give_terminal_back_now() {
    if (!g_curses_active) return;
    g_curses_active = 0;
    if (g_restore_length > 0) (void)!write(g_tty_fd, g_restore_bytes, g_restore_length);
    if (g_have_shell_modes) tcsetattr(g_tty_fd, TCSANOW, &g_shell_modes);
}

void on_terminating_signal(int sig) {
    give_terminal_back_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// After a crash the signal goes on as before: to the handler that was there
// (a sanitizer's report) or to the default action that ends the process.
void on_crash_signal(int sig, siginfo_t* info, void*) {
    give_terminal_back_now();
    for (int i = 0; i < CRASH_SIGNAL_COUNT; ++i)
        if (CRASH_SIGNALS[i] == sig) sigaction(sig, &g_crash_previous[i], nullptr);
    // A fault of the processor recurs when the handler returns and reaches the
    // previous handler with its own details; a sent signal is sent again.
    if (info == nullptr || info->si_code <= 0) std::raise(sig);
}

void on_resize(int) { g_resized = 1; }

void add_restore_bytes(const char* bytes) {
    if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
    size_t length = std::strlen(bytes);
    if (g_restore_length + length > sizeof g_restore_bytes) return;
    std::memcpy(g_restore_bytes + g_restore_length, bytes, length);
    g_restore_length += length;
}

// What endwin sends, as far as a crash needs it: normal attributes, the
// cursor on the last line and visible, the normal screen instead of the full one.
void prepare_restore_bytes() {
    g_restore_length = 0;
    add_restore_bytes(tigetstr("sgr0"));
    const char* move = tigetstr("cup");
    if (move != nullptr && move != reinterpret_cast<const char*>(-1)) add_restore_bytes(tiparm(move, LINES - 1, 0));
    add_restore_bytes(tigetstr("cnorm"));
    add_restore_bytes(tigetstr("rmcup"));
}

void install_signal_handlers() {
    for (int sig : TERMINATING_SIGNALS) std::signal(sig, on_terminating_signal);
    for (int i = 0; i < CRASH_SIGNAL_COUNT; ++i) {
        struct sigaction action {};
        action.sa_sigaction = on_crash_signal;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(CRASH_SIGNALS[i], &action, &g_crash_previous[i]);
    }
    // Without SA_RESTART: a resize ends the wait for input at once.
    struct sigaction resize {};
    resize.sa_handler = on_resize;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);
}

void remove_signal_handlers() {
    for (int sig : TERMINATING_SIGNALS) std::signal(sig, SIG_DFL);
    for (int i = 0; i < CRASH_SIGNAL_COUNT; ++i) sigaction(CRASH_SIGNALS[i], &g_crash_previous[i], nullptr);
    std::signal(SIGWINCH, SIG_DFL);
}

void restore_at_exit() { bios_shutdown(); }

// Nothing more can come from the keyboard: the program ends, as at a hang-up,
// instead of waiting for ever.
[[noreturn]] void end_at_end_of_input() {
    bios_shutdown();
    std::fprintf(stderr, "%s: end of input\n", program_invocation_short_name);
    std::exit(1);
}

uint64_t local_us_since_midnight() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (static_cast<uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000;
}

// A terminal colour number back to the PC's numbering (the swap is its own inverse).
int pc_index(int colour) { return (colour & 0x0A) | (colour & 1) << 2 | (colour & 4) >> 2; }

bool locale_can_show(char32_t glyph) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) != static_cast<size_t>(-1);
}

class TerminalBackend : public BiosBackend {
public:
    TerminalBackend() {
        std::setlocale(LC_CTYPE, "");
        for (int ch = 0; ch < 256; ++ch) shows_glyph_[ch] = locale_can_show(cp437_to_unicode(static_cast<uint8_t>(ch)));
        g_tty_fd = fileno(stdout);
        g_have_shell_modes = tcgetattr(g_tty_fd, &g_shell_modes) == 0;
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            std::fprintf(stderr, "This program needs a terminal (TERM is not usable).\n");
            std::exit(1);
        }
        input_fd_ = fileno(stdin);
        raw();
        noecho();
        nonl();
        keypad(stdscr, FALSE);  // escape sequences are decoded by our own table
        meta(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        typeahead(-1);  // keys are read here, not by ncurses: never hold output back for them
        if (has_colors()) {
            start_color();
            if (COLORS >= 16 && COLOR_PAIRS >= 256) colours_ = 16;
            else if (COLORS >= 8 && COLOR_PAIRS >= 64) colours_ = 8;
        }
        if (colours_ == 0) {
            // A terminal without colours is the program's monochrome adapter,
            // so that it chooses attributes made for one.
            BiosScreen& screen = bios_screen();
            screen.mode = BIOS_MODE_MONO80;
            screen.last_segment = BIOS_SEG_MONO;
        }
        blink_shown_ = (termattrs() & A_BLINK) != 0;
        prepare_restore_bytes();
        g_curses_active = 1;
        install_signal_handlers();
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
        remove_signal_handlers();
        g_curses_active = 0;
        curs_set(1);
        endwin();
        delscreen(screen_);
    }

    bool key_ready() override {
        present();
        if (keys_.empty() && !input_ended_) read_input(KEY_WAIT_MS);
        if (keys_.empty() && input_ended_) end_at_end_of_input();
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
        // waits (speaker half-waves) only sleep.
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
    void follow_resize();
    void show_size_notice(int rows, int columns);
    void read_input(int wait_ms);
    void decode_pending(bool complete);
    void draw_cell(int column, int row, BiosCell cell, bool mono, bool blink);

    SCREEN* screen_ = nullptr;
    int input_fd_ = 0;
    bool input_ended_ = false;
    int colours_ = 0;  // 16, 8, or 0 for a monochrome terminal
    bool blink_shown_ = true;
    bool shows_glyph_[256] = {};  // the locale can show the glyph of this byte
    bool notice_shown_ = false;   // the screen does not fit and the notice says so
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
    uint8_t ch = style.hidden ? ' ' : cell.ch;
    if (shows_glyph_[ch]) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), L'\0'};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(row, column, &cc);
        return;
    }
    // A locale that cannot show the glyph (not UTF-8): the terminal's own
    // line-drawing set, which ncurses replaces by ASCII where the terminal
    // has none, or the nearest ASCII character.
    char acs = cp437_line_drawing(ch);
    chtype glyph = acs != 0 ? NCURSES_ACS(acs) : static_cast<chtype>(static_cast<unsigned char>(cp437_to_ascii(ch)));
    mvaddch(row, column, glyph | attrs | COLOR_PAIR(pair));
}

void TerminalBackend::follow_resize() {
    if (!g_resized) return;
    g_resized = 0;
    winsize size{};
    if (ioctl(g_tty_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);  // not resizeterm: it queues a key that nobody reads here
    redraw_all_ = true;
    notice_shown_ = false;
    prepare_restore_bytes();
}

void TerminalBackend::show_size_notice(int rows, int columns) {
    if (notice_shown_) return;
    notice_shown_ = true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "This program needs a terminal of at least %d x %d characters; this one is %d x %d. "
                  "Make the terminal larger to go on.",
                  columns, rows, COLS, LINES);
    // Word-wrapped over the lines the terminal has.
    erase();
    attrset(A_NORMAL);
    std::string words(text);
    int line = 0;
    size_t pos = 0;
    while (pos < words.size() && line < LINES) {
        size_t length = std::min<size_t>(words.size() - pos, static_cast<size_t>(std::max(COLS, 1)));
        if (pos + length < words.size()) {
            size_t blank = words.rfind(' ', pos + length);
            if (blank != std::string::npos && blank > pos) length = blank - pos;
        }
        mvaddnstr(line++, 0, words.c_str() + pos, static_cast<int>(length));
        pos += length;
        while (pos < words.size() && words[pos] == ' ') ++pos;
    }
    curs_set(0);
    shown_shape_ = 0xFFFF;
    clearok(stdscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalBackend::present() {
    follow_resize();
    BiosScreen& screen = bios_screen();
    if (LINES < screen.rows || COLS < screen.columns) {
        // A cut screen would hide what the program shows (the status line at
        // 80 x 24): say what is needed and draw again once it fits.
        show_size_notice(screen.rows, screen.columns);
        return;
    }
    if (shown_.size() != screen.cells.size()) {
        shown_.assign(screen.cells.size(), BiosCell{0, 0});
        redraw_all_ = true;
    }
    bool mono = screen.last_segment == BIOS_SEG_MONO;
    int rows = screen.rows;
    int columns = screen.columns;
    bool changed = redraw_all_;
    if (redraw_all_) {
        erase();  // cells beyond the screen, on a larger terminal, go blank
        clearok(stdscr, TRUE);
    }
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
    pollfd input{input_fd_, POLLIN, 0};
    int ready = poll(&input, 1, wait_ms);
    if (ready == 0) {
        // Nothing more came: a lone ESC is the Esc key, a cut sequence is dropped.
        if (!pending_.empty()) decode_pending(true);
        return;
    }
    if (ready < 0) return;  // a signal (a resize) ended the wait
    uint8_t bytes[256];
    ssize_t count = read(input_fd_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) {
        // End of file, or a terminal that is gone: what came before still counts.
        input_ended_ = true;
        decode_pending(true);
        return;
    }
    pending_.insert(pending_.end(), bytes, bytes + count);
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
