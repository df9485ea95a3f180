// The display journal's replay: journals written by the display routines of
// one step (or written by hand for a single kind) are replayed backward and
// forward over windows made by awCreateWin, and the windows' indexes,
// records and lists are compared with the state before and after the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/scratchdb.h"
#include "view/attrset.h"
#include "view/dispjournal.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/dispundo.h"
#include "view/glbind.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "window/glstate.h"

namespace display_undo_test {

using creation_fixture::seen;

// Journal and record words are int32, so a depth travels as its bit pattern: 1.0f becomes
// 0x3F800000. i2f is the exact inverse, which lets tests compare depths with ==.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
float i2f(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

// What the hooks saw. They are lambdas without captures, so they reach this through log(), and
// SetUp replaces it with an empty one for each test.
struct Log {
    std::vector<std::vector<int32_t>> journal;  // kind, then the payload
    std::vector<int32_t> builtPreview;          // PreviewFlag seen by each build
    // Window and element key of each build. A build adds to this and to builtPreview together, but
    // tests clear one without the other, so equal positions need not belong to the same build.
    std::vector<std::pair<int32_t, int32_t>> built;
    std::vector<int32_t> redisplayed;           // aoGroupRedisplay keys
};
Log& log()
{
    static Log l;
    return l;
}

// Windows 1 to 3 with a captured journal. A test makes entries with enter, changes the display,
// turns the captured records into one word buffer with journalWords, and hands that buffer to
// aoundo, first argument 1 for backward and 0 for forward.
class Undo : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        // State that outlives a test is reset before the windows are made, and the display hooks
        // are in place before a test can display anything.
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        kvview::attrSetReset();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        AoDisplayHooks h{};
        h.elemDisplay = [](int32_t i, int32_t, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t,
                           float* box, int32_t* flags) -> int32_t {
            // The index i counts display targets, not windows, so the window number is read from
            // the target table. Nothing is drawn: each build reports a unit box and flags 0x3.
            log().built.emplace_back(aoDispTargets()->t[i].window, key);
            log().builtPreview.push_back(PreviewFlag);
            const float b[6] = {0, 0, 0, 1, 1, 0};
            std::memcpy(box, b, sizeof b);
            *flags = 0x3;
            return 0;
        };
        aoSetDisplayHooks(&h);
        kvtest::GlRecorder::get().knowLists(600, 1000);
        for (const int32_t w : {1, 2, 3}) ASSERT_EQ(make(w, 1), 0);
    }
    void TearDown() override
    {
        // The hooks and the preview flag go first, then the windows, and last the key and
        // attribute sets that their entries used.
        aoSetDisplayHooks(nullptr);
        aoSetPreviewFlag(0);
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        kvview::attrSetReset();
        aoDisplayOptionsReset();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            // The words are copied, kind in front, so a record stays readable after the caller's
            // buffer is gone.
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
            // The box is taken straight from words 1 to 6 of the record, so what a test writes
            // there is what the display code reads.
            for (int k = 0; k < 6; ++k) box[k] = i2f(rec[1 + k]);
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        lists.aoGroupRedisplay = [](int32_t key) -> int32_t {
            // Only notes the key and builds nothing; a test sees a deferred display through this
            // list.
            log().redisplayed.push_back(key);
            return 0;
        };
        kv::view::setElementHooks(&elements);
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
    }

