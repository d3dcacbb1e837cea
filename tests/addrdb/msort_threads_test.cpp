// A large sort on several threads (runs' keys sorted on a helper, runs
// merged one range of keys each): the output is the very file a merge on one
// thread writes and a stable sort of the records, for random, already sorted
// and all-equal keys; a failed write fails the sort and leaves no run file.
#include "addrdb/msort.h"
#include "addrdb/msort_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "addrdb/syndb.h"
#include "platform/dos/dos.h"
#include "test_support.h"

namespace {

using testsupport::TempDir;

enum class Keys { Random, AlreadySorted, AllEqual };

// Synonyms from a small alphabet, so that equal keys are frequent; the user
// field (not compared) tells every record apart.
std::vector<SynonymRecord> make_records(uint32_t count, Keys keys) {
    std::mt19937 rng(count);
    std::vector<SynonymRecord> out(count);
    for (uint32_t i = 0; i < count; ++i) {
        SynonymRecord& r = out[i];
        std::memset(&r, 0, sizeof r);
        if (keys == Keys::Random) {
            static const char letters[] = "abAB_z";
            for (int k = 0; k < 1 + static_cast<int>(rng() % 5); ++k) r.synonym[k] = letters[rng() % 6];
        } else if (keys == Keys::AlreadySorted) {
            std::snprintf(r.synonym, sizeof r.synonym, "S%07u", i / 3);
        } else {
            std::strcpy(r.synonym, "same");
        }
        std::snprintf(r.user, sizeof r.user, "U%u", i);
        if (rng() % 2) r.server[0] = 'S';
    }
    return out;
}

// Sorts the records with the file services given into a new file; its bytes.
std::string sort_with(const MsortIo* io, const std::vector<SynonymRecord>& records, const std::string& dir,
                      const std::string& name, int* result) {
    std::string in_path = dir + "/" + name + ".IN", out_path = dir + "/" + name + ".OUT";
    testsupport::write_file(in_path, std::string(reinterpret_cast<const char*>(records.data()),
                                                 records.size() * sizeof(SynonymRecord)));
    msort_set_io(io);
    int in = dos_open(in_path.c_str(), DOS_OPEN_READ);
    int out = dos_open(out_path.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    EXPECT_GE(in, 0);
    EXPECT_GE(out, 0);
    MsortSource source{in, 0, 0, 0};
    *result = msort_sort_to(&source, 1, SYNDB_RECORD_SIZE, syndb_compare_records, syndb_record_key,
                            (dir + "/tmp").c_str(), out);
    dos_close(in);
    dos_close(out);
    msort_set_io(nullptr);
    return testsupport::read_file(out_path);
}

class RangeMerges : public ::testing::TestWithParam<Keys> {};

TEST_P(RangeMerges, WriteWhatOneThreadWrites) {
    if (msort_threads() < 2) GTEST_SKIP() << "one processor: every merge runs on one thread";
    TempDir dir;
    std::filesystem::create_directory(dir.file("tmp"));
    // More records than a 16-bit count: the larger runs, three of them.
    auto records = make_records(70000, GetParam());
    MsortIo alone = *msort_default_io();
    alone.write_at = nullptr;
    int ranged_result = 0, alone_result = 0;
    std::string ranged = sort_with(nullptr, records, dir.path(), "RANGED", &ranged_result);
    std::string single = sort_with(&alone, records, dir.path(), "ALONE", &alone_result);
    ASSERT_EQ(ranged_result, 1);
    ASSERT_EQ(alone_result, 1);
    ASSERT_EQ(ranged.size(), records.size() * sizeof(SynonymRecord));
    EXPECT_TRUE(ranged == single) << "the two merges differ";
    // Equal records keep their input order through runs and merges alike:
    // the file is a stable sort of the records.
    auto expected = records;
    std::stable_sort(expected.begin(), expected.end(), [](const SynonymRecord& a, const SynonymRecord& b) {
        return syndb_compare_records(&a, &b) < 0;
    });
    EXPECT_TRUE(ranged == std::string(reinterpret_cast<const char*>(expected.data()),
                                      expected.size() * sizeof(SynonymRecord)))
        << "not the stable order";
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}

INSTANTIATE_TEST_SUITE_P(Keys, RangeMerges, ::testing::Values(Keys::Random, Keys::AlreadySorted, Keys::AllEqual));

TEST(RangeMerge, AFailedWriteFailsTheSortAndRemovesTheRunFile) {
    if (msort_threads() < 2) GTEST_SKIP() << "one processor: every merge runs on one thread";
    TempDir dir;
    std::filesystem::create_directory(dir.file("tmp"));
    auto records = make_records(70000, Keys::Random);
    // The run file takes 13 writes (runs of 5, 5 and 3 blocks of a
    // megabyte at most); the merge's writes come after.
    dos_fault_set(DosCall::Write, 14, DOS_ERR_DISK_FULL);
    int result = 1;
    sort_with(nullptr, records, dir.path(), "FULL", &result);
    dos_fault_clear();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}

}  // namespace
