// Listing relations with the shared cursor: partners forwards and
// backwards, pairs, list entries, chain members, chain owners and slot names.
#include "record_fixture.h"

#include <functional>

namespace recordtest {
namespace {

struct Call {
    Ids ids;
    int32_t cursor;
};

// Successive calls of a listing routine with max ids each.
template <typename F>
std::vector<Call> calls(F list, int32_t max, int32_t limit = 10) {
    std::vector<Call> out;
    int32_t cursor = 0;
    do {
        int32_t ids[16] = {}, n = -1;
        list(ids, max, &n, &cursor);
        out.push_back({Ids(ids, ids + n), cursor});
    } while (cursor != 0 && --limit > 0);
    return out;
}

bool operator==(const Call& a, const Call& b) { return a.ids == b.ids && a.cursor == b.cursor; }
void PrintTo(const Call& c, std::ostream* os) {
    *os << "{";
    for (int32_t id : c.ids) *os << id << " ";
    *os << "| " << c.cursor << "}";
}

TEST_F(RecordTest, ListsAreReadInBatchesForwardsAndBackwards) {
    const int32_t a = make(2);
    Ids m;
    for (int i = 0; i < 5; ++i) {
        m.push_back(make(3));
        m_a4l(a, 1, m.back(), 0);
    }
    auto sf = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sf(a, 1, ids, max, n, c); };
    auto sb = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sb(a, 1, ids, max, n, c); };
    EXPECT_EQ(calls(sf, 2), (std::vector<Call>{{{m[0], m[1]}, 2}, {{m[2], m[3]}, 4}, {{m[4]}, 0}}));
    EXPECT_EQ(calls(sf, 5), (std::vector<Call>{{m, 0}}));
    EXPECT_EQ(calls(sb, 2), (std::vector<Call>{{{m[4], m[3]}, 4}, {{m[2], m[1]}, 2}, {{m[0]}, 0}}));
    const int32_t list = m_a4gd(a, 1);
    auto sfd = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sfd(a, list, ids, max, n, c); };
    EXPECT_EQ(calls(sfd, 3), (std::vector<Call>{{{m[0], m[1], m[2]}, 3}, {{m[3], m[4]}, 0}}));
    auto sfdOther = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sfd(m[0], list, ids, max, n, c); };
    EXPECT_EQ(calls(sfdOther, 3), (std::vector<Call>{{{a}, 0}}));   // not m[0]'s list: its owner
    EXPECT_EQ(m_a4sf1(a, 1), m[0]);
}

TEST_F(RecordTest, ASinglePartnerIsDeliveredOnce) {
    const int32_t a = make(2), b = make(3);
    m_a4l(a, 1, b, 0);
    int32_t ids[2] = {0, 0}, n = -1, cursor = 0;
    m_a4sf(a, 1, ids, 2, &n, &cursor);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids[0], b);
    EXPECT_EQ(cursor, 0);
    cursor = 3;
    m_a4sf(a, 1, ids, 2, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cursor, 0);
    for (int32_t start : {0, 3}) {
        cursor = start;
        m_a4sb(a, 1, ids, 2, &n, &cursor);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(cursor, 0);
    }
    // A capacity of 0 receives nothing.
    ids[0] = -7;
    cursor = 0;
    m_a4sf(a, 1, ids, 0, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ids[0], -7);
    m_a4sb(a, 1, ids, 0, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ids[0], -7);
    // Empty words, missing slots and words beyond the end give nothing.
    EXPECT_EQ(m_a4sfn(a, 4), 0);
    EXPECT_EQ(calls([&](int32_t* i, int32_t mx, int32_t* nn, int32_t* c) { m_a4sf(a, 9, i, mx, nn, c); }, 2),
              (std::vector<Call>{{{}, 0}}));
}

TEST_F(RecordTest, PairListsDeliverTheSecondWordOfEachPair) {
    const int32_t a = make(2);
    const int32_t list = make(4);
    m_a4pci1(list, 1);
    m_a2put(list, 11, a);
    const int32_t b = make(2), c = make(2), d = make(2);
    const int32_t pairs[6] = {100, b, 200, c, 300, d};
    m_a4pdn(list, 1, 6, pairs);
    m_a4pd(a, 1, list);
    auto sf = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* cur) { m_a4sf(a, 1, ids, max, n, cur); };
    EXPECT_EQ(calls(sf, 2), (std::vector<Call>{{{b, c}, 4}, {{d}, 0}}));
    EXPECT_EQ(m_a4sfn(a, 1), 3);
}