    // Parent key's entry in w with its own set (flags 3, depth 0.65).
    static KeySetNo enter(int32_t w, int32_t key)
    {
        // The switch is on just for this one alect2 call, so later entry changes in a test run
        // without it.
        aoOwnSetsForAll(1);
        const int32_t in[4] = {key, 0, 3, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        // Making the entry is preparation and not part of the step, so its journal records are
        // dropped. This empties the whole journal: call enter before the changes to be replayed.
        log().journal.clear();
        return set;
    }
    static KeySetNo setOf(int32_t w, int32_t key)
    {
        int32_t e[5] = {}, found = 0;
        aoIdxLookupAny(1, w, key, e, &found);
        return found ? e[4] : 0;
    }
    static bool held(int32_t w, int32_t parent, int32_t key, int32_t* rec = nullptr)
    {
        int32_t r[11];
        // azerr is saved and put back so that asking leaves the status as it was. The set is
        // tested first, so aoIdxGet is not called for a parent the window lacks, and rec is filled
        // only when the record is held.
        const int32_t saved = azerr;
        const bool in = setOf(w, parent) != 0 && aoIdxGet(setOf(w, parent), key, r) == 0;
        azerr = saved;
        if (in && rec) std::copy(r, r + 11, rec);
        return in;
    }
    static bool listIn(int32_t w, int32_t key)
    {
        // The list is looked up in the current window, so w is made current first, and it stays
        // current afterwards.
        awMakeCurrent(w, 0);
        return ajwIsList(key) != 0;
    }
    // Element key of parent displayed in window w alone, journaled.
    static void display(int32_t w, int32_t parent, int32_t key)
    {
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(w, parent, e, &found);
        ASSERT_EQ(found, 1);
        // The order matters: aoDrawList receives the entry and the window, while aodpkd gets
        // neither and builds the element for the targets set up just before.
        ASSERT_EQ(aoDrawList(e, &w, 1), 0);
        int32_t owner = 0, failed = 0, nFailed = 0;
        ASSERT_EQ(aodpkd(&owner, &key, 1, &failed, &nFailed), 0);
    }
    // The captured records as journal words, then forgotten.
    static std::vector<int32_t> journalWords()
    {
        std::vector<int32_t> words;
        for (const auto& r : log().journal) {
            // The payload count stands before and after the payload, so a record can be stepped
            // over from either end. Kind 17 with five payload words takes eight: 17, 5, the five
            // words, 5.
            const int32_t n = static_cast<int32_t>(r.size()) - 1;
            words.push_back(r[0]);
            words.push_back(n);
            words.insert(words.end(), r.begin() + 1, r.end());
            words.push_back(n);
        }
        log().journal.clear();
        return words;
    }
    static std::vector<int32_t> kinds(const std::vector<int32_t>& words)
    {
        std::vector<int32_t> out;
        // A record is its payload plus three words, the kind and the two counts. The kinds come
        // out in stored order, not in the order a backward replay takes them.
        for (size_t at = 0; at + 1 < words.size(); at += size_t(words[at + 1]) + 3) out.push_back(words[at]);
        return out;
    }
    static std::vector<int32_t> record(std::initializer_list<int32_t> words)
    {
        std::vector<int32_t> w(words);
        const int32_t n = static_cast<int32_t>(w.size()) - 1;
        // The count goes in behind the kind, so every payload word moves up by one: the flags
        // written as the fifth word of a kind 17 record are found at index 5. The list must hold
        // at least the kind.
        w.insert(w.begin() + 1, n);
        w.push_back(n);
        return w;
    }
};

TEST_F(Undo, AnElementShownInTwoWindowsGoesFromBothAndComesBack)
{
    for (const int32_t w : {1, 2, 3}) enter(w, 700);
    // Window 3 showed the element before the step: its parent is found there.
    display(3, 700, 801);
    log().journal.clear();
    display(1, 700, 801);
    display(2, 700, 801);
    std::vector<int32_t> words = journalWords();
    // One record of kind 1 for each window displayed in. The backward replay rewrites both to kind
    // 3 in place, so the same buffer then serves for redo and is turned back to kind 1.
    ASSERT_EQ(kinds(words), (std::vector<int32_t>{1, 1}));

    EXPECT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    EXPECT_FALSE(held(1, 700, 801));
    EXPECT_FALSE(held(2, 700, 801));
    EXPECT_TRUE(held(3, 700, 801));
    EXPECT_FALSE(listIn(1, 801));
    EXPECT_FALSE(listIn(2, 801));
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(log().journal.empty()) << "the replay journals nothing";

    // Cleared so that only builds made by the redo are counted. The windows are sorted below
    // because their order is not part of the check.
    log().built.clear();
    EXPECT_EQ(aoundo(0, words.data(), int32_t(words.size())), 0);
    EXPECT_TRUE(held(1, 700, 801));
    EXPECT_TRUE(held(2, 700, 801));
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{1, 1}));
    std::vector<int32_t> wins;
    for (const auto& [w, key] : log().built) wins.push_back(w);
    std::sort(wins.begin(), wins.end());
    EXPECT_EQ(wins, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(aoUndoReplaying(), 0);
}

