// The display-list build over windows made by awCreateWin: the compile of a
// figure for one target, the batch build with its records, failures and
// journal, and the whole-window repaint with its passes.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "graphics/curves.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvui/gl.h"
#include "view/basegroup.h"
#include "view/boxcache.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/overlayhooks.h"
#include "view/partial.h"
#include "view/redraw.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "window/glstate.h"
#include "../src/display/batchfacts.h"

namespace display_build_test {

using creation_fixture::seen;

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
double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

struct Built {
    int32_t window, owner, key;
};
struct Log {
    std::vector<std::vector<int32_t>> journal;
    std::vector<Built> built;
    std::map<int32_t, int32_t> failIn;  // key -> window where its build fails
    float box[6] = {0, 0, 0, 1, 1, 0};
    int32_t flags = 0x3;
    int32_t presented = 0;
    std::map<int32_t, std::vector<float>> boxes;  // display key -> its box
};
Log& log()
{
    static Log l;
    return l;
}

class Build : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        AoDisplayHooks h{};
        h.elemDisplay = [](int32_t i, int32_t owner, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t,
                           float* box, int32_t* flags) -> int32_t {
            const int32_t w = aoDispTargets()->t[i].window;
            log().built.push_back({w, owner, key});
            auto f = log().failIn.find(key);
            if (f != log().failIn.end() && f->second == w) return 5;
            std::memcpy(box, log().box, sizeof log().box);
            *flags = log().flags;
            return 0;
        };
        aoSetDisplayHooks(&h);
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        aoSetDisplayHooks(nullptr);
        aoSetBuildMode(0);
        aoSetPreviewFlag(0);
        aoSetNoSwap(0);
        aoSetDragFlag(0);
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
    }
    void install() override
    {
        ViewServices s = services();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        s.displayJournalAppend = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            std::vector<int32_t> r{kind};
            r.insert(r.end(), words, words + n);
            log().journal.push_back(r);
            return 0;
        };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            for (int k = 0; k < 6; ++k) box[k] = i2f(rec[1 + k]);
            return 0;
        };
        elements.elemBoxWin = [](int32_t, int32_t, int32_t key, double* box) -> int32_t {
            auto b = log().boxes.find(key);
            if (b == log().boxes.end()) return 1;
            for (int k = 0; k < 6; ++k) box[k] = b->second[static_cast<size_t>(k)];
            return 0;
        };
        overlayDoubles.markOverlays = [](int32_t) { ++log().presented; };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
    }
    // Parent key's entry in w with its own set (flags 3, depth 0.65).
    static KeySetNo enter(int32_t w, int32_t key)
    {
        aoOwnSetsForAll(1);
        const int32_t in[4] = {key, 0, 3, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        log().journal.clear();
        return set;
    }
    static bool held(KeySetNo set, int32_t key, int32_t* rec = nullptr)
    {
        int32_t r[11];
        const int32_t saved = azerr;
        const bool in = aoIdxGet(set, key, r) == 0;
        azerr = saved;
        if (in && rec) std::copy(r, r + 11, rec);
        return in;
    }
    static std::vector<std::vector<int32_t>> journalOf(int32_t kind)
    {
        std::vector<std::vector<int32_t>> out;
        for (const auto& r : log().journal)
            if (r[0] == kind) out.push_back(r);
        return out;
    }
    static int32_t batch(std::vector<int32_t> owners, std::vector<int32_t> keys, std::vector<int32_t>* failed)
    {
        failed->assign(keys.size(), 0);
        int32_t n = 0;
        const int32_t r = aodpkd(owners.data(), keys.data(), static_cast<int32_t>(keys.size()), failed->data(), &n);
        failed->resize(static_cast<size_t>(n));
        return r;
    }
    // A display record of key with box b and flags.
    static std::vector<int32_t> record(int32_t key, std::initializer_list<float> b, int32_t flags)
    {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        int k = 1;
        for (const float v : b) r[static_cast<size_t>(k++)] = f2i(v);
        r[7] = flags;
        log().boxes[key] = std::vector<float>(b);
        return r;
    }
};

// ---- the compile of one figure -------------------------------------------------------------

TEST_F(Build, AFigureIsCompiledIntoTheOpenListAndAnEmptyOneDrawsNothing)
{
    ASSERT_EQ(make(1, 1), 0);
    ajStartRenderer();
    enter(1, 700);
    ASSERT_EQ(aoDispPrepare(700), 0);
    awMakeCurrent(1, 0);
    std::vector<double> exp(4000), del(4000);
    float box[6] = {};
    int32_t flags = 0;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(ajNewList(801), 0);
        const double none = 0;
        const int32_t r = aoFigCompile(1, &none, 0, exp.data(), 4000, del.data(), 4000, box, &flags);
        ajEndList();
        EXPECT_EQ(r, -1);
        EXPECT_EQ(azerr, -1);
        EXPECT_EQ(rec->count("glBegin"), 0);
    }
    const std::vector<double> line{ints(5, 6), 0, 0, 0, 1000, 0, 0};
    kvtest::GlRecording rec;
    ASSERT_EQ(ajNewList(802), 0);
    ASSERT_EQ(aoFigCompile(1, line.data(), 7, exp.data(), 4000, del.data(), 4000, box, &flags), 0);
    ajEndList();
    EXPECT_EQ(rec->texts({"glDrawArrays"}), std::vector<std::string>{"glDrawArrays(GL_LINES, 0, 2)"});
    EXPECT_NE(flags & 0x1, 0);
    EXPECT_LE(box[0], box[3]);
    // No target beyond the list.
    EXPECT_EQ(aoFigCompile(9, line.data(), 7, exp.data(), 4000, del.data(), 4000, box, &flags), 16);
}

// ---- the batch build -----------------------------------------------------------------------

