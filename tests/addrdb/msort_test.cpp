// The external merge sort: thresholds, run files, ties, temporary
// directories and failures injected at each step.
#include "addrdb/msort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "addrdb/alias.h"
#include "addrdb/syndb.h"
#include "addrdb/text_compare.h"
#include "platform/dos/dos.h"
#include "recording_io.h"
#include "test_support.h"

namespace {

using testsupport::TempDir;

// Sorts files of random records through the DOS layer and checks both the resulting bytes and the
// file operations behind them. The helpers build a database as kHeader plus records, sort it
// through a handle and compare output with input as a sorted permutation. RecordingIo supplies the
// environment, records creations, opens and writes, and makes chosen ones fail. MsortFailure
// checks what a failing sort leaves behind, SortTo merges two sources into a new file, and the
// other tests cover run sizes, temporary names and sort keys.
const std::string kHeader = [] {
    std::string h(128, '\0');
    // 7 is odd, so the 128 bytes all differ modulo 256, and a header that was shifted or partly
    // overwritten fails the comparison.
    for (int i = 0; i < 128; ++i) h[i] = static_cast<char>(i * 7 + 3);
    return h;
}();

RecordComparator comparator_for(uint16_t record_size) {
    return record_size == SYNDB_RECORD_SIZE ? syndb_compare_records : alias_compare_records;
}

// A record whose key comes from a small mixed-case alphabet, so that equal
// keys are frequent, and whose payload (not compared) is unique.
std::string make_record(uint16_t record_size, std::mt19937& rng, uint32_t id) {
    std::string r(record_size, '\0');
    static const char letters[] = "abAB_z\x80";
    int len = 1 + static_cast<int>(rng() % 4);
    // The - 1 leaves out the literal's closing NUL, so the key has 1 to 4 nonzero bytes. \x80 adds
    // a byte that is negative where char is signed.
    for (int i = 0; i < len; ++i) r[i] = letters[rng() % (sizeof letters - 1)];
    std::string payload = "id" + std::to_string(id);
    std::size_t at = record_size == SYNDB_RECORD_SIZE ? offsetof(SynonymRecord, user) : offsetof(AliasRecord, value);
    // The id tells records with equal keys apart, so a record lost and replaced by a copy of
    // another still fails the permutation check.
    std::memcpy(&r[at], payload.data(), payload.size());
    if (record_size == SYNDB_RECORD_SIZE && rng() % 2) r[offsetof(SynonymRecord, server)] = "SsT"[rng() % 3];
    return r;
}

// Starts behind the 128-byte header and drops an incomplete record at the end, so a caller that
// cares about the exact length must check it first, as expect_sorted_permutation does.
std::vector<std::string> split_records(const std::string& bytes, uint16_t record_size) {
    std::vector<std::string> out;
    for (std::size_t at = 128; at + record_size <= bytes.size(); at += record_size)
        out.push_back(bytes.substr(at, record_size));
    return out;
}

std::string join(const std::vector<std::string>& records) {
    std::string bytes = kHeader;
    for (const auto& r : records) bytes += r;
    return bytes;
}

// Sorts the file through a DOS handle; returns the sort's result.
int sort_path(const std::string& path, uint16_t record_size, const char* temp_dir = nullptr) {
    int h = dos_open(path.c_str(), DOS_OPEN_READWRITE);
    // An ASSERT macro returns without a value and cannot be used in a function returning int, so a
    // failed open is reported here and the sort still runs.
    EXPECT_GE(h, 0);
    int result = msort_sort_file(h, 128, record_size, 0, comparator_for(record_size), temp_dir);
    dos_close(h);
    return result;
}

bool directory_empty(const std::string& dir) { return std::filesystem::is_empty(dir); }

// Records that compare equal may come in either order here; the tests about ties check that
// themselves. A failed ASSERT leaves only this helper, and the calling test goes on.
void expect_sorted_permutation(const std::string& after, const std::vector<std::string>& before,
                               uint16_t record_size) {
    ASSERT_EQ(after.size(), 128 + before.size() * record_size);
    EXPECT_EQ(after.substr(0, 128), kHeader);
    auto records = split_records(after, record_size);
    RecordComparator cmp = comparator_for(record_size);
    for (std::size_t i = 1; i < records.size(); ++i)
        ASSERT_LE(cmp(records[i - 1].data(), records[i].data()), 0) << "records " << i - 1 << " and " << i;
    // Order alone would accept a file in which one record overwrote another. Sorting both copies
    // by their raw bytes makes the comparison independent of position but sensitive to duplicates.
    auto a = records, b = before;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_TRUE(a == b) << "the sorted file does not hold the same records";
}

struct CountCase {
    uint16_t record_size;
    uint32_t count;
    std::size_t runs;  // runs the sort makes
};

class SortCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(SortCounts, SortsEveryRecordAndLeavesNoRunFile) {
    const CountCase c = GetParam();
    TempDir dir;
    // The run files get a directory apart from DATA.DB, so that it can be expected to be empty
    // after the sort.
    std::string tmp = dir.file("tmp");
    std::filesystem::create_directory(tmp);
    RecordingIo io;
    io.env["TMP"] = tmp;

