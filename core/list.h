// The one doubly linked list of the suite: a caller-owned ListHeader and a
// chain of ListNodes that the list allocates, in pointer, copy or inline mode.
//
// Two builds come from this header and core/list.cpp:
// - the configurator's full build (no definition): 32-bit counts, 1-based node
//   numbers and a flags word in every node, a comparator with a user value;
// - the DOS programs' reduced build (LIST_DOS_BUILD): 16-bit counts, no node
//   numbers or flags, a comparator of two items only. LIST_NO_ARRAY_SORT
//   further drops the array path of the sort (Vorlin and lvxview).
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef LIST_DOS_BUILD
using ListCount = std::int16_t;
#else
using ListCount = std::int32_t;
#endif

// Storage modes, fixed at list_init.
constexpr std::uint16_t LIST_MODE_POINTER = 0;  // the node keeps the caller's pointer
constexpr std::uint16_t LIST_MODE_COPY = 1;     // the node owns a heap copy of the item
constexpr std::uint16_t LIST_MODE_INLINE = 2;   // the item's bytes live inside the node

// Values of list_error.
constexpr std::int16_t LIST_OK = 0;
constexpr std::int16_t LIST_ERR_NO_MEMORY = 1;    // a node or an item copy could not be allocated
constexpr std::int16_t LIST_ERR_FULL = 2;         // count had reached max_count
constexpr std::int16_t LIST_ERR_INVALID = 3;      // NULL list, NULL node or empty list
constexpr std::int16_t LIST_ERR_INLINE_SORT = 4;  // sort asked of an inline list

#ifdef LIST_DOS_BUILD
// The sort takes the array path when LIST_QSORT_MIN < count < LIST_QSORT_MAX.
constexpr ListCount LIST_QSORT_MIN = 200;
constexpr ListCount LIST_QSORT_MAX = 10000;
#else
constexpr ListCount LIST_QSORT_MIN = 250;
constexpr ListCount LIST_QSORT_MAX = 16000;

// Bits of ListNode.flags that the list control keeps; the library itself
// only zeroes the word when it makes a node.
constexpr std::uint16_t LIST_NODE_SELECTED = 0x0001;
constexpr std::uint16_t LIST_NODE_CARET = 0x0004;
#endif

struct ListNode {
#ifndef LIST_DOS_BUILD
    std::uint16_t flags;  // 0 when made; owned by the list control afterwards
    std::uint16_t index;  // 1-based position, kept by append, insert and remove
#endif
    ListNode* next;  // NULL at the tail
    ListNode* prev;  // NULL at the head
    // Pointer and copy mode: the item. Inline mode: the item's bytes start
    // here, in place of the pointer (see list_inline_bytes).
    void* data;
};

struct ListHeader {
    ListNode* head;          // first node, NULL when empty
    ListNode* tail;          // last node, NULL when empty
    ListCount count;         // number of nodes
    std::int16_t item_size;  // bytes copied by list_append and list_insert_before
    ListCount max_count;     // 0 = no limit
    std::uint16_t mode;      // LIST_MODE_*
};

// Module-wide code of the last operation that sets it (shared by all lists).
extern std::int16_t list_error;

#ifdef LIST_DOS_BUILD
// Greater than 0: a belongs after b.
using ListCompare = std::int16_t (*)(const void* a, const void* b);
#else
// Greater than 0: a belongs after b. user is the value given to list_sort.
using ListCompare = std::int16_t (*)(const void* a, const void* b, std::int32_t user);
#endif

// Address of an inline node's item bytes.
inline void* list_inline_bytes(ListNode* node) { return static_cast<void*>(&node->data); }

void list_reset(ListHeader* list);
void list_init(ListHeader* list, std::int16_t item_size, std::uint16_t mode, std::int16_t max_count);
void list_clear(ListHeader* list);

int list_append_sized(ListHeader* list, const void* data, std::int16_t size);
int list_append(ListHeader* list, const void* data);
ListNode* list_insert_before_sized(ListHeader* list, ListNode* position, const void* data, std::int16_t size);
ListNode* list_insert_before(ListHeader* list, ListNode* position, const void* data);
ListNode* list_remove(ListHeader* list, ListNode* node);

#ifdef LIST_DOS_BUILD
int list_sort(ListHeader* list, ListCompare cmp);
#else
std::int16_t list_renumber(ListHeader* list);
void* list_data_at(ListHeader* list, std::int16_t number);
int list_sort(ListHeader* list, ListCompare cmp, std::int32_t user);
#endif

// Test seam for the out-of-memory paths: when set, every allocation the
// library makes (nodes, item copies, the sort's pointer block) first asks the
// hook, and fails as if memory were exhausted when it answers false.
using ListAllocHook = bool (*)(std::size_t bytes);
extern ListAllocHook list_alloc_hook;
