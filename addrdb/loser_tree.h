// Picks, again and again, the least head record of several sorted sources:
// each inner node keeps the source that lost there, so the next record
// costs one comparison per level, mostly of the heads' folded keys. Equal
// records go to the source of the lower index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "addrdb/keyed_sort.h"

class LoserTree {
public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    // One head per source, in source order; a head without a record is an
    // empty source.
    LoserTree(std::vector<KeyedRecord> heads, RecordComparator cmp)
        : cmp_(cmp), count_(heads.size()), heads_(std::move(heads)), loser_(count_, 0) {
        for (KeyedRecord& h : heads_)
            if (!h.record) h = exhausted();
        std::vector<std::size_t> winner(2 * count_, 0);
        for (std::size_t r = 0; r < count_; ++r) winner[count_ + r] = r;
        for (std::size_t i = count_ - 1; i >= 1 && i < count_; --i) {
            std::size_t left = winner[2 * i], right = winner[2 * i + 1];
            bool left_wins = beats(left, right);
            winner[i] = left_wins ? left : right;
            loser_[i] = left_wins ? right : left;
        }
        champion_ = count_ == 0 ? NONE : count_ == 1 ? 0 : winner[1];
        if (champion_ != NONE && !heads_[champion_].record) champion_ = NONE;
    }

    // The source whose head comes next, or NONE when every source is empty.
    std::size_t champion() const { return champion_; }
    const char* champion_record() const { return heads_[champion_].record; }

    // Gives the champion its next head (no record: it has no more) and
    // plays it back up the tree.
    void replace_champion(const KeyedRecord& next) {
        std::size_t winner = champion_;
        heads_[winner] = next.record ? next : exhausted();
        for (std::size_t i = (count_ + winner) / 2; i >= 1; i /= 2)
            if (beats(loser_[i], winner)) std::swap(loser_[i], winner);
        champion_ = heads_[winner].record ? winner : NONE;
    }

private:
    static KeyedRecord exhausted() { return KeyedRecord{{UINT64_MAX, UINT64_MAX}, nullptr}; }
    // An empty source keeps the highest key and no record, so the usual
    // case is two key comparisons.
    bool beats(std::size_t a, std::size_t b) const {
        const KeyedRecord& ha = heads_[a];
        const KeyedRecord& hb = heads_[b];
        if (ha.key[0] != hb.key[0]) return ha.key[0] < hb.key[0];
        if (ha.key[1] != hb.key[1]) return ha.key[1] < hb.key[1];
        if (!ha.record) return false;
        if (!hb.record) return true;
        int16_t c = cmp_(ha.record, hb.record);
        return c < 0 || (c == 0 && a < b);
    }

    RecordComparator cmp_;
    std::size_t count_;
    std::vector<KeyedRecord> heads_;
    std::vector<std::size_t> loser_;
    std::size_t champion_ = NONE;
};
