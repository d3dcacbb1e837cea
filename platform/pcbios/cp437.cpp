// What a terminal shows for a code page 437 byte where its locale cannot
// show the glyph (the glyphs themselves: platform/codepage).
#include "platform/pcbios/cp437.h"

namespace {

// Nearest plain ASCII of 00h-1Fh and 80h-FFh.
constexpr char LOW_ASCII[] = " oo******oooodd*><|!PS_|^v><L-^v";
constexpr char HIGH_ASCII[] =
    "CueaaaaceeeiiiAA" "EaAooouuyOUcLYPf" "aiounNao?--?" "?!<>" "###|++++++|+++++"
    "++++-++++++++=++" "+++++++++++#####" "aBGpSsutFOOd8fen" "=+><||/~o..vn2# ";
static_assert(sizeof LOW_ASCII == 33 && sizeof HIGH_ASCII == 129);

// Glyphs of the VT100 line-drawing set: single and double lines share one
// look there, as do the three shades and the blocks.
struct LineDrawing {
    uint8_t ch;
    char acs;
};
constexpr LineDrawing LINE_DRAWING[] = {
    {0xB3, 'x'}, {0xBA, 'x'}, {0xC4, 'q'}, {0xCD, 'q'},                // lines
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},                // corners
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'},
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD4, 'm'}, {0xD3, 'm'},
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'},
    {0xC3, 't'}, {0xC6, 't'}, {0xC7, 't'}, {0xCC, 't'},                // tees and crossings
    {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB9, 'u'},
    {0xC2, 'w'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xCB, 'w'},
    {0xC1, 'v'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xCA, 'v'},
    {0xC5, 'n'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xCE, 'n'},
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'},                             // shading
    {0xDB, '0'}, {0xDC, '0'}, {0xDD, '0'}, {0xDE, '0'}, {0xDF, '0'},   // blocks
    {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'},                // arrows
    {0x1A, '+'}, {0x10, '+'}, {0x1B, ','}, {0x11, ','},
    {0x04, '`'}, {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'},                // diamond, bullets
    {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0x9C, '}'},
};

}  // namespace

char cp437_line_drawing(uint8_t ch) {
    for (const LineDrawing& entry : LINE_DRAWING)
        if (entry.ch == ch) return entry.acs;
    return 0;
}

char cp437_to_ascii(uint8_t ch) {
    if (ch < 0x20) return LOW_ASCII[ch];
    if (ch == 0x7F) return '^';
    if (ch < 0x80) return static_cast<char>(ch);
    return HIGH_ASCII[ch - 0x80];
}
