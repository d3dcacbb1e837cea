// The in-memory key sort against a plain stable sort by the same order:
// the radix passes, the passes skipped when every key shares a byte, the
// comparator among equal keys, and the stability that ties rely on.
#include "addrdb/keyed_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// A record: 16 key bytes, compared by the key function, then a tie byte that
// only the comparator sees, then an id that nobody compares.
struct TestRecord {
    unsigned char key[16];
    unsigned char tie;
    uint32_t id;
};

int16_t compare_test_records(const void* a, const void* b) {
    const auto* ra = static_cast<const TestRecord*>(a);
    const auto* rb = static_cast<const TestRecord*>(b);
    int c = std::memcmp(ra->key, rb->key, sizeof ra->key);
    if (c == 0) c = static_cast<int>(ra->tie) - static_cast<int>(rb->tie);
    return static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

KeyedRecord keyed(const TestRecord& r, bool have_keys) {
    KeyedRecord k{{0, 0}, reinterpret_cast<const char*>(&r)};
    if (!have_keys) return k;
    for (int i = 0; i < 8; ++i) {
        k.key[0] = (k.key[0] << 8) | r.key[i];
        k.key[1] = (k.key[1] << 8) | r.key[8 + i];
    }
    return k;
}

struct Shape {
    const char* name;
    std::size_t count;
    int varying_bytes;   // key bytes that differ between records (from the last one back)
    int key_values;      // values each varying byte takes
    int tie_values;      // values of the comparator-only byte
    bool have_keys;
};

class KeyedSortShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(KeyedSortShapes, OrdersAsAStableSortByKeyThenComparator) {
    const Shape& shape = GetParam();
    std::mt19937 rng(static_cast<unsigned>(shape.count * 31 + shape.varying_bytes));
    std::vector<TestRecord> records(shape.count);
    for (std::size_t i = 0; i < shape.count; ++i) {
        TestRecord& r = records[i];
        std::memset(r.key, 'k', sizeof r.key);
        for (int b = 0; b < shape.varying_bytes; ++b)
            r.key[15 - b] = static_cast<unsigned char>(rng() % static_cast<unsigned>(shape.key_values));
        r.tie = static_cast<unsigned char>(rng() % static_cast<unsigned>(shape.tie_values));
        r.id = static_cast<uint32_t>(i);
    }
    std::vector<KeyedRecord> sorted, expected;
    for (const TestRecord& r : records) sorted.push_back(keyed(r, shape.have_keys));
    expected = sorted;
    std::stable_sort(expected.begin(), expected.end(), [](const KeyedRecord& a, const KeyedRecord& b) {
        return compare_test_records(a.record, b.record) < 0;
    });
    std::vector<KeyedRecord> spare;
    keyed_sort(sorted, spare, compare_test_records, shape.have_keys);
    ASSERT_EQ(sorted.size(), expected.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const auto* got = reinterpret_cast<const TestRecord*>(sorted[i].record);
        const auto* want = reinterpret_cast<const TestRecord*>(expected[i].record);
        ASSERT_EQ(got->id, want->id) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, KeyedSortShapes,
    ::testing::Values(
        Shape{"empty", 0, 16, 256, 1, true},
        Shape{"one", 1, 16, 256, 1, true},
        Shape{"few_compared", 64, 16, 256, 4, true},
        Shape{"first_radix_size", 65, 16, 256, 4, true},
        Shape{"all_bytes_random", 5000, 16, 256, 3, true},
        Shape{"one_byte_differs", 3000, 1, 256, 3, true},
        Shape{"high_bytes_only", 3000, 16, 2, 3, true},
        Shape{"short_groups_of_equal_keys", 4000, 2, 6, 5, true},
        Shape{"long_groups_of_equal_keys", 4000, 1, 3, 7, true},
        Shape{"every_key_equal", 2000, 0, 1, 9, true},
        Shape{"no_keys_comparator_only", 3000, 16, 4, 3, false}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