TEST_F(Build, AFailedOwnerIsSkippedInLaterWindowsRemovedEverywhereAndLeftOutOfTheJournal)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    const KeySetNo s1 = enter(1, 700), s2 = enter(2, 700);
    // 802 was shown in window 2 before: its list and record there.
    awMakeCurrent(2, 0);
    ASSERT_EQ(ajNewList(802), 0);
    ajEndList();
    std::vector<int32_t> old = record(802, {0, 0, 0, 1, 1, 0}, 3);
    ASSERT_EQ(aoIdxPutOver(s2, old.data(), 1), 0);
    log().journal.clear();
    ASSERT_EQ(aoDispPrepare(700), 0);
    ASSERT_EQ(aoDispTargets()->last, 2);
    const int32_t firstWin = aoDispTargets()->t[1].window;
    log().failIn[802] = firstWin;
    std::vector<int32_t> failed;
    EXPECT_EQ(batch({50, 50, 60, 0}, {801, 802, 803, 804}, &failed), 5);
    EXPECT_EQ(failed, std::vector<int32_t>{50});
    // Owner 50 is built only up to its failure, in the first window.
    for (const Built& b : log().built)
        if (b.window != firstWin) {
            EXPECT_NE(b.owner, 50) << b.key;
        }
    const KeySetNo first = firstWin == 1 ? s1 : s2, second = firstWin == 1 ? s2 : s1;
    EXPECT_TRUE(held(first, 801));
    EXPECT_FALSE(held(first, 802));
    EXPECT_TRUE(held(first, 803));
    EXPECT_FALSE(held(second, 801));
    EXPECT_TRUE(held(second, 803));
    EXPECT_TRUE(held(second, 804));
    // The failed element's earlier list and record are gone from window 2.
    EXPECT_FALSE(held(s2, 802));
    awMakeCurrent(2, 0);
    EXPECT_EQ(ajwIsList(802), 0);
    // One kind-1 record per window: m, keys, m parents, window, PreviewFlag.
    const auto j = journalOf(1);
    ASSERT_EQ(j.size(), 2u);
    for (const auto& r : j) {
        ASSERT_EQ(r.size(), 1u + 2 * 2 + 3);
        EXPECT_EQ(std::vector<int32_t>(r.begin() + 1, r.begin() + 4), (std::vector<int32_t>{2, 803, 804}));
        EXPECT_EQ(r[4], 700);
        EXPECT_EQ(r[5], 700);
        EXPECT_EQ(r[7], 0);
    }
    EXPECT_NE(j[0][6], j[1][6]);
}

TEST_F(Build, ModeThreeSkipsRecordedElementsModeTwoWritesNoneAndTemporariesAreNotDrawn)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo s = enter(1, 700);
    std::vector<int32_t> r = record(801, {0, 0, 0, 1, 1, 0}, 3);
    ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    ASSERT_EQ(aoDispPrepare(700), 0);
    std::vector<int32_t> failed;
    aoSetBuildMode(3);
    EXPECT_EQ(batch({0, 0}, {801, 802}, &failed), 0);
    EXPECT_EQ(aoGetBuildMode(), 0);
    ASSERT_EQ(log().built.size(), 1u);
    EXPECT_EQ(log().built[0].key, 802);

    // Mode 2 (member lists only) writes no record.
    aoSetBuildMode(2);
    EXPECT_EQ(batch({0}, {803}, &failed), 0);
    aoSetBuildMode(0);
    EXPECT_FALSE(held(s, 803));

    // A temporary element gets its record but is not drawn by the build.
    kvtest::GlRecording rec;
    EXPECT_EQ(batch({0, 0}, {-5, 804}, &failed), 0);
    EXPECT_TRUE(held(s, -5));
    const auto calls = rec->texts({"glCallList", "glCallLists"});
    for (const auto& c : calls) EXPECT_EQ(c.find("-5"), std::string::npos) << c;
}

TEST_F(Build, RecordsTakeTheBoxFlagsOwnerAndPreviewMarkAndTwoDimensionalBoxesTheirFirstFourWords)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo s = enter(1, 700);
    ASSERT_EQ(aoDispPrepare(700), 0);
    std::vector<int32_t> failed;
    const float b3[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(log().box, b3, sizeof b3);
    aoSetPreviewFlag(1);
    EXPECT_EQ(batch({60}, {801}, &failed), 0);
    aoSetPreviewFlag(0);
    int32_t rec[11] = {};
    ASSERT_TRUE(held(s, 801, rec));
    const bool twoD = kv::view::table().viewOptions[0][kv::view::kOptDisplay] == 2;
    if (twoD) {
        EXPECT_EQ((std::vector<float>{i2f(rec[1]), i2f(rec[2]), i2f(rec[3]), i2f(rec[4])}),
                  (std::vector<float>{1, 2, 4, 5}));
    } else {
        EXPECT_EQ(i2f(rec[3]), 3.0f);
        EXPECT_EQ(i2f(rec[6]), 6.0f);
    }
    EXPECT_EQ(rec[7], 0x3 | 0x8);
    EXPECT_EQ(rec[10], 60);
    const auto j = journalOf(1);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].back(), 1);

    // The other dimension of the same window.
    kv::view::table().viewOptions[0][kv::view::kOptDisplay] = twoD ? 3 : 2;
    ASSERT_EQ(aoDispPrepare(700), 0);
    EXPECT_EQ(batch({60}, {802}, &failed), 0);
    ASSERT_TRUE(held(s, 802, rec));
    if (!twoD) {
        EXPECT_EQ((std::vector<float>{i2f(rec[1]), i2f(rec[2]), i2f(rec[3]), i2f(rec[4])}),
                  (std::vector<float>{1, 2, 4, 5}));
    } else {
        EXPECT_EQ(i2f(rec[3]), 3.0f);
    }
}

