// Window-wide operations on the element index over windows made by
// awCreateWin: the rebuilds, display-limit boxes, the release of an index,
// the target list after a window went, and the box buffer's listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "kvtest/glrecorder.h"
#include "kvtest/scratchdb.h"
#include "view/boxcache.h"
#include "view/bufkeys.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "view/winindex.h"
#include "view/winhooks.h"
#include "window/glstate.h"

namespace display_rebuild_test {

using creation_fixture::seen;

// Copies the bit pattern and does not convert the value: 1.0f becomes 0x3F800000, not 1. The index
// keeps box corners and depths as floats inside int32_t words, so a plain cast would store a wrong
// number.
int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}
// Reads such a word back. No rounding takes place either way, so the tests can compare depths with
// EXPECT_EQ.
float i2f(int32_t i)
{
    float f = 0;
    std::memcpy(&f, &i, sizeof f);
    return f;
}

// What the stub hooks saw. Their lambdas capture nothing and so cannot reach the fixture; they
// write here through log().
struct Log {
    std::vector<std::pair<int32_t, int32_t>> built;  // window, key
    std::vector<int32_t> registered;                // entry keys handed to registerCells
};
// The object is built on first use and lasts for the whole process, so SetUp has to empty it or
// one test would see the calls of the test before.
Log& log()
{
    static Log l;
    return l;
}

