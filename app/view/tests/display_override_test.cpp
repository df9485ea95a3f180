// Display-attribute overrides (interned sets, assignment with kinds 19-21
// and their replay) and index entries leaving windows (kind 5, shared sets,
// the box cache).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "hlwaz/status.h"
#include "view/attrset.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace display_override_test {

using creation_fixture::seen;

std::vector<std::vector<int32_t>>& journal()
{
    static std::vector<std::vector<int32_t>> j;
    return j;
}

double word(int32_t low, int32_t high)
{
    double d;
    std::memcpy(&d, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&d) + 4, &high, 4);
    return d;
}

// [72|2,a,b][73|1,c][74|2,d,e][76|1,f] with the colour given.
std::vector<double> attrs(double red = 0.5)
{
    return {word(72, 2), 1.0, 2.0, word(73, 1), 3.0, word(74, 2), red, 0.25, word(76, 1), 0.75};
}

class Overrides : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::attrSetReset();
        journal().clear();
        creation_fixture::Windows::SetUp();
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        kvview::attrSetReset();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            journal().push_back(r);
            return 0;
        };
        kv::view::ElementHooks elements{};
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // key's entry in w: link word, flags 3; shared through the root unless own.
    static KeySetNo enter(int32_t w, int32_t key, int32_t link = 7, bool own = true)
    {
        aoOwnSetsForAll(own ? 1 : 0);
        const int32_t in[4] = {key, link, 3, 0};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        journal().clear();
        return set;
    }
    static int32_t slotOf(int32_t w, int32_t key)
    {
        int32_t slot = -1;
        aoAttrSetGet(w, key, &slot);
        return slot;
    }
    static bool inIndex(int32_t w, int32_t key)
    {
        int32_t e[5], found = 0;
        aoIdxLookup(w, key, e, &found);
        return found != 0;
    }
    // The set held in a kind 19-21 record, as 8-byte words.
    static std::vector<double> heldSet(const std::vector<int32_t>& rec)
    {
        std::vector<double> set(static_cast<size_t>(rec[4]));
        std::memcpy(set.data(), &rec[5], set.size() * 8);
        return set;
    }
};