// A batch of many keys below the set's highest key (a split's pieces take
// keys freed before) is looked up in one reading of the set: the records,
// the hidden marks kept and the journal's marked keys are those the same
// keys built one at a time leave, whether the set was written during the
// run (a key it held puts the run's records at once) or not.
TEST_F(Build, ManyKeysTheSetMayHoldLeaveWhatTheyLeaveBuiltOneAtATime)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo many = enter(1, 700), single = enter(1, 701);
    for (const KeySetNo set : {many, single}) {
        for (const int32_t key : {801, 803, 805, 900}) {
            std::vector<int32_t> r = record(key, {0, 0, 0, 1, 1, 0}, key == 801 || key == 805 ? 0x83 : 3);
            r[10] = 40;
            ASSERT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        }
    }
    const float b3[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(log().box, b3, sizeof b3);
    const std::vector<int32_t> keys{795, 798, 801, 803, 805, 810};
    std::vector<int32_t> failed;
    ASSERT_EQ(aoDispPrepare(700), 0);
    log().journal.clear();
    EXPECT_EQ(batch(std::vector<int32_t>(keys.size(), 60), keys, &failed), 0);
    const auto batched = journalOf(1);
    ASSERT_EQ(batched.size(), 1u);
    ASSERT_EQ(aoDispPrepare(701), 0);
    log().journal.clear();
    for (const int32_t key : keys) EXPECT_EQ(batch({60}, {key}, &failed), 0);
    const auto alone = journalOf(1);
    ASSERT_EQ(alone.size(), keys.size());

    std::vector<int32_t> a, b;
    ASSERT_TRUE(kvview::keySetRecords(many, &a));
    ASSERT_TRUE(kvview::keySetRecords(single, &b));
    EXPECT_EQ(a, b);
    ASSERT_EQ(a.size(), 11u * 7);
    int32_t rec[11] = {};
    ASSERT_TRUE(held(many, 805, rec));
    EXPECT_EQ(rec[7] & 0x80, 0x80);
    EXPECT_EQ(rec[10], 60);
    ASSERT_TRUE(held(many, 803, rec));
    EXPECT_EQ(rec[7] & 0x80, 0);
    // Journal payload: count, the keys (a hidden one negated), parents, ...
    std::vector<int32_t> together(batched[0].begin() + 2, batched[0].begin() + 2 + 6), oneByOne;
    for (const auto& j : alone) oneByOne.push_back(j[2]);
    EXPECT_EQ(together, oneByOne);
    EXPECT_EQ(together, (std::vector<int32_t>{795, 798, -801, 803, -805, 810}));
}

// The box cache of one of two windows a batch builds in holds each record
// with its view box in that window, as when the elements are built one at
// a time, though the other window's run, which puts its records first,
// projects them there for both runs.
TEST_F(Build, TheBoxCacheOfOneOfTwoWindowsHoldsTheBoxesThereAsBuiltOneAtATime)
{
    for (const int32_t w : {1, 2}) {
        ASSERT_EQ(make(w, 1), 0);
        kv::view::table().viewExtents[static_cast<size_t>(w - 1)] = {0, 0, 1000, 1000};
        kv::view::table().clipMode[static_cast<size_t>(w - 1)] = 0;
    }
    // Window 1 is the root window: the cache takes its records too.
    seen().roots[0] = seen().roots[1] = 1;
    static std::map<int32_t, int32_t> asked;  // window -> view boxes asked
    asked.clear();
    kv::view::ElementHooks hooks = kv::view::elementHooks();
    hooks.elemViewBox = [](int32_t w, const int32_t* rec, float* box) -> int32_t {
        ++asked[w];
        for (int k = 0; k < 6; ++k) box[k] = i2f(rec[1 + k]) + (k == 2 || k == 5 ? 0.0f : 100.0f * float(w));
        return 0;
    };
    kv::view::setElementHooks(&hooks);
    std::map<int32_t, std::vector<int32_t>> cached[2];  // key -> cached record; together, alone
    for (const int32_t parent : {700, 710}) {
        for (const int32_t w : {1, 2}) {
            std::vector<int32_t> r = record(800, {10, 10, 0, 20, 20, 0}, 3);
            ASSERT_EQ(aoIdxPutOver(enter(w, parent), r.data(), 1), 0);
        }
        ASSERT_EQ(aoGetDispBox(2, 0, nullptr), 0);
        ASSERT_EQ(BoxCacheWindow, 2);
        ASSERT_EQ(aoDispPrepare(parent), 0);
        const float b3[6] = {1, 2, 3, 4, 5, 6};
        std::memcpy(log().box, b3, sizeof b3);
        const std::vector<int32_t> keys{801, 802, 803, 804};
        std::vector<int32_t> failed;
        asked.clear();
        if (parent == 700) {
            EXPECT_EQ(batch(std::vector<int32_t>(keys.size(), 60), keys, &failed), 0);
            // Window 2's box of each record asked once, for both runs.
            EXPECT_EQ(asked[2], 4);
            EXPECT_EQ(asked[1], 4);
        } else {
            for (const int32_t key : keys) EXPECT_EQ(batch({60}, {key}, &failed), 0);
        }
        for (const int32_t key : keys) {
            int32_t got[11] = {};
            ASSERT_EQ(aoBoxCacheGet(parent, key, got), 0) << parent << " " << key;
            cached[parent == 700 ? 0 : 1][key].assign(got, got + 11);
        }
    }
    EXPECT_EQ(cached[0], cached[1]);
    ASSERT_EQ(cached[0][802].size(), 11u);
    EXPECT_EQ(i2f(cached[0][802][1]), 201.0f);
    EXPECT_EQ(i2f(cached[0][802][5]), 205.0f);
}

