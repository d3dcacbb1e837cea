// External merge sort of fixed-size records. msort_sort_to sorts the records
// of one or more files into an output handle and never writes its inputs, so
// a caller can build a sorted file beside the one it replaces and rename it
// over it when complete. msort_sort_file sorts a file of the caller's own in
// place. Records that fit the work buffer are sorted in memory; more are cut
// into sorted runs, written one after another to a single run file in a
// temporary directory (a sort of more than MSORT_MAX_COUNT records cuts its
// runs on several threads, into one run file each), and merged.
#pragma once

#include <cstddef>
#include <cstdint>

// Negative, zero or positive as record a sorts before, equal to or after b.
using RecordComparator = int16_t (*)(const void* a, const void* b);

constexpr uint16_t MSORT_BUFFER_SIZE = 65520;      // work buffer asked for first
constexpr uint16_t MSORT_MIN_BUFFER_SIZE = 8192;   // halving stops at this size
// Sorts of more records than a 16-bit count holds ask first for a larger
// work buffer: runs of 26213 synonym records instead of 408, so that a
// million records make 39 runs to merge rather than 2452. Larger buffers
// than this no longer sit in the processor's caches and sort slower.
constexpr uint32_t MSORT_MAX_COUNT = 65535;
constexpr uint32_t MSORT_LARGE_BUFFER_SIZE = 4u << 20;
constexpr int MSORT_NAME_TRIES = 20;               // run file names tried
constexpr std::size_t MSORT_NAME_SIZE = 65;        // run file path, NUL included

// File services the sort uses. The default set goes to the DOS file layer;
// tests install their own to inject failures.
struct MsortIo {
    int (*open_read)(const char* path);                        // handle, or -1
    int (*create_new)(const char* path);                       // exclusive create, read/write; handle or -1
    int32_t (*read)(int handle, void* buffer, uint32_t size);  // bytes read, -1 on error
    int32_t (*write)(int handle, const void* buffer, uint32_t size);  // bytes written, -1 on error
    int32_t (*seek)(int handle, int32_t offset, int whence);   // new position, -1 on error (whence 0/1/2)
    int (*close)(int handle);
    int (*remove)(const char* path);
    const char* (*get_env)(const char* name);
    void* (*alloc)(std::size_t size);
    void (*release)(void* block);
    // Asks for at least `wanted` open handles; returns how many the process may hold.
    uint32_t (*raise_handle_limit)(uint32_t wanted);
    // Starts writing a handle's written data to the disk without waiting, so
    // that the caller's commit of the sorted output has little left. May be NULL.
    void (*start_commit)(int handle);
    // Writes at a byte offset, leaving the handle's position alone; bytes
    // written, -1 on error. Set only by services that several threads may
    // call at once: a large merge then runs on several threads. May be NULL.
    int32_t (*write_at)(int handle, int32_t offset, const void* buffer, uint32_t size);
    // Reads at a byte offset, leaving the handle's position alone; bytes
    // read (0 at the end), -1 on error. Set, like write_at, only by services
    // that several threads may call at once: a large sort then cuts its runs
    // on several threads. May be NULL.
    int32_t (*read_at)(int handle, int32_t offset, void* buffer, uint32_t size);
};

const MsortIo* msort_default_io();
// Installs a set of file services; NULL restores the default.
void msort_set_io(const MsortIo* io);

// One run: a sorted slice of a run file (runs lie one after another in a
// run file), or a caller's sorted file read as a run.
struct Subfile {
    int fd;                  // this run's handle while it is open
    int16_t is_open;         // 1: open through the whole merge; 0: reopened for each refill
    uint32_t records_read;   // records taken from the run so far
    char name[MSORT_NAME_SIZE];  // full path of the run file
    char* record;            // the run's current head record, inside buffer
    char* buffer;            // records read ahead from the run
    uint32_t buffered;       // records in buffer
    uint32_t next;           // index in buffer of the head record
    uint32_t capacity;       // records the buffer holds
    uint32_t ordinal;        // 0 for the first run made; ties go to the lower
    int temp_token;          // the run file's removal on signals, while the file exists
    int16_t borrowed;        // 1: a caller's sorted file read as a run: neither closed nor removed
    int32_t start;           // byte offset of the run's first record in its file
    uint32_t limit;          // records the run holds
};

// Optional companion of a comparator: a 128-bit key of a record (key[0] the
// high half) such that records whose keys differ compare as their keys do;
// records with equal keys are left to the comparator. Folding each record's
// key once spares the comparator most calls.
using MsortKeyFn = void (*)(const void* record, uint64_t key[2]);

// Records of one input file: `count` records from byte `offset`; count 0
// means every whole record to the end of the file (a trailing fragment
// shorter than a record is left out).
// A source marked sorted (a database that the builders always leave sorted)
// is merged as a run straight from its file; should it turn out not to be
// sorted, the sort starts over and cuts it into runs like the others.
struct MsortSource {
    int fd;
    int32_t offset;
    uint32_t count;
    int sorted;
};

// Sorts the records of the sources, taken in order, into `out_fd` at its
// current position. The sources are only read. 1 sorted, 0 failed (the
// output then holds an unspecified part of the records; the caller discards
// it). Run files are removed in either case.
// key may be NULL.
int msort_sort_to(const MsortSource* sources, int source_count, uint16_t record_size, RecordComparator cmp,
                  MsortKeyFn key, const char* temp_dir, int out_fd);

// Whole records a source holds (its count, or those to the end of the file);
// -1 when the file cannot be measured.
int64_t msort_source_records(const MsortSource& source, uint16_t record_size);

// Sorts the records of `fd` from `offset` on, in place: for a file that no
// one else reads while it is sorted (a work file). count 0 means every whole
// record to the end of the file. temp_dir NULL takes TMP, then TEMP, then
// none. Returns 1 sorted, 0 failed: the records are then as they were, unless
// writing the sorted records back failed part way; the complete sorted
// records then stay in the temporary directory, in a file named on stdout.
int msort_sort_file(int fd, int32_t offset, uint16_t record_size, uint32_t count, RecordComparator cmp,
                    const char* temp_dir);

// Clears the Subfile, names it and creates its file exclusively, drawing up to
// MSORT_NAME_TRIES names. 1 / 0; a failure prints the run file message, or
// says that the temporary directory is too long for a run file name.
int msort_create_subfile(Subfile* subfile, const char* temp_dir);

// Fills `out` (MSORT_NAME_SIZE bytes) with the next run file name in temp_dir
// (NULL: TMP, then TEMP, then none). Returns 0 when the name does not fit;
// `out` then holds as much of it as fits.
int msort_make_temp_name(char* out, const char* temp_dir);
// The temporary directory the run files go to ("" for none).
const char* msort_temp_dir(const char* temp_dir);
// Longest temporary directory a run file name leaves room for.
constexpr std::size_t MSORT_TEMP_DIR_MAX = MSORT_NAME_SIZE - 1 - 1 - 12;  // separator, "xxxxxxxx.$$$"

// The 15-bit pseudo-random generator behind the names, seeded differently in
// every process so that builders sharing a temporary directory, or finding
// the run files of a killed run there, draw other names.
// msort_reset_names restarts it from a fixed seed (for tests).
uint16_t msort_random15();
void msort_reset_names();
