// The synonym database that the mail transport reads to map alternate
// addresses to local users, and the steps every synonym builder shares.
//
// Layout, texts only (no byte-order concerns):
//   offset 0    128 bytes   header: one of the two header texts, then zero bytes
//   offset 128  160 bytes   SynonymRecord, repeated to the end of the file
// Records are sorted by synonym, then server, under syndb_compare_records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addrdb/file_checks.h"

constexpr uint16_t SYNDB_HEADER_SIZE = 128;
constexpr uint16_t SYNDB_RECORD_SIZE = 160;
constexpr std::size_t SYNDB_SYNONYM_SIZE = 60;
constexpr std::size_t SYNDB_USER_SIZE = 48;
constexpr std::size_t SYNDB_SERVER_SIZE = 48;
constexpr std::size_t SYNDB_SYNONYM_MAX = SYNDB_SYNONYM_SIZE - 1;  // 59 characters
constexpr std::size_t SYNDB_USER_MAX = SYNDB_USER_SIZE - 1;        // 47 characters
constexpr std::size_t SYNDB_SERVER_MAX = SYNDB_SERVER_SIZE - 1;    // 47 characters
// NDS names may run on from the user field through the server field.
constexpr std::size_t SYNDB_LONG_USER_MAX = 96;

// The largest database: every offset in it fits the signed 32-bit offsets
// of the DOS file services, 13,421,771 whole records after the header.
constexpr int64_t SYNDB_MAX_FILE_SIZE = ADDRDB_MAX_FILE_SIZE;
constexpr int64_t SYNDB_MAX_RECORDS = addrdb_max_records(SYNDB_HEADER_SIZE, SYNDB_RECORD_SIZE);

// Header texts (fixed: readers and other builders know the files by them).
constexpr char SYNDB_HEADER_TEXT[] = "Dorvane Synonym Database\n\x1a";        // 26 bytes
constexpr char SYNDB_BINDERY_HEADER_TEXT[] = "Zoriel Alias Database\n\x1a";  // 23 bytes

struct SynonymRecord {
    char synonym[SYNDB_SYNONYM_SIZE];  // alternate address, NUL-terminated, zero-filled
    char user[SYNDB_USER_SIZE];        // owner; a long NDS name runs on into server
    char server[SYNDB_SERVER_SIZE];    // file server of a bindery user, else zero
    uint8_t reserved[4];               // zero
};
static_assert(sizeof(SynonymRecord) == SYNDB_RECORD_SIZE, "synonym record layout");

// RecordComparator: folded comparison of the synonyms, then of the servers.
int16_t syndb_compare_records(const void* a, const void* b);

// MsortKeyFn of syndb_compare_records: the synonym's first 16 folded bytes.
void syndb_record_key(const void* record, uint64_t key[2]);

// Copies at most `max` characters of text into a zeroed field.
void syndb_copy_text(char* field, const char* text, std::size_t max);

enum SyndbOpenResult {
    SYNDB_OPENED = 1,         // handle positioned at the end, ready for records
    SYNDB_OPEN_FAILED = 0,    // reported: "Error opening or creating database file."
    SYNDB_NOT_DATABASE = -1,  // reported: the file is no synonym database
    SYNDB_TOO_LARGE = -2,     // reported: the file is larger than a database can be
};

// The create-or-append step: creates the file with the header (printing the
// creation line with the product name, "Dorvane" or "Zoriel") or opens the
// existing one (printing the appending line), and locks it for the whole
// build; a second builder waits, saying so. A file that does not begin with
// one of the two synonym header texts is refused. The database itself is
// not written: *handle is a work file beside it that takes this run's
// records, written at its position, until the sort. A name that is a link
// stands for the file it names: that file is the database, and the link
// stays.
SyndbOpenResult syndb_open_database(const char* name, const char* product, const char* header_text,
                                    int* handle);

// Prints the count line before the sort.
void syndb_print_found(int count);

// Sorts the database's records and the run's records together into a new
// file beside the database and renames it over the database; 1 / 0. Prints
// the sort failure line, or says that the records together would be more
// than SYNDB_MAX_RECORDS; the database then holds its old records.
int syndb_sort_database(int handle);

// Ends the build: closes the handle, removes the work file, gives up the
// lock. Records not yet sorted into the database are dropped with it.
void syndb_close_database(int handle);
