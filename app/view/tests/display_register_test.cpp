// Registration of elements in view windows made by awCreateWin.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "kvtest/scratchdb.h"
#include "hlwaz/status.h"
#include "db/stream.h"
#include "view/dispjournal.h"
#include "view/displayhooks.h"
#include "view/services.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"
#include "view/viewkind.h"

namespace display_register_test {

using creation_fixture::seen;

// Checks what entering an element in a window's index leaves behind: its entry, its key set and
// its journal record. The fixture swaps the journal and the view hooks for doubles that write into
// one shared log(); a test drives the alect and aoIdx calls, then compares the log with what the
// index gives back. The doubles capture nothing, so they reach their state through that static,
// which SetUp empties before each test. An entry is five words: key, link word, a word of state
// bits, depth as float bits, set number.
struct Log {
    // A row is the record kind followed by the words passed with it, so it is one longer than the
    // count the call was given.
    std::vector<std::vector<int32_t>> journal;
    std::vector<int32_t> colours;
    int32_t classShown = 0;
    std::vector<int32_t> redrawn, removed;
    std::vector<std::vector<int32_t>> applied;
    // What the attribute store double answers: the number it hands out and its status. A status
    // other than 0 also goes into azerr.
    int32_t storeNumber = 0, storeStatus = 0;
};
Log& log()
{
    static Log l;
    return l;
}

// Entry and record words are int32_t, so a depth travels as the bits of its float. A plain
// conversion would turn 0.65f into 0.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

class Register : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        // Makes 99 the master window; the sharing test looks up the common entry under that
        // number.
        seen().roots[0] = 99;
        seen().roots[1] = 100;
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        // The own-set switch is global and many tests turn it on. Left at 1 it would keep the
        // sharing test from sharing.
        aoOwnSetsForAll(0);
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            log().journal.push_back(r);
            return 0;
        };
        kv::view::ElementHooks elements{};
        kv::view::DisplayListHooks lists{};
        kv::view::OverrideHooks overrides{};
        elements.aoElemColour = [](int32_t key, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            log().colours.push_back(key);
            *list = key;
            *words = 0;   // no records to play: the list is not opened
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) { return log().classShown; };
        lists.aordd = [](const int32_t* keys, int32_t n) { log().redrawn.insert(log().redrawn.end(), keys, keys + n); };
        // The entries arrive as one flat array, so the key of entry i is at e[i * stride]. The
        // double logs the key and takes nothing out of the index.
        lists.aledst0 = [](int32_t, const int32_t* e, int32_t n, int32_t stride) {
            for (int32_t i = 0; i < n; ++i) log().removed.push_back(e[i * stride]);
        };
        overrides.aoAttrSetStore = [](int32_t* number, const int32_t*, int32_t) -> int32_t {
            *number = log().storeNumber;
            if (log().storeStatus != 0) azerr = log().storeStatus;
            return log().storeStatus;
        };
        // Leaves the number in the entry as it was; the override cases rely on that from one case
        // to the next.
        overrides.aoSetAttrSet = [](int32_t w, int32_t key, int32_t number) -> int32_t {
            log().applied.push_back({w, key, number});
            return 0;
        };
        kv::view::setElementHooks(&elements);
        kv::view::setDisplayListHooks(&lists);
        kv::view::setOverrideHooks(&overrides);
        awSetViewServices(&s);
    }
};

