// Synonym records, their order, and the create-or-append and sort steps that
// the three synonym builders share.
#include "addrdb/syndb.h"

#include <cstdio>
#include <cstring>

#include <string>

#include "addrdb/beside.h"
#include "addrdb/msort.h"
#include "addrdb/text_compare.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_share.h"

int16_t syndb_compare_records(const void* a, const void* b) {
    const auto* ra = static_cast<const SynonymRecord*>(a);
    const auto* rb = static_cast<const SynonymRecord*>(b);
    int16_t c = addrdb_compare_folded(ra->synonym, rb->synonym, SYNDB_SYNONYM_SIZE);
    if (c != 0) return c;
    return addrdb_compare_folded(ra->server, rb->server, SYNDB_SERVER_SIZE);
}

void syndb_record_key(const void* record, uint64_t key[2]) {
    addrdb_folded_key(static_cast<const SynonymRecord*>(record)->synonym, SYNDB_SYNONYM_SIZE, key);
}

void syndb_copy_text(char* field, const char* text, std::size_t max) {
    std::size_t n = 0;
    while (n < max && text[n]) ++n;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

namespace {

// The build in progress: the database, locked for the whole build and only
// read, and the work file beside it that collects this run's records. The
// sort merges both into a second work file that then replaces the database,
// so the database holds either its old records or the complete sorted set.
struct SyndbBuild {
    std::string name;     // the database file (past a link that named it)
    std::string shown;    // the name the user gave
    int database = -1;
    std::string added_name;
    int added = -1;
    int added_token = -1;
};
SyndbBuild g_build;

bool has_synonym_header(const char* header) {
    return std::memcmp(header, SYNDB_HEADER_TEXT, sizeof SYNDB_HEADER_TEXT) == 0 ||
           std::memcmp(header, SYNDB_BINDERY_HEADER_TEXT, sizeof SYNDB_BINDERY_HEADER_TEXT) == 0;
}

// Refuses a file that reaches past what 32-bit offsets address (the DOS
// file services give such a file's length as SYNDB_MAX_FILE_SIZE), before
// anything is read or written, rather than misreading it.
bool within_size_limit(int handle, const char* name) {
    if (dos_handle_length(handle) < SYNDB_MAX_FILE_SIZE) return true;
    std::printf("Error: '%s' is larger than a synonym database can be (at most %lld records, 2 GB); "
                "nothing was added to it.\n",
                name, static_cast<long long>(SYNDB_MAX_RECORDS));
    return false;
}

// Accepts a file whose header holds one of the two synonym header texts.
// Whole records follow; a shorter fragment at the end, left by a run killed
// while it wrote, is reported and left out of the sort.
bool check_database(int handle, const char* name) {
    int32_t length = dos_handle_length(handle);
    char header[SYNDB_HEADER_SIZE];
    if (length < SYNDB_HEADER_SIZE || dos_seek(handle, 0, DOS_SEEK_SET) != 0 ||
        dos_read(handle, header, sizeof header) != static_cast<int32_t>(sizeof header) ||
        !has_synonym_header(header))
        return false;
    int32_t fragment = (length - SYNDB_HEADER_SIZE) % SYNDB_RECORD_SIZE;
    if (fragment != 0)
        std::printf("Warning: '%s' ends in a partial record of %d bytes, which is dropped.\n", name,
                    static_cast<int>(fragment));
    return true;
}

SyndbOpenResult open_failed(int handle) {
    if (handle >= 0) dos_close(handle);
    std::printf("Error opening or creating database file.\n");  // fixed text
    return SYNDB_OPEN_FAILED;
}

enum class Created { Yes, Exists, Failed };

// Makes the new database, holding its header only, beside its name and
// renames it into place, so that no one finds the name with a part header.
Created create_database(const char* name, const char* header_text) {
    std::string work;
    int token = -1;
    int h = addrdb_create_beside(name, work, token);
    if (h < 0) return Created::Failed;
    char header[SYNDB_HEADER_SIZE] = {};
    syndb_copy_text(header, header_text, SYNDB_HEADER_SIZE - 1);
    bool ok = dos_write(h, header, sizeof header) == static_cast<int32_t>(sizeof header) && dos_commit(h) == 0;
    if (dos_close(h) != 0) ok = false;
    if (ok && dos_rename(work.c_str(), name) == 0) {
        dos_temp_forget(token);
        return Created::Yes;
    }
    bool exists = ok && dos_last_error() == DOS_ERR_FILE_EXISTS;
    addrdb_remove_beside(work, token);
    return exists ? Created::Exists : Created::Failed;
}

// Locks the database for the build, waiting for another builder that holds
// it. 1 locked and still the file of that name, 0 replaced meanwhile (open
// again), -1 failed.
int lock_database(int handle, const char* name, const char* shown) {
    if (dos_lock(handle, 0) != 0) {
        if (dos_last_error() != DOS_ERR_LOCK_VIOLATION) return -1;
        std::printf("Waiting for another program to finish with '%s'...\n", shown);
        std::fflush(stdout);
        if (dos_lock(handle, 1) != 0) return -1;
    }
    return dos_handle_names(handle, name) ? 1 : 0;
}

}  // namespace

SyndbOpenResult syndb_open_database(const char* shown, const char* product, const char* header_text,
                                    int* handle) {
    *handle = -1;
    // A database kept behind a link is the file the link names: it is
    // locked, built beside and replaced, and the link stays.
    std::string target;
    if (dos_link_target(shown, target) != 0) return open_failed(-1);
    const char* name = target.c_str();
    bool told = false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        DosFileInfo info;
        if (dos_stat(name, &info) != 0) {
            if (!told) std::printf("\nCreating %s Synonym Database '%s'...\n", product, shown);
            told = true;
            if (create_database(name, header_text) == Created::Failed) return open_failed(-1);
        } else if (!told) {
            std::printf("\nAppending to file '%s'...\n", shown);
            told = true;
        }
        int h = dos_open(name, DOS_OPEN_READWRITE);
        if (h < 0) {
            if (dos_last_error() == DOS_ERR_FILE_NOT_FOUND) continue;  // replaced while we looked
            return open_failed(h);
        }
        int locked = lock_database(h, name, shown);
        if (locked < 0) return open_failed(h);
        if (locked == 0) {
            dos_close(h);
            continue;
        }
        if (!within_size_limit(h, shown)) {
            dos_close(h);
            return SYNDB_TOO_LARGE;
        }
        if (!check_database(h, shown)) {
            dos_close(h);
            std::printf("Error: '%s' is not a synonym database; nothing was added to it.\n", shown);
            return SYNDB_NOT_DATABASE;
        }
        // Under the lock no other builder writes beside this database: what
        // is there and not held is a killed run's.
        addrdb_clear_dead_work(name);
        g_build = SyndbBuild{};
        g_build.name = name;
        g_build.shown = shown;
        g_build.database = h;
        g_build.added = addrdb_create_beside(name, g_build.added_name, g_build.added_token);
        if (g_build.added < 0) {
            g_build.database = -1;
            return open_failed(h);
        }
        *handle = g_build.added;
        return SYNDB_OPENED;
    }
    return open_failed(-1);
}

