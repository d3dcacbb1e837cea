// Subordinate listing over NWDSList, one entry at a time, with names made
// full on request; and the breadth-first walk over the tree's containers.
#include "core/nds_list.h"

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Both texts must end together: "organization" against "organizational unit" runs out first on one
// side, and the final comparison of '\0' with 'a' gives false, so a prefix is no match.
bool equal_nocase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

char* copy_text(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// Lets a failing step return NULL and leave its mark in one statement; without the mark the caller
// would take the NULL for the normal end.
const char* stop(NdsListIterator* it) {
    it->failed = 1;
    return nullptr;
}

// Appends ".suffix" when the whole still fits a name area.
void append_part(char* name, size_t size, const char* suffix) {
    const size_t length = std::strlen(name);
    const size_t extra = std::strlen(suffix) + 1;
    // `extra` already counts the terminator, and the dot takes one byte more, hence the strict
    // comparison. With size 10, a name of 4 and a suffix of 4, 4 + 5 < 10 holds and exactly 10
    // bytes are written.
    if (length + extra < size) {
        name[length] = '.';
        std::memcpy(name + length + 1, suffix, extra);
    }
}

// The entry's full typeless name: its name relative to the base, then the
// base, then the context's name context unless that is [Root].
bool make_full_name(NdsListIterator* it, char* name, size_t size) {
    char converted[MAX_DN_CHARS + 1];
    if (NWDSRemoveAllTypes(it->context, name, converted) < 0) return false;
    // A dot means the name already carries its parents, so nothing is appended. Otherwise "Ann"
    // with base "Sales" and name context "Acme" becomes "Ann.Sales.Acme".
    if (std::strchr(converted, '.') == nullptr) {
        if (it->base[0] != '\0') append_part(converted, sizeof converted, it->base);
        char name_context[MAX_DN_CHARS + 1] = "";
        if (NWDSGetContext(it->context, DCK_NAME_CONTEXT, name_context) >= 0 && name_context[0] != '\0' &&
            !equal_nocase(name_context, "[Root]"))
            append_part(converted, sizeof converted, name_context);
    }
    std::snprintf(name, size, "%s", converted);
    return true;
}

}  // namespace

const char* nds_list_begin(NWDSContextHandle context, const char* base, NdsListIterator** handle, char* name_out,
                           size_t name_len, int16_t full_names) {
    *handle = nullptr;
    // The zeroed record matters: objects_left of 0 makes the first nds_list_next fetch a reply,
    // and failed starts clear.
    auto* it = static_cast<NdsListIterator*>(std::calloc(1, sizeof(NdsListIterator)));
    if (it == nullptr) return nullptr;
    it->context = context;
    it->full_names = full_names;
    it->base = copy_text(base != nullptr ? base : "");
    if (it->base == nullptr || NWDSAllocBuf(NDS_BUFFER_SIZE, &it->reply) != 0) {
        std::free(it->base);
        std::free(it);
        return nullptr;
    }
    *handle = it;
    it->iteration = -1;
    it->first_list = 1;
    return nds_list_next(handle, name_out, name_len);
}

const char* nds_list_next(NdsListIterator** handle, char* name_out, size_t name_len) {
    if (handle == nullptr || *handle == nullptr) return nullptr;
    NdsListIterator* it = *handle;

    if (it->objects_left <= 0) {
        // An iteration of -1 stands both for a listing not yet begun and for one used up;
        // first_list tells them apart. Without it the first call would end at once, or a finished
        // listing would start over.
        if (!it->first_list && it->iteration == -1) return nullptr;
        it->first_list = 0;
        if (NWDSList(it->context, it->base, &it->iteration, it->reply) < 0) {
            it->iteration = -1;
            return stop(it);
        }
        nuint32 count = 0;
        if (NWDSGetObjectCount(it->context, it->reply, &count) < 0) return stop(it);
        it->objects_left = static_cast<nint32>(count);
        // An empty reply ends the listing without setting failed, which is how an empty container
        // differs from an error.
        if (count == 0) return nullptr;
    }

    char name[MAX_DN_CHARS + 1];
    nuint32 attr_count = 0;
    // Entries come out of the reply in sequence, so this is called once per counted object, and
    // objects_left drops only after the entry has been delivered.
    if (NWDSGetObjectName(it->context, it->reply, name, &attr_count, &it->info) < 0) return stop(it);
    if (it->full_names && !make_full_name(it, name, sizeof name)) return stop(it);
    if (name_out != nullptr && name_len > 0) {
        const size_t length = std::min(std::strlen(name), name_len - 1);
        std::memcpy(name_out, name, length);
        name_out[length] = '\0';
    }
    --it->objects_left;
    return it->info.baseClass;
}

int nds_list_failed(const NdsListIterator* iterator) { return iterator == nullptr || iterator->failed ? 1 : 0; }

// The iteration is closed in the listing's own context, so that context must still exist here. The
// caller's pointer is not cleared: end a handle once and do not use it afterwards.
void nds_list_end(NdsListIterator** handle) {
    if (handle == nullptr || *handle == nullptr) return;
    NdsListIterator* it = *handle;
    if (it->reply != nullptr) NWDSFreeBuf(it->reply);
    std::free(it->base);
    NWDSCloseIteration(it->context, it->iteration, 0);
    std::free(it);
}

// The array doubles as the queue: `i` is the container being listed, `filled` the next free slot.
// [Root] in slot 0 adds its organizations from slot 1 on, and their units follow behind them.
int nds_list_containers(char** names, int count) {
    NWDSContextHandle context = NWDSCreateContext();
    if (context == ERR_CONTEXT_CREATION) return 0;
    nuint32 flags = 0;
    if (NWDSGetContext(context, DCK_FLAGS, &flags) != 0) {
        NWDSFreeContext(context);
        return 0;
    }
    flags |= DCV_TYPELESS_NAMES;
    if (NWDSSetContext(context, DCK_FLAGS, &flags) < 0) {
        NWDSFreeContext(context);
        return 0;
    }
    if (count <= 0) {
        NWDSFreeContext(context);
        return 0;
    }

    std::fill(names, names + count, nullptr);
    names[0] = copy_text("[Root]");
    int filled = names[0] != nullptr ? 1 : 0;
    int i = 0;
    for (; i < count && i < filled; ++i) {
        // Moving the name context to the container lets the listing run with no base, and full
        // names then end in that container, ready to serve as a later name context.
        if (NWDSSetContext(context, DCK_NAME_CONTEXT, names[i]) < 0) {
            // Nothing is handed out after a failure: the copies go too.
            for (int k = 0; k < filled; ++k) {
                std::free(names[k]);
                names[k] = nullptr;
            }
            NWDSFreeContext(context);
            return 0;
        }
        NdsListIterator* listing = nullptr;
        char name[MAX_DN_CHARS + 1];
        for (const char* cls = nds_list_begin(context, nullptr, &listing, name, sizeof name, 1); cls != nullptr;
             cls = nds_list_next(&listing, name, sizeof name)) {
            if ((equal_nocase(cls, "organizational unit") || equal_nocase(cls, "organization")) &&
                filled < count) {
                names[filled] = copy_text(name);
                // A failed copy leaves the slot null and free for the next container, so the queue
                // has no gaps.
                if (names[filled] != nullptr) ++filled;
            }
        }
        nds_list_end(&listing);
    }
    NWDSFreeContext(context);
    return i;
}