TEST_F(Register, EnteringAnElementTwiceJournalsTheFirstWordsAsChanged)
{
    ASSERT_EQ(make(1, 1), 0);
    aoOwnSetsForAll(1);
    const int32_t first[4] = {500, 77, 3, f2i(0.65f)};
    int32_t sets[1] = {};
    ASSERT_EQ(alect2(1, first, sets, 1), 0);
    EXPECT_NE(sets[0], 0);
    const int32_t again[4] = {500, 88, 2, f2i(0.5f)};
    int32_t sets2[1] = {};
    // All three words after the key differ this time. The entry takes the new third word 2 but
    // keeps link word 77, and the journal gets kind 17 with the four words as they stood before,
    // where the first entry gave kind 4.
    ASSERT_EQ(alect2(1, again, sets2, 1), 0);
    EXPECT_EQ(sets2[0], sets[0]);
    ASSERT_EQ(log().journal.size(), 2u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{4, 1, 500, 77, 3, f2i(0.65f)}));
    EXPECT_EQ(log().journal[1], (std::vector<int32_t>{17, 1, 500, 77, 3, f2i(0.65f)}));
    int32_t e[5], found = 0;
    aoIdxLookup(1, 500, e, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(e[1], 77);   // alect2 keeps the link word
    EXPECT_EQ(e[2], 2);
    EXPECT_EQ(aoIdxEntryCount(1), 1);

    // alect3 replaces it.
    int32_t three[5] = {500, 99, 3, f2i(0.65f), 0};
    ASSERT_EQ(alect3(1, three, 1), 0);
    aoIdxLookup(1, 500, e, &found);
    EXPECT_EQ(e[1], 99);
    // The fifth word went in as 0 and comes back as the set the key already had, so alect3 writes
    // into its argument.
    EXPECT_EQ(three[4], sets[0]);
}

TEST_F(Register, TwoModelViewsShareOneSetThroughTheMaster)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    int32_t kind = 0;
    awGetWinKind(1, &kind);
    ASSERT_EQ(kind, 3);
    const int32_t in[4] = {700, 5, 3, f2i(0.65f)};
    int32_t s1[1] = {}, s2[1] = {};
    ASSERT_EQ(alect2(1, in, s1, 1), 0);
    // Own sets are off here, so window 2 reaches the set through the master's entry and gets the
    // number window 1 was given.
    ASSERT_EQ(alect2(2, in, s2, 1), 0);
    EXPECT_EQ(s1[0], s2[0]);
    int32_t m[5], found = 0;
    aoIdxLookup(99, 700, m, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(m[2], 3);
    // The master's entry carries depth 0, not the 0.65 that both windows passed.
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[4], s1[0]);
    int32_t refs = 0;
    aoIdxCount(s1[0], &refs);
    EXPECT_EQ(refs, 2);
    // Window 1 entered the element first and owns the set, although the master's entry names it
    // too.
    EXPECT_EQ(aoIdxOwner(s1[0]), 1);
    EXPECT_EQ(aoIdxElemKey(s1[0]), 700);
    EXPECT_EQ(log().colours, (std::vector<int32_t>{700}));   // compiled once

    // Pseudo keys: -2..-5, 0 and 1 own; -6 and -1 shared in 3D.
    struct Case { int32_t key; int32_t own; };
    for (const Case& c : {Case{-2, 1}, Case{-3, 1}, Case{-4, 1}, Case{-5, 1}, Case{0, 1},
                          Case{1, 1}, Case{-6, 0}, Case{-1, 0}})
        EXPECT_EQ(aoOwnSetTest(1, c.key), c.own) << c.key;
    // A master window never shares into itself.
    const int32_t pair[2] = {800, 0};
    // alecst takes key and link word in pairs and the depths in a float array of their own, unlike
    // the four-word rows of alect2.
    const float depth[1] = {0.65f};
    int32_t ms[1] = {};
    ASSERT_EQ(alecst(99, pair, depth, ms, 1), 0);
    EXPECT_EQ(aoIdxOwner(ms[0]), 99);
}

