// Benchmark of the merge sort on a synonym database: generates a database of
// N records (the same records as fixed-width text lines, for comparing with
// other sort programs, and as an import text for iskeld); sorts a database
// into a new file, as a sort program writes its output file; or sorts a
// database as a builder does (into a file beside it, committed to the disk,
// that replaces it, the old file freed). Prints the seconds taken on
// standard error.
//
//   addrdb_msort_bench generate N DATABASE LINES IMPORT
//   addrdb_msort_bench sort DATABASE OUTPUT
//   addrdb_msort_bench build-sort DATABASE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "addrdb/msort.h"
#include "addrdb/syndb.h"
#include "platform/dos/dos.h"

namespace {

const char* const kFirst[] = {"john", "Mary", "ALEX", "kim", "Lee", "sam", "Jo", "pat", "Chris", "dana"};
const char* const kLast[] = {"smith", "Jones", "BROWN", "miller", "Davis", "garcia", "Wilson", "moore"};

int generate(long count, const char* database, const char* lines, const char* import) {
    std::mt19937 rng(12345);
    FILE* db = std::fopen(database, "wb");
    FILE* text = std::fopen(lines, "wb");
    FILE* import_text = std::fopen(import, "wb");
    if (!db || !text || !import_text) return 2;
    char header[SYNDB_HEADER_SIZE] = {};
    std::memcpy(header, SYNDB_HEADER_TEXT, sizeof SYNDB_HEADER_TEXT - 1);
    std::fwrite(header, 1, sizeof header, db);
    for (long i = 0; i < count; ++i) {
        SynonymRecord r{};
        std::snprintf(r.synonym, sizeof r.synonym, "%s.%s%u@example.org", kFirst[rng() % 10], kLast[rng() % 8],
                      static_cast<unsigned>(rng() % 100000));
        std::snprintf(r.user, sizeof r.user, "USER%ld", i);
        std::snprintf(r.server, sizeof r.server, "FS%u", static_cast<unsigned>(rng() % 4));
        std::fwrite(&r, 1, sizeof r, db);
        // synonym | user | server, padded to the field widths: 160 bytes a line.
        std::fprintf(text, "%-59s|%-47s|%-47s|%4s\n", r.synonym, r.user, r.server, "");
        std::fprintf(import_text, "%s == %s\n", r.synonym, r.user);
    }
    bool closed = std::fclose(db) == 0;
    closed = std::fclose(text) == 0 && closed;
    return std::fclose(import_text) == 0 && closed ? 0 : 2;
}

void print_seconds_since(std::chrono::steady_clock::time_point start) {
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%.3f\n", took.count());
}

// The header and the records of the database, sorted, into a new file, as
// a sort program writes its output: left to the system to write to the disk
// in its own time. (A builder commits its sorted file before it replaces
// the database, so the sort starts the disk writes of a caller's output as
// it goes; that is timed in the builder's step, build_sort.)
int sort_into(const char* database, const char* output) {
    static MsortIo uncommitted = *msort_default_io();
    uncommitted.start_commit = nullptr;
    msort_set_io(&uncommitted);
    auto start = std::chrono::steady_clock::now();
    int in = dos_open(database, DOS_OPEN_READ);
    int out = dos_open(output, DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    char header[SYNDB_HEADER_SIZE];
    const MsortSource source{in, SYNDB_HEADER_SIZE, 0, 1};
    bool ok = in >= 0 && out >= 0 && dos_read(in, header, sizeof header) == static_cast<int32_t>(sizeof header) &&
              dos_write(out, header, sizeof header) == static_cast<int32_t>(sizeof header) &&
              msort_sort_to(&source, 1, SYNDB_RECORD_SIZE, syndb_compare_records, syndb_record_key, nullptr, out) == 1;
    if (out >= 0 && dos_close(out) != 0) ok = false;
    if (in >= 0) dos_close(in);
    print_seconds_since(start);
    return ok ? 0 : 1;
}

int build_sort(const char* database) {
    auto start = std::chrono::steady_clock::now();
    int handle = -1;
    if (syndb_open_database(database, "Dorvane", SYNDB_HEADER_TEXT, &handle) != SYNDB_OPENED) return 2;
    int ok = syndb_sort_database(handle);
    syndb_close_database(handle);
    print_seconds_since(start);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "generate") == 0)
        return generate(std::atol(argv[2]), argv[3], argv[4], argv[5]);
    if (argc == 4 && std::strcmp(argv[1], "sort") == 0) return sort_into(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "build-sort") == 0) return build_sort(argv[2]);
    std::fprintf(stderr, "usage: %s generate N DATABASE LINES IMPORT | sort DATABASE OUTPUT | build-sort DATABASE\n",
                 argv[0]);
    return 1;
}