// A memo's box: drawn at screen size below and right of its reference point,
// the element display gives its box standing at that point. The record keeps
// it, and the point is filed in the window's entry -6.
TEST_F(Build, AScreenSizedUnionIsRecordedAtItsReferencePointAndFiledInEntryMinusSix)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(aoIdxInitPseudo(1), 0);
    const KeySetNo s = enter(1, 700);
    ASSERT_EQ(aoDispPrepare(700), 0);
    AoDisplayHooks h{};
    h.elemDisplay = [](int32_t, int32_t, int32_t key, double* raw, int32_t rawCap, double*, int32_t, double*, int32_t,
                       float* box, int32_t* flags) -> int32_t {
        // union 49 of the anchor point and one box member; a plain element for key 802
        const double stream[] = {ints(49, 12), ints(2, 3), 2500, 1250, 30, ints(51, 7), 0, 0, 0, 0, 0, 0, 0};
        EXPECT_GE(rawCap, 13);
        std::copy(std::begin(stream), std::end(stream), raw);
        if (key == 802) raw[0] = ints(4, 6);
        const float anchored[6] = {2500, 1246, 30, 2505, 1250, 30};
        const float plain[6] = {0, -4, 0, 5, 0, 0};
        std::memcpy(box, key == 802 ? plain : anchored, sizeof anchored);
        *flags = key == 802 ? 0x3 : 0x13;
        return 0;
    };
    aoSetDisplayHooks(&h);
    std::vector<int32_t> failed;
    EXPECT_EQ(batch({60, 60}, {801, 802}, &failed), 0);
    int32_t rec[11] = {};
    ASSERT_TRUE(held(s, 801, rec));
    const bool twoD = kv::view::table().viewOptions[0][kv::view::kOptDisplay] == 2;
    const std::vector<float> box =
        twoD ? std::vector<float>{i2f(rec[1]), i2f(rec[2]), i2f(rec[3]), i2f(rec[4])}
             : std::vector<float>{i2f(rec[1]), i2f(rec[2]), i2f(rec[3]), i2f(rec[4]), i2f(rec[5]), i2f(rec[6])};
    EXPECT_EQ(box, twoD ? (std::vector<float>{2500, 1246, 2505, 1250})
                        : (std::vector<float>{2500, 1246, 30, 2505, 1250, 30}));
    int32_t entry[5] = {}, present = 0;
    aoIdxLookupAny(1, 1, -6, entry, &present);
    ASSERT_TRUE(present && entry[4] != 0);
    int32_t point[11] = {};
    ASSERT_TRUE(held(entry[4], 801, point));
    double p[3];
    std::memcpy(p, point + 1, sizeof p);
    EXPECT_EQ((std::vector<double>{p[0], p[1], p[2]}), (std::vector<double>{2500, 1250, 30}));
    // An element without such a union keeps its box and files nothing.
    ASSERT_TRUE(held(s, 802, rec));
    EXPECT_EQ(i2f(rec[1]), 0.0f);
    EXPECT_FALSE(held(entry[4], 802));
}

TEST_F(Build, GlMemoryStopsTheBatchAndShowsMessageSixtySixOnce)
{
    ASSERT_EQ(make(1, 1), 0);
    enter(1, 700);
    ASSERT_EQ(aoDispPrepare(700), 0);
    AoDisplayHooks h{};
    h.elemDisplay = [](int32_t, int32_t, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t, float*,
                       int32_t*) -> int32_t {
        log().built.push_back({0, 0, key});
        return 9999;
    };
    aoSetDisplayHooks(&h);
    aodpkdSetMemMsg(1);
    seen().errors.clear();
    std::vector<int32_t> failed;
    EXPECT_EQ(batch({0, 0}, {801, 802}, &failed), 9999);
    aodpkdSetMemMsg(0);
    EXPECT_EQ(azerr, 9999);
    EXPECT_EQ(log().built.size(), 1u);
    EXPECT_EQ(std::count(seen().errors.begin(), seen().errors.end(), 66), 1);
    EXPECT_TRUE(journalOf(1).empty());
}

// ---- the whole-window repaint ------------------------------------------------------------

TEST_F(Build, AnEmptyWindowIsClearedAndPresentedWithoutPasses)
{
    ASSERT_EQ(make(1, 1), 0);
    log().presented = 0;
    kvtest::GlRecording rec;
    EXPECT_EQ(aoRepaint(1), 0);
    // The clear runs with dithering (0x0BD0) off.
    const auto texts = rec->texts({"glDisable"});
    EXPECT_NE(std::find(texts.begin(), texts.end(), "glDisable(0x0BD0)"), texts.end());
    EXPECT_EQ(rec->count("glCallList") + rec->count("glCallLists"), 0);
    const int32_t presented = log().presented;
    EXPECT_GT(presented, 0);
    // No-present: the picture stays in the back buffer until the switch is off again.
    aoSetNoPresent(1);
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_EQ(log().presented, presented);
    aoSetNoPresent(0);
    EXPECT_EQ(aoRepaint(1), 0);
    const int32_t again = log().presented;
    EXPECT_GT(again, presented);
    // No-swap: nothing presented.
    aoSetNoSwap(1);
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_EQ(log().presented, again);
}

TEST_F(Build, OpaqueRecordsComeFirstThenTranslucentOnesByTheirLargestDepthThenFrontOnes)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    t.viewOptions[0][kv::view::kOptDisplayMode] = 1;
    t.depthRange[0] = {1e9, -1e9};
    const KeySetNo s = enter(1, 700);
    std::vector<std::vector<int32_t>> recs{record(801, {0, 0, 5, 1, 1, 5}, 0x8 | 0x1),  // front
                                           record(802, {0, 0, 0, 1, 1, 5}, 0x2 | 0x1),  // translucent, zmax 5
                                           record(803, {0, 0, 0, 1, 1, 1}, 0x2 | 0x1),  // translucent, zmax 1
                                           record(804, {0, 0, 0, 1, 1, 1}, 0x1),        // opaque
                                           record(805, {0, 0, 0, 1, 1, 1}, 0x80)};      // hidden
    for (auto& r : recs) ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    awMakeCurrent(1, 0);
    for (const int32_t k : {801, 802, 803, 804, 805}) {
        ASSERT_EQ(ajNewList(k), 0);
        ajEndList();
    }
    kvtest::GlRecording rec;
    EXPECT_EQ(aoRepaint(1), 0);
    std::vector<std::string> order;
    for (const auto& c : rec->texts({"glCallList", "glCallLists"}))
        for (const char* k : {"801", "802", "803", "804", "805"})
            if (c.find(k) != std::string::npos) order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"804", "803", "802", "801"}));
}