TEST_F(RecordTest, ChainsAreWalkedFromEitherEnd) {
    const int32_t set = makeSet(2);
    const int32_t m1 = make(2), m2 = make(2), m3 = make(2);
    for (int32_t m : {m1, m2, m3}) m_a4ls(set, m);
    auto sbh = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sbh(set, -4, ids, max, -4, n, c); };
    auto sfh = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sfh(set, -4, ids, max, -4, n, c); };
    auto sg = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sg(set, ids, max, n, c); };
    auto sgf = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sgf(set, ids, max, n, c); };
    EXPECT_EQ(calls(sbh, 10), (std::vector<Call>{{{m3, m2, m1}, 0}}));
    EXPECT_EQ(calls(sbh, 3), (std::vector<Call>{{{m3, m2, m1}, m1}, {{}, 0}}));
    EXPECT_EQ(calls(sfh, 2), (std::vector<Call>{{{m1, m2}, m2}, {{m3}, 0}}));
    EXPECT_EQ(calls(sg, 2), (std::vector<Call>{{{m3, m2}, m2}, {{m1}, 0}}));
    EXPECT_EQ(calls(sgf, 3), (std::vector<Call>{{{m1, m2, m3}, 0}}));
    EXPECT_EQ(m_a4sfhn(set, -4, -4), 3);
    // A member taken for a set, or a relation its type lacks: the type word
    // may be damaged, so the walk is refused with a status and reads nothing.
    int32_t ids[1] = {-1}, n = -1, cursor = 5;
    azerr = 0;
    m_a4sg(m1, ids, 1, &n, &cursor);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cursor, 0);
    azerr = 0;
    cursor = 0;
    m_a4sbh(m1, 0, ids, 1, -4, &n, &cursor);
    EXPECT_EQ(azerr, 4);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(calls(sgf, 3), (std::vector<Call>{{{m1, m2, m3}, 0}}));

    // A member whose type word no record can have ends the walk before it
    // as damage (it stopped the program in the member's back search).
    const int32_t noType = 2 * 10000000 + 7;
    ASSERT_EQ(m_a2putn(m2, 1, 1, &noType), 0);
    azerr = 0;
    const std::vector<Call> walked = calls(sgf, 3);
    EXPECT_NE(azerr, 0);
    ASSERT_FALSE(walked.empty());
    EXPECT_LE(walked.front().ids.size(), 2u);
    EXPECT_EQ(walked.back().cursor, 0);
}

TEST_F(RecordTest, OlderChainsAreCountedAndRepaired) {
    const int32_t o = make(10);
    const int32_t m[4] = {make(2), make(2), make(2), make(2)};
    // Head at +1 of o; triples in words 4-6; first previous 0, last next 0.
    m_a4pd(o, 1, m[0]);
    for (int i = 0; i < 4; ++i) {
        const int32_t t[3] = {o, i < 3 ? m[i + 1] : 0, i > 0 ? m[i - 1] : 0};
        m_a2putn(m[i], 4, 3, t);
    }
    EXPECT_EQ(m_a4sfhn(o, 1, -4), 4);
    EXPECT_EQ(word(m[0], 6), -m[3]);
    EXPECT_EQ(word(m[3], 5), -4);
    EXPECT_EQ(m_a4sfhn(o, 1, -4), 4);
}

TEST_F(RecordTest, OwnersOfAMemberThroughItsHub) {
    const int32_t s1 = makeSet(2), s2 = makeSet(2), s3 = makeSet(2);
    const int32_t r = make(2), other = make(2);
    m_a4ls(s1, other);
    m_a4ls(s1, r);
    EXPECT_EQ(m_a4sfpn(r, -4), 1);
    EXPECT_EQ(m_a4sf1(r, -7), 0);
    m_a4ls(s2, r);
    m_a4ls(s3, r);
    auto sfp = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sfp(r, -4, ids, max, n, c); };
    auto sbp = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sbp(r, -4, ids, max, n, c); };
    EXPECT_EQ(calls(sfp, 5), (std::vector<Call>{{{s1, s2, s3}, 0}}));
    EXPECT_EQ(calls(sfp, 2), (std::vector<Call>{{{s1, s2}, 4}, {{s3}, 0}}));
    EXPECT_EQ(calls(sbp, 2), (std::vector<Call>{{{s2, s3}, 4}, {{s1}, 0}}));
    EXPECT_EQ(m_a4sfpn(r, -4), 3);
    auto sg1 = [&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sg(s1, ids, max, n, c); };
    EXPECT_EQ(calls(sg1, 5), (std::vector<Call>{{{r, other}, 0}}));
    EXPECT_EQ(m_a4sfpn(make(2), -4), 0);
}