// Fixture for the window-wide operations. Its hooks build no geometry but note the call and report
// success, so what a test finds in the index afterwards is the work of the operation itself. Tests
// enter elements with enter(), give them records with put() and look at the outcome with held()
// and entry().
class Rebuild : public creation_fixture::Windows {
protected:
    kvtest::ScratchDatabases dbs;
    void SetUp() override
    {
        kvview::keySetResetAll();
        kvview::dispSwitchReset();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        dbs.open("rebuild");
        AoDisplayHooks h{};
        h.elemDisplay = [](int32_t i, int32_t, int32_t key, double*, int32_t, double*, int32_t, double*, int32_t,
                           float* box, int32_t* flags) -> int32_t {
            // The hook is handed a place in the target list, not a window number. The window is
            // looked up during the call, because the list can hold other targets later.
            log().built.emplace_back(aoDispTargets()->t[i].window, key);
            // Each element reports the same flat unit box, so the result of a build does not
            // depend on the key.
            const float b[6] = {0, 0, 0, 1, 1, 0};
            std::memcpy(box, b, sizeof b);
            *flags = 0x3;
            return 0;
        };
        aoSetDisplayHooks(&h);
        kvtest::GlRecorder::get().knowLists(600, 1000);
    }
    void TearDown() override
    {
        aoSetDisplayHooks(nullptr);
        // The mode is a global that a test may leave at 1; without this a later test would rebuild
        // the drawn entries alone.
        AoDisplayMode = 0;
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            // Words 1-6 of a record are the box, passed on here unprojected. The corners given to
            // put() are therefore the ones an operation gets as the view box.
            for (int k = 0; k < 6; ++k) box[k] = i2f(rec[1 + k]);
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
        // The edit commands' registration: each entry's element key built again.
        s.registerCells = [](const int32_t*, int32_t, const int32_t* entries, int32_t n) -> int32_t {
            // An entry takes five words with its key first, so for n = 2 the keys are read from
            // entries[0] and entries[5].
            for (int32_t i = 0; i < n; ++i) log().registered.push_back(entries[5 * i]);
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
        // The renderer's draw state stays as it is, so the background list is called.
        kv::view::RenderHooks render{};
        render.setDrawState = [](int32_t) {};
        kv::view::setRenderHooks(&render);
    }
    // A record of the drawing (an element key).
    static int32_t element()
    {
        int32_t id = 0;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function with a
        // result does not allow.
        EXPECT_EQ(m_a4ck(&id), 0);
        return id;
    }
    // Enters an element in window w with a key set of its own and returns that set. The four input
    // words are key, 0, flags and the depth as bits. Flags 3 make a drawn entry, flags 1 one that
    // is not drawn. The own-set switch is global, so it goes back to 0 before returning; otherwise
    // later entries meant to share a set would be affected.
    static KeySetNo enter(int32_t w, int32_t key, int32_t flags = 3)
    {
        aoOwnSetsForAll(1);
        const int32_t in[4] = {key, 0, flags, f2i(0.65f)};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        return set;
    }
    // Writes one 11-word record: key in word 0, box from word 1, flags in word 7, the rest zero. A
    // 2D box gives four values and leaves words 5 and 6 at zero. Give at most six values, since a
    // seventh would land in word 7 and be overwritten by the flags. A failing ASSERT leaves this
    // helper but not the calling test.
    static void put(KeySetNo set, int32_t key, std::initializer_list<float> box, int32_t flags = 0x3)
    {
        std::vector<int32_t> r(11, 0);
        r[0] = key;
        int k = 1;
        for (const float v : box) r[size_t(k++)] = f2i(v);
        r[7] = flags;
        ASSERT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
    }
    // Tells whether the set has a record for the key. The caller's rec is written on a hit alone,
    // so check the result before reading it.
    static bool held(KeySetNo set, int32_t key, int32_t* rec = nullptr)
    {
        int32_t r[11];
        // The status word is put back after the lookup, so that asking for a missing key does not
        // disturb an azerr the test is about.
        const int32_t saved = azerr;
        const bool in = aoIdxGet(set, key, r) == 0;
        azerr = saved;
        if (in && rec) std::copy(r, r + 11, rec);
        return in;
    }
    // The window's five-word entry for a key: word 2 holds the flags, word 3 the depth as bits,
    // word 4 the key set. An empty vector means no entry, which is why callers check the size
    // before indexing.
    static std::vector<int32_t> entry(int32_t w, int32_t key)
    {
        int32_t e[5] = {}, found = 0;
        aoIdxLookupAny(1, w, key, e, &found);
        if (!found) return {};
        return std::vector<int32_t>(e, e + 5);
    }
};

TEST_F(Rebuild, FromTheIndexEveryEntryOrTheDrawnOnes)
{
    ASSERT_EQ(make(1, 1), 0);
    const int32_t shown = element(), hidden = element();
    put(enter(1, shown), 801, {0, 0, 0, 1, 1, 0});
    put(enter(1, hidden, 1), 802, {0, 0, 0, 1, 1, 0});
    EXPECT_EQ(aordwTwin(1), 0);
    std::vector<int32_t> keys;
    for (const auto& [w, key] : log().built) keys.push_back(key);
    // Sorted because the order in which entries are built is not what is tested.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int32_t>{801, 802}));

    log().built.clear();
    AoDisplayMode = 1;  // only what is drawn
    EXPECT_EQ(aordwTwin(1), 0);
    ASSERT_EQ(log().built.size(), 1u);
    EXPECT_EQ(log().built[0], (std::pair<int32_t, int32_t>{1, 801}));
    // Starts at a value that is not the expected one, so a call that writes nothing fails the
    // check.
    int32_t mode = -1;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 0) << "the draw mode is put back";
}

