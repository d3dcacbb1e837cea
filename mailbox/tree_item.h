// One row of the configurator's NDS tree, as the engines that act on the
// selected rows receive it.
#pragma once

#include <cstdint>

inline constexpr uint32_t TREE_CLASS_USER = 1;
inline constexpr uint32_t TREE_CLASS_GROUP = 2;
inline constexpr uint32_t TREE_CLASS_OU = 3;
inline constexpr uint32_t TREE_CLASS_ORG = 4;

inline constexpr uint16_t TREE_EXPANDED = 0x0001;

struct TreeItem {
    uint32_t object_class;   // TREE_CLASS_USER ... TREE_CLASS_ORG
    uint16_t flags;          // TREE_EXPANDED
    char display_name[128];  // the name shown in the row
    char full_name[256];     // full NDS name relative to [Root], parts separated by '.'
    int16_t level;           // depth in the tree, 0 at the top
};
