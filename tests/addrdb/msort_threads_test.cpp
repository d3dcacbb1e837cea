// A large sort on several threads (runs cut on several threads, each into a
// run file of its own; runs merged one range of keys each): the output is the
// very file a sort on one thread writes and a stable sort of the records, for
// random, already sorted and all-equal keys, from one source or from two with
// runs that cross from one to the other; a failed write or read, in the cut
// or in the merge, fails the sort and leaves no run file.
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

std::string bytes_of(const SynonymRecord* records, std::size_t count) {
    return std::string(reinterpret_cast<const char*>(records), count * sizeof(SynonymRecord));
}

// The records of a second source, when the records are split in two: the
// split falls inside a run, and the first file starts with a header.
constexpr std::size_t SECOND_SOURCE = 40000;
constexpr int32_t FIRST_HEADER = 128;

// Sorts the records with the file services given into a new file, from one
// file or from two (`split`); the output's bytes.
std::string sort_with(const MsortIo* io, const std::vector<SynonymRecord>& records, const std::string& dir,
                      const std::string& name, int* result, bool split = false) {
    std::string out_path = dir + "/" + name + ".OUT";
    const std::size_t first_count = split ? records.size() - SECOND_SOURCE : records.size();
    std::vector<MsortSource> sources;
    std::vector<std::string> parts{std::string(split ? FIRST_HEADER : 0, 'H') + bytes_of(records.data(), first_count)};
    if (split) parts.push_back(bytes_of(records.data() + first_count, SECOND_SOURCE));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string in_path = dir + "/" + name + ".IN" + std::to_string(i);
        testsupport::write_file(in_path, parts[i]);
        sources.push_back(MsortSource{dos_open(in_path.c_str(), DOS_OPEN_READ), i == 0 && split ? FIRST_HEADER : 0,
                                      0, 0});
        EXPECT_GE(sources.back().fd, 0);
    }
    msort_set_io(io);
    int out = dos_open(out_path.c_str(), DOS_OPEN_READWRITE | DOS_OPEN_CREATE | DOS_OPEN_EXCLUSIVE);
    EXPECT_GE(out, 0);
    *result = msort_sort_to(sources.data(), static_cast<int>(sources.size()), SYNDB_RECORD_SIZE,
                            syndb_compare_records, syndb_record_key, (dir + "/tmp").c_str(), out);
    for (const MsortSource& s : sources) dos_close(s.fd);
    dos_close(out);
    msort_set_io(nullptr);
    return testsupport::read_file(out_path);
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<Keys, bool>>& info) {
    static const char* const names[] = {"Random", "AlreadySorted", "AllEqual"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) ? "_TwoSources" : "_OneSource");
}

class ThreadedSorts : public ::testing::TestWithParam<std::tuple<Keys, bool>> {};

TEST_P(ThreadedSorts, WriteWhatOneThreadWrites) {
    if (msort_threads() < 2) GTEST_SKIP() << "one processor: every sort runs on one thread";
    TempDir dir;
    std::filesystem::create_directory(dir.file("tmp"));
    // More records than a 16-bit count: the larger runs, three of them.
    auto records = make_records(70000, std::get<0>(GetParam()));
    const bool split = std::get<1>(GetParam());
    // Without positioned reads and writes the sort cuts and merges on one thread.
    MsortIo alone = *msort_default_io();
    alone.write_at = nullptr;
    alone.read_at = nullptr;
    int ranged_result = 0, alone_result = 0;
    std::string ranged = sort_with(nullptr, records, dir.path(), "RANGED", &ranged_result, split);
    std::string single = sort_with(&alone, records, dir.path(), "ALONE", &alone_result, split);
    ASSERT_EQ(ranged_result, 1);
    ASSERT_EQ(alone_result, 1);
    ASSERT_EQ(ranged.size(), records.size() * sizeof(SynonymRecord));
    EXPECT_TRUE(ranged == single) << "the two sorts differ";
    // Equal records keep their input order through runs and merges alike:
    // the file is a stable sort of the records.
    auto expected = records;
    std::stable_sort(expected.begin(), expected.end(), [](const SynonymRecord& a, const SynonymRecord& b) {
        return syndb_compare_records(&a, &b) < 0;
    });
    EXPECT_TRUE(ranged == bytes_of(expected.data(), expected.size())) << "not the stable order";
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
}

INSTANTIATE_TEST_SUITE_P(KeysAndSources, ThreadedSorts,
                         ::testing::Combine(::testing::Values(Keys::Random, Keys::AlreadySorted, Keys::AllEqual),
                                            ::testing::Bool()),
                         case_name);

struct Failure {
    const char* where;
    DosCall call;
    int nth;
};

// The run files take 13 writes (runs of 5, 5 and 3 blocks of a megabyte at
// most), whichever threads write them; the merge's writes come after. The
// runs' records are read first, one read each at least.
const Failure kFailures[] = {
    {"the first run read", DosCall::Read, 1},
    {"a run written", DosCall::Write, 7},
    {"the merge's first write", DosCall::Write, 14},
};

TEST(ThreadedSort, AFailureFailsTheSortAndRemovesTheRunFiles) {
    if (msort_threads() < 2) GTEST_SKIP() << "one processor: every sort runs on one thread";
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.where);
        TempDir dir;
        std::filesystem::create_directory(dir.file("tmp"));
        auto records = make_records(70000, Keys::Random);
        dos_fault_set(f.call, f.nth, DOS_ERR_DISK_FULL);
        int result = 1;
        sort_with(nullptr, records, dir.path(), "FAIL", &result);
        dos_fault_clear();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp")));
    }
}

}  // namespace