// 801 is a plain element and 802 a record marked 0x80, written with a negative key in the journal.
// Undoing their common record must drop both display lists but only the index record of 801.
TEST_F(Undo, AHiddenPairIsUndoneOnItsOwnKeepingItsRecord)
{
    const KeySetNo s = enter(1, 700);
    for (const int32_t key : {801, 802}) {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        r[7] = key == 802 ? 0x80 : 0x3;
        ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
        // Empty lists are made in window 1 so that the listIn checks below can show their removal.
        awMakeCurrent(1, 0);
        ASSERT_EQ(ajNewList(key), 0);
        ajEndList();
    }
    // The payload reads: 2 pairs, keys 801 and -802, parents 700 and 700, window 1, mode 0.
    std::vector<int32_t> words = record({1, 2, 801, -802, 700, 700, 1, 0});
    EXPECT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    EXPECT_FALSE(held(1, 700, 801));
    EXPECT_TRUE(held(1, 700, 802)) << "mode 0 keeps the record";
    EXPECT_FALSE(listIn(1, 801));
    EXPECT_FALSE(listIn(1, 802));
    EXPECT_EQ(words[0], 3);
}

TEST_F(Undo, SwapKindsPutTheOldValuesBackAndKeepTheNewOnes)
{
    const KeySetNo s = enter(1, 700);
    std::vector<int32_t> r(11, 0);
    r[0] = 801;
    r[6] = f2i(4.0f);
    ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    // Entry depth 0.65 now, 0.5 before the step; record depth 4 now, 2 before.
    std::vector<int32_t> words = record({17, 1, 700, 0, 1, f2i(0.5f)});
    const std::vector<int32_t> depth = record({28, 1, 700, 801, f2i(2.0f)});
    words.insert(words.end(), depth.begin(), depth.end());
    // Gives the first four words of the entry; the key set number in word 4 is left out of the
    // comparison.
    auto entry = [] {
        int32_t e[5] = {}, found = 0;
        aoIdxLookup(1, 700, e, &found);
        return std::vector<int32_t>(e, e + 4);
    };
    // Kinds 17 and 28 exchange values with the index, so the kind stays the same and a second
    // replay of the same words restores the first state.
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    EXPECT_EQ(entry(), (std::vector<int32_t>{700, 0, 1, f2i(0.5f)}));
    EXPECT_EQ(std::vector<int32_t>(words.begin() + 4, words.begin() + 7), (std::vector<int32_t>{0, 3, f2i(0.65f)}));
    int32_t got[11];
    ASSERT_TRUE(held(1, 700, 801, got));
    EXPECT_EQ(i2f(got[6]), 2.0f);
    // The first record takes eight words, so the second starts at 8, and its depth is at offset 5
    // behind kind, count, window, parent and key.
    EXPECT_EQ(i2f(words[8 + 5]), 4.0f);
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{17, 28}));

    ASSERT_EQ(aoundo(0, words.data(), int32_t(words.size())), 0);
    EXPECT_EQ(entry(), (std::vector<int32_t>{700, 0, 3, f2i(0.65f)}));
    ASSERT_TRUE(held(1, 700, 801, got));
    EXPECT_EQ(i2f(got[6]), 4.0f);
}

