// Member chains: insertion at the head with the end markers, removal from
// any place, hubs for several chains through one word, and named sets.
#include "record_fixture.h"

namespace recordtest {
namespace {

TEST_F(RecordTest, InsertionKeepsCountAndLastInTheEnds)
{
    const int32_t o = makeSet(2);
    const int32_t m1 = make(2), m2 = make(2), m3 = make(2);
    m_a4ls(o, m1);
    EXPECT_EQ(word(o, 4), m1);
    EXPECT_EQ(raw(m1, 4, 3), (Ids{o, -1, -m1}));
    m_a4ls(o, m2);
    EXPECT_EQ(word(o, 4), m2);
    EXPECT_EQ(raw(m2, 4, 3), (Ids{o, m1, -m1}));
    EXPECT_EQ(raw(m1, 4, 3), (Ids{o, -2, m2}));
    m_a4ls(o, m3);
    EXPECT_EQ(word(o, 4), m3);
    EXPECT_EQ(raw(m3, 4, 3), (Ids{o, m2, -m1}));
    EXPECT_EQ(word(m2, 6), m3);
    EXPECT_EQ(word(m1, 5), -3);
    // Middle, then first, then the last one left.
    m_a4dh(o, -4, m2, -4);
    EXPECT_EQ(word(m3, 5), m1);
    EXPECT_EQ(raw(m1, 4, 3), (Ids{o, -2, m3}));
    EXPECT_EQ(raw(m2, 4, 3), (Ids{0, 0, 0}));
    m_a4dh(o, -4, m3, -4);
    EXPECT_EQ(word(o, 4), m1);
    EXPECT_EQ(raw(m1, 4, 3), (Ids{o, -1, -m1}));
    m_a4dh(o, -4, m1, -4);
    EXPECT_EQ(word(o, 4), 0);
    EXPECT_EQ(raw(m1, 4, 3), (Ids{0, 0, 0}));
    // Removing a record that is not in the chain changes nothing.
    m_a4ls(o, m1);
    m_a4dh(o, -4, m2, -4);
    EXPECT_EQ(raw(m1, 4, 3), (Ids{o, -1, -m1}));
}

TEST_F(RecordTest, RemovingTheLastKeepsTheFirstPointingAtTheNewLast)
{
    const int32_t o = makeSet(10, 44);
    const int32_t m1 = make(10), m2 = make(10), m3 = make(10);
    for (int32_t m : {m1, m2, m3}) m_a4ls(o, m);
    m_a4dh(o, -4, m1, -4);  // the oldest, at the tail
    EXPECT_EQ(raw(m3, 4, 3), (Ids{o, m2, -m2}));
    EXPECT_EQ(raw(m2, 4, 3), (Ids{o, -2, m3}));
    EXPECT_EQ(m_a4sfhn(o, -4, -4), 2);
}

TEST_F(RecordTest, ASecondMembershipMovesTheTripleIntoAHub)
{
    const int32_t s1 = makeSet(2), s2 = makeSet(2);
    const int32_t before = make(2), r = make(2), after = make(2);
    m_a4ls(s1, after);
    m_a4ls(s1, r);
    m_a4ls(s1, before);  // chain of s1: before, r, after
    m_a4ls(s2, r);
    const int32_t hub = word(r, 4);
    EXPECT_EQ(m_a4gcc(hub), 5);
    EXPECT_EQ(raw(r, 4, 3), (Ids{hub, hub, hub}));
    EXPECT_EQ(raw(hub, 9, 2), (Ids{r, 4}));
    EXPECT_EQ(raw(hub, 13, 6), (Ids{s1, after, before, s2, -1, -hub}));
    EXPECT_EQ(word(before, 5), hub);
    EXPECT_EQ(word(after, 6), hub);
    EXPECT_EQ(word(s2, 4), hub);
    // Leaving one set keeps the hub with one triple; leaving both frees it.
    m_a4dh(s1, -4, r, -4);
    EXPECT_EQ(raw(hub, 13, 3), (Ids{s2, -1, -hub}));
    EXPECT_EQ(total(hub), 15);
    EXPECT_EQ(raw(before, 4, 3), (Ids{s1, after, -after}));
    m_a4dh(s2, -4, r, -4);
    EXPECT_EQ(raw(r, 4, 3), (Ids{0, 0, 0}));
    EXPECT_EQ(m_a4vc(hub), 0);
    EXPECT_EQ(word(s2, 4), 0);
}

TEST_F(RecordTest, TheLastMemberMovingIntoAHubStaysTheLast)
{
    const int32_t s1 = makeSet(2), s2 = makeSet(2);
    const int32_t r = make(2), newer = make(2);
    m_a4ls(s1, r);
    m_a4ls(s1, newer);  // r is the last of s1
    m_a4ls(s2, r);
    const int32_t hub = word(r, 4);
    EXPECT_EQ(word(newer, 6), -hub);
    int32_t ids[4], n = 0, cursor = 0;
    m_a4sgf(s1, ids, 4, &n, &cursor);
    EXPECT_EQ(Ids(ids, ids + n), (Ids{r, newer}));
}

// A member joining its own chain again (alone, first, middle, last, or held
// in a hub for a second set) leaves every word as it was: a member side holds
// one triple per owner, and rewiring a second one corrupted the member.
TEST_F(RecordTest, JoiningTheSameChainAgainChangesNothing)
{
    enum class Again { Alone, First, Middle, Last, InAHub };
    for (const Again again : {Again::Alone, Again::First, Again::Middle, Again::Last, Again::InAHub}) {
        SCOPED_TRACE(static_cast<int>(again));
        const int32_t s = makeSet(2), other = makeSet(2);
        const int32_t a = make(2), b = make(2), c = make(2);
        std::vector<int32_t> members = {a};
        if (again != Again::Alone) members = {a, b, c};  // the chain reads c, b, a
        for (const int32_t m : members) m_a4ls(s, m);
        if (again == Again::InAHub) m_a4ls(other, b);
        const int32_t r = again == Again::First ? c : again == Again::Last || again == Again::Alone ? a : b;
        auto state = [&] {
            Ids words = raw(s, 4, 1);
            for (const int32_t m : {a, b, c}) {
                const Ids t = raw(m, 4, 3);
                words.insert(words.end(), t.begin(), t.end());
            }
            if (word(b, 4) > 0 && m_a4gcc(word(b, 4)) == 5) {
                const Ids h = raw(word(b, 4), 9, 10);
                words.insert(words.end(), h.begin(), h.end());
            }
            return words;
        };
        const Ids before = state();
        m_a4ls(s, r);
        EXPECT_EQ(state(), before);
        int32_t ids[4], n = 0, cursor = 0;
        m_a4sgf(s, ids, 4, &n, &cursor);
        EXPECT_EQ(Ids(ids, ids + n), members);
        // It leaves the chain as any member does.
        m_a4dh(s, -4, r, -4);
        m_a4sgf(s, ids, 4, &n, &cursor);
        EXPECT_EQ(n, static_cast<int32_t>(members.size()) - 1);
    }
}

TEST_F(RecordTest, DataSideChainsRaiseTheHighWaterOfTypeTen)
{
    const int32_t o = make(10), m = make(10);
    m_a4pci1(o, 0);
    m_a2put(o, 9, 1);
    m_a4lh(o, 3, m, 5);
    EXPECT_EQ(word(o, 9), 3);
    EXPECT_EQ(word(m, 9), 7);
    EXPECT_EQ(m_a4gd(o, 3), m);
    EXPECT_EQ(m_a4gdsz(m), 7);
    EXPECT_EQ(raw(m, 14 + 5, 3), (Ids{o, -1, -m}));
    m_a4dh(o, 3, m, 5);
    EXPECT_EQ(m_a4gdsz(o), 2);  // the head was the last word
    EXPECT_EQ(m_a4gdsz(m), 4);  // the triple was the last three words
}

TEST_F(RecordTest, NamedSlotEntriesHoldHeadsAndTriples)
{
    setSlotModes(1, 0);
    const int32_t o = make(2), m = make(2);
    m_a4lh(o, 4, m, 6);
    EXPECT_EQ(raw(o, 13, 2), (Ids{3 | 4 << 16, m}));
    EXPECT_EQ(raw(m, 13, 4), (Ids{2 | 6 << 16, o, -1, -m}));
    int32_t ids[2], n = 0, cursor = 0;
    m_a4sbh(o, 4, ids, 2, 6, &n, &cursor);
    EXPECT_EQ(Ids(ids, ids + n), (Ids{m}));
    m_a4sfp(m, 6, ids, 2, &n, &cursor);
    EXPECT_EQ(Ids(ids, ids + n), (Ids{o}));
    m_a4dh(o, 4, m, 6);
    EXPECT_EQ(total(o), 12);
    EXPECT_EQ(total(m), 12);
}

// The member entry goes after the head entry the same insertion appended.
TEST_F(RecordTest, ARecordInItsOwnNamedChainKeepsBothEntries)
{
    setSlotModes(1, 0);
    const int32_t r = make(2);
    m_a4lh(r, 4, r, 6);
    EXPECT_EQ(raw(r, 13, 6), (Ids{3 | 4 << 16, r, 2 | 6 << 16, r, -1, -r}));
    int32_t ids[2], n = 0, cursor = 0;
    m_a4sbh(r, 4, ids, 2, 6, &n, &cursor);
    EXPECT_EQ(Ids(ids, ids + n), (Ids{r}));
    m_a4dh(r, 4, r, 6);
    EXPECT_EQ(total(r), 12);
}

TEST_F(RecordTest, MembershipFailuresAreRefusedAsDamage)
{
    const int32_t set2 = makeSet(2), type3 = make(3);
    EXPECT_TRUE(refused([&] { m_a4ls(set2, type3); }, 11, {set2, type3}));
    const int32_t set1 = makeSet(1), type1 = make(1);
    EXPECT_TRUE(refused([&] { m_a4ls(set1, type1); }, 4, {set1, type1}));
    const int32_t type6 = make(6), a = make(2), b = make(2);
    EXPECT_TRUE(refused([&] { m_a4lh(type6, 1, a, -4); }, 4, {type6, a}));
    EXPECT_TRUE(refused([&] { m_a4dh(a, -5, b, -4); }, 1, {a, b}));
    EXPECT_TRUE(refused([&] { m_a4dh(a, 0, b, -4); }, 4, {a, b}));
}

// A chain whose member does not name the owner back: a new member would be
// wired into triples that are not there. The member made for it goes again.
TEST_F(RecordTest, AChainThatDoesNotFollowRefusesANewMember)
{
    const int32_t s = makeSet(2), a = make(2);
    m_a4ls(s, a);
    m_a2put(a, 4, 0);  // a's triple no longer names the set
    int32_t next = 0, member = -1, fresh = 0;
    ASSERT_EQ(m_a2ga(&next), 0);
    m_a2fa(next);
    EXPECT_TRUE(refused([&] { EXPECT_EQ(m_a4ci(s, &member), 80); }, 80, {s}));
    EXPECT_EQ(member, 0);
    ASSERT_EQ(m_a2ga(&fresh), 0);
    EXPECT_EQ(fresh, next) << "the refused member's cell is free again";
}

// An owner's data-side chain (word 3) with `old` members, and `fresh`
// records of type ten long enough for their triple at word 5, in no chain.
struct ChainTwin {
    int32_t owner = 0;
    Ids members, fresh;
};

class ChainBatchTest : public RecordTest {
protected:
    ChainTwin makeChain(int32_t old, int32_t fresh)
    {
        ChainTwin t;
        t.owner = make(10);
        m_a4pdsz(t.owner, 4);
        for (int32_t i = 0; i < old; ++i) {
            t.members.push_back(make(10));
            m_a4lh(t.owner, 3, t.members.back(), 5);
        }
        for (int32_t i = 0; i < fresh; ++i) {
            t.fresh.push_back(make(10));
            m_a4pdsz(t.fresh.back(), 8);
        }
        return t;
    }
    // Every word of the owner and its records, t's ids in the data words
    // (where the links are) written as as's.
    static std::vector<Ids> state(const ChainTwin& t, const ChainTwin& as)
    {
        Ids from{t.owner}, to{as.owner};
        from.insert(from.end(), t.members.begin(), t.members.end());
        from.insert(from.end(), t.fresh.begin(), t.fresh.end());
        to.insert(to.end(), as.members.begin(), as.members.end());
        to.insert(to.end(), as.fresh.begin(), as.fresh.end());
        std::vector<Ids> out;
        for (const int32_t r : from) {
            Ids w = whole(r);
            for (size_t k = size_t(w.at(2) / 4); k < w.size(); ++k) {
                const int32_t x = w[k] < 0 ? -w[k] : w[k];
                for (size_t i = 0; i < from.size(); ++i)
                    if (x == from[i]) {
                        w[k] = w[k] < 0 ? -to[i] : to[i];
                        break;
                    }
            }
            out.push_back(w);
        }
        return out;
    }
};

TEST_F(ChainBatchTest, FreshMembersJoinTogetherAsTheyWouldOneByOne)
{
    struct Case {
        int32_t old, fresh, linkMode;
    };
    // An empty chain, one member (the first is also the last), several;
    // and the partner search of link mode 2.
    for (const Case c : {Case{0, 2, 1}, Case{0, 5, 1}, Case{1, 3, 1}, Case{3, 4, 1}, Case{3, 1, 1}, Case{2, 3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.old << " old, " << c.fresh << " fresh, link mode " << c.linkMode);
        m_a4smod(0, c.linkMode);
        const ChainTwin one = makeChain(c.old, c.fresh), all = makeChain(c.old, c.fresh);
        for (const int32_t m : one.fresh) m_a4lh(one.owner, 3, m, 5);
        m_a4lhn(all.owner, 3, all.fresh.data(), int32_t(all.fresh.size()), 5);
        EXPECT_EQ(state(all, one), state(one, one));
        m_a4smod(0, 1);
    }
}

TEST_F(ChainBatchTest, MembersTheBatchCannotTakeAreLinkedOneByOne)
{
    struct Case {
        const char* name;
        void (*spoil)(ChainTwin& t);
    };
    const Case cases[] = {
        // Already in the chain: a second insert leaves it as it is.
        {"member twice", [](ChainTwin& t) { t.fresh.push_back(t.fresh.front()); }},
        {"already a member", [](ChainTwin& t) { t.fresh.insert(t.fresh.begin() + 1, t.members.front()); }},
        // Too short for its triple: the insert lengthens it.
        {"short", [](ChainTwin& t) { m_a4pdsz(t.fresh[1], 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainTwin one = makeChain(2, 3), all = makeChain(2, 3);
        c.spoil(one);
        c.spoil(all);
        for (const int32_t m : one.fresh) m_a4lh(one.owner, 3, m, 5);
        m_a4lhn(all.owner, 3, all.fresh.data(), int32_t(all.fresh.size()), 5);
        EXPECT_EQ(state(all, one), state(one, one));
    }
}

}  // namespace
}  // namespace recordtest