// A face list called in the opaque pass may leave GL lighting on (its
// lighting is compiled in); a preview drawn after it in front must still
// show in its own colour, not in the light's shade. The front list draws a
// white quad over the window, its normal turned away from any light.
TEST_F(Build, FrontRecordsAreDrawnUnlitWhateverAnEarlierListLeftOn)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    t.viewOptions[0][kv::view::kOptDisplayMode] = 1;
    t.viewOptions[0][kv::view::kOptLight] = 1;
    t.depthRange[0] = {1e9, -1e9};
    const KeySetNo s = enter(1, 700);
    std::vector<std::vector<int32_t>> recs{record(811, {0, 0, 0, 1, 1, 1}, 0x1),         // lit face
                                           record(812, {0, 0, 5, 1, 1, 5}, 0x8 | 0x1)};  // preview
    for (auto& r : recs) ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    awMakeCurrent(1, 0);
    ASSERT_EQ(ajNewList(811), 0);
    glEnable(GL_LIGHTING);
    ajEndList();
    ASSERT_EQ(ajNewList(812), 0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glNormal3f(0, 0, -1);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    ajEndList();
    glDisable(GL_LIGHTING);
    EXPECT_EQ(aoRepaint(1), 0);
    awMakeCurrent(1, 0);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    unsigned char px[4] = {};
    kvui::gl::readPixels(vp[0] + vp[2] / 2, vp[1] + vp[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(std::vector<int>(px, px + 3), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE) << "the face list's lighting is on again after the front pass";
}

TEST_F(Build, SizeDependentRecordsAreRebuiltWhenLargerThanTenOverTheScaleUnlessDraggedOrInPerspective)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    t.viewScale[0] = 1.0;
    t.depthRange[0] = {1e9, -1e9};
    const KeySetNo s = enter(1, 700);
    std::vector<std::vector<int32_t>> recs{record(801, {0, 0, 0, 10.5f, 1, 0}, 0x40 | 0x1),
                                           record(802, {0, 0, 0, 10.0f, 10.0f, 0}, 0x40 | 0x1)};
    for (auto& r : recs) ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    awMakeCurrent(1, 0);
    for (const int32_t k : {801, 802}) {
        ASSERT_EQ(ajNewList(k), 0);
        ajEndList();
    }
    auto rebuilt = [&] {
        std::vector<int32_t> keys;
        for (const Built& b : log().built) keys.push_back(b.key);
        return keys;
    };
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_EQ(rebuilt(), std::vector<int32_t>{801});
    // The rebuild wrote no record during the repaint.
    int32_t rec[11] = {};
    ASSERT_TRUE(held(s, 801, rec));
    EXPECT_EQ(rec[7], 0x40 | 0x1);
    log().built.clear();
    aoSetDragFlag(-1);
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_TRUE(rebuilt().empty());
    aoSetDragFlag(0);
    t.viewOptions[0][kv::view::kOptProjection] = 2;
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_TRUE(rebuilt().empty());
}

// The base figure group is drawn again for a scale more than twice or less
// than half the one it was built at, and remembers the new one.
TEST_F(Build, TheBaseGroupIsRebuiltOnlyWhenTheScaleMovesBeyondAFactorOfTwo)
{
    static std::vector<std::vector<int32_t>> calls;
    calls.clear();
    aoSetBaseRebuild([](int32_t w, int32_t word8, int32_t record, int32_t word10) {
        calls.push_back({w, word8, record, word10});
    });
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    t.depthRange[0] = {1e9, -1e9};
    const KeySetNo s = enter(1, -2);
    std::vector<int32_t> r = record(900, {0, 0, 0, 100.0f, 100.0f, 0}, 0x40 | 0x1);
    r[8] = 5;
    r[9] = f2i(1.0f);
    ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    awMakeCurrent(1, 0);
    ASSERT_EQ(ajNewList(900), 0);
    ajEndList();
    t.viewScale[0] = 1.5;
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_TRUE(calls.empty());
    t.viewScale[0] = 2.5;
    EXPECT_EQ(aoRepaint(1), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], 1);
    EXPECT_EQ(calls[0][1], 5);
    int32_t rec[11] = {};
    ASSERT_TRUE(held(s, 900, rec));
    EXPECT_FLOAT_EQ(i2f(rec[9]), 2.5f);
    // Built at 2.5 now: the same scale rebuilds nothing.
    EXPECT_EQ(aoRepaint(1), 0);
    EXPECT_EQ(calls.size(), 1u);
    aoSetBaseRebuild(nullptr);
}

