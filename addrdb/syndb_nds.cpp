// NDS search for the synonym builder, and the callbacks that write one
// synonym record per e-mail value.
#include "addrdb/syndb_nds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "addrdb/syndb.h"
#include "addrdb/text_compare.h"
#include "core/nds_filter.h"
#include "platform/dos/dos.h"

// Searches the directory from one context and turns each reply into callback calls, first the
// object, then the values of its attributes. A callback starts a fresh record at the object and
// writes it once per accepted value, so a user with three addresses gives three records. The
// search and the callbacks meet in the variables below: syndb_nds_init must have set the context
// before a search, and syndb_database must hold an open handle before a storing callback runs.
NWDSContextHandle syndb_context = ERR_CONTEXT_CREATION;
int syndb_database = -1;
int syndb_record_count = 0;
int syndb_write_errors = 0;

namespace {

// The result is NULL when memory is short. The caller must free the copy unless a filter token
// takes it over.
char* duplicate(const char* text) {
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Adds the filter text's tokens to the cursor; false on a bad token or add.
bool add_filter_tokens(pFilter_Cursor_T cursor, const char* filter_text) {
    uint16_t position = 0;
    for (;;) {
        char text[NDS_FILTER_VALUE_SIZE];
        int token = nds_filter_next_token(filter_text, &position, text);
        if (token < 0) return false;
        NWDSCCODE added;
        if (token == FTOK_ANAME || token == FTOK_AVAL) {
            char* copy = duplicate(text);
            if (!copy) return false;
            // The cursor keeps the pointer, not the text, so each token needs its own copy. Once
            // added, the copy is released together with the filter; only a refused one is freed
            // here.
            added = NWDSAddFilterToken(cursor, static_cast<nuint16>(token), copy, SYN_CLASS_NAME);
            if (added < 0) std::free(copy);
        } else if (token == FILTER_TOKEN_EMAIL) {
            // An e-mail value is compared as a structure, not as plain text, so the address is
            // wrapped in one. Both allocations are checked together, as free accepts the NULL of
            // whichever failed.
            auto* address = static_cast<EMail_Address_T*>(std::malloc(sizeof(EMail_Address_T)));
            char* copy = duplicate(text);
            if (!address || !copy) {
                std::free(address);
                std::free(copy);
                return false;
            }
            address->type = 0;
            address->address = copy;
            added = NWDSAddFilterToken(cursor, FTOK_AVAL, address, SYN_EMAIL_ADDRESS);
            if (added < 0) nds_filter_free_value(SYN_EMAIL_ADDRESS, address);
        } else {
            added = NWDSAddFilterToken(cursor, static_cast<nuint16>(token), nullptr, 0);
        }
        if (added < 0) return false;
        // The end token is added to the cursor like the others before the loop stops.
        if (token == FTOK_END) return true;
    }
}

// Hands every object of one reply and every value of its attributes to the
// callback. Values are read into a buffer sized by the directory.
bool deliver_reply(pBuf_T results, SynonymSearchCallback callback) {
    // The reply buffer is read strictly in sequence: object count, object name, attribute name,
    // values. Each call moves the read position on, so a value may not be skipped, and one failed
    // call makes the rest of the reply unreadable.
    nuint32 objects = 0;
    if (NWDSGetObjectCount(syndb_context, results, &objects) < 0) return false;
    std::vector<char> value;
    for (nuint32 o = 0; o < objects; ++o) {
        char object_name[MAX_DN_BYTES] = {};
        nuint32 attributes = 0;
        Object_Info_T info{};
        if (NWDSGetObjectName(syndb_context, results, object_name, &attributes, &info) < 0) return false;
        // The object is announced before its values, because the storing callbacks build the user
        // name here and reuse it for each value that follows.
        callback(syndb_context, 1, object_name, nullptr, 0);
        for (nuint32 a = 0; a < attributes; ++a) {
            char attribute_name[MAX_DN_BYTES] = {};
            nuint32 values = 0, syntax = 0;
            if (NWDSGetAttrName(syndb_context, results, attribute_name, &values, &syntax) < 0) return false;
            for (nuint32 v = 0; v < values; ++v) {
                nuint32 size = 0;
                if (NWDSComputeAttrValSize(syndb_context, results, syntax, &size) < 0) return false;
                // One zero byte more than the directory asks for, so that a text value is followed
                // by a NUL and the buffer is never empty.
                value.assign(size + 1, '\0');
                if (NWDSGetAttrVal(syndb_context, results, syntax, value.data()) < 0) return false;
                callback(syndb_context, 0, attribute_name, value.data(), syntax);
            }
        }
    }
    return true;
}

// The record each callback fills: one per mode, cleared at every object.
SynonymRecord g_email_record;
SynonymRecord g_ldap_record;

// Builds the full user name from the object's relative name and the name context: "JSMITH" under
// "SALES.ACME" becomes "JSMITH.SALES.ACME". At the root there is nothing to append. Clearing the
// whole record first keeps the previous user's longer name from showing through.
void start_user(SynonymRecord* record, NWDSContextHandle context, const char* object_name) {
    std::memset(record, 0, sizeof *record);
    char name_context[MAX_DN_BYTES] = {};
    NWDSGetContext(context, DCK_NAME_CONTEXT, name_context);
    name_context[sizeof name_context - 1] = '\0';
    char user[2 * MAX_DN_BYTES + 2];
    if (addrdb_equals_folded(name_context, "[ROOT]"))
        std::snprintf(user, sizeof user, "%s", object_name);
    else
        std::snprintf(user, sizeof user, "%s.%s", object_name, name_context);
    // A long NDS name runs on from the user field through the server field.
    syndb_copy_text(reinterpret_cast<char*>(record) + offsetof(SynonymRecord, user), user, SYNDB_LONG_USER_MAX);
}

void store_synonym(SynonymRecord* record, const char* synonym) {
    std::memset(record->synonym, 0, sizeof record->synonym);
    syndb_copy_text(record->synonym, synonym, SYNDB_SYNONYM_MAX);
    // A name of 96 characters fills user and server without a NUL; the zero bytes of reserved,
    // directly behind them, then end the printed text.
    const char* user = reinterpret_cast<const char*>(record) + offsetof(SynonymRecord, user);
    std::printf("   %s = %s", user, record->synonym);
    if (dos_write(syndb_database, record, sizeof *record) != static_cast<int32_t>(sizeof *record)) {
        std::printf(" - Error writing to file!\n");
        // A failed write is only counted, so the search goes on with the next value and the caller
        // must look at the count afterwards.
        ++syndb_write_errors;
        return;
    }
    ++syndb_record_count;
    std::printf("\n");
}

}  // namespace

// The Unicode tables come first, since the directory calls need them to convert names. The context
// made here stays in syndb_context for later searches.
int syndb_nds_init(const char* context_name) {
    LCONV locale{};
    if (!NWLlocaleconv(&locale) || NWInitUnicodeTables(locale.country_id, locale.code_page) != 0) return -1;
    syndb_context = NWDSCreateContext();
    if (syndb_context == ERR_CONTEXT_CREATION) return -2;
    const char* name = (context_name && *context_name) ? context_name : "[Root]";
    if (NWDSSetContext(syndb_context, DCK_NAME_CONTEXT, name) < 0) return -3;
    // The flags are read, extended and set again, so the context's other settings survive.
    // Typeless names come back as "JSMITH.SALES" rather than "CN=JSMITH.OU=SALES", the form stored
    // in the records.
    nuint32 flags = 0;
    if (NWDSGetContext(syndb_context, DCK_FLAGS, &flags) < 0) return -3;
    flags |= DCV_TYPELESS_NAMES;
    if (NWDSSetContext(syndb_context, DCK_FLAGS, &flags) < 0) return -3;
    return 1;
}

int syndb_nds_search(const char* filter_text, int subtree, const char* const* attribute_names,
                     SynonymSearchCallback callback) {
    if (!callback) return -5;
    pBuf_T results = nullptr, names = nullptr, filter = nullptr;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &results) < 0) return -1;
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &names) < 0) {
        NWDSFreeBuf(results);
        return -2;
    }
    if (NWDSAllocBuf(NDS_BUFFER_SIZE, &filter) < 0) {
        NWDSFreeBuf(names);
        NWDSFreeBuf(results);
        return -3;
    }
    // Stays at -4 until the last reply has been delivered, so each failure below can simply fall
    // through to the shared cleanup.
    int result = -4;
    pFilter_Cursor_T cursor = nullptr;
    if (NWDSInitBuf(syndb_context, DSV_SEARCH, names) >= 0 &&
        NWDSInitBuf(syndb_context, DSV_SEARCH_FILTER, filter) >= 0 && NWDSAllocFilter(&cursor) >= 0) {
        bool ok = add_filter_tokens(cursor, filter_text);
        if (ok && NWDSPutFilter(syndb_context, filter, cursor, nds_filter_free_value) >= 0) {
            cursor = nullptr;  // the filter owns it now
            for (const char* const* name = attribute_names; ok && *name; ++name)
                ok = NWDSPutAttrName(syndb_context, names, *name) >= 0;
            // The directory hands out large results in several replies: -1 starts the search,
            // another value asks for the next part, and -1 coming back marks the last one.
            nint32 iteration = -1;
            nint scope = subtree ? DS_SEARCH_SUBTREE : DS_SEARCH_SUBORDINATES;
            while (ok) {
                nint32 searched = 0;
                ok = NWDSSearch(syndb_context, "", scope, FALSE, filter, DS_ATTRIBUTE_VALUES, FALSE, names,
                                &iteration, 0, &searched, results) >= 0 &&
                     deliver_reply(results, callback);
                if (ok && iteration == -1) {
                    result = 1;
                    break;
                }
            }
            // Stopping halfway leaves the iteration open in the directory, so it has to be closed.
            // When it is -1 there is none to close.
            if (!ok && iteration != -1) NWDSCloseIteration(syndb_context, iteration, DSV_SEARCH);
        }
        if (cursor) NWDSFreeFilter(cursor, nds_filter_free_value);
    }
    NWDSFreeBuf(filter);
    NWDSFreeBuf(names);
    NWDSFreeBuf(results);
    return result;
}

// Relies on the object call coming first, as the record's user is filled there. Values of another
// syntax are ignored, because the cast below holds only for EMail_Address_T.
void syndb_store_email_synonym(NWDSContextHandle context, int16_t is_object, const char* name, const void* value,
                               uint32_t syntax) {
    if (is_object) {
        start_user(&g_email_record, context, name);
        return;
    }
    if (syntax != SYN_EMAIL_ADDRESS || !value) return;
    const char* address = static_cast<const EMail_Address_T*>(value)->address;
    if (!address) return;
    if (addrdb_starts_folded(address, "SMTP:")) address += 5;
    store_synonym(&g_email_record, address);
}

void syndb_store_ldap_synonym(NWDSContextHandle context, int16_t is_object, const char* name, const void* value,
                              uint32_t syntax) {
    (void)syntax;
    if (is_object) {
        start_user(&g_ldap_record, context, name);
        return;
    }
    // The name is compared folded, so the spelling in which the directory returns the attribute
    // does not matter. The value is read as plain NUL-terminated text.
    if (!value || !addrdb_equals_folded(name, "Internet EMail Address")) return;
    store_synonym(&g_ldap_record, static_cast<const char*>(value));
}