void syndb_print_found(int count) {
    std::printf("\n%d entr%s with synonyms found: merge-sorting...\n", count, count == 1 ? "y" : "ies");
}

namespace {

// Sorts the database's records and this run's into a work file beside the
// database and puts it in the database's place. The database is only read.
bool sort_into_place() {
    std::string out_name;
    int token = -1;
    int out = addrdb_create_beside(g_build.name, out_name, token);
    if (out < 0) return false;
    char header[SYNDB_HEADER_SIZE];
    // The database was left sorted by the run that wrote it.
    const MsortSource sources[] = {{g_build.database, SYNDB_HEADER_SIZE, 0, 1}, {g_build.added, 0, 0, 0}};
    bool ok = dos_seek(g_build.database, 0, DOS_SEEK_SET) == 0 &&
              dos_read(g_build.database, header, sizeof header) == static_cast<int32_t>(sizeof header) &&
              dos_write(out, header, sizeof header) == static_cast<int32_t>(sizeof header) &&
              msort_sort_to(sources, 2, SYNDB_RECORD_SIZE, syndb_compare_records, syndb_record_key, nullptr, out) == 1 &&
              dos_commit(out) == 0;
    if (dos_close(out) != 0) ok = false;
    ok = ok && addrdb_replace_with(out_name, token, g_build.name.c_str()) == 0;
    if (token >= 0) addrdb_remove_beside(out_name, token);
    return ok;
}

// True when the database's records and this run's fit one database; else says so.
bool merged_size_fits() {
    const int64_t old_records = (dos_handle_length(g_build.database) - SYNDB_HEADER_SIZE) / SYNDB_RECORD_SIZE;
    const int64_t new_records = dos_handle_length(g_build.added) / SYNDB_RECORD_SIZE;
    return addrdb_records_fit(old_records, new_records, SYNDB_MAX_RECORDS, g_build.shown.c_str(), "a synonym database",
                              "nothing was added to it.");
}

}  // namespace

int syndb_sort_database(int handle) {
    if (handle >= 0 && handle == g_build.added && g_build.database >= 0 && !merged_size_fits()) return 0;
    bool ok = handle >= 0 && handle == g_build.added && g_build.database >= 0 && sort_into_place();
    // The old database's handle goes, and with it the lock; the new file
    // stands under the name already.
    if (ok) {
        dos_close(g_build.database);
        g_build.database = -1;
        return 1;
    }
    std::printf("Merge sort failed. Check TEMP and TMP directories.\n");  // fixed text
    return 0;
}

void syndb_close_database(int handle) {
    if (handle >= 0 && handle == g_build.added) {
        dos_close(g_build.added);
        addrdb_remove_beside(g_build.added_name, g_build.added_token);
        g_build.added = -1;
    } else if (handle >= 0) {
        dos_close(handle);
    }
    if (g_build.database >= 0) dos_close(g_build.database);
    g_build.database = -1;
}