// A sheet keeps its figures' depths in word 6: those below 0 lie under the
// views, the others (its frames) over them, and a sheet without views still
// shows both.
TEST_F(Build, ASheetWithoutViewsDrawsItsFiguresUnderAndOverTheViews)
{
    ASSERT_EQ(make(1, 12), 0);
    auto& t = kv::view::table();
    ASSERT_EQ(t.kind[0], 1);
    t.depthRange[0] = {1e9, -1e9};
    const KeySetNo s = enter(1, 700);
    std::vector<std::vector<int32_t>> recs{record(801, {0, 0, 0, 1, 1, 0.65f}, 0x1),
                                           record(802, {0, 0, 0, 1, 1, -0.5f}, 0x1)};
    for (auto& r : recs) ASSERT_EQ(aoIdxPutOver(s, r.data(), 1), 0);
    awMakeCurrent(1, 0);
    for (const int32_t k : {801, 802}) {
        ASSERT_EQ(ajNewList(k), 0);
        ajEndList();
    }
    kvtest::GlRecording rec;
    EXPECT_EQ(aoRepaint(1), 0);
    std::vector<std::string> order;
    for (const auto& c : rec->texts({"glCallList", "glCallLists"}))
        for (const char* k : {"801", "802"})
            if (c.find(k) != std::string::npos) order.push_back(k);
    EXPECT_EQ(order, (std::vector<std::string>{"802", "801"}));
}

// A view on a sheet with a hide region: before its model the region is
// written into the depth buffer as triangles in the view's own coordinates
// (the sheet's rectangle (100, 100)-(140, 140) on a view placed at
// (100, 100) twice as large in scale is (0, 0)-(20, 20)); a view without
// regions draws no mask.
TEST_F(Build, AViewsHideRegionIsWrittenBeforeItsModelInTheViewsCoordinates)
{
    ASSERT_EQ(make(1, 12, 300, 200), 0);
    ASSERT_EQ(make(2, 1, 100, 50), 0);
    auto& t = kv::view::table();
    t.parentWin[1] = 1;
    t.viewScale[0] = 0.01;
    t.viewScale[1] = 0.02;
    t.subViewPlacement[1] = {100, 100, 300, 200};
    t.subViewArea[1] = {0, 0, 100, 50};
    t.clientRect[1] = {20, 60, 120, 10};
    const auto head = [](int32_t code, int32_t count) {
        double w = 0;
        const int32_t h[2] = {code, count};
        std::memcpy(&w, h, sizeof w);
        return w;
    };
    const std::vector<double> region{
        head(10026, 11), head(10008, 10), 100, 100, 140, 100, 140, 140, 100, 140, 100, 100};
    const auto triangles = [&] {
        kvtest::GlRecording rec;
        EXPECT_EQ(aoRepaint(1), 0);
        std::vector<std::array<double, 2>> corners;
        bool inside = false;
        for (const auto& c : rec->calls()) {
            if (c.name == "glBegin") inside = c.text.find("GL_TRIANGLES") != std::string::npos;
            if (c.name == "glEnd") inside = false;
            if (inside && c.name == "glVertex3d") corners.push_back({c.args[0], c.args[1]});
        }
        return corners;
    };
    EXPECT_TRUE(triangles().empty()) << "no regions, no mask";
    t.hideRegion[1] = region;
    const auto corners = triangles();
    ASSERT_EQ(corners.size(), 6u) << "two triangles";
    for (const auto& c : corners) {
        EXPECT_TRUE(c[0] == 0 || c[0] == 20) << c[0];
        EXPECT_TRUE(c[1] == 0 || c[1] == 20) << c[1];
    }
    // The depth calls of a repaint after the mask is drawn.
    const auto depthCalls = [] {
        kvtest::GlRecording rec;
        EXPECT_EQ(aoRepaint(1), 0);
        std::vector<std::string> depth;
        bool masked = false;
        for (const auto& c : rec->calls()) {
            if (c.name == "glEnd") masked = true;
            if (masked && (c.text == "glDepthMask(GL_FALSE)" || c.text == "glDepthMask(GL_TRUE)" ||
                           c.text == "glDisable(GL_DEPTH_TEST)"))
                depth.push_back(c.text);
        }
        return depth;
    };
    // A view's context has the depth test on from its start: the mask leaves
    // it on for the passes (which write depths as they do without a mask).
    {
        const std::vector<std::string> depth = depthCalls();
        EXPECT_EQ(std::count(depth.begin(), depth.end(), "glDisable(GL_DEPTH_TEST)"), 0);
    }
    // A context whose depth test is off has it on for its passes, without
    // depth writes, so that the mask holds; it goes off again after them.
    for (const int i : {0, 1}) {
        awSelectGL(0, 0);
        ASSERT_TRUE(kvui::wglMakeCurrent(t.awWinDC[i], t.hglrc[i]));
        glDisable(GL_DEPTH_TEST);
    }
    awSelectGL(0, 0);
    {
        const std::vector<std::string> depth = depthCalls();
        ASSERT_GE(depth.size(), 3u);
        EXPECT_EQ(
            std::vector<std::string>(depth.begin(), depth.begin() + 3),
            (std::vector<std::string>{"glDepthMask(GL_FALSE)", "glDepthMask(GL_TRUE)", "glDisable(GL_DEPTH_TEST)"}));
    }
    t.hideRegion[1].clear();
    t.parentWin[1] = 0;
}

TEST_F(Build, TheDisplayModeSetsTheClassOfAnElementsLists)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    awMakeCurrent(1, 0);
    const int32_t key = 801;
    ASSERT_EQ(ajNewList(key), 0);
    ajEndList();
    // Wire frame: the list once; smooth lines add a second call.
    t.viewOptions[0][kv::view::kOptDisplayMode] = 0;
    t.renderSwitches[0][2] = 1;
    {
        kvtest::GlRecording rec;
        aoDrawElemList(0, 0, &key, 1);
        EXPECT_EQ(rec->count("glCallLists") + rec->count("glCallList"), 2);
    }
    // Faces and edges: the list in two classes.
    t.renderSwitches[0][2] = 0;
    t.viewOptions[0][kv::view::kOptDisplayMode] = 3;
    {
        kvtest::GlRecording rec;
        aoDrawElemList(0, 0, &key, 1);
        std::vector<std::string> calls;
        for (const auto& c : rec->texts({"glCallList", "glCallLists"}))
            if (c.find("801") != std::string::npos) calls.push_back(c);
        EXPECT_EQ(calls.size(), 2u);
    }
    // A deferred window draws nothing.
    t.awWinDrawMode[0] = 3;
    kvtest::GlRecording rec;
    aoDrawElemList(0, 0, &key, 1);
    EXPECT_EQ(rec->count("glCallLists") + rec->count("glCallList"), 0);
    t.awWinDrawMode[0] = 0;
}