    std::mt19937 rng(c.count);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < c.count; ++i) records.push_back(make_record(c.record_size, rng, i));
    std::string path = dir.file("DATA.DB");
    testsupport::write_file(path, join(records));

    ASSERT_EQ(sort_path(path, c.record_size), 1);
    expect_sorted_permutation(testsupport::read_file(path), records, c.record_size);
    // The run file, then the merged output; none when the file fits the
    // buffer. Each run is opened once for the merge, and a run of the
    // 65520-byte buffer is written in one write.
    EXPECT_EQ(io.created.size(), c.runs == 0 ? 0u : 2u);
    EXPECT_EQ(static_cast<std::size_t>(io.open_reads), c.runs);
    // Without runs, created is empty and created[0] must not be read. Counts above MSORT_MAX_COUNT
    // use the larger buffer, where one write per run is not checked.
    if (c.runs > 0 && c.count <= MSORT_MAX_COUNT) {
        EXPECT_EQ(io.write_sizes[io.created[0]].size(), c.runs);
    }
    EXPECT_TRUE(directory_empty(tmp));
}

// A run holds one record fewer than would fit the 65520-byte buffer: 65520 / 360 = 182 gives runs
// of 181, and 65520 / 160 = 409 gives runs of 408. A file with fewer records than a run is sorted
// in memory, so 180 records need no run file but 181 make one. 65535 records of 160 bytes make 160
// full runs and a short one.
INSTANTIATE_TEST_SUITE_P(Thresholds, SortCounts,
                         ::testing::Values(CountCase{360, 0, 0}, CountCase{360, 1, 0}, CountCase{360, 180, 0},
                                           CountCase{360, 181, 1}, CountCase{160, 407, 0},
                                           CountCase{160, 408, 1}, CountCase{160, 1000, 3},
                                           CountCase{160, 65535, 161},
                                           // Beyond a 16-bit count: the larger buffer's runs.
                                           CountCase{160, 70000, 3}, CountCase{360, 70000, 7}));

TEST(MsortRuns, RunsAreConsecutiveSlicesOfTheFullBufferSize) {
    TempDir dir;
    RecordingIo io;
    io.env["TMP"] = dir.path();
    std::mt19937 rng(7);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < 1000; ++i) records.push_back(make_record(160, rng, i));
    std::string path = dir.file("DATA.DB");
    testsupport::write_file(path, join(records));
    ASSERT_EQ(sort_path(path, 160), 1);
    // One run file holding the three runs one after another, then the output.
    ASSERT_EQ(io.created.size(), 2u);
    EXPECT_EQ(io.write_sizes[io.created[0]], (std::vector<uint64_t>{408u * 160, 408u * 160, 184u * 160}));
    // The name generator has a fixed start, so its first two draws can be spelled out. The names
    // are recorded in their DOS form, with a backslash before the file name.
    EXPECT_EQ(io.created[0], dir.path() + "\\41c6167e.$$$");
    EXPECT_EQ(io.created[1], dir.path() + "\\2781446b.$$$");
}

