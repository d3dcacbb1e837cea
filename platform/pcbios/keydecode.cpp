// Terminal input to BIOS key words. The BIOS keyboard service 00h reports a
// key with a character as scan * 256 + character and one without as scan *
// 256; the tables below give the scan codes of the PC keyboard.
#include "platform/pcbios/keydecode.h"

#include <cctype>

#include "platform/pcbios/bios.h"
#include "platform/pcbios/cp437.h"

namespace {

// Scan codes of the letter keys a..z, and of the digit keys 0..9.
constexpr uint8_t LETTER_SCAN[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                     0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t DIGIT_SCAN[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr uint8_t ALT_DIGIT_SCAN[10] = {0x81, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80};

enum class Pad { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };

// Plain, Ctrl and Alt scan codes of the cursor pad. The Ctrl forms of Up,
// Down, Ins and Del and every Alt form exist only on the enhanced service, so
// service 00h drops them; the plain key is given instead, as a user expects.
struct PadScan {
    uint8_t plain;
    uint8_t ctrl;  // 0: none on service 00h
};
constexpr PadScan PAD_SCAN[] = {
    {0x48, 0},    {0x50, 0},    {0x4B, 0x73}, {0x4D, 0x74}, {0x47, 0x77},
    {0x4F, 0x75}, {0x49, 0x84}, {0x51, 0x76}, {0x52, 0},    {0x53, 0},
};

constexpr KeyDecodeResult NEED_MORE{0, 0, 0};

// Numbers in sequences stop growing here: no key has a number this large, so
// a longer run of digits (garbage or a paste) is read whole and gives no key.
constexpr int NUMBER_LIMIT = 1000;

void add_digit(int& number, uint8_t digit) {
    if (number < NUMBER_LIMIT) number = number * 10 + (digit - '0');
    if (number > NUMBER_LIMIT) number = NUMBER_LIMIT;
}

uint8_t shift_of(int modifier) {
    // xterm's modifier parameter is 1 + (shift 1, alt 2, ctrl 4).
    if (modifier < 2) return 0;
    int bits = modifier - 1;
    uint8_t shift = 0;
    if (bits & 1) shift |= BIOS_SHIFT_LEFT;
    if (bits & 2) shift |= BIOS_SHIFT_ALT;
    if (bits & 4) shift |= BIOS_SHIFT_CTRL;
    return shift;
}

uint16_t pad_key(Pad pad, uint8_t shift) {
    const PadScan& scan = PAD_SCAN[static_cast<int>(pad)];
    if ((shift & BIOS_SHIFT_CTRL) && !(shift & BIOS_SHIFT_ALT) && scan.ctrl != 0) return static_cast<uint16_t>(scan.ctrl << 8);
    return static_cast<uint16_t>(scan.plain << 8);
}

// F1..F10 (n = 1..10) in their plain, Shift, Ctrl and Alt forms; F11 and F12
// exist only on the enhanced service and are dropped.
uint16_t function_key(int n, uint8_t shift) {
    if (n < 1 || n > 10) return 0;
    int base = 0x3B;
    if (shift & BIOS_SHIFT_ALT) base = 0x68;
    else if (shift & BIOS_SHIFT_CTRL) base = 0x5E;
    else if (shift & (BIOS_SHIFT_LEFT | BIOS_SHIFT_RIGHT)) base = 0x54;
    return static_cast<uint16_t>((base + n - 1) << 8);
}

uint16_t char_key(uint8_t ch) {
    uint8_t scan = 0;
    if (ch >= 'a' && ch <= 'z') scan = LETTER_SCAN[ch - 'a'];
    else if (ch >= 'A' && ch <= 'Z') scan = LETTER_SCAN[ch - 'A'];
    else if (ch >= 1 && ch <= 26) scan = LETTER_SCAN[ch - 1];  // Ctrl+letter
    else if (ch >= '0' && ch <= '9') scan = DIGIT_SCAN[ch - '0'];
    else if (ch == ' ') scan = 0x39;
    if (ch == 0x1B) scan = 0x01;
    if (ch == 0x08) scan = 0x0E;
    if (ch == 0x09) scan = 0x0F;
    if (ch == 0x0D || ch == 0x0A) scan = 0x1C;
    return static_cast<uint16_t>(scan << 8 | ch);
}

uint16_t alt_key(uint8_t ch) {
    int lower = std::tolower(ch);
    if (lower >= 'a' && lower <= 'z') return static_cast<uint16_t>(LETTER_SCAN[lower - 'a'] << 8);
    if (ch >= '0' && ch <= '9') return static_cast<uint16_t>(ALT_DIGIT_SCAN[ch - '0'] << 8);
    if (ch == '-') return 0x8200;
    if (ch == '=') return 0x8300;
    if (ch == 0x7F || ch == 0x08) return 0x0E00;  // Alt-Backspace
    return 0;
}

// A key named by the final byte of a CSI or SS3 sequence, or 0.
uint16_t final_key(uint8_t final, uint8_t shift) {
    switch (final) {
    case 'A': return pad_key(Pad::Up, shift);
    case 'B': return pad_key(Pad::Down, shift);
    case 'C': return pad_key(Pad::Right, shift);
    case 'D': return pad_key(Pad::Left, shift);
    case 'H': return pad_key(Pad::Home, shift);
    case 'F': return pad_key(Pad::End, shift);
    case 'P': return function_key(1, shift);
    case 'Q': return function_key(2, shift);
    case 'R': return function_key(3, shift);
    case 'S': return function_key(4, shift);
    case 'M': return char_key('\r');  // keypad Enter
    case 'Z': return 0x0F00;          // Shift-Tab
    default: return 0;
    }
}

// A key named by the number of a "CSI n ~" sequence, or 0.
uint16_t tilde_key(int number, uint8_t shift) {
    switch (number) {
    case 1: case 7: return pad_key(Pad::Home, shift);
    case 2: return pad_key(Pad::Ins, shift);
    case 3: return pad_key(Pad::Del, shift);
    case 4: case 8: return pad_key(Pad::End, shift);
    case 5: return pad_key(Pad::PgUp, shift);
    case 6: return pad_key(Pad::PgDn, shift);
    case 11: case 12: case 13: case 14: case 15: return function_key(number - 10, shift);
    case 17: case 18: case 19: case 20: case 21: return function_key(number - 11, shift);
    default: return 0;
    }
}

KeyDecodeResult decode_csi(const uint8_t* buf, size_t n, bool complete) {
    // buf[0] = ESC, buf[1] = '['. Linux console F1..F5: ESC [ [ A..E.
    if (n >= 3 && buf[2] == '[') {
        if (n < 4) return complete ? KeyDecodeResult{3, 0, 0} : NEED_MORE;
        uint8_t letter = buf[3];
        uint16_t key = letter >= 'A' && letter <= 'E' ? function_key(letter - 'A' + 1, 0) : 0;
        return {4, key, 0};
    }
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    size_t i = 2;
    for (; i < n; ++i) {
        uint8_t b = buf[i];
        if (b >= '0' && b <= '9') {
            if (count == 0) count = 1;
            if (count <= 4) add_digit(params[count - 1], b);
        } else if (b == ';') {
            count = count == 0 ? 2 : count + 1;
        } else if (b >= 0x40 && b <= 0x7E) {
            break;
        } else if (b < 0x20 || b > 0x7E) {
            return {i, 0, 0};  // not a sequence after all: drop what came so far
        }
    }
    if (i >= n) return complete ? KeyDecodeResult{n, 0, 0} : NEED_MORE;
    uint8_t final = buf[i];
    for (int param : params) {
        if (param >= NUMBER_LIMIT) return {i + 1, 0, 0};
    }
    int modifier = count >= 2 ? params[1] : 0;
    uint8_t shift = shift_of(modifier);
    uint16_t key = final == '~' ? tilde_key(params[0], shift) : final_key(final, shift);
    return {i + 1, key, shift};
}

KeyDecodeResult decode_ss3(const uint8_t* buf, size_t n, bool complete) {
    // buf[0] = ESC, buf[1] = 'O'; some terminals put a modifier digit between.
    size_t i = 2;
    int modifier = 0;
    while (i < n && buf[i] >= '0' && buf[i] <= '9') add_digit(modifier, buf[i++]);
    if (i >= n) {
        if (!complete) return NEED_MORE;
        return i == 2 ? KeyDecodeResult{2, alt_key('O'), BIOS_SHIFT_ALT} : KeyDecodeResult{n, 0, 0};
    }
    if (modifier >= NUMBER_LIMIT) return {i + 1, 0, 0};
    uint8_t shift = shift_of(modifier);
    return {i + 1, final_key(buf[i], shift), shift};
}

KeyDecodeResult decode_utf8(const uint8_t* buf, size_t n, bool complete) {
    uint8_t lead = buf[0];
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1) return {1, 0, 0};  // a stray continuation byte
    if (n < length) return complete ? KeyDecodeResult{n, 0, 0} : NEED_MORE;
    char32_t code = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) {
        if ((buf[i] & 0xC0) != 0x80) return {i, 0, 0};
        code = code << 6 | (buf[i] & 0x3F);
    }
    int ch = cp437_from_unicode(code);
    return {length, ch < 0 ? uint16_t{0} : char_key(static_cast<uint8_t>(ch)), 0};
}

}  // namespace

KeyDecodeResult bios_decode_key(const uint8_t* buf, size_t n, bool complete) {
    if (buf == nullptr || n == 0) return NEED_MORE;
    uint8_t b = buf[0];
    if (b >= 0x80) return decode_utf8(buf, n, complete);
    if (b != 0x1B) {
        if (b == 0x7F) return {1, char_key(0x08), 0};  // the terminal's Backspace
        if (b == 0) return {1, 0, 0};
        uint8_t shift = b < 0x20 && b != 0x08 && b != 0x09 && b != 0x0D ? BIOS_SHIFT_CTRL : 0;
        return {1, char_key(b), shift};
    }
    if (n == 1) return complete ? KeyDecodeResult{1, char_key(0x1B), 0} : NEED_MORE;
    uint8_t next = buf[1];
    if (next == '[') return decode_csi(buf, n, complete);
    if (next == 'O') return decode_ss3(buf, n, complete);
    if (next == 0x1B) return {1, char_key(0x1B), 0};
    uint16_t key = alt_key(next);
    if (key == 0) return {1, char_key(0x1B), 0};  // Esc, then the byte on its own
    return {2, key, BIOS_SHIFT_ALT};
}
