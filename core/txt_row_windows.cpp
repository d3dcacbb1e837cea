// The string helpers' Windows-only routine: a table row painted as a text
// whose last word (a number or size) sits right-aligned in its own column.
#include "core/txt_strings.h"

#include <cstring>

void txt_draw_right_split(HDC dc, const char* text, RECT rect) {
    if (!text || !*text) return;
    UINT old_align = SetTextAlign(dc, TA_RIGHT);
    int n = static_cast<int>(std::strlen(text));
    // Back from the end to the last blank, then over the blanks before it.
    int blank = n - 1;
    while (blank >= 0 && text[blank] != ' ') --blank;
    int first_end = blank;   // first part: text[0, first_end)
    while (first_end > 0 && text[first_end - 1] == ' ') --first_end;
    if (blank < 0) first_end = 0;   // no blank: the whole text is the last word
    int second_start = blank < 0 ? 0 : first_end + 1;
    SIZE digit;
    GetTextExtentPoint32A(dc, "9", 1, &digit);
    int w = 6 * digit.cx;
    ExtTextOutA(dc, rect.right - w, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, text, static_cast<UINT>(first_end),
                nullptr);
    rect.left = rect.right - w;
    ExtTextOutA(dc, rect.right, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, text + second_start,
                static_cast<UINT>(n - second_start), nullptr);
    SetTextAlign(dc, old_align);
}
