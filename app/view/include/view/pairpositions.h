// A flat table from a 64-bit pair to a position, for the box cache's
// appended entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvview {

// A position by (entry key, record key): a filing asks for a pair it
// mostly does not hold, and a chained map's miss was a walk through
// scattered nodes. Linear probing, at most half full.
class PairPositions {
public:
    // Empties the table for about `expected` pairs: a table grown once for
    // many (a session's thousands of filings) is made small again, as the
    // box cache rebuilds it after most of its changes.
    void clear(size_t expected = 0)
    {
        size_t fit = 64;
        while (fit < 2 * (expected + 1)) fit *= 2;
        if (slots_.size() > 4 * fit) slots_.assign(fit, Slot{});
        else std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
    }
    // The position of the pair, or null.
    const int32_t* find(uint64_t pair) const
    {
        if (used_ == 0) return nullptr;
        for (size_t i = home(pair);; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.pair == pair) return &s.at;
        }
    }
    // Puts the pair's position; keep: a pair already held keeps its own.
    void put(uint64_t pair, int32_t at, bool keep = false)
    {
        if (2 * (used_ + 1) > slots_.size()) grow();
        size_t i = home(pair);
        for (; slots_[i].used; i = (i + 1) & mask())
            if (slots_[i].pair == pair) {
                if (!keep) slots_[i].at = at;
                return;
            }
        slots_[i] = Slot{pair, at, true};
        ++used_;
    }
    void erase(uint64_t pair)
    {
        if (used_ == 0) return;
        size_t i = home(pair);
        for (; slots_[i].pair != pair; i = (i + 1) & mask())
            if (!slots_[i].used) return;
        if (!slots_[i].used) return;
        // Close the gap: each later slot of the run moves back when its
        // home does not lie between the gap and itself.
        for (size_t j = (i + 1) & mask(); slots_[j].used; j = (j + 1) & mask()) {
            const size_t h = home(slots_[j].pair);
            const bool stays = i <= j ? (i < h && h <= j) : (i < h || h <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = Slot{};
        --used_;
    }
    size_t size() const { return used_; }
    size_t capacity() const { return slots_.size(); }

private:
    struct Slot {
        uint64_t pair = 0;
        int32_t at = 0;
        bool used = false;
    };
    size_t mask() const { return slots_.size() - 1; }
    size_t home(uint64_t pair) const
    {
        uint64_t h = pair * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        return static_cast<size_t>(h) & mask();
    }
    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.used) put(s.pair, s.at);
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

}  // namespace kvview