TEST_F(Undo, AnEntryRemovedWithItsOverrideComesBackWithIt)
{
    enter(1, 700);
    const std::vector<double> colour = [] {
        std::vector<double> c(3, 0.0);
        // Six int32 values fill exactly the 24 bytes of three doubles, the unit in which attribute
        // sets are measured here.
        const int32_t h[6] = {74, 2, 1, 5, 0, 0};
        std::memcpy(c.data(), h, sizeof h);
        return c;
    }();
    int32_t slot = 0;
    ASSERT_EQ(aoAttrSetIntern(&slot, colour.data(), 3), 0);
    ASSERT_EQ(aoAttrSetAssign(1, 700, slot), 0);
    // Dropped so that the journal holds only what aledst0 writes: the override in kind 21, then
    // the entry in kind 5.
    log().journal.clear();
    const int32_t key = 700;
    aledst0(1, &key, 1, 1);
    std::vector<int32_t> words = journalWords();
    ASSERT_EQ(kinds(words), (std::vector<int32_t>{21, 5}));
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(1, 700, e, &found);
    ASSERT_EQ(found, 0);

    // Backward: the entry comes back plain (kind 5), then the override
    // written before the removal is assigned again (kind 21).
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    int32_t back = 0;
    aoAttrSetGet(1, 700, &back);
    // The test asks for some slot with the same contents and does not require the old slot number.
    EXPECT_NE(back, 0);
    std::vector<double> read(8);
    int32_t n = 0;
    ASSERT_EQ(aoAttrSetRead(back, read.data(), 8, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::memcmp(read.data(), colour.data(), 24), 0);
    // Undo turned 21 into 19 and 5 into 4; the redo below turns both back and leaves the entry
    // gone.
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{19, 4}));

    ASSERT_EQ(aoundo(0, words.data(), int32_t(words.size())), 0);
    aoIdxLookup(1, 700, e, &found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{21, 5}));
}

TEST_F(Undo, AReplacedEntryOfADeletedElementIsSwappedButNotRegistered)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("undo");
    enter(1, 900);  // 900 is no record of the drawing
    std::vector<int32_t> words = record({18, 1, 900, 0, 1, f2i(0.3f)});
    // Entry and record differ on purpose: the index has flags 3 and depth 0.65, the record 1 and
    // 0.3. The record must take the index's values although its own are not put into the index.
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(1, 900, e, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(e[2], 3) << "not registered again";
    EXPECT_EQ(words[5], 3) << "the record took the entry's words";
    EXPECT_EQ(words[6], f2i(0.65f));

    // An element no window holds: the record is passed over.
    std::vector<int32_t> absent = record({18, 2, 900, 0, 1, f2i(0.3f)});
    // Window 2 has no entry 900, so the record keeps its flags 1 instead of taking any from the
    // index.
    ASSERT_EQ(aoundo(1, absent.data(), int32_t(absent.size())), 0);
    EXPECT_EQ(absent[5], 1);
}

TEST_F(Undo, PreviewListsAreRedisplayedUnderThePreviewFlagOnly)
{
    // Window 3 shows 801 so that its parent can be found when the replay builds it in window 1.
    // That first build is then cleared from builtPreview.
    for (const int32_t w : {1, 3}) enter(w, 700);
    display(3, 700, 801);
    log().builtPreview.clear();
    // The final 1 is the mode, where the hidden pair had 0: here it asks for the display under the
    // preview flag.
    std::vector<int32_t> words = record({3, 1, 801, 700, 1, 1});
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    // Without this check the loop below would pass even if nothing had been built.
    ASSERT_FALSE(log().builtPreview.empty());
    for (const int32_t p : log().builtPreview) EXPECT_EQ(p, 1);
    EXPECT_EQ(PreviewFlag, 0);
    EXPECT_EQ(words[0], 1);
    int32_t rec[11];
    ASSERT_TRUE(held(1, 700, 801, rec));
    EXPECT_NE(rec[7] & 0x8, 0);
}