TEST(MsortRuns, SmallerBuffersWhenMemoryIsShort) {
    struct Case {
        int fail_above;
        uint64_t run_records;  // records in the first run, 0: the sort fails
    };
    // Each refused size halves the buffer. 65519 rules out 65520 and leaves 32760, where 32760 /
    // 160 - 1 = 203 records; 32759 leaves 16380 and 101 records. At 16379 no size is left, and the
    // sort must fail without changing the file.
    for (Case c : {Case{65519, 203}, Case{32759, 101}, Case{16379, 0}}) {
        TempDir dir;
        RecordingIo io;
        io.env["TMP"] = dir.path();
        io.alloc_fail_above = c.fail_above;
        std::mt19937 rng(3);
        std::vector<std::string> records;
        for (uint32_t i = 0; i < 500; ++i) records.push_back(make_record(160, rng, i));
        std::string path = dir.file("DATA.DB");
        std::string before = join(records);
        testsupport::write_file(path, before);
        int result = sort_path(path, 160);
        if (c.run_records == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(testsupport::read_file(path), before);
            continue;
        }
        ASSERT_EQ(result, 1);
        // The first write to the first created file is the whole first run, so its size tells
        // which buffer was obtained.
        EXPECT_EQ(io.write_sizes[io.created.at(0)].at(0), c.run_records * 160);
        expect_sorted_permutation(testsupport::read_file(path), records, 160);
    }
}

TEST(MsortRuns, EqualRecordsComeOutInTheOrderOfTheirRuns) {
    TempDir dir;
    RecordingIo io;
    io.env["TMP"] = dir.path();
    // Four runs of 408; each holds exactly one record with the key "same",
    // written in mixed case so that only the folding makes them equal.
    std::vector<std::string> records;
    std::mt19937 rng(11);
    const char* spellings[] = {"same", "SAME", "Same", "sAmE"};
    for (uint32_t i = 0; i < 4 * 408; ++i) {
        std::string r = make_record(160, rng, i);
        // Cleared so that a random server cannot separate the four spellings.
        r[offsetof(SynonymRecord, server)] = '\0';
        // Records 100, 508, 916 and 1324 get the key, one in each run. Copying 5 bytes takes the
        // closing NUL along.
        if (i % 408 == 100) std::memcpy(&r[0], spellings[i / 408], 5);
        else if (r[0] == 's' || r[0] == 'S') r[0] = 'a';
        records.push_back(r);
    }
    std::string path = dir.file("DATA.DB");
    testsupport::write_file(path, join(records));
    ASSERT_EQ(sort_path(path, 160), 1);
    std::vector<std::string> same;
    const char key[60] = "same";
    for (const auto& r : split_records(testsupport::read_file(path), 160))
        if (addrdb_compare_folded(r.data(), key, sizeof key) == 0) same.push_back(r.substr(0, 4));
    EXPECT_EQ(same, (std::vector<std::string>{"same", "SAME", "Same", "sAmE"}));
}

TEST(MsortNames, TemporaryDirectoryFromArgumentTmpOrTemp) {
    struct Case {
        const char* argument;
        const char* tmp;
        const char* temp;
        std::string expected;
    };
    // The argument comes before TMP and TMP before TEMP; an empty TMP counts as unset. A backslash
    // is added unless the directory ends in a backslash, slash or colon, since C: followed by a
    // backslash would mean the root and not the drive's current directory.
    const Case cases[] = {
        {nullptr, "C:\\TEMP", "D:\\OTHER", "C:\\TEMP\\41c6167e.$$$"},
        {nullptr, "C:\\TEMP\\", nullptr, "C:\\TEMP\\41c6167e.$$$"},
        {nullptr, "C:/TEMP/", nullptr, "C:/TEMP/41c6167e.$$$"},
        {nullptr, "C:", nullptr, "C:41c6167e.$$$"},
        {nullptr, nullptr, "D:\\T", "D:\\T\\41c6167e.$$$"},
        {nullptr, "", "D:\\T", "D:\\T\\41c6167e.$$$"},
        {nullptr, nullptr, nullptr, "41c6167e.$$$"},
        {"E:\\RUNS", "C:\\TEMP", nullptr, "E:\\RUNS\\41c6167e.$$$"},
    };
    for (const Case& c : cases) {
        // Each case expects 41c6167e as its first name although the case before drew two names, so
        // the sequence has to begin again with each RecordingIo.
        RecordingIo io;
        if (c.tmp) io.env["TMP"] = c.tmp;
        if (c.temp) io.env["TEMP"] = c.temp;
        char name[MSORT_NAME_SIZE];
        ASSERT_EQ(msort_make_temp_name(name, c.argument), 1);
        EXPECT_EQ(std::string(name), c.expected);
        ASSERT_EQ(msort_make_temp_name(name, c.argument), 1);
        EXPECT_NE(std::string(name), c.expected) << "every name is a new draw";
    }
}

