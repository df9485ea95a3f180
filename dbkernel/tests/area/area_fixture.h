// A pool over a vector: descriptor set up as its owner would, cells end to end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "hlwa4/area.h"

namespace areatest {

// Sets up an area of equal cells in memory and wraps the calls the tests make most. Pool holds the
// eight-word descriptor and the cell words, and the calls change both in place through d() and
// a(). A cell is named by the 1-based index of its first word, so four-word cells are 1, 5 and 9.
constexpr int32_t kFixed = 1;
constexpr int32_t kChained = 2;
constexpr int32_t kTree = 3;

struct Pool {
    std::array<int32_t, 8> desc;
    std::vector<int32_t> words;

    Pool(int32_t cells, int32_t cellSize, int32_t kind, int32_t zeroFill = 0)
        : desc{cells, cells, 0, cellSize, kind, 1, 0, zeroFill},
          words(static_cast<size_t>(cells) * cellSize, 0x5A5A5A5A)
    {
    }

    int32_t* d() { return desc.data(); }
    int32_t* a() { return words.data(); }
    // Cell and k both count from 1, hence the 2 taken off: word 1 of cell 5 is words[4].
    int32_t& cellWord(int32_t cell, int32_t k) { return words[cell + k - 2]; }

    int32_t take()
    {
        int32_t cell = 0;
        EXPECT_EQ(m_a0ga(d(), a(), &cell), 0);
        return cell;
    }
    std::vector<int32_t> read(int32_t item, int32_t p, int32_t n)
    {
        std::vector<int32_t> out(static_cast<size_t>(n), -777);
        int32_t got = -1;
        EXPECT_EQ(m_a0getn(d(), a(), item, p, n, out.data(), &got), 0);
        out.resize(static_cast<size_t>(got));
        return out;
    }
    int32_t write(int32_t item, int32_t p, const std::vector<int32_t>& values)
    {
        return m_a0putn(d(), a(), item, p, static_cast<int32_t>(values.size()), values.data());
    }
    // The cells of a chain from item on, following next links.
    std::vector<int32_t> chain(int32_t item)
    {
        std::vector<int32_t> cells;
        for (int32_t c = item; c > 0; c = cellWord(c, 1)) cells.push_back(c);
        return cells;
    }
    // The free list, head first.
    std::vector<int32_t> freeList()
    {
        std::vector<int32_t> cells;
        // The head in desc[6] and the links in word 1 of free cells are held negated; 0 ends the
        // list.
        for (int32_t c = -desc[6]; c > 0; c = -cellWord(c, 1)) cells.push_back(c);
        return cells;
    }
};

inline std::vector<int32_t> iota(int32_t from, int32_t count)
{
    std::vector<int32_t> v(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) v[static_cast<size_t>(k)] = from + k;
    return v;
}

}  // namespace areatest
