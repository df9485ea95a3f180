// Link lists longer than a few cells, where appends and removals go through
// the list's tail cursor: seeded random link and unlink sequences checked
// after every step, word for word, against the plain rules of the layout
// (appends at the end; a removal moves the last entry into the hole of an
// unordered list and closes up an ordered one) and against the chain
// holding no whole cell beyond the last word.
#include <algorithm>
#include <random>
#include <set>

#include "record/internal.h"
#include "record_fixture.h"

namespace recordtest {
namespace {

struct Model {
    int32_t list = 0;
    Ids entries;
};

void removeFirst(Ids& v, int32_t x, bool ordered) {
    const auto it = std::find(v.begin(), v.end(), x);
    ASSERT_NE(it, v.end());
    if (ordered) {
        v.erase(it);
    } else {
        *it = v.back();
        v.pop_back();
    }
}

class LongList : public RecordTest {
protected:
    // Words of the owner's list after its prefix, and whether the chain ends
    // with the cell that holds its last word.
    static Ids listWords(int32_t list) {
        const int32_t prefix = (word(list, 3) + 3) / 4;
        return raw(list, prefix + 1, total(list) - prefix);
    }
    static bool chainCutAtEnd(int32_t list) {
        const int32_t d = m_a2qcsz() - 2;
        const int32_t t = total(list);
        const int32_t cells = (t + d - 1) / d;
        return int32_t(raw(list, 1, cells * d + 1).size()) == cells * d;
    }
};

TEST_F(LongList, RandomStepsKeepTheWordsOfThePlainRules) {
    for (const bool ordered : {false, true}) {
        for (uint32_t seed : {11u, 12u}) {
            std::mt19937 rng(seed);
            const int32_t owner = make(2);
            Ids members;
            for (int i = 0; i < 700; ++i) members.push_back(make(2));
            Ids linked, free = members;
            Ids model;
            int32_t list = 0;
            for (int step = 0; step < 3000; ++step) {
                // Grow to about 600 entries first, then mostly shrink.
                const bool add = !free.empty() && (linked.empty() || rng() % 100 < (step < 1200 ? 75 : 30));
                if (add) {
                    const size_t i = rng() % free.size();
                    const int32_t m = free[i];
                    free.erase(free.begin() + long(i));
                    m_a4l(owner, 1, m, 2);
                    linked.push_back(m);
                    model.push_back(m);
                } else {
                    const size_t i = rng() % linked.size();
                    const int32_t m = linked[i];
                    linked.erase(linked.begin() + long(i));
                    free.push_back(m);
                    m_a4d(owner, 1, m, 2);
                    removeFirst(model, m, ordered);
                }
                const int32_t v = m_a4gd(owner, 1);
                if (model.size() >= 2) {
                    ASSERT_EQ(m_a4gcc(v), 4) << "seed " << seed << " step " << step;
                    if (list == 0 && ordered) m_a4pc(v, 10, 1);
                    list = v;
                    ASSERT_EQ(listWords(list), model) << "seed " << seed << " step " << step;
                    ASSERT_TRUE(chainCutAtEnd(list)) << "seed " << seed << " step " << step;
                } else if (!ordered) {
                    list = 0;
                }
            }
            for (int32_t m : linked) m_a4d(owner, 1, m, 2);
            for (int32_t m : members) EXPECT_EQ(m_a4gd(m, 2), 0);
        }
    }
}

// The same seeded many-to-many sequence in two databases, one with the tail
// cursors and one walking every chain as before: afterwards every record and
// every list of both holds the same words, cell for cell.
TEST_F(LongList, TailCursorsChangeNoWordOfTheWalkedPath) {
    const int32_t with = db, without = openDb("twin");
    auto use = [](int32_t id) {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    };
    struct Graph {
        Ids owners, members;
    } graphs[2];
    use(without);
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    for (int k = 0; k < 2; ++k) {
        use(k == 0 ? with : without);
        for (int i = 0; i < 3; ++i) graphs[k].owners.push_back(make(2));
        for (int i = 0; i < 500; ++i) graphs[k].members.push_back(make(2));
    }
    ASSERT_EQ(graphs[0].owners, graphs[1].owners);
    ASSERT_EQ(graphs[0].members, graphs[1].members);
    const Ids& owners = graphs[0].owners;
    const Ids& members = graphs[0].members;
    std::set<std::pair<int32_t, int32_t>> links;
    std::mt19937 rng(6101);
    // All of a record's words, and those of the lists its relation words name.
    auto words = [&](int32_t id) {
        const int32_t d = m_a2qcsz() - 2;
        const int32_t cells = (total(id) + d - 1) / d;
        Ids all = raw(id, 1, cells * d);
        const int32_t v = m_a4gd(id, id == owners[0] || id == owners[1] || id == owners[2] ? 1 : 2);
        if (v > 0 && m_a4gcc(v) == 4) {
            const Ids list = raw(v, 1, ((total(v) + d - 1) / d) * d);
            all.insert(all.end(), list.begin(), list.end());
        }
        return all;
    };
    for (int step = 0; step < 6000; ++step) {
        const int32_t o = owners[rng() % owners.size()];
        const int32_t m = members[rng() % members.size()];
        const bool linked = links.count({o, m}) != 0;
        // Mostly links for the first half, then mostly removals.
        if (linked && rng() % 100 < (step < 3000 ? 25 : 80)) links.erase({o, m});
        else if (!linked) links.insert({o, m});
        else continue;
        for (int k = 0; k < 2; ++k) {
            use(k == 0 ? with : without);
            kv::record::tailCursorsForTest(k == 0);
            if (linked) m_a4d(o, 1, m, 2);
            else m_a4l(o, 1, m, 2);
        }
        if (step % 500 != 499) continue;
        for (int32_t id : owners) {
            use(with);
            const Ids a = words(id);
            use(without);
            ASSERT_EQ(a, words(id)) << "owner " << id << " step " << step;
        }
        for (int32_t id : members) {
            use(with);
            const Ids a = words(id);
            use(without);
            ASSERT_EQ(a, words(id)) << "member " << id << " step " << step;
        }
    }
    kv::record::tailCursorsForTest(true);
    use(with);
}

// Long lists of many owners grown in turn, one entry each round (each
// owner's tail cursor is looked up again between two of its appends), then
// thinned in a seeded order: twin databases, one with the tail cursors and
// one without, hold the same words afterwards, lists and partners alike.
TEST_F(LongList, ManyOwnersGrownInTurnKeepTheWordsOfTheWalkedPath)
{
    constexpr int32_t kOwners = 300, kMembers = 200, kRounds = 150;
    const int32_t with = db, without = openDb("manytwin");
    auto use = [](int32_t id) {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    };
    Ids owners[2], members[2];
    use(without);
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    for (int k = 0; k < 2; ++k) {
        use(k == 0 ? with : without);
        for (int32_t i = 0; i < kOwners; ++i) owners[k].push_back(make(2));
        for (int32_t i = 0; i < kMembers; ++i) members[k].push_back(make(2));
    }
    ASSERT_EQ(owners[0], owners[1]);
    ASSERT_EQ(members[0], members[1]);
    std::vector<std::pair<int32_t, int32_t>> links;
    for (int32_t r = 0; r < kRounds; ++r)
        for (int32_t o = 0; o < kOwners; ++o)
            links.emplace_back(owners[0][size_t(o)], members[0][size_t((o + r) % kMembers)]);
    std::vector<std::pair<int32_t, int32_t>> cuts = links;
    std::shuffle(cuts.begin(), cuts.end(), std::mt19937(1301));
    cuts.resize(cuts.size() / 3);
    for (int k = 0; k < 2; ++k) {
        use(k == 0 ? with : without);
        kv::record::tailCursorsForTest(k == 0);
        for (const auto& [o, m] : links) m_a4l(o, 1, m, 2);
        for (const auto& [o, m] : cuts) m_a4d(o, 1, m, 2);
    }
    kv::record::tailCursorsForTest(true);
    auto words = [](int32_t id, int32_t relation) {
        const int32_t d = m_a2qcsz() - 2;
        Ids all = raw(id, 1, ((total(id) + d - 1) / d) * d);
        const int32_t v = m_a4gd(id, relation);
        if (v > 0 && m_a4gcc(v) == 4) {
            const Ids list = raw(v, 1, ((total(v) + d - 1) / d) * d);
            all.insert(all.end(), list.begin(), list.end());
        }
        return all;
    };
    for (const auto& [ids, relation] : {std::pair{&owners[0], 1}, std::pair{&members[0], 2}}) {
        for (int32_t id : *ids) {
            use(with);
            const Ids a = words(id, relation);
            use(without);
            ASSERT_EQ(a, words(id, relation)) << "record " << id;
        }
    }
    use(with);
}

}  // namespace
}  // namespace recordtest
