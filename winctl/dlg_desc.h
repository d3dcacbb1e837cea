// The descriptor pass: dialog templates place the library's own controls
// (bitmap buttons, column headers, tab strips, sunken panels) with hidden
// static placeholders whose text describes the control to build. The pass
// builds them and then gives every control the dialog font.
#pragma once

#include <windows.h>

#include <cstdint>

// Control id of a placeholder (the 16-bit id -2).
constexpr uint16_t DLG_DESCRIPTOR_ID = 65534;
// Controls with ids in this range keep their template font.
constexpr int DLG_KEEP_FONT_FIRST = 7001;
constexpr int DLG_KEEP_FONT_LAST = 7050;

// Builds the described controls over the dialog's placeholders, then gives
// every child outside the keep-font range the font.
void dlg_build_controls(HWND dialog, HFONT font);
// The same with dlg_default_font.
void dlg_build_controls_default(HWND dialog);

// A modeless dialog from the template, with the descriptor pass; 0 when the
// template cannot be found or the dialog not created.
HWND dlg_create_modeless(const char* name, HWND owner, DLGPROC procedure);

// A sunken panel holding a column header (18 pixels high) above a list
// control, over the placeholder; the placeholder's text lists the columns.
// keep_class_brush 0 makes the list class's background white. Result: the
// list control, or 0.
HWND dlg_create_list_with_header(HWND dialog, uint16_t placeholder_id, uint16_t list_id, uint16_t header_id,
                                 uint16_t panel_id, uint16_t keep_class_brush);

// Adds the columns of an item list ("title,width,flags;...") to a header.
// dash_is_empty: a title "-" stands for an empty title.
void dlg_add_header_columns(HWND header, const char* items, bool dash_is_empty);

// Enables or disables every bitmap button among the dialog's children.
void bmb_enable_all(HWND dialog, BOOL enable);

extern "C" BOOL CALLBACK ENUM_CHILDREN_1(HWND child, LPARAM module);
extern "C" BOOL CALLBACK ENUM_CHILDREN_2(HWND child, LPARAM font);
