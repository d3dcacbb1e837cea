// Code page 437 to Unicode: the graphic glyphs of 01h-1Fh and 7Fh as a PC
// screen shows them, the national letters, box drawing, shading and symbols.
#include "platform/codepage/cp437_unicode.h"

#include <algorithm>

namespace {

// Indexed by the byte itself. Entry 0 is a blank, so a NUL byte converts to a space.
constexpr char32_t LOW_GLYPHS[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the byte less 80h; the remark on every second row gives the byte of that row's first
// entry. The table serves both directions, so a changed entry alters decoding and encoding alike.
constexpr char32_t HIGH_GLYPHS[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Where char is signed, bytes from 80h up are negative and would pass the comparison without the
// cast. An empty text counts as ASCII.
bool is_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The table holds no code below A0h, so an ASCII code gives -1 here and callers must handle that
// range themselves.
int high_byte_of(char32_t code) {
    for (int ch = 0x80; ch < 0x100; ++ch)
        if (HIGH_GLYPHS[ch - 0x80] == code) return ch;
    return -1;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t ch) {
    if (ch < 0x20) return LOW_GLYPHS[ch];
    // Has to precede the next test, which would return 7Fh as a plain control code.
    if (ch == 0x7F) return 0x2302;
    if (ch < 0x80) return ch;
    return HIGH_GLYPHS[ch - 0x80];
}

// Not a full inverse of cp437_to_unicode: the glyphs of 01h-1Fh and 7Fh, such as 0x263A, give -1,
// as do the control codes themselves.
int cp437_from_unicode(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<int>(code);
    return high_byte_of(code);
}

// The first byte carries the length mark and the top bits, each later byte six more bits under the
// mark 0x80. The shade 0x2591 becomes E2 96 91.
void cp437_append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string cp437_name_to_utf8(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        const auto ch = static_cast<uint8_t>(c);
        // Control bytes and 7Fh are kept as they are, not turned into their screen glyphs, so
        // cp437_name_from_utf8 can restore them.
        if (ch < 0x80) out += c;
        else cp437_append_utf8(out, HIGH_GLYPHS[ch - 0x80]);
    }
    return out;
}

// The bytes C3 A9 start with the bits 3, grow to 0xE9 and are stored as the single byte 82h. On
// false, name holds only the part converted so far and must not be used.
bool cp437_name_from_utf8(const std::string& utf8, std::string& name) {
    name.clear();
    name.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        if (lead < 0x80) {
            name += utf8[i++];
            continue;
        }
        // Every letter of the table's upper half takes two or three bytes.
        int more = lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2 : -1;
        // Refuses stray continuation bytes, leads of four-byte forms and a sequence cut off by the
        // end of the text, before its later bytes are read.
        if (more < 0 || i + static_cast<size_t>(more) >= utf8.size()) return false;
        // Drops the length mark, leaving five bits of a two-byte lead or four of a three-byte one.
        char32_t code = lead & (more == 1 ? 0x1F : 0x0F);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        const int ch = code < 0x80 ? -1 : high_byte_of(code);   // no overlong forms
        if (ch < 0) return false;
        name += static_cast<char>(ch);
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

std::string cp437_host_name(const std::string& name) { return is_ascii(name) ? name : cp437_name_to_utf8(name); }

// A name with a character outside the code page, or with malformed UTF-8, comes back unchanged,
// and nothing tells the caller so. The partly filled name is dropped in that case.
std::string cp437_name_of_host(const std::string& host_name) {
    std::string name;
    if (is_ascii(host_name) || !cp437_name_from_utf8(host_name, name)) return host_name;
    return name;
}
