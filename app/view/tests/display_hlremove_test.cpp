// Highlight removal, the list deletion of a window, the visibility switch
// and the representation swap, over windows made by awCreateWin.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/scratchdb.h"
#include "view/brepbox.h"
#include "view/displayhooks.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/targets.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "window/glstate.h"

namespace display_hlremove_test {

using creation_fixture::seen;

// Returns the bit pattern of the float, not its rounded value: key entries are int32 words and
// carry their depth this way. The memcpy avoids reading a float through an int pointer.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// One vector per journal call, the kind first and its words behind it. The static outlives a test,
// so SetUp empties it, and tests clear it again to drop what their own preparation wrote.
std::vector<std::vector<int32_t>>& journal()
{
    static std::vector<std::vector<int32_t>> j;
    return j;
}

// The display services are replaced by doubles here, while the key sets, highlight lists and
// windows are the real ones. Tests build their content with show() and read the result back
// through list(), the journal or the GL recorder.
class Upkeep : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        kvview::highlightReset();
        journal().clear();
        creation_fixture::Windows::SetUp();
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        kvview::highlightReset();
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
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
        // Words 1 to 6 of a record hold the box as float bits, minimum corner first, which is the
        // layout show() writes.
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            std::memcpy(box, rec + 1, 6 * sizeof(float));
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // Element elem shown in w under itself: its own set, one record, a list.
    static KeySetNo show(int32_t w, int32_t elem, int32_t flags = 3)
    {
        // The switch is on only around alect2, so that this key gets a set of its own. It must be
        // off again afterwards, because the sharing tests then expect alecst to hand out an
        // existing set.
        aoOwnSetsForAll(1);
        // Word 2 takes the caller's flags and word 3 the depth as bits. The display record further
        // down always has flags 0x3, so the parameter changes the key entry alone.
        const int32_t in[4] = {elem, 0, flags, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        std::vector<int32_t> r(11, 0);
        r[0] = elem;
        const float b[6] = {0, 0, 0, 10, 10, 0};
        std::memcpy(&r[1], b, sizeof b);
        r[7] = 0x3;
        EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        // The list belongs to the window that is current while it is compiled, so w is made
        // current first. An empty list is enough, as the tests only ask whether it exists or was
        // called.
        awMakeCurrent(w, 0);
        ajNewList(elem);
        ajEndList();
        return set;
    }
    static std::vector<int32_t> list(int32_t w)
    {
        // Room for 32 pairs of element and marker. The vector is cut to the reported length so
        // that it compares directly with the expected pairs.
        std::vector<int32_t> words(64);
        int32_t n = 0;
        EXPECT_EQ(aoHighlightList(w, words.data(), 64, &n), 0);
        words.resize(static_cast<size_t>(n));
        return words;
    }
};

TEST_F(Upkeep, OnlyTheFirstPairOfAnElementGoesAndTheLastTakesItsPlace)
{
    ASSERT_EQ(make(1, 1), 0);
    for (const int32_t e : {700, 701, 702}) show(1, e);
    // With append-all on, the colour request for 700 adds a second pair instead of replacing the
    // first. That gives the duplicate the removal is tested on.
    aoSetHighlightAppendAll(1);
    const int32_t a[1] = {700}, b[1] = {701}, c[1] = {702};
    const int32_t rgb[3] = {1, 2, 3};
    aohlsd(a, 1);
    aohlsd(b, 1);
    aohlsdColour(rgb, a, 1);
    aohlsd(c, 1);
    aoSetHighlightAppendAll(0);
    const int32_t colour = aoHighlightMarker(rgb);
    ASSERT_EQ(list(0), (std::vector<int32_t>{700, 1, 701, 1, 700, colour, 702, 1}));
    kvtest::GlRecording rec;
    // Removes one pair per call. The first call frees slot 0 and the last pair, 702, moves there.
    // The second finds 700 in the last slot, so the list just gets shorter and nothing moves.
    aohlrd(a, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{702, 1, 701, 1, 700, colour}));
    aohlrd(a, 1);
    EXPECT_EQ(list(0), (std::vector<int32_t>{702, 1, 701, 1}));

