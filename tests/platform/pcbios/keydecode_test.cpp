// Terminal byte sequences and the BIOS key words they must give.
#include <gtest/gtest.h>

#include <string>

#include "platform/pcbios/bios.h"
#include "platform/pcbios/keydecode.h"

namespace {

// Feeds terminal bytes to bios_decode_key and checks the key word, the number of bytes taken and
// the shift flags. The table rows run as one test each, as complete input; the tests after them
// cover cut sequences, modifiers and overlong numbers. A key word has the scan code in its high
// byte and the character in its low byte. Key 0 with bytes used means a sequence was taken and
// dropped, while 0 bytes used means the decoder waits for more.
struct DecodeCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    uint16_t key;
    // Can be less than the length of bytes: ESC ESC takes 1, and the second ESC is left for the
    // next call.
    size_t used;
};

// With complete set nothing more will follow, so a lone ESC is the Esc key; without it the same
// byte may still begin a sequence.
KeyDecodeResult decode(const std::string& bytes, bool complete = true) {
    return bios_decode_key(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), complete);
}

// Letter a is 0x1E61, scan code 0x1E and character 0x61; Alt-A keeps the scan code with character
// 0, 0x1E00. Literals such as "\x1b" "a" are split because the hex escape would otherwise swallow
// the next digit.
const DecodeCase DECODE_CASES[] = {
    {"letter", "a", 0x1E61, 1},
    {"capital", "A", 0x1E41, 1},
    {"digit", "7", 0x0837, 1},
    {"enter", "\r", 0x1C0D, 1},
    {"ctrl_enter", "\n", 0x1C0A, 1},
    {"tab", "\t", 0x0F09, 1},
    {"backspace_del", "\x7f", 0x0E08, 1},
    {"backspace_ctrl_h", "\x08", 0x0E08, 1},
    {"ctrl_w", "\x17", 0x1117, 1},
    {"lone_esc", "\x1b", 0x011B, 1},
    {"up_csi", "\x1b[A", 0x4800, 3},
    {"up_ss3", "\x1bOA", 0x4800, 3},
    {"down", "\x1b[B", 0x5000, 3},
    {"right", "\x1b[C", 0x4D00, 3},
    {"left", "\x1b[D", 0x4B00, 3},
    {"home_csi_h", "\x1b[H", 0x4700, 3},
    {"home_tilde_1", "\x1b[1~", 0x4700, 4},
    {"home_rxvt", "\x1b[7~", 0x4700, 4},
    {"end_ss3", "\x1bOF", 0x4F00, 3},
    {"end_tilde_4", "\x1b[4~", 0x4F00, 4},
    {"insert", "\x1b[2~", 0x5200, 4},
    {"delete", "\x1b[3~", 0x5300, 4},
    {"page_up", "\x1b[5~", 0x4900, 4},
    {"page_down", "\x1b[6~", 0x5100, 4},
    {"f1_ss3", "\x1bOP", 0x3B00, 3},
    {"f4_ss3", "\x1bOS", 0x3E00, 3},
    {"f1_linux", "\x1b[[A", 0x3B00, 4},
    {"f5_linux", "\x1b[[E", 0x3F00, 4},
    {"f1_vt", "\x1b[11~", 0x3B00, 5},
    {"f5", "\x1b[15~", 0x3F00, 5},
    {"f6", "\x1b[17~", 0x4000, 5},
    {"f7", "\x1b[18~", 0x4100, 5},
    {"f8", "\x1b[19~", 0x4200, 5},
    {"f10", "\x1b[21~", 0x4400, 5},
    {"shift_f1", "\x1b[1;2P", 0x5400, 6},
    {"shift_f10", "\x1b[21;2~", 0x5D00, 7},
    {"ctrl_f1", "\x1b[1;5P", 0x5E00, 6},
    {"alt_f2", "\x1b[1;3Q", 0x6900, 6},
    {"f11_dropped", "\x1b[23~", 0, 5},
    {"ctrl_left", "\x1b[1;5D", 0x7300, 6},
    {"ctrl_right", "\x1b[1;5C", 0x7400, 6},
    {"ctrl_home", "\x1b[1;5H", 0x7700, 6},
    {"ctrl_end", "\x1b[1;5F", 0x7500, 6},
    {"ctrl_page_up", "\x1b[5;5~", 0x8400, 6},
    {"ctrl_page_down", "\x1b[6;5~", 0x7600, 6},
    {"shift_up_is_up", "\x1b[1;2A", 0x4800, 6},
    {"ctrl_up_is_up", "\x1b[1;5A", 0x4800, 6},
    {"shift_tab", "\x1b[Z", 0x0F00, 3},
    {"alt_a", "\x1b" "a", 0x1E00, 2},
    {"alt_x", "\x1bx", 0x2D00, 2},
    {"alt_capital_x", "\x1bX", 0x2D00, 2},
    {"alt_1", "\x1b" "1", 0x7800, 2},
    {"alt_0", "\x1b" "0", 0x8100, 2},
    {"esc_esc_is_esc", "\x1b\x1b", 0x011B, 1},
    {"esc_then_symbol", "\x1b!", 0x011B, 1},
    {"utf8_e_acute", "\xc3\xa9", 0x0082, 2},
    {"utf8_box_drawing", "\xe2\x94\x80", 0x00C4, 3},
    {"utf8_not_in_cp437", "\xe2\x82\xac", 0, 3},
    {"unknown_csi_dropped", "\x1b[99x", 0, 5},
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, GivesBiosKeyWord) {
    const DecodeCase& c = GetParam();
    KeyDecodeResult result = decode(c.bytes);
    EXPECT_EQ(result.key, c.key) << std::hex << "got 0x" << result.key << " want 0x" << c.key;
    // A count too small would let the tail through as typed keys: F11 taken as 4 bytes would leave
    // a '~'.
    EXPECT_EQ(result.used, c.used);
}