TEST(MsortNames, GeneratorDrawsFifteenBitValues) {
    msort_reset_names();
    for (int i = 0; i < 100000; ++i) ASSERT_LE(msort_random15(), 0x7FFF);
}

TEST(MsortNames, DirectoryTooLongForTheNameFailsCleanly) {
    RecordingIo io;
    // 51 characters, a backslash, 8 hex digits and .$$$ make 64. With 52 the name would need 65
    // and is refused.
    std::string dir51(51, 'd'), dir52(52, 'd');
    char name[MSORT_NAME_SIZE];
    EXPECT_EQ(msort_make_temp_name(name, dir51.c_str()), 1);
    EXPECT_EQ(std::strlen(name), 64u);
    EXPECT_EQ(msort_make_temp_name(name, dir52.c_str()), 0);
    EXPECT_LT(std::strlen(name), MSORT_NAME_SIZE);
}

TEST(MsortNames, ExistingNamesAreSkippedAndNeverTruncated) {
    TempDir dir;
    RecordingIo io;
    // The first three names the generator draws already exist.
    std::vector<std::string> taken;
    // Draws the names that the generator will give again after the reset below and creates a file
    // under each, so msort_create_subfile meets three collisions and has to go on to a later draw.
    for (int i = 0; i < 3; ++i) {
        char name[MSORT_NAME_SIZE];
        ASSERT_EQ(msort_make_temp_name(name, dir.path().c_str()), 1);
        taken.push_back(name);
        // The name has a DOS backslash right after the directory, and the host's file functions
        // need a slash at that position.
        testsupport::write_file(std::string(name).replace(dir.path().size(), 1, "/"), "keep");
    }
    msort_reset_names();
    Subfile s;
    ASSERT_EQ(msort_create_subfile(&s, dir.path().c_str()), 1);
    EXPECT_EQ(std::find(taken.begin(), taken.end(), std::string(s.name)), taken.end());
    dos_close(s.fd);
    for (const auto& name : taken)
        EXPECT_EQ(testsupport::read_file(std::string(name).replace(dir.path().size(), 1, "/")), "keep");
}

// Holds a database too large for the buffer, 2000 records in four runs of 408 and one of 368, and
// a separate directory for temporary files. A test sets a failure or limit in io, sorts, and then
// checks what is left. The same io serves the whole test, so what it records adds up over repeated
// sorts.
class MsortFailure : public ::testing::Test {
protected:
    void SetUp() override {
        tmp = dir.file("tmp");
        std::filesystem::create_directory(tmp);
        io.env["TMP"] = tmp;
        std::mt19937 rng(5);
        for (uint32_t i = 0; i < 2000; ++i) records.push_back(make_record(160, rng, i));
        path = dir.file("DATA.DB");
        before = join(records);
        testsupport::write_file(path, before);
    }
    void expect_untouched() {
        EXPECT_EQ(testsupport::read_file(path), before);
        EXPECT_TRUE(directory_empty(tmp));
        EXPECT_EQ(io.open_handles, 0);
    }
    TempDir dir;
    std::string tmp;
    RecordingIo io;
    std::vector<std::string> records;
    std::string path, before;
};

TEST_F(MsortFailure, RunFileThatCannotBeCreated) {
    // The first creation is the run file and the second the merged output.
    io.fail_create_at = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sort_path(path, 160), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\nGODREN: Failed creating subfile '"), std::string::npos);
    expect_untouched();
}

TEST_F(MsortFailure, RunThatCannotBeWritten) {
    for (int written : {0, 2, 4}) {  // 2000 records make 5 runs, each one write
        io.fail_output_write_after = written;
        EXPECT_EQ(sort_path(path, 160), 0);
        EXPECT_EQ(io.created.size(), 1u) << "no output is made after a failed run";
        expect_untouched();
        // Names from this round would otherwise spoil the expected count of 1 in the next.
        io.created.clear();
    }
}