TEST_F(Rebuild, TheFullRebuildReentersTheBaseGroupAndKeepsNotFoundMarks)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(aoIdxInitPseudo(1), 0);
    // The base entry starts with flags 2 and depth 0.99. After the full rebuild it has flags 3 and
    // depth 0.63, which shows that it was entered anew and not merely left in place.
    std::vector<int32_t> base = entry(1, -2);
    ASSERT_EQ(base.size(), 5u);
    EXPECT_EQ(base[2], 2);
    EXPECT_EQ(i2f(base[3]), 0.99f);

    const int32_t p = element();
    const KeySetNo set = enter(1, p);
    // One record has the 0x80 mark and the other does not. registerCells just logs the key and
    // restores no records, so a record found after aordw was put back by the rebuild itself.
    put(set, 801, {0, 0, 0, 1, 1, 0}, 0x80);
    put(set, 802, {0, 0, 0, 1, 1, 0});
    // Display lists belong to a GL context, so window 1 must be current both when the lists are
    // made and when they are asked for after the rebuild.
    awMakeCurrent(1, 0);
    for (const int32_t k : {801, 802}) {
        ASSERT_EQ(ajNewList(k), 0);
        ajEndList();
    }
    // The window's background picture goes under the rebuilt lists.
    ASSERT_EQ(ajNewList(900), 0);
    ajEndList();
    kv::view::table().backList[0] = 900;
    {
        kvtest::GlRecording gl;
        ASSERT_EQ(aordw(1), 0);
        const std::string text = gl->log();
        // A text that is not found gives npos, larger than any position. A missing depth mask call
        // therefore fails the order check below by itself, while a missing list call needs the
        // ASSERT.
        const size_t cleared = text.find("glDepthMask(GL_TRUE)"), called = text.find("glCallList(900");
        ASSERT_NE(called, std::string::npos) << text;
        EXPECT_LT(cleared, called) << text;
    }
    kv::view::table().backList[0] = 0;
    base = entry(1, -2);
    ASSERT_EQ(base.size(), 5u);
    EXPECT_EQ(base[2], 3);
    EXPECT_EQ(i2f(base[3]), 0.63f);
    // The element alone is registered again; the base entry -2 does not go through this service.
    EXPECT_EQ(log().registered, std::vector<int32_t>{p});
    awMakeCurrent(1, 0);
    EXPECT_EQ(ajwIsList(801), 0);
    EXPECT_EQ(ajwIsList(802), 0);
    int32_t rec[11];
    ASSERT_TRUE(held(set, 801, rec)) << "the mark comes back on a record of its own";
    EXPECT_NE(rec[7] & 0x80, 0);
    EXPECT_FALSE(held(set, 802));
}

TEST_F(Rebuild, TheFirstBoxRemovesWhatSticksOutAFurtherTouchingBoxKeepsOverlaps)
{
    ASSERT_EQ(make(1, 1), 0);
    kv::view::table().viewOptions[0][kv::view::kOptDisplay] = 3;
    // The tolerance is read at run time so that the third box can be placed half of it outside,
    // whatever its value.
    double tol = 0;
    m_a6z7eg(&tol);
    const float t = float(tol);
    const int32_t a = element(), b = element(), c = element();
    const KeySetNo sa = enter(1, a), sb = enter(1, b), sc = enter(1, c);
    put(sa, 801, {1, 1, 0, 9, 9, 0});                  // inside
    put(sb, 802, {5, 5, 0, 10.5f, 8, 0});              // half a unit out
    put(sc, 803, {0 - t / 2, 0, 0, 10 + t / 2, 4, 0});  // out by less than the tolerance
    // Word 0 is the kind, 0 for inside and 1 for touching; then come the lower and upper corners
    // as bits. Here the box is 0..10 in x and y and flat in z.
    const int32_t inside[7] = {0, f2i(0), f2i(0), f2i(0), f2i(10), f2i(10), f2i(0)};
    ASSERT_EQ(aosetB(1, 0, inside), 0);
    EXPECT_TRUE(held(sa, 801));
    EXPECT_FALSE(held(sb, 802));
    EXPECT_TRUE(held(sc, 803));

    // A touching box as the first one keeps what overlaps it at all.
    put(sb, 802, {5, 5, 0, 10.5f, 8, 0});
    put(sa, 804, {20, 20, 0, 30, 30, 0});
    // The box covers x 9..12 and y 0..12. Record 801 ends at x = 9 and stays, so meeting at the
    // edge counts as touching; 802 reaches to 10.5 and overlaps; 804 starts at 20 and goes.
    const int32_t touching[7] = {1, f2i(9), f2i(0), f2i(0), f2i(12), f2i(12), f2i(0)};
    ASSERT_EQ(aosetB(1, 0, touching), 0);
    EXPECT_TRUE(held(sa, 801));
    EXPECT_TRUE(held(sb, 802));
    EXPECT_TRUE(held(sc, 803));
    EXPECT_FALSE(held(sa, 804));

    // No box left: the window is rebuilt whole.
    ASSERT_EQ(aosetBTwin(1), 0);
    // The expected list below is not sorted, so the check relies on element() handing out rising
    // keys.
    std::sort(log().registered.begin(), log().registered.end());
    EXPECT_EQ(log().registered, (std::vector<int32_t>{a, b, c}));
}

