// Record words answered in place (a record's first cell on the cache's memo
// page) against the full cell routines: one seeded sequence of record
// changes and reads, run in two databases, once with the in-place answers
// and once without, must read the same words and leave every cell the same,
// cell ids included. Records grow past their first cell, links build lists
// on both sides, unlinks and cuts shorten them again.
#include <random>

#include "record/internal.h"
#include "record_fixture.h"

namespace recordtest {
namespace {

class InPlace : public RecordTest {
protected:
    void TearDown() override {
        kv::record::inlineWordsForTest(true);
        RecordTest::TearDown();
    }

    // Every cell of every record chain, in id order.
    static Ids cells() {
        Ids all;
        const int32_t size = m_a2qcsz();
        std::vector<int32_t> cell(static_cast<size_t>(size));
        const int32_t saved = azerr;
        for (int32_t id = 1;; ++id) {
            azerr = 0;
            if (m_a1vc(id) == 0 && azerr == 2) break;
            if (m_a4vc(id) == 0) continue;
            all.push_back(id);
            for (int32_t c = id, guard = 0; c >= 1 && guard < 1000; ++guard) {
                int32_t got = 0;
                m_a2bgn(c, 1, size, cell.data(), &got);
                all.push_back(got);
                all.insert(all.end(), cell.begin(), cell.begin() + got);
                c = got > 0 ? cell[0] : 0;
            }
        }
        azerr = saved;
        return all;
    }

    // The seeded changes; every word read on the way goes into the trace.
    static Ids run(uint32_t seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        Ids trace;
        int32_t work = 0;
        EXPECT_EQ(m_a4cwk(&work), 0);
        // The figure store's link mode: a partner already among a record's
        // words makes a list.
        m_a4smod(0, 2);
        std::vector<int32_t> records;
        struct Link {
            int32_t a, k, c;
        };
        std::vector<Link> links;
        for (int step = 0; step < 2500; ++step) {
            const int32_t what = records.size() < 4 ? 0 : pick(10);
            if (what <= 1) {
                int32_t r = 0;
                const int32_t cls[3] = {1, 4 + pick(3), 0};
                if (pick(2) == 0) {
                    EXPECT_EQ(m_a4cinfw(10, 12, 3, cls, &r), 0);
                } else {
                    EXPECT_EQ(m_a4cd(&r), 0);
                    m_a4pcn(r, 12, 3, cls);
                }
                records.push_back(r);
            } else if (what <= 4) {
                // Data words, now and then past the first cell.
                const int32_t r = records[size_t(pick(int32_t(records.size())))];
                const int32_t at = 1 + pick(what == 4 ? 60 : 12), n = 1 + pick(8);
                // Link words stay as the links left them.
                bool overLink = false;
                for (const Link& l : links) overLink = overLink || (l.a == r && l.k >= at && l.k < at + n);
                if (overLink) continue;
                Ids w(static_cast<size_t>(n));
                for (int32_t& v : w) v = int32_t(rng() % 1000) - 200;
                EXPECT_EQ(m_a4pdn(r, at, n, w.data()), 0);
            } else if (what <= 6) {
                // A link from a data word to a partner's default word; a
                // second one on either side makes a list.
                const int32_t a = records[size_t(pick(int32_t(records.size())))];
                const int32_t c = records[size_t(pick(int32_t(records.size())))];
                if (a == c) continue;
                const int32_t k = m_a4gdsz(a) + 1 + pick(3);
                m_a4l(a, k, c, 0);
                links.push_back({a, k, c});
            } else if (what == 7 && !links.empty()) {
                const size_t i = size_t(pick(int32_t(links.size())));
                m_a4d(links[i].a, links[i].k, links[i].c, 0);
                links.erase(links.begin() + long(i));
            } else if (what == 8) {
                const int32_t r = records[size_t(pick(int32_t(records.size())))];
                const int32_t n = m_a4gdsz(r);
                trace.push_back(n);
                for (int32_t i = 1; i <= n; ++i) trace.push_back(m_a4gd(r, i));
                int32_t cursor = 0, ids[8], got = 0;
                m_a4sf(r, 0, ids, 8, &got, &cursor);
                trace.insert(trace.end(), ids, ids + got);
            } else {
                // Cut a record back when no link lies in what goes.
                const int32_t r = records[size_t(pick(int32_t(records.size())))];
                bool linked = false;
                for (const Link& l : links) linked = linked || l.a == r || l.c == r;
                if (!linked) m_a4pdsz(r, pick(m_a4gdsz(r) + 1));
            }
        }
        for (const int32_t r : records) {
            int32_t w[16] = {}, got = 0;
            m_a4gdn(r, 1, 16, w, &got);
            trace.push_back(got);
            trace.insert(trace.end(), w, w + got);
        }
        return trace;
    }
};

TEST_F(InPlace, SeededChangesLeaveTheCellsOfTheFullRoutines) {
    for (const uint32_t seed : {3u, 17u}) {
        const int32_t a = openDb("inplace" + std::to_string(seed));
        const Ids fast = run(seed);
        const Ids fastCells = cells();
        kv::record::inlineWordsForTest(false);
        const int32_t b = openDb("full" + std::to_string(seed));
        const Ids full = run(seed);
        const Ids fullCells = cells();
        kv::record::inlineWordsForTest(true);
        EXPECT_EQ(fast, full) << "seed " << seed;
        EXPECT_EQ(fastCells, fullCells) << "seed " << seed;
        EXPECT_GT(fastCells.size(), 2000u);
        EXPECT_NE(a, b);
    }
}

// A record made with prefix words in one call is the record the two calls
// make, for every type, words inside the prefix and beyond it.
TEST_F(InPlace, MadeWithPrefixWordsAsByTheTwoCalls) {
    const int32_t words[4] = {7, -8, 9, 10};
    for (int32_t type = 1; type <= 11; ++type) {
        for (const auto& [k, n] : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {12, 3}, {2, 4}, {13, 4}}) {
            int32_t one = 0, two = 0;
            const int32_t st = m_a4cinfw(type, k, n, words, &one);
            ASSERT_EQ(m_a4cinf(type, &two), 0);
            const int32_t prefix = (word(two, 3) + 3) / 4;
            EXPECT_EQ(st, k + n - 1 > prefix ? 2 : 0) << type << " " << k;
            m_a4pcn(two, k, n, words);
            EXPECT_EQ(raw(one, 1, 16), raw(two, 1, 16)) << type << " " << k;
            // A word written next follows the prefix.
            EXPECT_EQ(m_a4pd(one, 1, 5), 0);
            EXPECT_EQ(m_a4pd(two, 1, 5), 0);
            EXPECT_EQ(raw(one, 1, 20), raw(two, 1, 20)) << type << " " << k;
        }
    }
}

}  // namespace
}  // namespace recordtest
