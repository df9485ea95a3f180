// Two-array lists used as recency lists.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hlwa4/area.h"

using std::vector;

namespace {

struct Recency {
    std::array<int32_t, 2> header{0, 0};
    std::array<int32_t, 6> next{};
    std::array<int32_t, 6> prev{};

    // Entries first to last, checked against the walk from last to first.
    vector<int32_t> order()
    {
        vector<int32_t> forward;
        for (int32_t e = header[0]; e != 0 && forward.size() < 10; e = next[e - 1]) forward.push_back(e);
        vector<int32_t> backward;
        for (int32_t e = header[1]; e != 0 && backward.size() < 10; e = prev[e - 1])
            backward.insert(backward.begin(), e);
        EXPECT_EQ(forward, backward);
        return forward;
    }
};

}  // namespace

TEST(AreaRecency, OperationsKeepBothWalksInStep)
{
    struct Step { char op; int32_t entry; vector<int32_t> order; };
    const Step steps[] = {
        {'n', 3, {3}},             // into an empty list: first and last
        {'n', 3, {3}},             // already first: nothing
        {'n', 1, {1, 3}},
        {'o', 5, {1, 3, 5}},
        {'n', 3, {3, 1, 5}},       // moved from the middle
        {'n', 5, {5, 3, 1}},       // moved from the end
        {'o', 5, {3, 1, 5}},       // moved from the front to the end
        {'o', 5, {3, 1, 5}},
        {'d', 1, {3, 5}},
        {'d', 3, {5}},
        {'d', 5, {}},
        {'o', 2, {2}},
    };
    Recency list;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.entry));
        if (s.op == 'n') m_a0an(list.header.data(), list.next.data(), list.prev.data(), s.entry);
        if (s.op == 'o') m_a0ao(list.header.data(), list.next.data(), list.prev.data(), s.entry);
        if (s.op == 'd') m_a0ad(list.header.data(), list.next.data(), list.prev.data(), s.entry);
        EXPECT_EQ(list.order(), s.order);
        if (s.op == 'd') { EXPECT_EQ(list.next[s.entry - 1] | list.prev[s.entry - 1], 0); }
    }
}
