// Removal of elements from the display: lists, records, journal records,
// shared sets and the reverse search of display keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "kvtest/glrecorder.h"
#include "kvtest/scratchdb.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/overlayhooks.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/table.h"
#include "window/glstate.h"

namespace display_removal_test {

using creation_fixture::seen;

// Tests how display keys are taken off the display: the compiled list, the record in the key set
// and the journal record each have to go, stay or be written according to mode, flags and sharing.
// Most tests enter an element with its records, compile lists for them, call a removal routine and
// then ask held, listIn and the log what is left. Others cover the reverse search, which finds the
// entry that holds a display key and serves removals that name no parent. The hook doubles report
// through the static log().
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

struct Log {
    std::vector<std::vector<int32_t>> journal;
    std::vector<int32_t> tempParents;   // tempKeysOf answer; empty: unknown
    std::vector<int32_t> dropped;
    // Overdraw mode at the moment tempDrop ran; -1 means it was not called.
    int32_t eraseSeen = -1;
    // One value for each repaint: the drag flag as it stood during that call.
    std::vector<int32_t> dragSeen;
};
Log& log()
{
    static Log l;
    return l;
}

class Removal : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        // Both switches are global and outlast a test, so they go back to the values the other
        // tests expect.
        aoSetEraseByOverdraw(0);
        aoSetDelRedraw(1);
    }
    void install() override
    {
        ViewServices s = services();
        // Starts from the hooks in force, so only the two replaced below differ.
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            log().journal.push_back(r);
            return 0;
        };
        kv::view::ElementHooks elements{};
        kv::view::DisplayListHooks lists{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) std::memcpy(&box[k], &rec[1 + k], sizeof(float));
            return 0;
        };
        tempDoubles.tempKeysOf = [](int32_t, const int32_t*, int32_t n, int32_t* parents) -> int32_t {
            // An empty answer means the parents are unknown and gives status 1. Otherwise n values
            // are copied, so a test has to supply at least one parent for each id.
            if (log().tempParents.empty()) return 1;
            std::copy_n(log().tempParents.begin(), n, parents);
            return 0;
        };
        tempDoubles.tempDrop = [](const int32_t* ids, int32_t n) {
            log().dropped.insert(log().dropped.end(), ids, ids + n);
            // Read during the call, because the mode is already back by the time aodelt returns.
            log().eraseSeen = aoGetEraseByOverdraw();
        };
        lists.repaint = [](int32_t) { log().dragSeen.push_back(aoGetDragFlag()); };
        // Elements may share their sets through the master.
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
        kv::view::setElementHooks(&elements);
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
    }

    static std::vector<int32_t> record(int32_t key, int32_t flags = 0)
    {
        // Word 0 is the key, words 1 to 6 a flat unit box as float bits, word 7 the flags; the
        // rest stays 0.
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        const float b[6] = {0, 0, 0, 1, 1, 0};
        std::memcpy(&r[1], b, sizeof b);
        r[7] = flags;
        return r;
    }
    // Key's entry in w (own set unless shared) with the records put in.
    static KeySetNo enter(int32_t w, int32_t key, const std::vector<std::vector<int32_t>>& recs, bool own = true)
    {
        // The switch is global, so it is set for this one entry and cleared again right after it.
        aoOwnSetsForAll(own ? 1 : 0);
        const int32_t in[4] = {key, 0, 3, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        for (auto r : recs) aoIdxPutOver(set, r.data(), 1);
        // Entering is journaled as well. Clearing here lets a test compare the log with the
        // removal's records alone.
        log().journal.clear();
        return set;
    }
    static void compile(int32_t w, int32_t owner, int32_t key)
    {
        awMakeCurrent(w, owner);
        // An empty list is enough, as the tests ask only whether the key still names one.
        ajNewList(key);
        ajEndList();
    }
    static bool listIn(int32_t w, int32_t owner, int32_t key)
    {
        // Lists are looked up in the current context. Windows made current with the same owner see
        // the same lists, so the owner has to match the one given to compile.
        awMakeCurrent(w, owner);
        return ajwIsList(key) != 0;
    }
    static bool held(KeySetNo set, int32_t key)
    {
        int32_t rec[11];
        // A lookup that finds nothing may set azerr, so the value is put back and the question
        // leaves no trace.
        const int32_t saved = azerr;
        const bool in = aoIdxGet(set, key, rec) == 0;
        azerr = saved;
        return in;
    }
};