TEST_F(Rebuild, AModelWindowShowingTwoDimensionsTestsTheElementsModelBoxes)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& tb = kv::view::table();
    tb.kind[0] = 3;
    tb.viewOptions[0][kv::view::kOptDisplay] = 2;
    ViewServices s = awViewServices();
    // The model boxes: 901 inside, 902 beyond in z, 903 without one.
    kv::view::ElementHooks elements{};
    elements.algwbo = [](int32_t, int32_t, int32_t rec, double* box) -> int32_t {
        if (rec == 903) return -1;
        // The two boxes differ in the upper z alone, 2 against 50, so 902 can be removed by
        // nothing but the z limit of 10.
        const double in[6] = {1, 1, 1, 2, 2, 2}, out[6] = {1, 1, 1, 2, 2, 50};
        std::copy(rec == 901 ? in : out, (rec == 901 ? in : out) + 6, box);
        return 0;
    };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    const int32_t e = element();
    const KeySetNo set = enter(1, e);
    for (const int32_t k : {901, 902, 903}) put(set, k, {1, 1, 2, 2});  // the 2D records fit
    const int32_t box[7] = {0, f2i(0), f2i(0), f2i(0), f2i(10), f2i(10), f2i(10)};
    ASSERT_EQ(aosetB(1, 0, box), 0);
    EXPECT_TRUE(held(set, 901));
    EXPECT_FALSE(held(set, 902));
    EXPECT_TRUE(held(set, 903)) << "a record without a model box stays";
}

TEST_F(Rebuild, AReleasedIndexKeepsSetsOthersStillUse)
{
    seen().roots[0] = seen().roots[1] = 1;
    ViewServices s = awViewServices();
    kv::view::ElementHooks elements{};
    elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    for (const int32_t w : {1, 2, 3}) ASSERT_EQ(make(w, 1), 0);
    const int32_t p = element();
    const KeySetNo own = enter(1, p);
    // Windows 2 and 3 share the master's set.
    for (const int32_t w : {2, 3}) {
        const int32_t pair[2] = {p, 0};
        const float depth = 0.5f;
        int32_t set = 0;
        ASSERT_EQ(alecst(w, pair, &depth, &set, 1), 0);
        EXPECT_EQ(set, own);
    }
    // The count covers the views and not the master's own entry: windows 2 and 3 make 2.
    int32_t refs = 0;
    aoIdxCount(own, &refs);
    ASSERT_EQ(refs, 2);
    put(own, 801, {0, 0, 1, 1});
    const int32_t masterSize = aoIdxWinSize(1);

    // The first view to go takes the count from 2 to 1. The set, its record and the master's entry
    // must all outlive it.
    aleadt(2);
    EXPECT_EQ(aoIdxWinSet(2), 0);
    EXPECT_EQ(aoIdxWinSize(2), 0);
    aoIdxCount(own, &refs);
    EXPECT_EQ(refs, 1);
    EXPECT_TRUE(held(own, 801));
    EXPECT_EQ(entry(1, p).size(), 5u);

    aleadt(3);
    EXPECT_TRUE(entry(1, p).empty()) << "the last reference takes the master's entry";
    // One entry is five words, so the master's index shrinks by exactly the entry of p.
    EXPECT_EQ(aoIdxWinSize(1), masterSize - 5);
    aleadt(7);  // no index: nothing
}