// The owners' routines keep whether a chain's owner word names a hub: the
// answer must follow every change of that record, of the word naming it
// and of the current database, as a fresh reading of its type gives it.
TEST_F(RecordTest, OwnersFollowEveryChangeOfTheHubTheyKnow)
{
    const int32_t s1 = makeSet(2), s2 = makeSet(2);
    const int32_t r = make(2), q = make(2);
    m_a4ls(s1, r);
    m_a4ls(s2, r);
    m_a4ls(s1, q);
    const int32_t hub = word(r, 4);
    ASSERT_EQ(word(hub, 1), 5);
    const int32_t hubType = word(hub, 1);
    auto owners = [&](int32_t rec) {
        return calls([&](int32_t* ids, int32_t max, int32_t* n, int32_t* c) { m_a4sfp(rec, -4, ids, max, n, c); }, 5);
    };
    const std::vector<Call> both{{{s1, s2}, 0}}, hubAlone{{{hub}, 0}}, first{{{s1}, 0}};
    struct Edit {
        const char* what;
        std::function<void()> apply;
        std::vector<Call> expected;
    };
    const std::vector<Edit> edits = {
        {"the hub as made", [] {}, both},
        {"its type word changed", [&] { m_a2put(hub, 1, 2); }, hubAlone},
        {"asked again unchanged", [] {}, hubAlone},
        {"its type put back", [&] { m_a2put(hub, 1, hubType); }, both},
        {"the word names the first owner", [&] { m_a2put(r, 4, s1); }, first},
        {"the word names the hub again", [&] { m_a2put(r, 4, hub); }, both},
    };
    // Each edit right after the hub was asked of, with no other owner
    // word read between.
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_EQ(owners(r), e.expected) << e.what;
    }
    EXPECT_EQ(owners(q), first);
    // Another database current, with nothing written between: its record
    // of the hub's number is its own, not a hub.
    const int32_t other = openDb("other");
    int32_t previous = 0;
    m_a2xvcb(other, &previous);
    const int32_t t = make(2);
    int32_t same = 0;
    for (int32_t i = 0; i < 100 && same < hub; ++i) same = make(2);
    ASSERT_EQ(same, hub);
    m_a2put(t, 4, same);
    m_a2xvcb(db, &previous);
    EXPECT_EQ(owners(r), both);
    m_a2xvcb(other, &previous);
    EXPECT_EQ(owners(t), (std::vector<Call>{{{same}, 0}}));
    m_a2xvcb(db, &previous);
    EXPECT_EQ(owners(r), both);
}

TEST_F(RecordTest, SlotNamesComeInBatches) {
    const int32_t r = make(2);
    int32_t names[4], n = 0, cursor = 0;
    azerr = 0;
    EXPECT_EQ(m_a4rsf(r, names, 4, &n, &cursor), 1);   // mode off
    EXPECT_EQ(azerr, 1);
    setSlotModes(1, 0);
    EXPECT_EQ(m_a4rsf(r, names, -1, &n, &cursor), 2);
    const int32_t slots[8] = {1 | 3 << 16, 0, 2 | -2 << 16, 0, 0, 0, 3 | 9 << 16, 0};
    m_a4pdn(r, 1, 8, slots);
    EXPECT_EQ(m_a4rsf(r, names, 2, &n, &cursor), 0);
    EXPECT_EQ(Ids(names, names + n), (Ids{3, -2}));
    EXPECT_EQ(cursor, 6);
    EXPECT_EQ(m_a4rsf(r, names, 2, &n, &cursor), 0);
    EXPECT_EQ(Ids(names, names + n), (Ids{9}));
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(m_a4slock(0, &r, 1, 0), 0);
    EXPECT_EQ(m_a4qlock(0, &r, 1, 0), 0);
}

}  // namespace
}  // namespace recordtest