TEST_F(Removal, ModeZeroDeletesListsAndKeepsRecords)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo set = enter(1, 500, {record(700), record(701)});
    compile(1, 0, 700);
    compile(1, 0, 701);
    const int32_t parents[2] = {500, 500}, keys[2] = {700, 701};
    // Mode 0 clears what was compiled and keeps the records, so the elements stay registered and
    // nothing is journaled.
    aodel0(0, 1, parents, keys, 2);
    EXPECT_FALSE(listIn(1, 0, 700));
    EXPECT_FALSE(listIn(1, 0, 701));
    EXPECT_TRUE(held(set, 700));
    EXPECT_TRUE(held(set, 701));
    EXPECT_TRUE(log().journal.empty());
    // The deferred-list check is on again after the erase.
    EXPECT_EQ(aoGetDamageDeferCheck(), 1);
}

TEST_F(Removal, ModeOneJournalsFlaggedPairsApartAndHiddenKeysNegated)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo set = enter(1, 500, {record(700), record(701, 0x8), record(702, 0x80), record(703)});
    for (const int32_t k : {700, 701, 702, 703}) compile(1, 0, k);
    // The fourth pair has parent 0 and the fifth names key 799, which is in no record; the other
    // three are to be removed.
    const int32_t parents[5] = {500, 500, 500, 0, 500}, keys[5] = {700, 701, 702, 703, 799};
    aodel0(1, 1, parents, keys, 5);
    for (const int32_t k : {700, 701, 702}) {
        EXPECT_FALSE(held(set, k)) << k;
        EXPECT_FALSE(listIn(1, 0, k)) << k;
    }
    // Parent 0 skips the pair; a key the set does not hold is skipped.
    EXPECT_TRUE(held(set, 703));
    EXPECT_TRUE(listIn(1, 0, 703));
    ASSERT_EQ(log().journal.size(), 3u);
    // The words are kind 3, the count, the key, the parent, the window and a mark that is 1 for
    // flag 0x8. 700 and 702 both have mark 0 but stay in separate records, because 701 lies
    // between them and the order of the pairs is kept.
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{3, 1, 700, 500, 1, 0}));
    EXPECT_EQ(log().journal[1], (std::vector<int32_t>{3, 1, 701, 500, 1, 1}));
    EXPECT_EQ(log().journal[2], (std::vector<int32_t>{3, 1, -702, 500, 1, 0}));
    // Mode 99 journals the same way without erasing; a nested build writes none.
    enter(1, 501, {record(710)});
    aoSetBuildNesting(1);
    const int32_t p[1] = {501}, k[1] = {710};
    aodel0(99, 1, p, k, 1);
    // TearDown does not reset the nesting, so it is put back here.
    aoSetBuildNesting(0);
    EXPECT_TRUE(log().journal.empty());
}

