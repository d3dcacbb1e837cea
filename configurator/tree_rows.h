// How a tree row looks: connector lines to its siblings and ancestors, the
// expand box of a container, the class icon and the name. The list control
// calls tree_draw_item for every visible row.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/list.h"

// Indexes of tree_icons.
constexpr int TREE_ICON_USER = 0;
constexpr int TREE_ICON_GROUP = 1;
constexpr int TREE_ICON_OU = 2;
constexpr int TREE_ICON_ORG = 3;
// The class icons "U", "G", "OU" and "R", loaded by the main window (0 until then).
extern HICON tree_icons[4];
// Vertical offset of the name inside a row, set by the main window from its font.
extern int16_t tree_text_offset;

// Left edge (exclusive) of a row's expand box in list client coordinates:
// 2 for level 0, level * 16 + 4 below; the box spans 9 pixels from there.
inline int tree_expand_box_left(int16_t level) { return level == 0 ? 2 : level * 16 + 4; }

// The list control's row painter (a ListDrawCallback).
void tree_draw_item(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t user);