// Windows are deleted in number order, so a master can go before the views
// sharing its set: the set is theirs then, and the last of them frees it
// without touching what a master opened again under that number holds.
TEST_F(Rebuild, AMasterReleasedFirstLeavesItsSetToTheViews)
{
    seen().roots[0] = seen().roots[1] = 1;
    ViewServices s = awViewServices();
    kv::view::ElementHooks elements{};
    elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
    kv::view::setElementHooks(&elements);
    awSetViewServices(&s);
    for (const int32_t w : {1, 2}) ASSERT_EQ(make(w, 1), 0);
    const int32_t p = element();
    const KeySetNo own = enter(1, p);
    const int32_t pair[2] = {p, 0};
    const float depth = 0.5f;
    int32_t set = 0;
    ASSERT_EQ(alecst(2, pair, &depth, &set, 1), 0);
    ASSERT_EQ(set, own);
    put(own, 801, {0, 0, 1, 1});

    aleadt(1);
    EXPECT_EQ(aoIdxWinSet(1), 0);
    int32_t refs = 0;
    aoIdxCount(own, &refs);
    EXPECT_EQ(refs, 1);
    EXPECT_TRUE(held(own, 801)) << "window 2 still draws with it";

    // The same element is entered again in window 1 while window 2 still holds the old set, so the
    // new entry must get a different set number.
    const KeySetNo fresh = enter(1, p);
    ASSERT_NE(fresh, own);
    put(fresh, 802, {0, 0, 1, 1});
    // This drops the last reference to the old set. Window 1 has an entry under the same key p,
    // but with the fresh set, so it must not be removed as the master's entry is in the test
    // above.
    aleadt(2);
    const std::vector<int32_t> kept = entry(1, p);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[4], fresh);
    EXPECT_TRUE(held(fresh, 802));
    // Freed once: the next two sets are two.
    KeySetNo a = 0, b = 0;
    // A set freed twice could be handed out twice, and a and b would then be equal.
    ASSERT_EQ(alkga(&a), 0);
    ASSERT_EQ(alkga(&b), 0);
    EXPECT_NE(a, b);
    alkfree(a);
    alkfree(b);
}

TEST_F(Rebuild, AGoneWindowLeavesTheTargetList)
{
    for (const int32_t w : {1, 2, 3}) ASSERT_EQ(make(w, 1), 0);
    DispTargetList* list = aoDispTargets();
    // Targets are counted from 1 and both bounds are inclusive, so slot 0 is not used here.
    list->first = 1;
    list->last = 3;
    list->t[1] = DispTarget{1, 2, 11, 3, 0.5f, 21, 0};
    list->t[2] = DispTarget{2, 2, 12, 4, 0.6f, 22, 0};
    list->t[3] = DispTarget{3, 3, 13, 5, 0.7f, 23, 0};
    // The first target compiled in window 2's context goes; every column of
    // the later ones moves down, the display set too.
    aoDropWinTargets(2);
    // Slots 1 and 2 both have window 2 as their second value, yet one call removes just slot 1.
    // Slots 2 and 3 move to 1 and 2, and last falls from 3 to 2.
    ASSERT_EQ(list->last, 2);
    EXPECT_EQ(list->t[1].set, 12);
    EXPECT_EQ(list->t[1].baseSet, 22);
    EXPECT_EQ(list->t[1].flags, 4);
    EXPECT_EQ(list->t[2].set, 13);
    EXPECT_EQ(list->t[2].baseSet, 23);
    // The target drawn in window 2 is drawn in a later one of its kind.
    EXPECT_EQ(list->t[1].window, 3);
    list->last = 1;
    list->t[1] = DispTarget{1, 1, 11, 3, 0.5f, 21, 0};
    aoDropWinTargets(1);
    // With the single target gone both bounds become 0, which stands for an empty list.
    EXPECT_EQ(list->first, 0);
    EXPECT_EQ(list->last, 0);
}

