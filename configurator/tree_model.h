// The NDS tree browser's model: the rows of the tree in display order in one
// list (copy mode), built from the top-level containers and grown and shrunk
// as containers are expanded and collapsed. Subordinates are listed lazily.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "mailbox/program_supply.h"
#include "mailbox/tree_item.h"

// The tree rows in display order; item size 0 means not initialised.
using TreeList = ListHeader;

// Results of tree_expand.
constexpr int16_t TREE_NOT_EXPANDABLE = -1;
constexpr int16_t TREE_ALREADY_EXPANDED = -2;

// Lists the organizations, countries and organizational units under [Root]
// as level-0 rows and expands the first: 1, or 0 when there is none.
int16_t tree_build(TreeList* list, int16_t containers_only);
// Inserts a container's subordinates after it in their sorted places: the
// number inserted, or -1 when the row is not a container. With containers_only
// 1 users and groups are left out.
int16_t tree_list_children(TreeList* list, ListNode* node, int16_t containers_only);
// 1 expanded; TREE_NOT_EXPANDABLE for a user or group; TREE_ALREADY_EXPANDED.
int16_t tree_expand(TreeList* list, ListNode* node, int16_t containers_only);
// Removes the rows below an expanded container: their number; 0 for a user
// or group; -1 when the row is not expanded.
int16_t tree_collapse(TreeList* list, ListNode* node);
// Empties the list (item size and mode stay). Returns 1.
int16_t tree_free(TreeList* list);

inline TreeItem* tree_row(ListNode* node) { return static_cast<TreeItem*>(node->data); }