    // The window's own list goes with aohlrw(.., 2); the every-window list stays.
    aohlsdw(1, b, 1);
    ASSERT_EQ(list(1), (std::vector<int32_t>{701, 1}));
    aohlrw(1, 1, 2);
    EXPECT_TRUE(list(1).empty());
    EXPECT_EQ(list(0).size(), 4u);
    aohlr0(1);
    EXPECT_TRUE(list(0).empty());
}

TEST_F(Upkeep, SetsThreeWindowsShareKeepTheirLists)
{
    seen().roots[0] = seen().roots[1] = 1;
    for (const int32_t w : {1, 2, 3, 4}) ASSERT_EQ(make(w, 1), 0);
    const KeySetNo shared = show(1, 700);
    ViewServices s = awViewServices();
    kv::view::ElementHooks elements{};
    elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    // Each assert on the set number makes sure the windows really share window 1's set before the
    // deletion is tried.
    for (const int32_t w : {2, 3, 4}) {
        const int32_t pair[2] = {700, 0};
        const float depth = 0.5f;
        int32_t set = 0;
        ASSERT_EQ(alecst(w, pair, &depth, &set, 1), 0);
        ASSERT_EQ(set, shared);
    }
    const KeySetNo own = show(2, 710);
    int32_t entries[10] = {};
    // Entries are five words each, with the set number in word 4. The two lie back to back because
    // aodell2 takes them as one array.
    int32_t found = 0;
    aoIdxLookup(2, 700, entries, &found);
    aoIdxLookup(2, 710, entries + 5, &found);
    aodell2(2, entries, 2);
    // ajwIsList answers for the current window, so each list is looked up from the window that
    // compiled it.
    awMakeCurrent(1, 0);
    EXPECT_NE(ajwIsList(700), 0) << "three windows use it";
    awMakeCurrent(2, 0);
    EXPECT_EQ(ajwIsList(710), 0);
    int32_t rec[11];
    EXPECT_EQ(aoIdxGet(own, 710, rec), 0) << "the entries and records stay";
}

// A master window whose displays are cleared before those of the one view
// sharing its set leaves the set's lists to that view.
TEST_F(Upkeep, AMasterClearedFirstKeepsTheListsOfTheSetAViewShares)
{
    seen().roots[0] = seen().roots[1] = 1;
    for (const int32_t w : {1, 2}) ASSERT_EQ(make(w, 1), 0);
    const KeySetNo shared = show(1, 700);
    ViewServices s = awViewServices();
    kv::view::ElementHooks elements{};
    elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    const int32_t pair[2] = {700, 0};
    const float depth = 0.5f;
    int32_t set = 0;
    ASSERT_EQ(alecst(2, pair, &depth, &set, 1), 0);
    ASSERT_EQ(set, shared);
    // Here the window that made the set is cleared first and a single view remains. That one
    // remaining user must be enough to keep list 700.
    aodelwTwin(1);
    awMakeCurrent(1, 0);
    EXPECT_NE(ajwIsList(700), 0) << "window 2 draws with it";
}

TEST_F(Upkeep, AHiddenEntryAsksForAWholeRepaintAShownOneIsDrawnOver)
{
    ASSERT_EQ(make(1, 1), 0);
    show(1, 700);
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(1, 700, e, &found);
    awAddDamageBoxes(1, 0, nullptr, 0);
    {
        kvtest::GlRecording rec;
        aovsb(1, e, 1);
        EXPECT_GT(rec->count("glCallList"), 0);
    }
    const float* boxes = nullptr;
    EXPECT_GE(awDamageState(1, &boxes), 0);
    // Flags 3 become 1 in the local copy only. Nothing else differs from the first call, so aovsb
    // takes the visibility from the entry it is handed. A negative damage state stands for the
    // whole repaint.
    e[2] &= ~0x2;
    aovsb(1, e, 1);
    EXPECT_LT(awDamageState(1, &boxes), 0);
}