// The box buffer with one directory entry of five records, two of them
// hidden in the second case.
class BufKeys : public ::testing::Test {
protected:
    // Backs aoBoxBuf during a test. The global points into this vector, so TearDown must restore
    // the saved pointer before the fixture is destroyed.
    std::vector<int32_t> buf;
    int32_t* savedBuf = nullptr;
    int32_t savedCtl[6] = {};
    void SetUp() override
    {
        savedBuf = aoBoxBuf;
        std::copy(aoBoxCtl, aoBoxCtl + 6, savedCtl);
    }
    void TearDown() override
    {
        aoBoxBuf = savedBuf;
        std::copy(savedCtl, savedCtl + 6, aoBoxCtl);
    }
    // Entries (key, flags, record keys with their flag words); 1-based words.
    void fill(const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>>& entries)
    {
        // Positions are counted from 1, so word n is buf[n - 1]. The directory comes first with
        // five words an entry, then the records with eleven each. For keys 700 with five records
        // and 710 with two, the directory is words 1-10, the records start at 11 and 66, and the
        // next free word is 88.
        const int32_t dirStart = 1, dirWords = 5 * int32_t(entries.size());
        int32_t recAt = dirStart + dirWords;
        buf.assign(1000, 0);
        int32_t at = dirStart;
        for (const auto& [key, recs] : entries) {
            buf[size_t(at - 1)] = key;
            buf[size_t(at)] = recAt;
            buf[size_t(at + 1)] = 3;
            buf[size_t(at + 3)] = 11 * int32_t(recs.size());
            for (const auto& [k, flags] : recs) {
                buf[size_t(recAt - 1)] = k;
                buf[size_t(recAt - 1 + 7)] = flags;
                recAt += 11;
            }
            at += 5;
        }
        aoBoxBuf = buf.data();
        // In order: size, directory start, sorted directory words, all directory words, record
        // start, next free word. The two directory lengths are equal, meaning nothing was appended
        // after the sorted part, so pass entries in rising key order. The example above gives
        // 1000, 1, 10, 10, 11, 88.
        const int32_t ctl[6] = {1000, dirStart, dirWords, dirWords, dirStart + dirWords, recAt};
        std::copy(ctl, ctl + 6, aoBoxCtl);
    }
};

TEST_F(BufKeys, KeysComeInSlicesAndHiddenRecordsAreLeftOut)
{
    fill({{700, {{801, 0}, {802, 0}, {803, 0}, {804, 0}, {805, 0}}}, {710, {{811, 0x80}, {812, 0x80}}}});
    int32_t keys[2] = {}, count = 0, cursor = 0;
    std::vector<int32_t> got;
    std::vector<int32_t> counts;
    // A cursor of 0 starts the listing and a returned 0 ends it. Five keys with room for two come
    // as 2, 2 and 1. The limit of ten slices stops the loop should the cursor not return to 0.
    do {
        aoBufKeys(700, keys, 2, &count, &cursor);
        counts.push_back(count);
        got.insert(got.end(), keys, keys + count);
    } while (cursor != 0 && counts.size() < 10);
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(got, (std::vector<int32_t>{801, 802, 803, 804, 805}));

    cursor = 0;
    aoBufKeys(710, keys, 2, &count, &cursor);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);
    // A key that is not in the directory gives the same answer as one whose records are all
    // hidden: no keys and a finished cursor.
    aoBufKeys(999, keys, 2, &count, &cursor);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);

    int32_t entries[4] = {}, n = 0;
    cursor = 0;
    aoBufEntryKeys(2, entries, 4, &n, &cursor);
    // Entry 710 is listed although both its records are hidden; the hidden mark leaves out
    // records, not their entry.
    EXPECT_EQ(std::vector<int32_t>(entries, entries + n), (std::vector<int32_t>{700, 710}));
    EXPECT_EQ(cursor, 0);
}

TEST_F(Rebuild, ASheetDepthNeedsASheetView)
{
    const int32_t lone = element();
    // Cleared first, so that the 2 checked below comes from this call.
    azerr = 0;
    EXPECT_EQ(aoSetSheetDepth(lone, 2.0f), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(m_a4gc(lone, 8), 0) << "nothing written";
    // Writes word 8 without asking for a sheet view, so the same element that was refused above
    // now takes the depth, stored as float bits.
    aoSetDepthWord(lone, 2.0f);
    EXPECT_EQ(i2f(m_a4gc(lone, 8)), 2.0f);
}

}  // namespace display_rebuild_test