TEST_F(Register, StorageFailuresGiveTheirStatusesAndKeepWhatWasEntered)
{
    ASSERT_EQ(make(1, 1), 0);
    aoOwnSetsForAll(1);
    // Use up the key-set table but for two blocks: the index and one set.
    KeySetNo ks = 0;
    // alkga returns 0 while a set is free, so the loop ends with the table full. It has to be
    // reset before blocks can be taken again.
    int32_t taken = 0;
    while (alkga(&ks) == 0) ++taken;
    int32_t cells = 0, sets = 0;
    aoKeySetLimitsGet(&cells, &sets);
    ASSERT_EQ(taken, sets);
    kvview::keySetResetAll();
    // With two blocks left, element 10 gets the index and its set, and element 11 is the first to
    // find none.
    for (int32_t i = 0; i < sets - 2; ++i) ASSERT_EQ(alkga(&ks), 0);
    const int32_t in[8] = {10, 0, 3, 0, 11, 0, 3, 0};
    int32_t out[2] = {};
    EXPECT_EQ(alect2(1, in, out, 2), 2);
    EXPECT_EQ(azerr, 2);
    // The first element stays, and both size and journal say so.
    EXPECT_EQ(aoIdxEntryCount(1), 1);
    ASSERT_EQ(log().journal.size(), 1u);
    EXPECT_EQ(log().journal[0][0], 4);
    // Ten words: the kind, the window and both rows of four. The record carries the whole request,
    // so its length does not tell how many elements were entered.
    EXPECT_EQ(log().journal[0].size(), 2u + 8u);
}

TEST_F(Register, SetDispDepthJournalsTheOldWordFirst)
{
    // No window is made: aoSetDispDepth is handed the set number and finds the record there.
    KeySetNo ks = 0;
    ASSERT_EQ(alkga(&ks), 0);
    ASSERT_EQ(aoIdxCreate(ks, 2), 0);
    int32_t rec[11] = {};
    rec[0] = 31;
    rec[6] = f2i(0.2f);
    ASSERT_EQ(aoIdxPutOver(ks, rec, 1), 0);
    // Word 6 of the record is its depth. Asking for the 0.2 it already has writes nothing; the
    // step to 0.4 journals the old 0.2.
    aoSetDispDepth(3, 30, ks, 31, 0.2f);
    EXPECT_TRUE(log().journal.empty());
    aoSetDispDepth(3, 30, ks, 31, 0.4f);
    ASSERT_EQ(log().journal.size(), 1u);
    EXPECT_EQ(log().journal[0], (std::vector<int32_t>{28, 3, 30, 31, f2i(0.2f)}));
    int32_t got[11];
    ASSERT_EQ(aoIdxGet(ks, 31, got), 0);
    EXPECT_EQ(got[6], f2i(0.4f));
    aoSetDispDepth(3, 30, ks, 32, 0.4f);   // absent: nothing
    EXPECT_EQ(log().journal.size(), 1u);
}

TEST_F(Register, PutAllJournalsOneReplacementForTheWindowThatHeldTheKey)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(make(3, 1), 0);
    aoOwnSetsForAll(1);
    int32_t held[5] = {900, 1, 3, 0, 0};
    ASSERT_EQ(alect3(2, held, 1), 0);
    // Entering the key in window 2 was journaled too; clearing leaves only what aoIdxPutAll
    // writes.
    log().journal.clear();
    const int32_t entry[5] = {900, 2, 3, 0, 0};
    // Window 0 stands for every window here. Windows 1 and 3 lack the key and give kind 4; window
    // 2 holds it and gives kind 18 with its old four words, without the set number.
    ASSERT_EQ(aoIdxPutAll(0, entry, 1), 0);
    std::vector<int32_t> kinds;
    for (const auto& r : log().journal) kinds.push_back(r[0]);
    EXPECT_EQ(kinds, (std::vector<int32_t>{4, 18, 4}));
    EXPECT_EQ(log().journal[1], (std::vector<int32_t>{18, 2, 900, 1, 3, 0}));
    for (int32_t w : {1, 2, 3}) {
        int32_t e[5], found = 0;
        aoIdxLookup(w, 900, e, &found);
        EXPECT_EQ(found, 1) << w;
        EXPECT_EQ(e[1], 2) << w;
    }
    // With the no-journal switch on nothing is appended.
    log().journal.clear();
    aoSetNoJournal(1);
    const int32_t other[5] = {901, 0, 3, 0, 0};
    ASSERT_EQ(aoIdxPutAll(1, other, 1), 0);
    // TearDown does not touch this global switch, so the test has to put it back.
    aoSetNoJournal(0);
    EXPECT_TRUE(log().journal.empty());
}

