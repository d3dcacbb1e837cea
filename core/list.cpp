// The doubly linked list library: node making, append, insert, remove,
// numbering and the two-path sort. One source for every build; see list.h
// for what LIST_DOS_BUILD and LIST_NO_ARRAY_SORT change.
#include "core/list.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

std::int16_t list_error = LIST_OK;
ListAllocHook list_alloc_hook = nullptr;

namespace {

void* list_alloc(std::size_t bytes) {
    if (list_alloc_hook && !list_alloc_hook(bytes)) return nullptr;
    return std::malloc(bytes);
}

#ifndef LIST_NO_ARRAY_SORT
// The array path hands the comparator to qsort through these (single-threaded).
ListCompare list_sort_cmp = nullptr;
#ifndef LIST_DOS_BUILD
std::int32_t list_sort_user = 0;
#endif
#endif

// Numbers node and every node after it start, start + 1, ... to the tail.
// 16-bit numbers wrap past 65535 in lists longer than any caller keeps.
#ifndef LIST_DOS_BUILD
void list_number_from(ListNode* node, std::uint16_t start) {
    for (; node; node = node->next) node->index = start++;
}
#endif

}  // namespace

// Makes an unlinked node holding size bytes of data (or the pointer itself).
// On failure the list is untouched and list_error says why.
static ListNode* list_new_node(ListHeader* list, const void* data, std::int16_t size) {
    list_error = LIST_ERR_NO_MEMORY;
    if (list->max_count != 0 && list->count >= list->max_count) {
        list_error = LIST_ERR_FULL;
        return nullptr;
    }
    // The count is a fixed-width field: refuse the node that would wrap it.
    if (list->count == std::numeric_limits<ListCount>::max()) {
        list_error = LIST_ERR_FULL;
        return nullptr;
    }
    const bool stores_bytes = list->mode == LIST_MODE_COPY || list->mode == LIST_MODE_INLINE;
    if (stores_bytes && (size < 0 || (size > 0 && data == nullptr))) {
        list_error = LIST_ERR_INVALID;
        return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(size);

    std::size_t node_bytes = sizeof(ListNode);
    if (list->mode == LIST_MODE_INLINE) {
        // Never smaller than the struct, so every field access stays inside it.
        const std::size_t inline_bytes = offsetof(ListNode, data) + bytes;
        if (inline_bytes > node_bytes) node_bytes = inline_bytes;
    }
    auto* node = static_cast<ListNode*>(list_alloc(node_bytes));
    if (!node) return nullptr;

    if (list->mode == LIST_MODE_INLINE) {
        if (bytes) std::memcpy(list_inline_bytes(node), data, bytes);
    } else if (list->mode == LIST_MODE_COPY) {
        // One byte at least, so that an empty item is not taken for exhaustion.
        void* copy = list_alloc(bytes ? bytes : 1);
        if (!copy) {
            std::free(node);
            return nullptr;
        }
        if (bytes) std::memcpy(copy, data, bytes);
        node->data = copy;
    } else {
        node->data = const_cast<void*>(data);
    }
#ifndef LIST_DOS_BUILD
    node->flags = 0;
    node->index = 0;
#endif
    node->next = nullptr;
    node->prev = nullptr;
    return node;
}

void list_reset(ListHeader* list) {
    if (!list) return;
    list->head = nullptr;
    list->tail = nullptr;
    list->count = 0;
    list->max_count = 0;
    list->mode = LIST_MODE_POINTER;
    list_error = LIST_OK;
}

void list_init(ListHeader* list, std::int16_t item_size, std::uint16_t mode, std::int16_t max_count) {
    if (!list) return;
    list_reset(list);
    list->item_size = item_size;
    list->mode = mode;
    list->max_count = max_count;
}

void list_clear(ListHeader* list) {
    if (!list) return;
    ListNode* node = list->head;
    while (node) {
        ListNode* next = node->next;
        if (list->mode == LIST_MODE_COPY) std::free(node->data);
        std::free(node);
        node = next;
    }
    // The header's max_count is already 16-bit in the DOS build; in the full
    // build list_init takes 16 bits of it, as the list was made with.
    list_init(list, list->item_size, list->mode, static_cast<std::int16_t>(list->max_count));
}

int list_append_sized(ListHeader* list, const void* data, std::int16_t size) {
    if (!list) {
        list_error = LIST_ERR_INVALID;
        return 0;
    }
    ListNode* node = list_new_node(list, data, size);
    if (!node) return 0;
    node->prev = list->tail;
    if (list->tail)
        list->tail->next = node;
    else
        list->head = node;
    list->tail = node;
    ++list->count;
#ifndef LIST_DOS_BUILD
    node->index = static_cast<std::uint16_t>(list->count);
#endif
    list_error = LIST_OK;
    return 1;
}

int list_append(ListHeader* list, const void* data) {
    return list_append_sized(list, data, list ? list->item_size : 0);
}

ListNode* list_insert_before_sized(ListHeader* list, ListNode* position, const void* data, std::int16_t size) {
    if (!list || !position) {
        list_error = LIST_ERR_INVALID;
        return nullptr;
    }
    ListNode* node = list_new_node(list, data, size);
    if (!node) return nullptr;
    node->next = position;
    node->prev = position->prev;
    position->prev = node;
    if (node->prev)
        node->prev->next = node;
    else
        list->head = node;
    ++list->count;
#ifndef LIST_DOS_BUILD
    // The new node takes the position's number; everything after moves up one.
    list_number_from(node, position->index);
#endif
    list_error = LIST_OK;
    return node;
}

ListNode* list_insert_before(ListHeader* list, ListNode* position, const void* data) {
    return list_insert_before_sized(list, position, data, list ? list->item_size : 0);
}

ListNode* list_remove(ListHeader* list, ListNode* node) {
    if (!list || !list->head || !node) {
        list_error = LIST_ERR_INVALID;
        return nullptr;
    }
    if (node->prev)
        node->prev->next = node->next;
    else
        list->head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->tail = node->prev;
    ListNode* result = node->next ? node->next : node->prev;
    if (list->mode == LIST_MODE_COPY) std::free(node->data);
    std::free(node);
    --list->count;
#ifndef LIST_DOS_BUILD
    list_renumber(list);
#endif
    return result;
}

#ifndef LIST_DOS_BUILD
std::int16_t list_renumber(ListHeader* list) {
    if (!list) return 0;
    ListCount n = 0;
    for (ListNode* node = list->head; node; node = node->next) node->index = static_cast<std::uint16_t>(++n);
    list->count = n;
    return static_cast<std::int16_t>(n);
}

void* list_data_at(ListHeader* list, std::int16_t number) {
    if (!list) return nullptr;
    for (ListNode* node = list->head; node; node = node->next) {
        if (node->index == static_cast<std::uint16_t>(number))
            return list->mode == LIST_MODE_INLINE ? list_inline_bytes(node) : node->data;
    }
    return nullptr;
}
#endif

#ifndef LIST_NO_ARRAY_SORT
// Adapts ListCompare to qsort's comparator: the elements are data pointers.
static int list_sort_compare_thunk(const void* a, const void* b) {
    const void* item_a = *static_cast<const void* const*>(a);
    const void* item_b = *static_cast<const void* const*>(b);
#ifdef LIST_DOS_BUILD
    return list_sort_cmp(item_a, item_b);
#else
    return list_sort_cmp(item_a, item_b, list_sort_user);
#endif
}

// Sorts through an array of the nodes' data pointers. Returns 1 when sorted,
// 0 when the pointer block could not be allocated (the list is untouched).
static int list_sort_array(ListHeader* list) {
    const std::size_t n = static_cast<std::size_t>(list->count);
    auto** block = static_cast<void**>(list_alloc(n * sizeof(void*) + 16));
    if (!block) return 0;
    std::size_t i = 0;
    for (ListNode* node = list->head; node && i < n; node = node->next) block[i++] = node->data;
    std::qsort(block, i, sizeof(void*), list_sort_compare_thunk);
    i = 0;
    for (ListNode* node = list->head; node && i < n; node = node->next) node->data = block[i++];
    std::free(block);
    return 1;
}
#endif

#ifdef LIST_DOS_BUILD
int list_sort(ListHeader* list, ListCompare cmp) {
#else
int list_sort(ListHeader* list, ListCompare cmp, std::int32_t user) {
#endif
    list_error = LIST_OK;
    if (!list || !cmp) {
        list_error = LIST_ERR_INVALID;
        return 0;
    }
    if (list->mode == LIST_MODE_INLINE) {
        list_error = LIST_ERR_INLINE_SORT;
        return 0;
    }
    if (!list->head) {
        list_error = LIST_ERR_INVALID;
        return 0;
    }
    if (!list->head->next) return 1;

#ifndef LIST_NO_ARRAY_SORT
    if (LIST_QSORT_MIN < list->count && list->count < LIST_QSORT_MAX) {
        list_sort_cmp = cmp;
#ifndef LIST_DOS_BUILD
        list_sort_user = user;
        return list_sort_array(list);
#else
        // The DOS builds fall back to the exchange sort when memory is short.
        if (list_sort_array(list)) return 1;
#endif
    }
#endif

    // Exchange sort: moves only the data pointers, so nodes keep their flags.
    for (ListNode* p = list->head; p; p = p->next) {
        for (ListNode* q = p->next; q; q = q->next) {
#ifdef LIST_DOS_BUILD
            const bool after = cmp(p->data, q->data) > 0;
#else
            const bool after = cmp(p->data, q->data, user) > 0;
#endif
            if (after) {
                void* held = p->data;
                p->data = q->data;
                q->data = held;
            }
        }
    }
    return 1;
}
