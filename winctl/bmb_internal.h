// The bitmap button module's shared state, one of each for the program:
// the button font, the hover, the tooltip and the last clicked button.
#pragma once

#include <windows.h>

#include <cstdint>

struct BmbModule {
    HFONT font;             // labels without a face, and tooltips
    HWND last_button;       // starts no hover until cleared
    HWND hovered_button;    // holds the mouse capture for hover tracking
    HWND tooltip;           // the one open tooltip
    DWORD last_leave_time;  // tick count when the pointer last left a hovered button
    bool left_before;       // a hovered button has been left at least once
    uint16_t tooltip_mask;  // bit 1: no tooltips
    UINT tip_delay;         // the delay of the tooltip timer started last, in ms
    HINSTANCE creation_module;
};

extern BmbModule bmb_module;

// Opens the tooltip of the hovered button (its timer fired).
void bmb_open_tooltip(HWND button);
void bmb_kill_tooltip();