TEST_F(Register, WindowSnapshotLeavesOutLightsAndNegatesHiddenKeys)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("snapshot");
    int32_t lights = 0, lamp = 0, plain = 0;
    m_a5cs("光源", 4, 2, &lights);
    ASSERT_NE(lights, 0);
    // lamp is created inside the lights set and plain outside it; that is the only difference the
    // snapshot has to go by.
    ASSERT_EQ(m_a4ci(lights, &lamp), 0);
    ASSERT_EQ(m_a4ck(&plain), 0);
    ASSERT_EQ(make(1, 1), 0);
    aoOwnSetsForAll(1);
    const int32_t in[8] = {lamp, 0, 3, 0, plain, 0, 3, 0};
    int32_t sets[2] = {};
    ASSERT_EQ(alect2(1, in, sets, 2), 0);
    for (int32_t key : {50, 51}) {
        int32_t rec[11] = {key};
        // Both records belong to plain. Bit 0x80 in word 7 marks 50 as hidden.
        rec[7] = key == 50 ? 0x80 : 0;
        ASSERT_EQ(aoIdxPutOver(sets[1], rec, 1), 0);
    }
    for (int32_t mode : {1, 0}) {
        log().journal.clear();
        ASSERT_EQ(aodelw(1, mode), 0);
        ASSERT_EQ(log().journal.size(), 2u) << mode;
        // After the kind and the count 2 come three runs: the keys, their parent elements and
        // their windows. Mode 1 gives kinds 9 and 5, mode 0 gives 8 and 4. That the second pass
        // finds the same content shows a snapshot leaves the entries in place.
        EXPECT_EQ(log().journal[0], (std::vector<int32_t>{8 + mode, 2, -50, 51, plain, plain, 1, 1}));
        EXPECT_EQ(log().journal[1], (std::vector<int32_t>{4 + mode, 1, plain, 0, 3, 0}));
    }
    // A refused append ends the snapshot with 1.
    ViewServices s = awViewServices();
    s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    awSetViewServices(&s);
    EXPECT_EQ(aodelw(1, 1), 1);
    EXPECT_EQ(aodelw(2, 1), 0);   // no index: nothing to journal
}