TEST_F(MsortFailure, MergedOutputThatCannotBeCreated) {
    io.fail_create_at = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sort_path(path, 160), 0);
    testing::internal::GetCapturedStdout();
    expect_untouched();
}

TEST_F(MsortFailure, WriteFailingDuringTheMerge) {
    // The five runs are written in one write each; the merged output's
    // first write then fails.
    io.fail_output_write_after = 5;
    EXPECT_EQ(sort_path(path, 160), 0);
    // Both temporary files exist when the write fails and both must go. The database is still
    // unchanged, because the copy back starts only after the merge.
    EXPECT_EQ(io.created.size(), 2u);
    expect_untouched();
}

TEST_F(MsortFailure, MissingTemporaryDirectory) {
    io.env["TMP"] = dir.file("missing");
    testing::internal::CaptureStdout();
    EXPECT_EQ(sort_path(path, 160), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nGODREN: Failed creating subfile '" + dir.file("missing") + "\\41c6167e.$$$'\n")
        << "the message comes once, naming the first name tried";
    expect_untouched();
}

TEST_F(MsortFailure, SmallFileNeedsNoTemporaryDirectory) {
    io.env["TMP"] = dir.file("missing");
    // 100 records are fewer than a run of 408, so the sort stays in memory and the missing
    // directory does not matter.
    records.resize(100);
    testsupport::write_file(path, join(records));
    EXPECT_EQ(sort_path(path, 160), 1);
    expect_sorted_permutation(testsupport::read_file(path), records, 160);
    EXPECT_TRUE(io.created.empty());
}

TEST_F(MsortFailure, TemporaryDirectoryTooLong) {
    io.env["TMP"] = tmp + "/" + std::string(60, 'x');
    testing::internal::CaptureStdout();
    EXPECT_EQ(sort_path(path, 160), 0);
    testing::internal::GetCapturedStdout();
    expect_untouched();
}

TEST_F(MsortFailure, CopyBackThatFailsKeepsTheMergedRecords) {
    // The first write back to the database fails. A failure during the copy can leave the database
    // partly overwritten, so the merged output is the one complete copy and must not be deleted.
    io.fail_target_write_after = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sort_path(path, 160), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // The merged output stays in the temporary directory with every record.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp)) left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(out, "\nGODREN: Sorted records kept in '" + io.created.back() + "'\n");
    // The merged output has records only, so kHeader is put in front to suit the layout the helper
    // expects.
    expect_sorted_permutation(kHeader + testsupport::read_file(left[0]), records, 160);
}

TEST_F(MsortFailure, RecordSizesThatCannotMakeARun) {
    // With one record held back from what fits the buffer, 65520 / 32761 - 1 = 0 records are left
    // for a run, and the larger sizes leave no more. Size 0 gives no usable count at all.
    for (uint16_t size : {uint16_t{0}, uint16_t{32761}, uint16_t{40000}, uint16_t{65535}}) {
        int h = dos_open(path.c_str(), DOS_OPEN_READWRITE);
        EXPECT_EQ(msort_sort_file(h, 128, size, 0, syndb_compare_records, nullptr), 0) << size;
        dos_close(h);
        expect_untouched();
    }
}

TEST_F(MsortFailure, FewHandlesSwitchToReopeningRunsPerRefill) {
    // Two temporary files open at once: the merged output and one run. 35
    // runs share the read-ahead, so that each run is read in two refills.
    std::mt19937 rng(6);
    // Continues the ids after the fixture's 2000, so payloads stay unique, up to 14280 records in
    // 35 full runs.
    for (uint32_t i = 2000; i < 35 * 408; ++i) records.push_back(make_record(160, rng, i));
    testsupport::write_file(path, join(records));
    io.handle_limit = 2;
    ASSERT_EQ(sort_path(path, 160), 1);
    expect_sorted_permutation(testsupport::read_file(path), records, 160);
    EXPECT_TRUE(directory_empty(tmp));
    EXPECT_LE(io.max_open_handles, 2);
    EXPECT_GT(io.open_reads, 35) << "runs were reopened";
}

TEST_F(MsortFailure, HandlePoorFromTheFifthRun) {
    // The output and four runs fit; the fifth run's open is refused.
    io.handle_limit = 5;
    // The refusal comes when four of the five runs are already open, so the sort must adapt midway
    // and still succeed.
    ASSERT_EQ(sort_path(path, 160), 1);
    expect_sorted_permutation(testsupport::read_file(path), records, 160);
    EXPECT_TRUE(directory_empty(tmp));
    EXPECT_LE(io.max_open_handles, 5);
}

}  // namespace