TEST_F(Removal, ASharedPairIsRemovedOnceInTheMaster)
{
    // Window 3 is named as the master before the windows are made, so that 1 and 2 share through
    // it.
    seen().roots[0] = 3;
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(make(3, 1), 0);
    const KeySetNo set = enter(1, 500, {}, false);
    // Entering the element in window 2 gives the same set, so the one record put in below belongs
    // to both windows.
    ASSERT_EQ(enter(2, 500, {}, false), set);
    aoIdxPutOver(set, record(710).data(), 1);
    compile(1, 3, 710);
    // Compiled through window 1 and seen through window 2: with owner 3 both use one group of
    // lists.
    ASSERT_TRUE(listIn(2, 3, 710));
    const int32_t parents[1] = {500}, keys[1] = {710};
    aodel0(1, 0, parents, keys, 1);
    EXPECT_FALSE(held(set, 710));
    EXPECT_FALSE(listIn(1, 3, 710));
    // One journal record, under the master.
    ASSERT_EQ(log().journal.size(), 1u);
    // The window word is 3, the master, not 1 or 2, and the pair is written once although two
    // windows show it.
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{3, 1, 710, 500, 3, 0}));
}

TEST_F(Removal, HiddenEntriesLoseTheirListsOnly)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo shown = enter(1, 500, {record(700)});
    aoOwnSetsForAll(1);
    // The third word is 1 here and 3 in enter; this is what makes entry 501 hidden.
    const int32_t in[4] = {501, 0, 1, f2i(0.65f)};
    KeySetNo hidden = 0;
    ASSERT_EQ(alect2(1, in, &hidden, 1), 0);
    aoOwnSetsForAll(0);
    aoIdxPutOver(hidden, record(701).data(), 1);
    compile(1, 0, 700);
    compile(1, 0, 701);
    aoDropHiddenLists(1);
    EXPECT_TRUE(listIn(1, 0, 700));
    EXPECT_FALSE(listIn(1, 0, 701));
    EXPECT_TRUE(held(hidden, 701));
    EXPECT_TRUE(held(shown, 700));
}

TEST_F(Removal, AbsentParentsDeleteListsOnlyWhileTheJournalReplays)
{
    ASSERT_EQ(make(1, 1), 0);
    compile(1, 0, 720);
    const int32_t parents[1] = {600}, keys[1] = {720};
    aodel0(1, 1, parents, keys, 1);
    EXPECT_TRUE(listIn(1, 0, 720));
    // The setter returns the former value, which is put back after the call. Only with the switch
    // on does the list of 720 go, though parent 600 was never entered.
    const int32_t old = aoSetDelAbsent(1);
    aodel0(1, 1, parents, keys, 1);
    aoSetDelAbsent(old);
    EXPECT_FALSE(listIn(1, 0, 720));
}

TEST_F(Removal, ReverseSearchFindsTheEntryHoldingAKey)
{
    ASSERT_EQ(make(1, 1), 0);
    // A second window of another type, to show that the search is not confined to one window or
    // kind.
    ASSERT_EQ(make(2, 11), 0);
    enter(1, 500, {record(700), record(701)});
    enter(2, 800, {record(900)});
    const int32_t keys[4] = {701, 900, 999, 700};
    int32_t parents[4] = {-1, -1, -1, -1};
    // Parents come back in the order of the keys, not of the windows: 701 and 700 give 500, 900
    // gives 800, and 999, held nowhere, gives 0.
    aoggun(keys, 4, parents);
    EXPECT_EQ(parents[0], 500);
    EXPECT_EQ(parents[1], 800);
    EXPECT_EQ(parents[2], 0);
    EXPECT_EQ(parents[3], 500);
    // Without a database an element resolves through the reverse search.
    int32_t parent = -1, sub = -1;
    aoElemKeys(900, &parent, &sub);
    EXPECT_EQ(parent, 800);
    EXPECT_EQ(sub, 0);
    aoElemKeys(0, &parent, &sub);
    EXPECT_EQ(parent, 0);
    // aoDelDispRecs removes by key alone.
    compile(2, 0, 900);
    // keys + 1 points at 900. The parent is not passed, so the removal has to find entry 800 by
    // itself.
    aoDelDispRecs(keys + 1, 1);
    EXPECT_FALSE(listIn(2, 0, 900));
    int32_t again = -1;
    aoggun(keys + 1, 1, &again);
    EXPECT_EQ(again, 0);
}