TEST(AttrSetIntern, SetsAreTakenInOrderAndShared)
{
    kvview::attrSetReset();
    const std::vector<double> s = attrs();
    int32_t slot = 0;
    ASSERT_EQ(aoAttrSetIntern(&slot, s.data(), int32_t(s.size())), 0);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(aoAttrSetWord(1), 10);   // 10 words, use 0
    int32_t again = 0;
    ASSERT_EQ(aoAttrSetIntern(&again, s.data(), int32_t(s.size())), 0);
    EXPECT_EQ(again, 1);
    const std::vector<double> other = attrs(0.9);
    int32_t third = 0;
    ASSERT_EQ(aoAttrSetIntern(&third, other.data(), int32_t(other.size())), 0);
    EXPECT_EQ(third, 2);

    // Records of another size are not taken; nothing usable is azerr 2.
    const std::vector<double> wrong{word(73, 2), 1.0, 2.0};
    int32_t none = 0;
    azerr = 0;
    EXPECT_EQ(aoAttrSetIntern(&none, wrong.data(), 3), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(none, 0);
    // Only the line width, with a foreign record before it: a 2-word set.
    const std::vector<double> mixed{word(5, 1), 9.0, word(76, 1), 0.5, word(76, 1), 0.7};
    int32_t width = 0;
    ASSERT_EQ(aoAttrSetIntern(&width, mixed.data(), 6), 0);
    double read[10] = {};
    int32_t words = 0;
    ASSERT_EQ(aoAttrSetRead(width, read, 10, &words), 0);
    ASSERT_EQ(words, 2);
    EXPECT_EQ(read[1], 0.5);   // the first line width wins
    // A record running past the end ends the scan, no crash.
    const std::vector<double> cut{word(72, 2), 1.0, 2.0, word(74, 9), 0.1};
    int32_t fill = 0;
    ASSERT_EQ(aoAttrSetIntern(&fill, cut.data(), 5), 0);
    EXPECT_EQ(aoAttrSetWord(fill) & 0xFFFF, 3);

    // Use counts free the slot at 0; the freed slot is handed out again.
    aoAttrSetUse(1, 2);
    EXPECT_EQ(aoAttrSetWord(1), (2 << 16) | 10);
    aoAttrSetUse(1, -2);
    EXPECT_EQ(aoAttrSetWord(1), 0);
    aoAttrSetFree(0);
    aoAttrSetFree(-3);
    int32_t reused = 0;
    ASSERT_EQ(aoAttrSetIntern(&reused, s.data(), int32_t(s.size())), 0);
    EXPECT_EQ(reused, 1);
    // A given slot is overwritten, its use count kept.
    aoAttrSetUse(reused, 3);
    int32_t given = reused;
    ASSERT_EQ(aoAttrSetIntern(&given, other.data(), int32_t(other.size())), 0);
    EXPECT_EQ(given, reused);
    EXPECT_EQ(aoAttrSetWord(given), (3 << 16) | 10);
}

TEST(AttrSetIntern, AFullTableIsAzerrOne)
{
    kvview::attrSetReset();
    for (int32_t i = 0; i < 200; ++i) {
        const std::vector<double> s = attrs(double(i));
        int32_t slot = 0;
        ASSERT_EQ(aoAttrSetIntern(&slot, s.data(), 10), 0);
        EXPECT_EQ(slot, i + 1);
    }
    const std::vector<double> s = attrs(-1.0);
    int32_t slot = 0;
    EXPECT_EQ(aoAttrSetIntern(&slot, s.data(), 10), 1);
    EXPECT_EQ(azerr, 1);
    kvview::attrSetReset();
    kvview::attrSetRefuseCells(true);
    slot = 0;
    EXPECT_EQ(aoAttrSetIntern(&slot, s.data(), 10), 1);
    kvview::attrSetRefuseCells(false);
}

TEST_F(Overrides, AssignmentJournalsTheSetThatIsNotCurrent)
{
    ASSERT_EQ(make(1, 1), 0);
    enter(1, 500, 7);
    enter(1, 501, 0);
    const std::vector<double> a = attrs(), b = attrs(0.9);
    int32_t sa = 0, sb = 0;
    ASSERT_EQ(aoAttrSetIntern(&sa, a.data(), 10), 0);
    ASSERT_EQ(aoAttrSetIntern(&sb, b.data(), 10), 0);

    ASSERT_EQ(aoAttrSetAssign(1, 500, sa), 0);
    ASSERT_EQ(journal().size(), 1u);
    const std::vector<int32_t>& r19 = journal()[0];
    ASSERT_EQ(r19.size(), 1u + 24u);
    EXPECT_EQ(r19[0], 19);
    EXPECT_EQ((std::vector<int32_t>{r19[1], r19[2], r19[3], r19[4]}), (std::vector<int32_t>{1, 500, 0, 10}));
    EXPECT_EQ(heldSet(r19), a);
    EXPECT_EQ(aoAttrSetWord(sa), (1 << 16) | 10);
    int32_t e[5], found = 0;
    aoIdxLookup(1, 500, e, &found);
    EXPECT_EQ(uint32_t(e[2]) >> 16, uint32_t(sa));
    EXPECT_EQ(e[2] & 0xFFFF, 3);

    // Replaced: kind 20 holds the old set.
    journal().clear();
    ASSERT_EQ(aoAttrSetAssign(1, 500, sb), 0);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0][0], 20);
    EXPECT_EQ(heldSet(journal()[0]), a);
    EXPECT_EQ(aoAttrSetWord(sa), 0);   // its last user left
    std::vector<int32_t> r20(journal()[0].begin() + 1, journal()[0].end());

    // Undo then redo of the kind-20 record swaps the two sets.
    journal().clear();
    int32_t kind = 20;
    ASSERT_EQ(aoAttrSetReplay(&kind, r20.data(), int32_t(r20.size())), 0);
    EXPECT_EQ(kind, 20);
    std::vector<double> now(10);
    int32_t words = 0;
    ASSERT_EQ(aoAttrSetRead(slotOf(1, 500), now.data(), 10, &words), 0);
    EXPECT_EQ(now, a);
    ASSERT_EQ(aoAttrSetReplay(&kind, r20.data(), int32_t(r20.size())), 0);
    ASSERT_EQ(aoAttrSetRead(slotOf(1, 500), now.data(), 10, &words), 0);
    EXPECT_EQ(now, b);
    EXPECT_TRUE(journal().empty());   // replays journal nothing of their own

    // Removed: kind 21, the slot freed; again: no record.
    const int32_t current = slotOf(1, 500);
    ASSERT_EQ(aoAttrSetAssign(1, 500, 0), 0);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0][0], 21);
    EXPECT_EQ(heldSet(journal()[0]), b);
    EXPECT_EQ(aoAttrSetWord(current), 0);
    EXPECT_EQ(slotOf(1, 500), 0);
    std::vector<int32_t> r21(journal()[0].begin() + 1, journal()[0].end());
    journal().clear();
    ASSERT_EQ(aoAttrSetAssign(1, 500, 0), 0);
    EXPECT_TRUE(journal().empty());
    // Undo of 21 brings the set back and turns the record into 19; its
    // replay takes it away again.
    kind = 21;
    ASSERT_EQ(aoAttrSetReplay(&kind, r21.data(), int32_t(r21.size())), 0);
    EXPECT_EQ(kind, 19);
    ASSERT_NE(slotOf(1, 500), 0);
    ASSERT_EQ(aoAttrSetReplay(&kind, r21.data(), int32_t(r21.size())), 0);
    EXPECT_EQ(kind, 21);
    EXPECT_EQ(slotOf(1, 500), 0);

    // An entry whose second word is 0 journals its window negated.
    journal().clear();
    ASSERT_EQ(aoAttrSetIntern(&sa, a.data(), 10), 0);
    ASSERT_EQ(aoAttrSetAssign(1, 501, sa), 0);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0][1], -1);
}