INSTANTIATE_TEST_SUITE_P(Keys, DecodeTable, ::testing::ValuesIn(DECODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecode, IncompleteSequencesWaitForMoreBytes) {
    for (std::string partial : {"\x1b", "\x1b[", "\x1b[1;", "\x1b[15", "\x1bO", "\xc3", "\x1b[["}) {
        EXPECT_EQ(decode(partial, false).used, 0u) << "partial of length " << partial.size();
    }
}

TEST(KeyDecode, CutSequenceIsDroppedWhenNothingMoreComes) {
    KeyDecodeResult result = decode("\x1b[1;", true);
    EXPECT_EQ(result.key, 0);
    // All four bytes go together, so the user does not get Esc followed by a typed "[1;".
    EXPECT_EQ(result.used, 4u);
    // ESC O with nothing after it is Alt-O, as typed.
    EXPECT_EQ(decode("\x1bO", true).key, 0x1800);
}

TEST(KeyDecode, ModifiersReachTheShiftFlags) {
    // The terminal sends one plus the modifier bits, Shift 1, Alt 2, Ctrl 4: 5 is Ctrl and 2 is
    // Shift. Alt can also come as a plain ESC prefix.
    EXPECT_EQ(decode("\x1b[1;5D").shift, BIOS_SHIFT_CTRL);
    EXPECT_EQ(decode("\x1b[1;2P").shift, BIOS_SHIFT_LEFT);
    EXPECT_EQ(decode("\x1bx").shift, BIOS_SHIFT_ALT);
    EXPECT_EQ(decode("x").shift, 0);
}

TEST(KeyDecode, OverlongNumbersDoNotOverflow) {
    // Typed or pasted garbage: every number is taken whole and gives no key.
    const std::string overlong[] = {
        "\x1b[" + std::string(200, '9') + ";" + std::string(200, '9') + "~",
        "\x1bO2666666696~",
        "\x1bO" + std::string(200, '9') + "A",
        "\x1b[1;" + std::string(200, '9') + "A",
    };
    for (const std::string& bytes : overlong) {
        KeyDecodeResult result = decode(bytes);
        // The first input is 404 bytes, and all must go in one call, or the remaining digits would
        // be typed. The message leaves out the ESC.
        EXPECT_EQ(result.used, bytes.size()) << bytes.substr(1);
        EXPECT_EQ(result.key, 0) << bytes.substr(1);
    }
}

}  // namespace