TEST_F(Undo, RecordsWhoseElementIsAbsentOrHiddenAreSkipped)
{
    const KeySetNo s = enter(1, 700);
    // Kinds 12, 13, 15 and 16 for key 710, which window 1 does not hold.
    std::vector<int32_t> words;
    for (const auto& r : {record({12, 1, 1, 710}), record({15, 1, 710, 820, 0, 710}),
                          record({16, 1, 710, 821, 0, 710})})
        words.insert(words.end(), r.begin(), r.end());
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    EXPECT_TRUE(log().redisplayed.empty());
    // The kinds are turned round even for skipped records, 12 to 13, 15 to 16 and 16 to 15, so a
    // later replay in the other direction still fits.
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{13, 16, 15}));

    // Held: kind 15 writes the list-less record back, kind 16 takes it out,
    // kind 12 builds the deferred display.
    std::vector<int32_t> held15 = record({15, 1, 700, 820, 5, 700});
    ASSERT_EQ(aoundo(1, held15.data(), int32_t(held15.size())), 0);
    int32_t rec[11];
    ASSERT_EQ(aoIdxGet(s, 820, rec), 0);
    EXPECT_EQ(rec[7], 0xA000);
    EXPECT_EQ(rec[8], 5);
    EXPECT_EQ(rec[10], 700);
    ASSERT_EQ(held15[0], 16);
    // Replayed backward a second time: the words now say kind 16, so the same call removes the
    // record it has just written.
    ASSERT_EQ(aoundo(1, held15.data(), int32_t(held15.size())), 0);
    EXPECT_NE(aoIdxGet(s, 820, rec), 0);
    std::vector<int32_t> deferred = record({12, 1, 1, 700});
    ASSERT_EQ(aoundo(1, deferred.data(), int32_t(deferred.size())), 0);
    EXPECT_EQ(log().redisplayed, std::vector<int32_t>{700});
}

TEST_F(Undo, MarksTakeHiddenEntriesAndDepthsOnlyShownOnes)
{
    // 700 is held hidden, 701 shown; each has one marked record at depth 4.
    aoOwnSetsForAll(1);
    KeySetNo sets[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Flags 0x13 are the shown entry's 0x3 plus the bit 0x10 that hides it. The records get
        // keys 801 and 811.
        const int32_t in[4] = {700 + i, 0, i == 0 ? 0x13 : 0x3, f2i(0.65f)};
        ASSERT_EQ(alect2(1, in, &sets[i], 1), 0);
        std::vector<int32_t> r(11, 0);
        r[0] = 801 + 10 * i;
        r[6] = f2i(4.0f);
        r[7] = 0x80;
        ASSERT_EQ(aoIdxPutOver(sets[i], r.data(), 1), 0);
    }
    aoOwnSetsForAll(0);
    std::vector<int32_t> words;
    for (const auto& r : {record({23, 1, 700, 801, 0}), record({28, 1, 700, 801, f2i(2.0f)}),
                          record({23, 1, 701, 811, 0}), record({28, 1, 701, 811, f2i(2.0f)})})
        words.insert(words.end(), r.begin(), r.end());
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    int32_t got[11];
    ASSERT_EQ(aoIdxGet(sets[0], 801, got), 0);
    EXPECT_EQ(got[7] & 0x80, 0);
    EXPECT_EQ(i2f(got[6]), 4.0f);  // a hidden entry's depth is left
    ASSERT_EQ(aoIdxGet(sets[1], 811, got), 0);
    EXPECT_EQ(got[7] & 0x80, 0);
    EXPECT_EQ(i2f(got[6]), 2.0f);
    // A mark record changes from 23 to 22 under the hidden entry as well, because there the mark
    // really was cleared; the depth kind 28 is its own reverse.
    EXPECT_EQ(kinds(words), (std::vector<int32_t>{22, 28, 22, 28}));
    // Each record is 7 words: the skipped depth keeps its value, the applied
    // one takes the value it replaced.
    EXPECT_EQ(i2f(words[7 + 5]), 2.0f);
    EXPECT_EQ(i2f(words[21 + 5]), 4.0f);
}