TEST_F(Upkeep, AGroupRepresentativeIsKeptWithoutAListAndJournaled)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("swap");
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo set = show(1, 700);
    int32_t group = 0;
    ASSERT_EQ(m_a4ck(&group), 0);
    ASSERT_EQ(m_a4gcc(group), 2);
    // The outgoing record: flags 0x3000, 4 in word 8 and key 700 in word 10. The replacement keeps
    // word 10, has word 8 at zero and flags 0xA000, so 0x8000 is new, 0x2000 is set and 0x1000 is
    // gone.
    std::vector<int32_t> old(11, 0);
    old[0] = 801;
    old[7] = 0x2000 | 0x1000;
    old[8] = 4;
    old[10] = 700;
    ASSERT_EQ(aoIdxPutOver(set, old.data(), 1), 0);
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(1, 700, entry, &found);
    journal().clear();
    EXPECT_EQ(aoReprSwap(1, entry, 700, old.data(), group), 0);
    int32_t rec[11] = {};
    EXPECT_NE(aoIdxGet(set, 801, rec), 0);
    ASSERT_EQ(aoIdxGet(set, group, rec), 0);
    EXPECT_EQ(rec[7], 0xA000);
    EXPECT_EQ(rec[8], 0);
    EXPECT_EQ(rec[10], 700);
    ASSERT_EQ(journal().size(), 2u);
    // Kind 15 reports the record taken out and kind 16 the one put in, in that order. Both carry
    // window, key, element, word 8 and word 10.
    EXPECT_EQ(journal()[0], (std::vector<int32_t>{15, 1, 700, 801, 4, 700}));
    EXPECT_EQ(journal()[1], (std::vector<int32_t>{16, 1, 700, group, 0, 700}));
}

// Packs two int32 values into the eight bytes of one double, a first, as a member stream stores
// its integer pairs. The result is a bit container, not a number to calculate with.
double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

// A base group (-2) in w holding the record of part 900 with box
// [0, 1]^3 and the flags given.
KeySetNo baseGroup(int32_t w, int32_t flags)
{
    // Works like show() but compiles no list, since the box tests need only the record.
    aoOwnSetsForAll(1);
    const int32_t in[4] = {-2, 0, 3, f2i(0.99f)};
    int32_t set = 0;
    EXPECT_EQ(alect2(w, in, &set, 1), 0);
    aoOwnSetsForAll(0);
    std::vector<int32_t> r(11, 0);
    r[0] = 900;
    const float b[6] = {0, 0, 0, 1, 1, 1};
    std::memcpy(&r[1], b, sizeof b);
    r[7] = flags;
    EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
    return set;
}

TEST_F(Upkeep, APointMemberTakesItsPartsBoxThroughItsPlacement)
{
    ASSERT_EQ(make(1, 1), 0);
    // Two packed pairs, then the origin (10, 0, 0) and three identity axes. The part's unit box
    // therefore only moves along x, from 0..1 to 10..11, and these small whole numbers compare
    // exactly as floats.
    std::vector<double> member{ints(100, 16), ints(900, 0), 10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    float box[6] = {};
    EXPECT_EQ(aoMemberPlacedBox(1, member.data(), box), 2) << "no base group";
    baseGroup(1, 0);
    ASSERT_EQ(aoMemberPlacedBox(1, member.data(), box), 0);
    EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{10, 0, 0, 11, 1, 1}));
    member[1] = ints(901, 0);
    EXPECT_EQ(aoMemberPlacedBox(1, member.data(), box), 4) << "a part the group does not show";
    // Part 901 is still in place and alone would give 4. The answer 2 shows that the kind of
    // member is checked before its part is looked up.
    member[0] = ints(5, 6);
    EXPECT_EQ(aoMemberPlacedBox(1, member.data(), box), 2) << "not a point member";

    // Drops the first base group, so that the next one holds part 900 with the hidden flag 0x2000
    // only.
    kvview::keySetResetAll();
    baseGroup(1, 0x2000);
    member[0] = ints(100, 16);
    member[1] = ints(900, 0);
    EXPECT_EQ(aoMemberPlacedBox(1, member.data(), box), 4) << "a hidden part";
}