TEST_F(Register, NamedSetListingsAndUnionPoints)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("sets");
    int32_t a = 0, b = 0, fig = 0;
    m_a5cs("SET-A", 5, 2, &a);
    m_a5cs("SET-B", 5, 2, &b);
    ASSERT_EQ(m_a4ci(a, &fig), 0);
    // Testing key > 0 first keeps pseudo keys such as -6 away from the database calls.
    aoIdxSetNamedSetTest([](int32_t key) { return key > 0 && m_a4vc(key) != 0 && m_a4gcc(key) >= 10000000 ? 1 : 0; });
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    aoOwnSetsForAll(1);
    const int32_t in1[12] = {a, 0, 3, 0, b, 0, 3, 0, -6, 0, 3, 0};
    int32_t sets[3] = {};
    ASSERT_EQ(alect2(1, in1, sets, 3), 0);
    const int32_t in2[4] = {a, 0, 3, 0};
    ASSERT_EQ(alect2(2, in2, sets, 1), 0);

    // Every window: a set listed once, window by window.
    int32_t dst[20], count = 0, state = 0;
    // state is a cursor: 0 starts a listing and the value returned goes into the next call, until
    // it is 0 again. Window 1 holds a and b and window 2 holds a once more, which makes two sets,
    // not three.
    alesstSets(0, dst, 4, &count, &state);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(state, 1);
    alesstSets(0, dst, 4, &count, &state);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(state, 0);
    // One window in slices.
    state = 0;
    // With room for one key the first call stops early and leaves state 2; the second goes on from
    // there and gives b.
    alesstSets(1, dst, 1, &count, &state);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(state, 2);
    alesstSets(1, dst, 1, &count, &state);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(dst[0], b);
    // Shown sets need the window's base figure group.
    state = 0;
    alesstSetsShown(1, dst, 4, &count, &state);
    EXPECT_EQ(count, 0);
    const int32_t base[4] = {-2, 0, 3, 0};
    ASSERT_EQ(alect2(1, base, sets, 1), 0);
    int32_t rec[11] = {fig};
    // sets[0] was overwritten by the call above and now names the set of entry -2, so the figure
    // lands in the base group.
    ASSERT_EQ(aoIdxPutOver(sets[0], rec, 1), 0);
    state = 0;
    alesstSetsShown(1, dst, 4, &count, &state);
    EXPECT_EQ(count, 2);
    // The test function is global, so it is taken out before other tests run.
    aoIdxSetNamedSetTest(nullptr);

    // The union's reference point goes into entry -6's set.
    std::vector<double> s{kv::db::makeHeader(35, 6), kv::db::makeHeader(1, 1), 0.0,
                          kv::db::makeHeader(49, 4), kv::db::intPair(3, 0), 1.5, 2.5, 3.5};
    // The 49 header announces four words: the pair, then x, y and z. The point is kept as three
    // doubles in words 1 to 6 of record 77, hence the memcpy below.
    ASSERT_EQ(aoIdxPutList(1, 77, s.data(), int32_t(s.size())), 0);
    int32_t six[5], found = 0;
    aoIdxLookup(1, -6, six, &found);
    ASSERT_EQ(found, 1);
    int32_t got[11];
    ASSERT_EQ(aoIdxGet(six[4], 77, got), 0);
    double point[3];
    std::memcpy(point, got + 1, sizeof point);
    EXPECT_EQ(point[0], 1.5);
    EXPECT_EQ(point[2], 3.5);
    s[4] = kv::db::intPair(10001, 0);   // a 2D union has no z
    ASSERT_EQ(aoIdxPutList(1, 77, s.data(), int32_t(s.size())), 0);
    ASSERT_EQ(aoIdxGet(six[4], 77, got), 0);
    std::memcpy(point, got + 1, sizeof point);
    EXPECT_EQ(point[2], 0.0);
    // Three separate refusals. Window 2 has no entry -6: 3. Three words end before the 49 header
    // at index 3: 1. Six words include that header but only two of its four words: 2.
    EXPECT_EQ(aoIdxPutList(2, 77, s.data(), int32_t(s.size())), 3);
    EXPECT_EQ(aoIdxPutList(1, 77, s.data(), 3), 1);
    EXPECT_EQ(aoIdxPutList(1, 77, s.data(), 6), 2);   // the union runs past the end
}