// ---- redraw by element -------------------------------------------------------------------

TEST_F(Build, AnElementInTwoWindowsIsRebuiltInBothAndAFailureLeavesNoRecordAndItsOwnerOnce)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    const KeySetNo s1 = enter(1, 700), s2 = enter(2, 700);
    // 802 fails in window 1 only, 803 in both.
    AoDisplayHooks h{};
    h.elemDisplay = [](int32_t i, int32_t owner, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t,
                       float* box, int32_t* flags) -> int32_t {
        const int32_t w = aoDispTargets()->t[i].window;
        log().built.push_back({w, owner, key});
        if (key == 803 || (key == 802 && w == 1)) return 7;
        std::memcpy(box, log().box, sizeof log().box);
        *flags = 3;
        return 0;
    };
    aoSetDisplayHooks(&h);
    const int32_t keys[3] = {700, 700, 700}, owners[3] = {50, 60, 60}, elems[3] = {801, 802, 803}, lists[3] = {};
    int32_t failed[3] = {}, nFailed = 0;
    EXPECT_EQ(aordk0(0, 0, keys, owners, elems, lists, 3, failed, &nFailed), 7);
    EXPECT_EQ(nFailed, 1);
    EXPECT_EQ(failed[0], 60);
    EXPECT_TRUE(held(s1, 801));
    EXPECT_TRUE(held(s2, 801));
    EXPECT_FALSE(held(s1, 802));
    EXPECT_TRUE(held(s2, 802));
    EXPECT_FALSE(held(s1, 803));
    EXPECT_FALSE(held(s2, 803));
    int32_t rec[11] = {};
    ASSERT_TRUE(held(s1, 801, rec));
    EXPECT_EQ(rec[10], 50);
    // One kind-2 record per window: c, the elements, their keys, the window.
    const auto j = journalOf(2);
    ASSERT_EQ(j.size(), 2u);
    for (const auto& r : j) {
        ASSERT_EQ(r.size(), 1u + 2 * 3 + 2);
        EXPECT_EQ(r[1], 3);
        EXPECT_EQ(std::vector<int32_t>(r.begin() + 2, r.begin() + 5), (std::vector<int32_t>{801, 802, 803}));
    }
    EXPECT_NE(j[0].back(), j[1].back());
}

// Windows alike but for their function (a plan and a side view of one
// scale) build a plain figure once and copy its list into the second
// context: it draws there as built, with the same record. So do windows of
// another scale when the figure drew only what every scale draws alike
// (lines, plane faces). A figure whose build takes its window (a mark's
// plane, members), or drew more at another scale, builds in each window.
TEST_F(Build, AFigureOfWindowsAlikeIsBuiltOnceAndCopiedUnlessItsListTakesItsWindow)
{
    struct Case {
        const char* name;
        int32_t secondScale, flags;
        bool takesPlane, scaleFree;
        std::vector<int32_t> builtIn;  // windows of 801's builds
    };
    const Case cases[] = {
        {"alike", 100, 0x3, false, false, {1}},
        {"another scale", 50, 0x3, false, false, {1, 2}},
        {"another scale, lines only", 50, 0x3, false, true, {1}},
        {"a mark's plane", 100, 0x3, true, true, {1, 2}},
        {"members", 100, 0x23, false, true, {1, 2}},
    };
    int32_t first = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log() = Log{};
        log().flags = c.flags;
        const int32_t second = first + 1;
        ASSERT_EQ(make(first, 1), 0);
        ASSERT_EQ(make(second, 6, 200, 100, c.secondScale), 0);
        const int32_t parent = 700 + first;
        const KeySetNo s1 = enter(first, parent), s2 = enter(second, parent);
        static bool plane = false, anyScale = false;
        plane = c.takesPlane;
        anyScale = c.scaleFree;
        AoDisplayHooks h{};
        h.elemDisplay = [](int32_t i, int32_t owner, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t,
                           float* box, int32_t* flags) -> int32_t {
            log().built.push_back({aoDispTargets()->t[i].window, owner, key});
            if (plane) agTakePlaneNormal();
            kvview::noteBuildScaleFree(anyScale);
            glColor3f(1, 0, 0);
            glRecti(0, 0, 4, 4);
            std::memcpy(box, log().box, sizeof log().box);
            *flags = log().flags;
            return 0;
        };
        aoSetDisplayHooks(&h);
        ASSERT_EQ(aoDispPrepare(parent), 0);
        ASSERT_EQ(aoDispTargets()->last, 2);
        // The first batch makes in each context the lists every figure calls.
        std::vector<int32_t> failed;
        EXPECT_EQ(batch({50, 50}, {811, 812}, &failed), 0);
        log().built.clear();
        EXPECT_EQ(batch({50, 50}, {801, 802}, &failed), 0);
        std::vector<int32_t> builtIn;
        for (const Built& b : log().built)
            if (b.key == 801) builtIn.push_back(b.window - first + 1);
        std::sort(builtIn.begin(), builtIn.end());
        EXPECT_EQ(builtIn, c.builtIn);
        int32_t r1[11] = {}, r2[11] = {};
        ASSERT_TRUE(held(s1, 801, r1));
        ASSERT_TRUE(held(s2, 801, r2));
        EXPECT_TRUE(std::equal(r1, r1 + 11, r2));
        awSelectGL(second, 0);
        EXPECT_TRUE(kvui::gl::isList(801));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 200, 0, 100, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        kvui::gl::callList(801);
        uint8_t pixel[4] = {};
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        aoSetDisplayHooks(nullptr);
        first += 2;
    }
}