TEST_F(Upkeep, APartGroupWithoutShownMembersIsHiddenInEveryWindowHoldingIt)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("brep");
    for (const int32_t w : {1, 2, 3}) ASSERT_EQ(make(w, 1), 0);
    int32_t group = 0;
    ASSERT_EQ(m_a4ck(&group), 0);
    std::vector<int32_t> r(11, 0);
    r[0] = group;
    const float b[6] = {0, 0, 0, 5, 5, 5};
    std::memcpy(&r[1], b, sizeof b);
    for (const int32_t w : {1, 2}) ASSERT_EQ(aoIdxPutOver(baseGroup(w, 0), r.data(), 1), 0);
    // Window 0 means every window here: 1 and 2 hold the group and both are checked below. Window
    // 3 exists but has no base group, which makes it the failing case at the end.
    ASSERT_EQ(aoBrepx(0, group, 0), 0);
    for (const int32_t w : {1, 2}) {
        int32_t e[5] = {}, found = 0, rec[11] = {};
        aoIdxLookup(w, -2, e, &found);
        ASSERT_EQ(aoIdxGet(e[4], group, rec), 0);
        EXPECT_NE(rec[7] & 0x2000, 0) << w;
        float got[6];
        std::memcpy(got, &rec[1], sizeof got);
        EXPECT_GT(got[0], got[3]) << "an empty box";
    }
    // azerr is global and keeps its value between calls, so it is zeroed to prove that the 1 comes
    // from this call.
    azerr = 0;
    EXPECT_EQ(aoBrepx(3, group, 0), 1) << "a window that does not hold it";
    EXPECT_EQ(azerr, 1);
}

TEST_F(Upkeep, RangeRecordsAreSwappedWhereTheirRepresentativeChangedAndGLMemoryStopsTheRefresh)
{
    for (const int32_t w : {1, 2}) ASSERT_EQ(make(w, 1), 0);
    // Adds a further record to the set without a list. Word 10 ties it to key 700, the key both
    // windows show.
    auto put = [](KeySetNo set, int32_t key, int32_t flags) {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        r[7] = flags;
        r[10] = 700;
        EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
    };
    const KeySetNo s1 = show(1, 700), s2 = show(2, 700);
    put(s1, 801, 0x8000 | 0x2000 | 0x1000);  // list-less member record: always swapped
    put(s1, 802, 0x3);                        // one range only: left alone
    journal().clear();
    EXPECT_EQ(aoReprRefresh(1, 0, 0, 0), 0);
    int32_t rec[11];
    EXPECT_NE(aoIdxGet(s1, 801, rec), 0);
    EXPECT_EQ(aoIdxGet(s1, 802, rec), 0);
    ASSERT_FALSE(journal().empty());
    EXPECT_EQ(journal()[0][0], 15);

    // A forced refresh whose build runs out of GL memory stops every window.
    AoDisplayHooks h{};
    // Every build fails with 9999, and the same number must come back as the return value and in
    // azerr.
    h.elemDisplay = [](int32_t, int32_t, int32_t, double*, int32_t, double*, int32_t, double*, int32_t, float*,
                       int32_t*) -> int32_t { return 9999; };
    aoSetDisplayHooks(&h);
    put(s1, 803, 0x8000 | 0x100000);
    put(s2, 804, 0x8000 | 0x100000);
    azerr = 0;
    EXPECT_EQ(aoReprRefreshAll(0, 0, 0), 9999);
    EXPECT_EQ(azerr, 9999);
    int32_t touched = 0;
    // Counts the records that are gone. A failing swap has already taken its old record out, so
    // exactly one of 803 and 804 is missing, and the test does not depend on which window came
    // first.
    for (const auto& [set, key] : {std::pair<KeySetNo, int32_t>{s1, 803}, {s2, 804}})
        touched += aoIdxGet(set, key, rec) != 0;
    EXPECT_EQ(touched, 1) << "the refresh stopped after the first failing swap";
    // The hooks are global and TearDown does not touch them, so the failing build must be taken
    // out here or it would reach later tests.
    aoSetDisplayHooks(nullptr);
}

}  // namespace display_hlremove_test