TEST_F(Register, ASheetElementsDepthChangeMovesOnlyItsMembersAtTheOldDepth)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("depth");
    int32_t fig = 0, m1 = 0, m2 = 0;
    ASSERT_EQ(m_a4ck(&fig), 0);
    ASSERT_EQ(m_a4cek(&m1), 0);
    ASSERT_EQ(m_a4cek(&m2), 0);
    ASSERT_EQ(make(1, 12), 0);
    int32_t kind = 0;
    awGetWinKind(1, &kind);
    ASSERT_EQ(kind, 1);
    aoOwnSetsForAll(1);
    const int32_t in[4] = {fig, 0, 3, f2i(0.5f)};
    int32_t set[1] = {};
    ASSERT_EQ(alect2(1, in, set, 1), 0);
    for (auto [key, depth] : {std::pair{m1, 0.5f}, std::pair{m2, 0.7f}}) {
        int32_t rec[11] = {key};
        rec[6] = f2i(depth);
        ASSERT_EQ(aoIdxPutOver(set[0], rec, 1), 0);
    }
    const int32_t moved[4] = {fig, 0, 3, f2i(0.9f)};
    // The element's depth goes from 0.5 to 0.9. Member m1 stood at 0.5 and follows; m2 stood at
    // 0.7 and stays, so m1 alone is redrawn.
    ASSERT_EQ(alect2(1, moved, set, 1), 0);
    int32_t got[11];
    ASSERT_EQ(aoIdxGet(set[0], m1, got), 0);
    EXPECT_EQ(got[6], f2i(0.9f));
    ASSERT_EQ(aoIdxGet(set[0], m2, got), 0);
    EXPECT_EQ(got[6], f2i(0.7f));
    EXPECT_EQ(log().redrawn, (std::vector<int32_t>{m1}));
    int32_t mode = -5;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 0);   // the back-buffer drawing ended with the registration
}

TEST_F(Register, TrimmingToHiddenMembersAndOverrides)
{
    ASSERT_EQ(make(1, 1), 0);
    aoOwnSetsForAll(1);
    const int32_t in[8] = {300, 0, 3, 0, 301, 0, 3, 0};
    int32_t sets[2] = {};
    ASSERT_EQ(alect2(1, in, sets, 2), 0);
    for (int32_t key : {40, 41, 42}) {
        int32_t rec[11] = {key};
        rec[7] = key == 41 ? 0x80 : 0;
        ASSERT_EQ(aoIdxPutOver(sets[0], rec, 1), 0);
    }
    int32_t plain[11] = {50};
    ASSERT_EQ(aoIdxPutOver(sets[1], plain, 1), 0);
    const int32_t entries[10] = {300, 0, 3, 0, sets[0], 301, 0, 3, 0, sets[1]};
    // The last argument counts words, two rows of five. Element 300 keeps only its hidden record
    // 41 and its third word goes from 3 to 0x10; 301 has no hidden record and is handed to the
    // removal hook.
    ASSERT_EQ(alectx(1, entries, 10), 0);
    EXPECT_EQ(log().removed, (std::vector<int32_t>{301}));
    int32_t count = 0, got[11];
    aoIdxNext(sets[0], &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(aoIdxGet(sets[0], 41, got), 0);
    int32_t e[5], found = 0;
    aoIdxLookupAny(1, 1, 300, e, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(e[2], 0x10);

    // Overrides: by the number the pool gives, against the entry's present one.
    struct Case {
        int32_t key, n, number, status;
        std::vector<std::vector<int32_t>> applied;
    };
    // The upper half of the third word is the entry's attribute set number, here 4.
    const int32_t withSet[4] = {302, 0, 3 | (4 << 16), 0};
    ASSERT_EQ(alect2(1, withSet, sets, 1), 0);
    const int32_t attrs[3] = {72, 1, 2};
    // Key 999 is not held, so nothing is applied. 301 has no number and takes 5, while 302 already
    // has 4 and is left alone. Without attributes only 302 has a number to clear. A store that
    // fails with status 1 comes back as 1001.
    for (const Case& c : {Case{999, 3, 5, 0, {}}, Case{301, 3, 5, 0, {{1, 301, 5}}}, Case{302, 3, 4, 0, {}},
                          Case{301, 0, 0, 0, {}}, Case{302, 0, 0, 0, {{1, 302, 0}}},
                          Case{301, 3, 0, 1001, {}}}) {
        log().applied.clear();
        log().storeNumber = c.number;
        log().storeStatus = c.status == 0 ? 0 : 1;
        EXPECT_EQ(aoSetOverride(1, c.key, attrs, c.n), c.status) << c.key << " " << c.n;
        EXPECT_EQ(log().applied, c.applied) << c.key << " " << c.n;
    }
}

}  // namespace display_register_test