// A memo's box redrawn by element: as a build files it, the record keeps the
// box standing at the union's point and the point goes to entry -6, where
// the perspective scale of its picture is read.
TEST_F(Build, ARedrawnScreenSizedUnionFilesItsPointInEntryMinusSix)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(aoIdxInitPseudo(1), 0);
    const KeySetNo s = enter(1, 700);
    AoDisplayHooks h{};
    h.elemDisplay = [](int32_t, int32_t, int32_t, double* raw, int32_t rawCap, double*, int32_t, double*, int32_t,
                       float* box, int32_t* flags) -> int32_t {
        const double stream[] = {ints(49, 12), ints(2, 3), 2500, 1250, 30, ints(51, 7), 0, 0, 0, 0, 0, 0, 0};
        EXPECT_GE(rawCap, 13);
        std::copy(std::begin(stream), std::end(stream), raw);
        const float anchored[6] = {2500, 1246, 30, 2505, 1250, 30};
        std::memcpy(box, anchored, sizeof anchored);
        *flags = 0x13;
        return 0;
    };
    aoSetDisplayHooks(&h);
    const int32_t keys[1] = {700}, owners[1] = {60}, elems[1] = {801}, lists[1] = {};
    int32_t failed[1] = {}, nFailed = 0;
    EXPECT_EQ(aordk0(0, 0, keys, owners, elems, lists, 1, failed, &nFailed), 0);
    int32_t rec[11] = {};
    ASSERT_TRUE(held(s, 801, rec));
    EXPECT_EQ(i2f(rec[1]), 2500.0f);
    int32_t entry[5] = {}, present = 0;
    aoIdxLookupAny(1, 1, -6, entry, &present);
    ASSERT_TRUE(present && entry[4] != 0);
    int32_t point[11] = {};
    ASSERT_TRUE(held(entry[4], 801, point));
    double p[3];
    std::memcpy(p, point + 1, sizeof p);
    EXPECT_EQ((std::vector<double>{p[0], p[1], p[2]}), (std::vector<double>{2500, 1250, 30}));
}

TEST_F(Build, ARedrawOfAnElementNoWindowShowsJournalsNothing)
{
    ASSERT_EQ(make(1, 1), 0);
    enter(1, 700);
    const int32_t elems[1] = {12345};
    aordd(elems, 1);
    EXPECT_TRUE(log().built.empty());
    EXPECT_TRUE(journalOf(2).empty());
}

// ---- display requests and the base figure group ------------------------------------------

TEST_F(Build, ElementsOfTwoKeysInAlternatingOrderFormFourGroups)
{
    ASSERT_EQ(make(1, 1), 0);
    const KeySetNo a = enter(1, 700), b = enter(1, 710);
    for (const auto& [set, key] : {std::pair{a, 801}, std::pair{b, 802}, std::pair{a, 803}, std::pair{b, 804}}) {
        std::vector<int32_t> r = record(key, {0, 0, 0, 1, 1, 0}, 3);
        ASSERT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
    }
    log().journal.clear();
    const int32_t elems[4] = {801, 802, 803, 804};
    EXPECT_EQ(aoDisp(elems, 4), 0);
    // Each group is redrawn on its own: one kind-2 record each.
    const auto j = journalOf(2);
    ASSERT_EQ(j.size(), 4u);
    EXPECT_EQ((std::vector<int32_t>{j[0][2], j[1][2], j[2][2], j[3][2]}), (std::vector<int32_t>{801, 802, 803, 804}));
    EXPECT_EQ((std::vector<int32_t>{j[0][3], j[1][3], j[2][3], j[3][3]}), (std::vector<int32_t>{700, 710, 700, 710}));
    // Elements no window shows: nothing.
    log().built.clear();
    const int32_t none[1] = {999};
    EXPECT_EQ(aoDisp(none, 1), 0);
    EXPECT_TRUE(log().built.empty());
}

TEST_F(Build, TheBaseGroupRemovalJournalsUnlessModeTwoAndKeepsMembersInModeMinusOne)
{
    ASSERT_EQ(make(100, 1), 0);
    const KeySetNo base = enter(100, -2);
    auto fill = [&] {
        std::vector<int32_t> g = record(900, {0, 0, 0, 1, 1, 0}, 3);
        g[10] = 900;
        std::vector<int32_t> m1 = record(901, {0, 0, 0, 1, 1, 0}, 3), m2 = record(902, {0, 0, 0, 1, 1, 0}, 3);
        m1[8] = m2[8] = 900;
        for (auto* r : {&g, &m1, &m2}) ASSERT_EQ(aoIdxPutOver(base, r->data(), 1), 0);
        log().journal.clear();
    };
    fill();
    aobdel(0, 900, 0, 2);
    EXPECT_TRUE(journalOf(7).empty());
    EXPECT_TRUE(held(base, 900));  // mode 2 only reads the group's record
    EXPECT_FALSE(held(base, 901));
    EXPECT_FALSE(held(base, 902));

    fill();
    aobdel(0, 900, 0, -1);
    ASSERT_EQ(journalOf(7).size(), 1u);
    EXPECT_EQ(journalOf(7)[0][2], 100);
    EXPECT_FALSE(held(base, 900));
    EXPECT_TRUE(held(base, 901));
    EXPECT_TRUE(held(base, 902));
}

TEST_F(Build, StemMembersComeInBatchesThatNeverSkipAnEntry)
{
    ASSERT_EQ(make(1, 1), 0);
    int32_t ids[4] = {}, n = 0, more = 0;
    aoStemMembers(1, ids, 4, &n, &more);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(aoIsStemGroup(0), 0);
}

}  // namespace display_build_test