TEST_F(Removal, ReverseSearchOfManyKeysReadsTheSetOnceAndAgainAfterAWrite)
{
    ASSERT_EQ(make(1, 1), 0);
    std::vector<std::vector<int32_t>> recs;
    // Forty records, 700 to 739, so key 1000 is absent until it is put in further down.
    for (int32_t k = 700; k < 740; ++k) recs.push_back(record(k));
    const KeySetNo set = enter(1, 500, recs);
    const auto parentsOf = [](std::vector<int32_t> keys) {
        std::vector<int32_t> parents(keys.size(), -1);
        aoggun(keys.data(), static_cast<int32_t>(keys.size()), parents.data());
        return parents;
    };
    // Two keys are looked up one by one, eleven read the set whole: the
    // same answers either way.
    EXPECT_EQ(parentsOf({705, 1000}), (std::vector<int32_t>{500, 0}));
    const std::vector<int32_t> many = {700, 701, 702, 703, 704, 705, 706, 707, 708, 739, 1000};
    EXPECT_EQ(parentsOf(many), (std::vector<int32_t>{500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 0}));
    // A record put in and one taken out are seen at the next search.
    aoIdxPutOver(set, record(1000).data(), 1);
    // If the set's records were still taken from the earlier read, 703 would go on giving 500 and
    // 1000 would go on giving 0.
    aoIdxDelete(set, 703);
    EXPECT_EQ(parentsOf(many), (std::vector<int32_t>{500, 500, 500, 0, 500, 500, 500, 500, 500, 500, 500}));
    // Gives a pointer to the records rather than a copy; the content must equal a fresh read. Set
    // number 0 has none and gives null.
    const std::vector<int32_t>* shared = kvview::keySetRecordsShared(set);
    ASSERT_NE(shared, nullptr);
    std::vector<int32_t> read;
    ASSERT_TRUE(kvview::keySetRecords(set, &read));
    EXPECT_EQ(*shared, read);
    EXPECT_EQ(kvview::keySetRecordsShared(0), nullptr);
}

// The lookup that carries on from the last one answers as the plain one in
// any order of keys: ascending with gaps, back again, the same key twice,
// keys before, between and past the records, and no records at all.
TEST(KeySetRecordOf, CarryingOnFromTheLastKeyFindsWhatThePlainLookupFinds)
{
    std::vector<int32_t> recs;
    // The keys run 10, 13, up to 397, which makes 130 records in ascending order.
    for (int32_t k = 10; k < 400; k += 3) {
        std::vector<int32_t> r(11, k * 7);
        r[0] = k;
        recs.insert(recs.end(), r.begin(), r.end());
    }
    const std::vector<std::vector<int32_t>> orders = {
        {10, 13, 16, 100, 103, 397},
        {10, 397, 13, 16},
        {397, 301, 100, 10},
        {55, 55, 56, 58, 9, 398, 400, 11},
        {1, 2, 3, 700, 10, 202, 205, 208, 211, 390, 391},
    };
    std::vector<int32_t> none;
    for (const std::vector<int32_t>* set : {&recs, &none}) {
        for (const auto& keys : orders) {
            // Each order starts from record 0, and from then carries the position over from one
            // key to the next. A key below the last one, such as 13 after 397, must still be
            // found.
            size_t from = 0;
            for (const int32_t key : keys) {
                SCOPED_TRACE(key);
                const int32_t* plain = kvview::keySetRecordOf(*set, key);
                // Comparing pointers covers both outcomes: the same record, or null from both
                // lookups.
                EXPECT_EQ(kvview::keySetRecordOf(*set, key, &from), plain);
                if (plain) {
                    EXPECT_EQ(plain[0], key);
                }
                // from counts records, not words, and may stand one past the last: at most 130 for
                // the filled set and 0 for the empty one.
                EXPECT_LE(from, set->size() / 11);
            }
        }
    }
}

