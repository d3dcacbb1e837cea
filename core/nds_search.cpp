// NDS search over a filter text. The filter is built token by token in the
// client's filter cursor; the reply is refilled from the server iteration as
// its objects are used up. A failing reply is told apart from the end.
#include "core/nds_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

char* copy_text(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

void free_search(NdsSearch* search) {
    if (search == nullptr) return;
    if (search->filter != nullptr) NWDSFreeBuf(search->filter);
    if (search->reply != nullptr) NWDSFreeBuf(search->reply);
    std::free(search->base);
    std::free(search);
}

// Adds one token to the cursor with its value: names and values as class-name
// texts, e-mail addresses as an address record, operators with none. False
// when the value cannot be made or the client refuses the token.
bool add_token(Filter_Cursor_T* cursor, int token, const char* value) {
    if (token == FTOK_ANAME || token == FTOK_AVAL) {
        char* text = copy_text(value);
        if (text == nullptr) return false;
        if (NWDSAddFilterToken(cursor, static_cast<nuint16>(token), text, SYN_CLASS_NAME) < 0) {
            std::free(text);
            return false;
        }
        return true;
    }
    if (token == FILTER_TOKEN_EMAIL) {
        auto* email = static_cast<EMail_Address_T*>(std::malloc(sizeof(EMail_Address_T)));
        if (email == nullptr) return false;
        email->type = 0;
        email->address = copy_text(value);
        if (email->address == nullptr ||
            NWDSAddFilterToken(cursor, FTOK_AVAL, email, SYN_EMAIL_ADDRESS) < 0) {
            nds_filter_free_value(SYN_EMAIL_ADDRESS, email);
            return false;
        }
        return true;
    }
    return NWDSAddFilterToken(cursor, static_cast<nuint16>(token), nullptr, 0) >= 0;
}

// Cuts the filter text into the cursor up to and including FTOK_END.
bool build_filter(Filter_Cursor_T* cursor, const char* filter_text) {
    uint16_t position = 0;
    char value[NDS_FILTER_VALUE_SIZE];
    for (;;) {
        const int token = nds_filter_next_token(filter_text, &position, value);
        if (token == -1 || !add_token(cursor, token, value)) return false;
        if (token == FTOK_END) return true;
    }
}

int begin_search(NWDSContextHandle context, const char* filter_text, NdsSearch** handle, char* name_out,
                 size_t name_len, const char* base) {
    *handle = nullptr;
    auto* search = static_cast<NdsSearch*>(std::calloc(1, sizeof(NdsSearch)));
    if (search == nullptr) return NDS_SEARCH_NO_MEMORY;
    search->context = context;

    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &search->reply) != 0) {
        search->reply = nullptr;
        free_search(search);
        return NDS_SEARCH_NO_REPLY_BUFFER;
    }
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &search->filter) != 0) {
        search->filter = nullptr;
        free_search(search);
        return NDS_SEARCH_NO_FILTER_BUFFER;
    }
    Filter_Cursor_T* cursor = nullptr;
    if (NWDSInitBuf(context, DSV_SEARCH_FILTER, search->filter) < 0 || NWDSAllocFilter(&cursor) < 0) {
        free_search(search);
        return NDS_SEARCH_BAD_FILTER;
    }
    if (!build_filter(cursor, filter_text != nullptr ? filter_text : "")) {
        NWDSFreeFilter(cursor, nds_filter_free_value);
        free_search(search);
        return NDS_SEARCH_BAD_FILTER;
    }
    if (NWDSPutFilter(context, search->filter, cursor, nds_filter_free_value) < 0) {
        // A filter that was not stored leaves its cursor and values with us.
        NWDSFreeFilter(cursor, nds_filter_free_value);
        free_search(search);
        return NDS_SEARCH_BAD_FILTER;
    }

    search->iteration = -1;
    search->first_search = 1;
    search->base = copy_text(base != nullptr ? base : "");
    if (search->base == nullptr) {
        free_search(search);
        return NDS_SEARCH_NO_MEMORY;
    }
    *handle = search;
    const int result = nds_search_next(handle, name_out, name_len);
    if (result == NDS_SEARCH_FAILED) {
        // Nothing was handed out yet: the caller need not end a search that never ran.
        free_search(search);
        *handle = nullptr;
    }
    return result;
}

}  // namespace

#if NDS_DOS_BUILD
int nds_search_begin(NWDSContextHandle context, const char* filter_text, NdsSearch** handle, char* name_out,
                     size_t name_len, const char* base) {
    return begin_search(context, filter_text, handle, name_out, name_len, base);
}
#else
int nds_search_begin(const char* filter_text, NdsSearch** handle, char* name_out, size_t name_len,
                     const char* base) {
    return begin_search(nds_root_context, filter_text, handle, name_out, name_len, base);
}
#endif

int nds_search_next(NdsSearch** handle, char* name_out, size_t name_len) {
    if (handle == nullptr || *handle == nullptr) return NDS_SEARCH_NO_HANDLE;
    NdsSearch* search = *handle;

    if (search->objects_left <= 0) {
        if (!search->first_search && search->iteration == -1) return NDS_SEARCH_DONE;
        search->first_search = 0;
        // "/BASE" searches the objects directly below BASE, "BASE" its subtree.
        const bool one_level = search->base[0] == '/';
        const char* base = one_level ? search->base + 1 : search->base;
        nint32 searched = 0;
        if (NWDSSearch(search->context, base, one_level ? DS_SEARCH_SUBORDINATES : DS_SEARCH_SUBTREE, FALSE,
                       search->filter, DS_ATTRIBUTE_NAMES, FALSE, nullptr, &search->iteration, 0, &searched,
                       search->reply) < 0) {
            search->iteration = -1;
            return NDS_SEARCH_FAILED;
        }
        nuint32 count = 0;
        if (NWDSGetObjectCount(search->context, search->reply, &count) < 0) return NDS_SEARCH_FAILED;
        search->objects_left = static_cast<nint32>(count);
        // An empty reply ends the search, also when the server has more to send.
        if (count == 0) return NDS_SEARCH_DONE;
    }

    char name[MAX_DN_CHARS + 1];
    nuint32 attr_count = 0;
    Object_Info_T info;
    if (NWDSGetObjectName(search->context, search->reply, name, &attr_count, &info) < 0) return NDS_SEARCH_FAILED;
    if (name_out != nullptr && name_len > 0) {
        const size_t length = std::min(std::strlen(name), name_len - 1);
        std::memcpy(name_out, name, length);
        name_out[length] = '\0';
    }
    --search->objects_left;
    return NDS_SEARCH_FOUND;
}

void nds_search_end(NdsSearch** handle) {
    if (handle == nullptr) return;
    free_search(*handle);
}
