// Reading a button descriptor: comma-separated fields (a run of commas is
// one separator), numbers read as atol reads them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "winctl/bmb.h"

namespace {

// Turns a button's descriptor text into the fields of its BitmapButtonState. The window's text, or
// a text passed in, is copied into a bounded buffer, next_field cuts it up from left to right, and
// the field's place in the sequence decides which member it sets. A descriptor may stop early:
// members whose fields are absent keep their defaults or previous values.
constexpr size_t DESCRIPTOR_MAX = 127;

// The next field of text from *pos on, or NULL when none is left.
const char* next_field(const char* text, size_t* pos, char* field, size_t field_size) {
    size_t i = *pos;
    while (text[i] == ',') ++i;
    // Commas at the end of the text do not produce an empty last field.
    if (!text[i]) return nullptr;
    size_t n = 0;
    while (text[i] && text[i] != ',') {
        // Characters beyond the buffer are skipped but still consumed, so the next call starts at
        // the following field.
        if (n + 1 < field_size) field[n++] = text[i];
        ++i;
    }
    field[n] = '\0';
    *pos = i;
    return field;
}

// Cuts text that is too long and always terminates it. out_size must be at least 1, since out_size
// - 1 would wrap around at 0.
void copy_text(char* out, size_t out_size, const char* text) {
    const size_t n = std::min(std::strlen(text), out_size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

void bmb_parse_descriptor_text(const char* descriptor, BitmapButtonState* state) {
    if (!descriptor || !state) return;
    char text[DESCRIPTOR_MAX + 1];
    copy_text(text, sizeof text, descriptor);
    char field[DESCRIPTOR_MAX + 1];
    size_t pos = 0;
    for (int index = 1; next_field(text, &pos, field, sizeof field); ++index) {
        // The defaults are set once a first field is known to exist, so an empty descriptor leaves
        // the state untouched. Positions and bitmap ids are not reset here.
        if (index == 1) {
            state->face[0] = '\0';
            state->font_height = 12;
            state->font_style = 0;
            state->flags = BMB_TEXT_HCENTRE | BMB_TEXT_VCENTRE;
            state->tooltip_id = 0;
        }
        const long number = std::atol(field);
        switch (index) {
        case 1:
            // A field cannot be empty, because "OK,,3" reads 3 as the second field. A "-"
            // therefore holds the place and keeps the current label.
            if (std::strcmp(field, "-") != 0) copy_text(state->label, sizeof state->label, field);
            break;
        // Replaces the centring defaults as a whole; a 0 here turns centring off.
        case 2: state->flags = static_cast<uint16_t>(number); break;
        case 3: state->text_x = static_cast<int16_t>(number); break;
        case 4: state->text_y = static_cast<int16_t>(number); break;
        case 5: state->bitmap_id = static_cast<uint16_t>(number); break;
        case 6: state->disabled_bitmap_id = static_cast<uint16_t>(number); break;
        case 7: state->bitmap_x = static_cast<int16_t>(number); break;
        case 8: state->bitmap_y = static_cast<int16_t>(number); break;
        case 9: state->tooltip_id = static_cast<uint16_t>(number); break;
        case 10:
            if (std::strcmp(field, "-") != 0) copy_text(state->face, sizeof state->face, field);
            break;
        case 11:
            // Zero keeps the default of 12. The value is narrowed to 8 bits, so it should lie
            // within -128 to 127.
            if (number != 0) state->font_height = static_cast<int8_t>(number);
            break;
        case 12: state->font_style = static_cast<uint16_t>(number); break;
        default: return;
        }
    }
}

void bmb_parse_descriptor(HWND button, BitmapButtonState* state) {
    char text[DESCRIPTOR_MAX + 1] = "";
    GetWindowTextA(button, text, sizeof text);
    bmb_parse_descriptor_text(text, state);
}