TEST_F(Removal, TemporaryElementsAreErasedByTheSwitchAndDropped)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo set = enter(1, -3, {record(730)});
    compile(1, 0, 730);
    const int32_t ids[1] = {730};
    // The parent is pseudo entry -3. The answer has to be in place before aodelt, which learns the
    // parents through the hook.
    log().tempParents = {-3};
    aoSetDelRedraw(1);
    kvtest::GlRecording rec;
    aodelt(ids, 1);
    EXPECT_FALSE(held(set, 730));
    EXPECT_EQ(log().dropped, (std::vector<int32_t>{730}));
    // The overdraw in class 1 ran, and the erase mode is back.
    EXPECT_EQ(log().eraseSeen, 1);
    EXPECT_EQ(aoGetEraseByOverdraw(), 0);
    // Pseudo parents write no journal.
    EXPECT_TRUE(log().journal.empty());
    // Unknown parents: nothing erased, the records still dropped.
    log().tempParents.clear();
    aoDelTempAll(ids, 1);
    EXPECT_EQ(log().dropped.size(), 2u);
}

TEST_F(Removal, SubViewErasuresRepaintTheSheetWithoutListRebuilds)
{
    ASSERT_EQ(make(1, 12), 0);
    ASSERT_EQ(open(2, 3, 1, 100, 80, 1), 2);
    const KeySetNo set = enter(2, 500, {record(700)});
    // A value other than -1 and 0, so the test can tell the flag used for the repaint from the one
    // restored after it.
    aoSetDragFlag(1);
    const int32_t parents[1] = {500}, keys[1] = {700};
    aodel0(1, 2, parents, keys, 1);
    EXPECT_FALSE(held(set, 700));
    // The sheet is repainted whole, with the drag flag -1 for the call.
    EXPECT_EQ(log().dragSeen, (std::vector<int32_t>{-1}));
    EXPECT_EQ(aoGetDragFlag(), 1);
    // Nothing may be left pending after the repaint, and asking for the pending redraws must not
    // paint the sheet a second time.
    int32_t n = -1;
    aoRedrawPendingWins(&n);
    EXPECT_EQ(n, 0);
    aoDelRedrawPending();
    EXPECT_EQ(log().dragSeen.size(), 1u);
}

TEST_F(Removal, PartsDatabaseFiguresResolveToNoParent)
{
    ASSERT_EQ(make(1, 1), 0);
    kvtest::ScratchDatabases dbs;
    dbs.open("parts");
    int32_t parts = 0, other = 0;
    m_a5cs("部品ＤＢ", -1, 2, &parts);
    m_a5cs("図形", -1, 2, &other);
    ASSERT_NE(parts, 0);
    int32_t inParts = 0, elsewhere = 0;
    // The two figures differ in the named set they are created in, and that alone decides the
    // outcome below.
    ASSERT_EQ(m_a4ci(parts, &inParts), 0);
    ASSERT_EQ(m_a4ci(other, &elsewhere), 0);
    m_a4pci1(inParts, 1);
    m_a4pci1(elsewhere, 1);
    // Both are also entered in window 1 as display keys of entry 500.
    const KeySetNo set = enter(1, 500, {record(inParts), record(elsewhere)});
    int32_t parent = -1, sub = -1;
    // Parent 0 although entry 500 holds the key: the figure's set is looked at before the reverse
    // search can answer. The figure from the other set resolves to 500.
    aoElemKeys(inParts, &parent, &sub);
    EXPECT_EQ(parent, 0);
    EXPECT_EQ(sub, 0);
    aoElemKeys(elsewhere, &parent, &sub);
    EXPECT_EQ(parent, 500);
    // A removal of the parts figure leaves its record alone.
    aodeld(&inParts, 1);
    EXPECT_TRUE(held(set, inParts));
    aodeld(&elsewhere, 1);
    EXPECT_FALSE(held(set, elsewhere));
}

}  // namespace display_removal_test
