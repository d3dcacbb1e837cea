// The tree browser's model over the subordinate listing of the NDS access
// code. Rows carry their names in fixed areas; a name that does not fit is
// cut, and a row that cannot be stored is left out.
#include "configurator/tree_model.h"

#include <cstdio>
#include <cstring>

#include "core/nds_home.h"
#include "core/nds_list.h"
#include "core/text_tokens.h"
#include "mailbox/program_supply.h"

namespace {

constexpr size_t kNameSize = 256;

// Case-insensitive comparison by the code page's casing.
int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = text_toupper(static_cast<unsigned char>(*a));
        int cb = text_toupper(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

bool is_container(const TreeItem* item) {
    return item->object_class == TREE_CLASS_OU || item->object_class == TREE_CLASS_ORG;
}

// A row from a listed name: full name, display name up to the first '.'.
TreeItem make_row(const char* name, uint32_t object_class, int16_t level) {
    TreeItem row{};
    row.object_class = object_class;
    row.level = level;
    std::snprintf(row.full_name, sizeof row.full_name, "%s", name);
    size_t display = std::strcspn(name, ".");
    if (display >= sizeof row.display_name) display = sizeof row.display_name - 1;
    std::memcpy(row.display_name, name, display);
    row.display_name[display] = '\0';
    return row;
}

// Class of a top-level entry, 0 to skip it.
uint32_t top_level_class(const char* class_name) {
    if (compare_names(class_name, "Country") == 0 || compare_names(class_name, "Organization") == 0)
        return TREE_CLASS_ORG;
    if (compare_names(class_name, "Organizational Unit") == 0) return TREE_CLASS_OU;
    return 0;
}

// Class of a subordinate, 0 to skip it.
uint32_t child_class(const char* class_name, int16_t containers_only) {
    uint32_t cls = 0;
    if (compare_names(class_name, "User") == 0) cls = TREE_CLASS_USER;
    else if (compare_names(class_name, "Organizational Unit") == 0) cls = TREE_CLASS_OU;
    else if (compare_names(class_name, "Organization") == 0) cls = TREE_CLASS_ORG;
    else if (compare_names(class_name, "group") == 0) cls = TREE_CLASS_GROUP;
    if (containers_only == 1 && (cls == TREE_CLASS_USER || cls == TREE_CLASS_GROUP)) return 0;
    return cls;
}

// Cuts a trailing ".[ROOT]" (any case) off a top-level name.
void cut_root_suffix(char* name) {
    char* dot = std::strrchr(name, '.');
    if (dot != nullptr && compare_names(dot, ".[ROOT]") == 0) *dot = '\0';
}

// Inserts the child row after the container in its sorted place.
bool insert_child(TreeList* list, ListNode* container, const TreeItem& row) {
    ListNode* at = container->next;
    while (at != nullptr) {
        const TreeItem* other = tree_row(at);
        if (other->level != row.level || other->object_class < row.object_class ||
            (other->object_class == row.object_class && compare_names(other->display_name, row.display_name) >= 0))
            break;
        at = at->next;
    }
    if (at == nullptr) return list_append(list, &row) != 0;
    return list_insert_before(list, at, &row) != nullptr;
}

}  // namespace

int16_t tree_build(TreeList* list, int16_t containers_only) {
    if (list->item_size == 0) list_init(list, static_cast<int16_t>(sizeof(TreeItem)), LIST_MODE_COPY, 0);
    app_print_verbose("Searching from root for NDS objects...\n");
    NdsListIterator* it = nullptr;
    char name[kNameSize] = {};
    for (const char* cls = nds_list_begin(nds_root_context, "[Root]", &it, name, sizeof name, 1); cls != nullptr;
         cls = nds_list_next(&it, name, sizeof name)) {
        cut_root_suffix(name);
        if (compare_names(name, "[Root]") == 0) continue;
        app_print_verbose("  Found \"%s\", class \"%s\"\n", name, cls);
        uint32_t object_class = top_level_class(cls);
        if (object_class == 0) continue;
        TreeItem row = make_row(name, object_class, 0);
        list_append(list, &row);
    }
    if (it != nullptr) nds_list_end(&it);
    if (list->head == nullptr) return 0;
    tree_expand(list, list->head, containers_only);
    return 1;
}

int16_t tree_list_children(TreeList* list, ListNode* node, int16_t containers_only) {
    TreeItem* parent = tree_row(node);
    if (!is_container(parent)) return -1;
    // The parent's fields are copied: insertions may not move the node, but
    // the listing outlives any pointer taken into it by the caller.
    char base[sizeof parent->full_name];
    std::snprintf(base, sizeof base, "%s", parent->full_name);
    const int16_t level = static_cast<int16_t>(parent->level + 1);

    NdsListIterator* it = nullptr;
    char name[kNameSize] = {};
    const char* cls = nds_list_begin(nds_root_context, base, &it, name, sizeof name, 1);
    app_print_verbose("Searching from %s for NDS objects...\n", base);
    int16_t count = 0;
    for (; cls != nullptr; cls = nds_list_next(&it, name, sizeof name)) {
        app_print_verbose("  Found \"%s\", class \"%s\"\n", name, cls);
        uint32_t object_class = child_class(cls, containers_only);
        if (object_class == 0) continue;
        if (insert_child(list, node, make_row(name, object_class, level))) ++count;
    }
    if (it != nullptr) nds_list_end(&it);
    return count;
}

int16_t tree_expand(TreeList* list, ListNode* node, int16_t containers_only) {
    TreeItem* row = tree_row(node);
    if (!is_container(row)) return TREE_NOT_EXPANDABLE;
    if ((row->flags & TREE_EXPANDED) != 0) return TREE_ALREADY_EXPANDED;
    row->flags |= TREE_EXPANDED;
    tree_list_children(list, node, containers_only);
    return 1;
}

int16_t tree_collapse(TreeList* list, ListNode* node) {
    TreeItem* row = tree_row(node);
    if (!is_container(row)) return 0;
    if ((row->flags & TREE_EXPANDED) == 0) return -1;
    row->flags &= static_cast<uint16_t>(~TREE_EXPANDED);
    int16_t removed = 0;
    while (node->next != nullptr && tree_row(node->next)->level > row->level) {
        list_remove(list, node->next);
        ++removed;
    }
    return removed;
}

int16_t tree_free(TreeList* list) {
    list_clear(list);
    return 1;
}