namespace {

// msort_sort_to: a database and the records a run adds, into a new file.
class SortTo : public ::testing::Test {
protected:
    void SetUp() override {
        io.env["TMP"] = dir.path();
        std::mt19937 rng(21);
        for (uint32_t i = 0; i < 1500; ++i) old_records.push_back(make_record(160, rng, i));
        for (uint32_t i = 0; i < 900; ++i) new_records.push_back(make_record(160, rng, 5000 + i));
    }
    // Sorts old (marked sorted when old_sorted) and new into OUT.DB.
    int sort(bool sort_old_first, bool old_marked_sorted) {
        std::vector<std::string> old = old_records;
        // Order and mark are set separately, so a test can claim that an unsorted database is
        // sorted.
        if (sort_old_first)
            std::stable_sort(old.begin(), old.end(), [](const std::string& a, const std::string& b) {
                return syndb_compare_records(a.data(), b.data()) < 0;
            });
        std::string added;
        for (const auto& r : new_records) added += r;
        testsupport::write_file(dir.file("OLD.DB"), join(old));
        testsupport::write_file(dir.file("NEW.DB"), added);
        int a = dos_open(dir.file("OLD.DB").c_str(), DOS_OPEN_READ);
        int b = dos_open(dir.file("NEW.DB").c_str(), DOS_OPEN_READ);
        int out = dos_open(dir.file("OUT.DB").c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_TRUNCATE);
        // msort_sort_to is given no offset for the output, so the header is written first and the
        // records follow at the handle's position.
        dos_write(out, kHeader.data(), 128);
        // The database's records start at 128, behind its header, while NEW.DB holds bare records
        // from 0. The database is listed first, which decides ties in its favour.
        MsortSource sources[] = {{a, 128, 0, old_marked_sorted ? 1 : 0}, {b, 0, 0, 0}};
        int result = msort_sort_to(sources, 2, 160, syndb_compare_records, syndb_record_key, nullptr, out);
        dos_close(a);
        dos_close(b);
        dos_close(out);
        return result;
    }
    std::vector<std::string> all() const {
        std::vector<std::string> every = old_records;
        every.insert(every.end(), new_records.begin(), new_records.end());
        return every;
    }
    TempDir dir;
    RecordingIo io;
    std::vector<std::string> old_records, new_records;
};

TEST_F(SortTo, SortedDatabaseIsMergedStraightFromItsFile) {
    ASSERT_EQ(sort(true, true), 1);
    expect_sorted_permutation(testsupport::read_file(dir.file("OUT.DB")), all(), 160);
    // Only the new records went through the run file: 900 records, three runs.
    EXPECT_EQ(io.created.size(), 1u);
    // 900 records split as 408 + 408 + 84. The single created file also shows that the merge wrote
    // straight to the output handle, without a temporary output.
    EXPECT_EQ(io.write_sizes[io.created[0]].size(), 3u);
    EXPECT_EQ(testsupport::read_file(dir.file("OLD.DB")).size(), 128u + 1500 * 160) << "the input is only read";
}

TEST_F(SortTo, DatabaseSaidSortedThatIsNotIsCutIntoRuns) {
    // Trusting the mark would merge records that are out of order, so the sort has to notice the
    // break. The second call sorts the same input without the mark.
    ASSERT_EQ(sort(false, true), 1);
    expect_sorted_permutation(testsupport::read_file(dir.file("OUT.DB")), all(), 160);
    ASSERT_EQ(sort(false, false), 1);
    expect_sorted_permutation(testsupport::read_file(dir.file("OUT.DB")), all(), 160);
    // Nothing left in the temporary directory but the sort's own files.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".$$$") << entry.path();
}

TEST_F(SortTo, EqualRecordsOfTheDatabaseComeFirst) {
    // make_record takes the generator by non-const reference, which a temporary cannot bind to;
    // the dereferenced pointer is an lvalue that lives until the statement ends.
    old_records.assign(1, make_record(160, *std::make_unique<std::mt19937>(1), 1));
    std::memcpy(&old_records[0][0], "same\0", 5);
    old_records[0][offsetof(SynonymRecord, server)] = '\0';
    // All 901 records tie once folded, and only the spelling tells which file a record came from.
    for (auto& r : new_records) {
        std::memcpy(&r[0], "SAME\0", 5);
        r[offsetof(SynonymRecord, server)] = '\0';
    }
    ASSERT_EQ(sort(true, true), 1);
    auto records = split_records(testsupport::read_file(dir.file("OUT.DB")), 160);
    ASSERT_EQ(records.size(), 901u);
    EXPECT_EQ(records[0].substr(0, 4), "same");
}

TEST(MsortNames, TemporaryDirectoryTooLongIsNamedWithTheLimit) {
    RecordingIo io;
    std::string dir52(52, 'd');
    io.env["TMP"] = dir52;
    Subfile s;
    testing::internal::CaptureStdout();
    EXPECT_EQ(msort_create_subfile(&s, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nGODREN: Temporary directory '" + dir52 + "' is too long for run files: at most 51 characters\n");
}

}  // namespace

// The sort's keys: a field's first 16 bytes, a-z folded, zero from its NUL
// on, first byte highest; fields whose keys differ must compare as their keys.
TEST(MsortKeys, FoldedKeyMatchesTheFoldedComparison) {
    // Builds the expected key one byte at a time: the first 8 bytes fill key[0] from the top, the
    // next 8 fill key[1]. For "ab", key[0] is 0x4142000000000000 and key[1] is 0.
    auto byte_key = [](const char* field, uint64_t key[2]) {
        key[0] = key[1] = 0;
        for (int i = 0; i < 16 && field[i]; ++i) {
            // Read as unsigned, so that \xe1 stays 0xe1, outside a-z, and does not turn negative
            // and spread ones over the higher bits of the word.
            unsigned c = static_cast<unsigned char>(field[i]);
            if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
            key[i / 8] |= static_cast<uint64_t>(c) << (56 - 8 * (i % 8));
        }
    };
    // Bytes at the edges of a-z, high bytes whose low seven bits are a-z,
    // and NULs at every place in and around the two words.
    const char alphabet[] = {'a', 'z', 'A', 'Z', '`', '{', '@', '[', '\x01', '\x7f', '\x80', '\xe1', '\xfa', '\xff', 0};
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20000; ++trial) {
        char a[SYNDB_SYNONYM_SIZE] = {}, b[SYNDB_SYNONYM_SIZE] = {};
        for (char* f : {a, b}) {
            // 20 bytes go past the 16 that the key covers, so two fields can have equal keys and
            // still differ. The rest of the field stays NUL.
            for (std::size_t i = 0; i < 20; ++i) f[i] = alphabet[rng() % sizeof alphabet];
            // Ten shared bytes cover the first word and reach into the second, so these trials
            // leave the decision to the second word or to the text behind it.
            if (trial % 3 == 0) std::memcpy(f, a, 10);  // shared prefixes
        }
        uint64_t ka[2], kb[2], want[2];
        addrdb_folded_key(a, sizeof a, ka);
        addrdb_folded_key(b, sizeof b, kb);
        byte_key(a, want);
        ASSERT_EQ(ka[0], want[0]) << trial;
        ASSERT_EQ(ka[1], want[1]) << trial;
        int by_key = ka[0] != kb[0] ? (ka[0] < kb[0] ? -1 : 1) : ka[1] != kb[1] ? (ka[1] < kb[1] ? -1 : 1) : 0;
        int by_text = addrdb_compare_folded(a, b, sizeof a);
        // Equal keys prove nothing about the texts, which may still differ after byte 16; there
        // the full comparison decides.
        if (by_key != 0) {
            ASSERT_EQ(by_key, by_text < 0 ? -1 : 1) << trial;
        }
    }
}
