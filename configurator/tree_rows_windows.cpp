// The tree row painter.
#include "configurator/tree_rows.h"

#include <cstring>

#include "configurator/tree_model.h"
#include "winctl/listsel.h"

// Paints one tree row in layers: background, connector lines, expand box or short branch, icon,
// name and focus frame. The lines are worked out at each paint from the levels of the rows that
// follow, so the list must be in display order. The x left by the connector loop places everything
// drawn after it.
HICON tree_icons[4] = {};
int16_t tree_text_offset = 0;

namespace {
// The level of the first following row whose level is not greater than
// limit, or -1 when the list ends first.
int first_following_level(const ListNode* node, int limit) {
    for (const ListNode* n = node->next; n != nullptr; n = n->next) {
        int level = static_cast<const TreeItem*>(n->data)->level;
        if (level <= limit) return level;
    }
    return -1;
}

HICON class_icon(uint32_t object_class) {
    switch (object_class) {
    case TREE_CLASS_USER: return tree_icons[TREE_ICON_USER];
    case TREE_CLASS_GROUP: return tree_icons[TREE_ICON_GROUP];
    case TREE_CLASS_OU: return tree_icons[TREE_ICON_OU];
    default: return tree_icons[TREE_ICON_ORG];
    }
}
}  // namespace

void tree_draw_item(ListNode* node, HDC dc, RECT* row, int16_t selected, int32_t) {
    lsel_item_colors_plain(dc, row, 0);
    if (node == nullptr) return;
    const TreeItem* item = static_cast<const TreeItem*>(node->data);
    HPEN shadow = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old_pen = SelectObject(dc, shadow);
    const int mid = row->top + (row->bottom - row->top) / 2;

    int x = row->left + 6;
    for (int i = 0; i < item->level; ++i) {
        // With row->left 0, level 2 gives 6, 24, 40; the box then starts at 36, which must agree
        // with tree_expand_box_left.
        x += (i == 0) ? 18 : 16;
        MoveToEx(dc, x, row->top, nullptr);
        if (i == item->level - 1) {
            int next = first_following_level(node, item->level);
            LineTo(dc, x, next == item->level ? row->bottom : mid);
        } else {
            // Column i belongs to the ancestor at level i + 1, and runs through the row only if
            // that ancestor has a later sibling.
            if (first_following_level(node, i + 1) == i + 1) LineTo(dc, x, row->bottom);
        }
    }

    const bool container = item->object_class == TREE_CLASS_OU || item->object_class == TREE_CLASS_ORG;
    if (!container) {
        MoveToEx(dc, x, mid, nullptr);
        LineTo(dc, x + 11, mid);
        // The pen must be out of the device context before it is deleted.
        SelectObject(dc, old_pen);
        DeleteObject(shadow);
    } else {
        const int t = row->top + (row->bottom - row->top - 9) / 2;
        Rectangle(dc, x - 4, t, x + 5, t + 9);
        MoveToEx(dc, x + 5, t + 4, nullptr);
        LineTo(dc, x + 9, t + 4);
        SelectObject(dc, old_pen);
        DeleteObject(shadow);
        MoveToEx(dc, x - 2, t + 4, nullptr);
        LineTo(dc, x + 3, t + 4);
        // The horizontal stroke alone is a minus; a collapsed container gets the vertical one as
        // well, making a plus.
        if ((item->flags & TREE_EXPANDED) == 0) {
            MoveToEx(dc, x, t + 2, nullptr);
            LineTo(dc, x, t + 7);
        }
    }

    RECT r = *row;
    r.left = x + 9;
    HICON icon = class_icon(item->object_class);
    if (icon != nullptr) DrawIcon(dc, r.left + 1, r.top + 1, icon);
    r.left += 18;
    RECT r2 = r;
    if (selected != 0) lsel_item_colors_plain(dc, &r2, 1);
    // The name is clipped to three quarters of the space: 200 pixels leave it 150. The focus frame
    // still uses the full r.
    r2.right -= (r.right - r.left) / 4;
    ExtTextOutA(dc, r2.left + 2, r2.top + tree_text_offset, ETO_CLIPPED | ETO_OPAQUE, &r2, item->display_name,
                static_cast<UINT>(std::strlen(item->display_name)), nullptr);
    if ((node->flags & LIST_NODE_CARET) != 0) DrawFocusRect(dc, &r);
}