TEST_F(Undo, ADamagedFrameIsRefusedWithoutReplayingAnything)
{
    enter(1, 700);
    std::vector<int32_t> words = record({17, 1, 700, 0, 1, f2i(0.5f)});
    words.back() = 9;  // trailing count differs
    azerr = 0;
    // The leading count is 5 and the trailing one 9. The call fails with 2 and leaves both the
    // journal words and the entry as they were.
    EXPECT_EQ(aoundo(1, words.data(), int32_t(words.size())), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(words[0], 17);
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(1, 700, e, &found);
    EXPECT_EQ(e[2], 3);
    // A payload too short for its kind is passed over.
    std::vector<int32_t> shortPairs = record({1, 5, 801, 700});
    // The payload announces five pairs but holds only three words in all. The frame itself is
    // sound, so this is no error, and unlike the skipped kinds above the record keeps its kind.
    EXPECT_EQ(aoundo(1, shortPairs.data(), int32_t(shortPairs.size())), 0);
    EXPECT_EQ(shortPairs[0], 1);
}

// A seeded random step of displays, removals, hidden marks, record depths
// and entry changes in windows 1 and 2 (window 3 shows every element, so
// each keeps a parent): undo gives the state before, redo the state after.
TEST_F(Undo, ARandomStepIsUndoneAndRedone)
{
    const int32_t parents[2] = {700, 710};
    for (const int32_t w : {1, 2, 3})
        for (const int32_t p : parents) enter(w, p);
    // Odd keys belong to 700 and even ones to 710: 801 gives 700, 802 gives 710.
    auto parentOf = [&](int32_t key) { return parents[(key - 801) % 2]; };
    for (int32_t key = 801; key <= 812; ++key) display(3, parentOf(key), key);
    std::mt19937 rng(67);
    // The fixed seed and a plain remainder give the same steps on every run and with every
    // standard library, so a failure can be repeated. Adding or moving a pick changes all steps
    // after it.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % uint32_t(n)); };
    // Some elements are shown before the step.
    for (int32_t key = 801; key <= 812; ++key)
        if (pick(2) == 0) display(1 + pick(2), parentOf(key), key);

    using State = std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>>;
    auto snapshot = [&] {
        State s;
        for (const int32_t w : {1, 2})
            for (const int32_t p : parents) {
                int32_t e[5] = {}, found = 0;
                aoIdxLookupAny(1, w, p, e, &found);
                // Entries are stored under their parent key and records under their element key;
                // 700 and 710 never meet 801 to 812. A record that is not held leaves no item, so
                // the comparison also covers presence.
                s[{w, p}] = {e[1], e[2], e[3]};
                for (int32_t key = 801; key <= 812; ++key) {
                    int32_t rec[11];
                    // Only the depth and the 0x80 mark are compared, not the box or the other
                    // flags.
                    if (held(w, p, key, rec)) s[{w, key}] = {rec[6], rec[7] & 0x80};
                }
            }
        return s;
    };
    const State before = snapshot();
    // The displays above belong to the state before, so their journal records must not be undone.
    log().journal.clear();
    for (int32_t step = 0; step < 60; ++step) {
        // Many of the 60 rounds do nothing: an element already held is not displayed again, and
        // one not held is not removed, marked or given a depth.
        const int32_t w = 1 + pick(2), key = 801 + pick(12), parent = parentOf(key);
        const KeySetNo set = setOf(w, parent);
        switch (pick(5)) {
        case 0:
            if (!held(w, parent, key)) display(w, parent, key);
            break;
        case 1:
            if (held(w, parent, key)) aodel0(1, w, &parent, &key, 1);
            break;
        case 2:
            if (held(w, parent, key)) aoMarkDispRec(w, parent, set, key, pick(2));
            break;
        case 3:
            if (held(w, parent, key)) aoSetDispDepth(w, parent, set, key, float(1 + pick(9)));
            break;
        default: {
            // Flags 3 or 1 and a depth from 0.1 to 0.9. The brace list is evaluated left to right,
            // so the two picks are drawn in a fixed order.
            const int32_t in[4] = {parent, 0, pick(2) == 0 ? 3 : 1, f2i(0.1f * float(1 + pick(9)))};
            int32_t sub = 0;
            alect2(w, in, &sub, 1);
            break;
        }
        }
    }
    const State after = snapshot();
    // If the random step had changed nothing, the comparisons below would prove nothing.
    ASSERT_NE(after, before);
    std::vector<int32_t> words = journalWords();
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(aoundo(0, words.data(), int32_t(words.size())), 0);
    EXPECT_EQ(snapshot(), after);
    // A third replay shows that the words rewritten by the redo are again a complete undo journal.
    ASSERT_EQ(aoundo(1, words.data(), int32_t(words.size())), 0);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace display_undo_test
