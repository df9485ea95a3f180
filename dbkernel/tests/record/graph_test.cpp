// Seeded random link and unlink sequences on many-to-many and one-to-many
// relations, checked after every step against a plain model of the pairs.
#include <algorithm>
#include <random>
#include <set>

#include "record_fixture.h"

namespace recordtest {
namespace {

// Partner order is not compared: removal from an unordered list moves the last entry into the gap,
// while the model stays sorted by id.
Ids sorted(Ids v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Each step toggles one random pair, unlinking it if linked and linking it if not, then reads
// every relation from both ends. The fixed seeds make a failing step repeatable.
TEST_F(RecordTest, RandomLinksAlwaysReadBackFromBothEnds) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        Ids owners, members;
        for (int i = 0; i < 6; ++i) owners.push_back(make(2));
        for (int i = 0; i < 12; ++i) members.push_back(make(i % 2 == 0 ? 2 : 3));
        // Owner +1 with member +2 (type 2) or member default (type 3).
        std::set<std::pair<int32_t, int32_t>> links;
        auto code = [&](int32_t m) { return m_a4gcc(m) == 2 ? 2 : 0; };
        for (int step = 0; step < 300; ++step) {
            const int32_t o = owners[rng() % owners.size()];
            const int32_t m = members[rng() % members.size()];
            // A type 3 member has room for one owner, and a second link would be refused with code
            // 5. If another owner holds it, the step changes nothing and only the checks run.
            const bool single = code(m) == 0;
            const bool linked = links.count({o, m}) != 0;
            if (linked) {
                m_a4d(o, 1, m, code(m));
                links.erase({o, m});
            } else if (!single || m_a4sfn(m, 0) == 0) {
                m_a4l(o, 1, m, code(m));
                links.insert({o, m});
            }
            for (int32_t r : owners) {
                Ids want;
                for (const auto& [a, b] : links) if (a == r) want.push_back(b);
                ASSERT_EQ(sorted(partners(r, 1)), sorted(want)) << "seed " << seed << " step " << step;
                ASSERT_EQ(m_a4sfn(r, 1), int32_t(want.size()));
            }
            for (int32_t r : members) {
                Ids want;
                for (const auto& [a, b] : links) if (b == r) want.push_back(a);
                ASSERT_EQ(sorted(partners(r, code(r))), sorted(want)) << "seed " << seed << " step " << step;
            }
        }
        // With the last links gone, owners must have dropped their data words, and each member's
        // relation word must be empty: data word 2 for type 2, word 9 for type 3.
        for (const auto& [a, b] : links) m_a4d(a, 1, b, code(b));
        for (int32_t r : owners) EXPECT_EQ(m_a4gdsz(r), 0);
        for (int32_t r : members) EXPECT_EQ(m_a4gcc(r) == 2 ? m_a4gd(r, 2) : word(r, 9), 0);
    }
}

TEST_F(RecordTest, RandomSetMembershipsKeepEveryChainWhole) {
    std::mt19937 rng(7);
    Ids sets, members;
    for (int i = 0; i < 4; ++i) sets.push_back(makeSet(2));
    for (int i = 0; i < 10; ++i) members.push_back(make(2));
    // m_a4ls inserts at the head, so the model also adds at the front.
    std::vector<Ids> model(sets.size());   // newest first
    for (int step = 0; step < 300; ++step) {
        const size_t s = rng() % sets.size();
        const int32_t m = members[rng() % members.size()];
        auto& chain = model[s];
        const auto at = std::find(chain.begin(), chain.end(), m);
        if (at != chain.end()) {
            m_a4dh(sets[s], -4, m, -4);
            chain.erase(at);
        } else {
            m_a4ls(sets[s], m);
            chain.insert(chain.begin(), m);
        }
        for (size_t k = 0; k < sets.size(); ++k) {
            Ids got, back;
            int32_t cursor = 0;
            // A chain can hold ten members but the buffer takes three, so the cursor carries the
            // position between calls. It ends at 0, which also starts the next loop afresh.
            do {
                int32_t ids[3], n = 0;
                m_a4sg(sets[k], ids, 3, &n, &cursor);
                got.insert(got.end(), ids, ids + n);
            } while (cursor != 0);
            do {
                int32_t ids[2], n = 0;
                m_a4sgf(sets[k], ids, 2, &n, &cursor);
                back.insert(back.end(), ids, ids + n);
            } while (cursor != 0);
            ASSERT_EQ(got, model[k]) << "step " << step;
            // m_a4sgf reads from the oldest member, so its result is turned round first.
            std::reverse(back.begin(), back.end());
            ASSERT_EQ(back, model[k]) << "step " << step;
            ASSERT_EQ(m_a4sfhn(sets[k], -4, -4), int32_t(model[k].size()));
        }
        for (int32_t r : members) {
            int32_t count = 0;
            // A member is in each chain at most once, so this sum is the number of sets holding
            // it, 0 to 4.
            for (const auto& c : model) count += int32_t(std::count(c.begin(), c.end(), r));
            ASSERT_EQ(m_a4sfpn(r, -4), count) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace recordtest
