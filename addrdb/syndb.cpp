// Synonym records, their order, and the create-or-append and sort steps that
// the three synonym builders share.
#include "addrdb/syndb.h"

#include <cstdio>
#include <cstring>

#include "addrdb/alias.h"
#include "addrdb/msort.h"
#include "addrdb/text_compare.h"
#include "platform/dos/dos.h"

int16_t syndb_compare_records(const void* a, const void* b) {
    const auto* ra = static_cast<const SynonymRecord*>(a);
    const auto* rb = static_cast<const SynonymRecord*>(b);
    int16_t c = addrdb_compare_folded(ra->synonym, rb->synonym, SYNDB_SYNONYM_SIZE);
    if (c != 0) return c;
    return addrdb_compare_folded(ra->server, rb->server, SYNDB_SERVER_SIZE);
}

void syndb_copy_text(char* field, const char* text, std::size_t max) {
    std::size_t n = 0;
    while (n < max && text[n]) ++n;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

namespace {

// A file is taken for a synonym database when it holds a header and whole
// records and is not plainly the alias file.
bool looks_like_database(int handle) {
    int32_t length = dos_handle_length(handle);
    if (length < SYNDB_HEADER_SIZE || (length - SYNDB_HEADER_SIZE) % SYNDB_RECORD_SIZE != 0) return false;
    char header[SYNDB_HEADER_SIZE];
    if (dos_seek(handle, 0, DOS_SEEK_SET) != 0 ||
        dos_read(handle, header, sizeof header) != static_cast<int32_t>(sizeof header))
        return false;
    return std::memcmp(header, ALIAS_HEADER_TEXT, ALIAS_HEADER_TEXT_LENGTH) != 0;
}

SyndbOpenResult open_failed(int handle) {
    if (handle >= 0) dos_close(handle);
    std::printf("Error opening or creating database file.\n");  // fixed text
    return SYNDB_OPEN_FAILED;
}

}  // namespace

SyndbOpenResult syndb_open_database(const char* name, const char* product, const char* header_text,
                                    int* handle) {
    *handle = -1;
    DosFileInfo info;
    if (dos_stat(name, &info) != 0) {
        std::printf("\nCreating %s Synonym Database '%s'...\n", product, name);
        int h = dos_open(name, DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
        if (h < 0) return open_failed(h);
        char header[SYNDB_HEADER_SIZE] = {};
        syndb_copy_text(header, header_text, SYNDB_HEADER_SIZE - 1);
        if (dos_write(h, header, sizeof header) != static_cast<int32_t>(sizeof header)) {
            // A database without its header would be refused by the next run.
            dos_close(h);
            dos_unlink(name);
            return open_failed(-1);
        }
        *handle = h;
        return SYNDB_OPENED;
    }
    std::printf("\nAppending to file '%s'...\n", name);
    int h = dos_open(name, DOS_OPEN_READWRITE);
    if (h < 0) return open_failed(h);
    if (!looks_like_database(h)) {
        dos_close(h);
        std::printf("Error: '%s' is not a synonym database; nothing was added to it.\n", name);
        return SYNDB_NOT_DATABASE;
    }
    if (dos_seek(h, 0, DOS_SEEK_END) < 0) return open_failed(h);
    *handle = h;
    return SYNDB_OPENED;
}

void syndb_print_found(int count) {
    std::printf("\n%d entr%s with synonyms found: merge-sorting...\n", count, count == 1 ? "y" : "ies");
}

int syndb_sort_database(int handle) {
    if (msort_sort_file(handle, SYNDB_HEADER_SIZE, SYNDB_RECORD_SIZE, 0, syndb_compare_records, nullptr)) return 1;
    std::printf("Merge sort failed. Check TEMP and TMP directories.\n");  // fixed text
    return 0;
}