TEST_F(Overrides, RefusedAssignmentsChangeNothing)
{
    ASSERT_EQ(make(1, 1), 0);
    enter(1, 500);
    struct Case {
        int32_t key, slot;
    };
    for (const Case c : {Case{999, 0}, Case{500, 5}, Case{500, 201}}) {
        azerr = 0;
        EXPECT_EQ(aoAttrSetAssign(1, c.key, c.slot), 2) << c.key << " " << c.slot;
        EXPECT_EQ(azerr, 2);
    }
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(slotOf(1, 500), 0);
    EXPECT_EQ(slotOf(1, 999), 0);
    // Damaged replay records are refused.
    int32_t kind = 20;
    int32_t shortRec[3] = {1, 500, 0};
    EXPECT_EQ(aoAttrSetReplay(&kind, shortRec, 3), 2);
    int32_t bigCount[6] = {1, 500, 0, 11, 0, 0};
    EXPECT_EQ(aoAttrSetReplay(&kind, bigCount, 6), 2);
    int32_t overrun[6] = {1, 500, 0, 2, 0, 0};
    EXPECT_EQ(aoAttrSetReplay(&kind, overrun, 6), 2);
}

TEST_F(Overrides, ASharedElementLeavesTheRootWithItsLastWindow)
{
    seen().roots[0] = 3;
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(make(3, 1), 0);
    const KeySetNo set = enter(1, 500, 7, false);
    ASSERT_EQ(enter(2, 500, 7, false), set);
    ASSERT_TRUE(inIndex(3, 500));
    int32_t refs = 0;
    aoIdxCount(set, &refs);
    ASSERT_EQ(refs, 2);
    const int32_t size1 = aoIdxWinSize(1), size3 = aoIdxWinSize(3);

    const int32_t key[1] = {500};
    aledst0(1, key, 1, 1);
    EXPECT_FALSE(inIndex(1, 500));
    EXPECT_TRUE(inIndex(3, 500));
    aoIdxCount(set, &refs);
    EXPECT_EQ(refs, 1);
    EXPECT_EQ(aoIdxWinSize(1), size1 - 5);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0], (std::vector<int32_t>{5, 1, 500, 7, 3, 0}));

    journal().clear();
    aledst0(2, key, 1, 1);
    EXPECT_FALSE(inIndex(2, 500));
    EXPECT_FALSE(inIndex(3, 500));
    EXPECT_EQ(aoIdxWinSize(3), size3 - 5);
    // The set's block was given back: the next one handed out is it.
    KeySetNo next = 0;
    ASSERT_EQ(alkga(&next), 0);
    EXPECT_EQ(next, set);
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal()[0][0], 5);

    // Keys none of which is in the index: no record.
    journal().clear();
    const int32_t absent[2] = {700, 701};
    aledst0(1, absent, 2, 1);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Overrides, RemovalReleasesOverridesDropsTheCacheAndReplays)
{
    ASSERT_EQ(make(1, 1), 0);
    enter(1, 500, 7);
    enter(1, 501, 9);
    const std::vector<double> a = attrs();
    int32_t slot = 0;
    ASSERT_EQ(aoAttrSetIntern(&slot, a.data(), 10), 0);
    ASSERT_EQ(aoAttrSetAssign(1, 500, slot), 0);
    journal().clear();
    BoxCacheWindow = 1;
    // Stride 5: keys at items[0] and items[5].
    const int32_t items[10] = {500, 0, 0, 0, 0, 501, 0, 0, 0, 0};
    aoDelKeys5(1, items, 2);
    EXPECT_EQ(BoxCacheWindow, 0);
    EXPECT_FALSE(inIndex(1, 500));
    EXPECT_FALSE(inIndex(1, 501));
    EXPECT_EQ(aoAttrSetWord(slot), 0);
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(journal()[0][0], 21);
    const std::vector<int32_t> r5 = journal()[1];
    ASSERT_EQ(r5.size(), 1u + 9u);
    EXPECT_EQ(r5[0], 5);
    EXPECT_EQ(r5[1], 1);
    EXPECT_EQ(r5[2], 500);
    EXPECT_EQ(uint32_t(r5[4]) >> 16, uint32_t(slot));   // as it stood
    EXPECT_EQ(r5[6], 501);

    // Undo: the entries come back without their overrides; redo removes them.
    int32_t kind = 5;
    std::vector<int32_t> payload(r5.begin() + 1, r5.end());
    journal().clear();
    ASSERT_EQ(aoDelKeysReplay(&kind, payload.data(), int32_t(payload.size())), 0);
    EXPECT_EQ(kind, 4);
    EXPECT_TRUE(inIndex(1, 500));
    EXPECT_TRUE(inIndex(1, 501));
    EXPECT_EQ(slotOf(1, 500), 0);
    ASSERT_EQ(aoDelKeysReplay(&kind, payload.data(), int32_t(payload.size())), 0);
    EXPECT_EQ(kind, 5);
    EXPECT_FALSE(inIndex(1, 500));
    const int32_t damaged[3] = {1, 500, 0};
    EXPECT_EQ(aoDelKeysReplay(&kind, damaged, 3), 2);

    // A negative window or one without an index does nothing.
    journal().clear();
    aledst0(-1, items, 1, 5);
    aledst0(2, items, 1, 5);
    EXPECT_TRUE(journal().empty());
}

}  // namespace display_override_test
