// Temporary ids, the pseudo entries of a new window's index, the keys of
// temporary ids and their display removal, the model box of a window's
// display and key lists, over windows made by awCreateWin.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/transform.h"
#include "view/tempdisp.h"
#include "view/winindex.h"
#include "view/register.h"
#include "kvtest/glrecorder.h"

namespace display_tempdisp_test {

// Marking sets the top bit and stripping clears it, so a marked id is negative: 1 becomes
// 0x80000001, and 0x7FFFFFFF becomes all ones, which reads as -1. Ids from 0 to 0x7FFFFFFF survive
// the round trip.
TEST(TempIds, MarkAndStrip)
{
    struct Case {
        int32_t id, marked;
    };
    for (const Case c : {Case{1, static_cast<int32_t>(0x80000001u)}, Case{0x7FFFFFFF, -1},
                         Case{0, static_cast<int32_t>(0x80000000u)}}) {
        int32_t m = 0, s = 0;
        aoTempIdMark(c.id, &m);
        EXPECT_EQ(m, c.marked);
        aoTempIdStrip(m, &s);
        EXPECT_EQ(s, c.id);
        aoTempIdMark(m, &m);  // marking twice changes nothing
        EXPECT_EQ(m, c.marked);
    }
    // The setter writes the global PreviewFlag itself. It is left at 0 because it outlives the
    // test.
    aoSetPreviewFlag(1);
    EXPECT_EQ(aoGetPreviewFlag(), 1);
    aoSetPreviewFlag(0);
    EXPECT_EQ(PreviewFlag, 0);
}

// Shared base of the suites on temporary ids: windows 2 and 3, each with its pseudo entries, and 2
// as the current window. The helpers reach a record by window and key, going through the entry's
// key set.
class TempKeysBase : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        // The key sets are reset before the windows' entries take new ones. A failed ASSERT in
        // SetUp keeps the test body from running on half-made windows.
        kvview::keySetResetAll();
        creation_fixture::Windows::SetUp();
        ASSERT_EQ(make(2, 1), 0);
        ASSERT_EQ(make(3, 1), 0);
        ASSERT_EQ(aoIdxInitPseudo(2), 0);
        ASSERT_EQ(aoIdxInitPseudo(3), 0);
        awCurWin = 2;
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        ViewServices s = services();
        // Accepts each journal record and keeps nothing, so display changes succeed without a
        // journal behind them.
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        awSetViewServices(&s);
    }
    static KeySetNo setOf(int32_t w, int32_t key)
    {
        // An index entry is five words: key, one word not checked here, flags, depth as float
        // bits, key set number. A result of 0 means the window has no such entry.
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(w, key, rec, &found);
        return found ? rec[4] : 0;
    }
    // A display record of id filed under the pseudo key in window w.
    static void file(int32_t w, int32_t key, int32_t id)
    {
        // A record is eleven words: the id first, the box in words 1 to 6, flags in word 7.
        int32_t rec[11] = {id, 0, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u), 0};
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(aoIdxPutOver(setOf(w, key), rec, 1), 0);
    }
    static bool holds(int32_t w, int32_t key, int32_t id)
    {
        int32_t found = 0;
        aoIsIdxEntry(setOf(w, key), id, &found);
        return found != 0;
    }
};

class TempKeys : public TempKeysBase {};

TEST_F(TempKeys, PseudoEntriesOfANewWindow)
{
    struct Want {
        int32_t key, flags;
        float depth;
    };
    for (const Want want : {Want{-1, 1, 0.65f}, Want{-5, 3, 0.65f}, Want{-2, 2, 0.99f}, Want{-3, 2, 0.65f},
                            Want{-6, 0, 0.65f}, Want{1, 3, 0.65f}, Want{-4, 2, 0.65f}}) {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(2, want.key, rec, &found);
        ASSERT_TRUE(found) << want.key;
        EXPECT_EQ(rec[2], want.flags) << want.key;
        float depth = 0;
        // Word 3 carries the float's bit pattern, so it is copied; a plain conversion would yield
        // a large, meaningless number.
        std::memcpy(&depth, &rec[3], 4);
        EXPECT_FLOAT_EQ(depth, want.depth) << want.key;
        EXPECT_NE(rec[4], 0) << want.key;
    }
    EXPECT_EQ(aoIdxInitPseudo(0), 1);
}

// Pair 0 covers keys 1 and -5, pair 1 covers -3, and aoTempKeysOf4 searches both pairs. An id not
// found under the keys searched gets 0.
TEST_F(TempKeys, KeysComeFromTheFirstWindowHoldingEachId)
{
    int32_t a = 0, b = 0, c = 0, d = 0;
    aoTempIdMark(11, &a);
    aoTempIdMark(12, &b);
    aoTempIdMark(13, &c);
    aoTempIdMark(14, &d);
    file(2, 1, a);
    file(3, -5, b);  // only in the second window
    file(2, -3, c);
    const int32_t ids[4] = {a, b, c, d};
    // Starting at 9 shows that a 0 below was written by the call and not left over.
    int32_t keys[4] = {9, 9, 9, 9};
    EXPECT_EQ(aoTempKeysOf(0, ids, 4, keys), 0);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[1], -5);
    EXPECT_EQ(keys[2], 0);  // key -3 is not in pair 0
    EXPECT_EQ(keys[3], 0);  // held nowhere
    EXPECT_EQ(aoTempKeysOf(1, ids, 4, keys), 0);
    EXPECT_EQ(keys[2], -3);
    // A miss overwrites its slot too: the 1 from the call before is gone.
    EXPECT_EQ(keys[0], 0);
    EXPECT_EQ(aoTempKeysOf4(ids, 4, keys), 0);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[1], -5);
    EXPECT_EQ(keys[2], -3);

    awCurWin = 0;
    azerr = 0;
    // The search over both pairs needs a current window; without one it returns 1 and puts 1 in
    // azerr.
    EXPECT_EQ(aoTempKeysOf4(ids, 4, keys), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(TempKeys, DisplayRemovalTakesEveryWindowsRecord)
{
    int32_t a = 0, b = 0;
    aoTempIdMark(21, &a);
    aoTempIdMark(22, &b);
    file(2, 1, a);
    file(3, 1, a);
    file(2, -5, b);
    const int32_t ids[2] = {a, b};
    // Only ids are passed, no window or key, so the call itself has to find both records of a as
    // well as the one of b.
    aodelp2(ids, 2);
    EXPECT_FALSE(holds(2, 1, a));
    EXPECT_FALSE(holds(3, 1, a));
    EXPECT_FALSE(holds(2, -5, b));

    // No window holds it: the display is left alone, the call is harmless.
    int32_t none = 0;
    aoTempIdMark(23, &none);
    aodelp(&none, 1);
}

}  // namespace display_tempdisp_test

namespace display_winindex_test {

int32_t bits(float f)
{
    // Index and record words hold floats by bit pattern: 0.5f becomes 0x3F000000.
    int32_t i;
    std::memcpy(&i, &f, 4);
    return i;
}

class WinIndex : public display_tempdisp_test::TempKeysBase {};

// al3get joins the boxes of drawn records. 0,0 to 10,5 and -4,2 to 1,8 give -4,0 to 10,8. The
// record flagged 0x2000 and the one under the entry with flags 1 stay out, though both reach
// farther.
TEST_F(WinIndex, ModelBoxOfTheDrawnRecords)
{
    float box[6];
    // Only pseudo entries: nothing displayed, min above max.
    const bool solid = awGetDimension(2) == 3;
    EXPECT_EQ(al3get(2, box), 0);
    // The larger x is at index 3 in the 3D layout and at index 2 in the 2D one.
    EXPECT_GT(box[0], box[solid ? 3 : 2]);
    int32_t size = 0;
    aoIdxSizeOf(2, &size);
    // Seven pseudo entries of five words each make 35.
    EXPECT_EQ(size, 35);

    // Element 100 drawn (flags 3), element 101 not drawn (flags 1).
    const float depth = 0.5f;
    // Four words go in per entry: key, 0, flags, depth bits. alect2 hands back one key set for
    // each.
    const int32_t entries[8] = {100, 0, 3, bits(depth), 101, 0, 1, bits(depth)};
    int32_t sets[2] = {};
    ASSERT_EQ(alect2(2, entries, sets, 2), 0);
    auto rec = [](int32_t key, float x0, float y0, float x1, float y1, int32_t flags) {
        return std::vector<int32_t>{key, bits(x0), bits(y0), 0, bits(x1), bits(y1), 0, flags, 0, 0, 0};
    };
    std::vector<int32_t> a = rec(100, 0, 0, 10, 5, 0), b = rec(102, -4, 2, 1, 8, 0),
                         hidden = rec(103, -100, -100, 100, 100, 0x2000), other = rec(101, 50, 50, 60, 60, 0);
    ASSERT_EQ(aoIdxPutOver(sets[0], a.data(), 1), 0);
    ASSERT_EQ(aoIdxPutOver(sets[0], b.data(), 1), 0);
    ASSERT_EQ(aoIdxPutOver(sets[0], hidden.data(), 1), 0);
    ASSERT_EQ(aoIdxPutOver(sets[1], other.data(), 1), 0);
    ASSERT_EQ(al3get(2, box), 0);
    // 3D: min x, y, z, max x, y, z; 2D: min x, y, max x, y, 0, 0.
    const std::vector<float> want = solid ? std::vector<float>{-4, 0, 0, 10, 8, 0}
                                          : std::vector<float>{-4, 0, 10, 8, 0, 0};
    EXPECT_EQ(std::vector<float>(box, box + 6), want);

    // The same window as a 2D view.
    kv::view::table().viewOptions[1][kv::view::kOptDisplay] = solid ? 2 : 3;
    // Only the display option of window 2, at index 1, has changed. The stored records are
    // untouched, so the same extents must come out in the other layout.
    ASSERT_EQ(al3get(2, box), 0);
    const std::vector<float> turned = solid ? std::vector<float>{-4, 0, 10, 8, 0, 0}
                                           : std::vector<float>{-4, 0, 0, 10, 8, 0};
    EXPECT_EQ(std::vector<float>(box, box + 6), turned);
}

TEST_F(WinIndex, KeyListsAreCalledInTheWindow)
{
    // Two records of eleven words, with their keys in words 0 and 11. The last argument of
    // aoDrawKeyList counts words, so 22 covers both records.
    std::vector<int32_t> recs(22, 0);
    recs[0] = 700;
    recs[11] = 701;
    kvtest::GlRecorder::get().knowLists(600, 200);
    kvtest::GlRecording rec;
    aoDrawKeyList(2, recs.data(), 22);
    auto called = [](const kvtest::GlRecorder& r) {
        // Counts matching arguments, not calls, so two glCallList calls and one glCallLists naming
        // both keys give 2 alike. The rfind at position 0 tests for a prefix.
        int n = 0;
        for (const auto& c : r.calls())
            if (c.name.rfind("glCallList", 0) == 0)
                for (double a : c.args) n += a == 700 || a == 701;
        return n;
    };
    EXPECT_EQ(called(*rec), 2) << rec->log();
    kvtest::GlRecording none;
    aoDrawKeyList(2, recs.data(), 10);  // less than one record
    EXPECT_EQ(called(*none), 0);
}

}  // namespace display_winindex_test

namespace display_tempshow_test {

// Holds the status fakeCompile returns and the target indexes it was given. A plain function
// carries no state of its own, so tests steer and read it through compiled().
struct Compiled {
    int32_t status = 0;
    std::vector<int32_t> targets;
};
Compiled& compiled()
{
    static Compiled c;
    return c;
}
// Notes the target, fills a 3D box from 1,2,0 to 3,4,0 and then returns the status chosen by the
// test; box and flags are written even when that status is a failure.
int32_t fakeCompile(int32_t i, const double*, int32_t, float* box, int32_t* flags)
{
    compiled().targets.push_back(i);
    const float b[6] = {1, 2, 0, 3, 4, 0};
    std::memcpy(box, b, sizeof b);
    *flags = 0x100;
    return compiled().status;
}

class TempLists : public display_tempdisp_test::TempKeysBase {
protected:
    void SetUp() override
    {
        TempKeysBase::SetUp();
        compiled() = Compiled{};
        aoSetFigCompile(fakeCompile);
    }
    void TearDown() override
    {
        // One of the tests leaves PreviewFlag at 1, so it is cleared here along with the fake
        // compiler.
        aoSetFigCompile(nullptr);
        PreviewFlag = 0;
        TempKeysBase::TearDown();
    }
    const std::vector<double> line_ = {0, 0, 0, 1, 1, 0};
    // The length counts doubles: two points of three coordinates make 6.
    int32_t words() const { return static_cast<int32_t>(line_.size()); }
};

TEST_F(TempLists, FiledUnderThePseudoKeyOfTheWindow)
{
    int32_t list = 0, rec[10] = {};
    // Length 0 is no error: the call returns 0, gives no list number and does not reach the
    // compiler.
    EXPECT_EQ(aodpt1(2, line_.data(), 0, -4, &list, rec), 0);  // nothing to show
    EXPECT_EQ(list, 0);
    EXPECT_TRUE(compiled().targets.empty());

    PreviewFlag = 1;
    ASSERT_EQ(aodpt1(2, line_.data(), words(), -4, &list, rec), 0);
    ASSERT_NE(list, 0);
    EXPECT_EQ(compiled().targets.size(), 1u);
    int32_t got[11] = {};
    ASSERT_EQ(aoIdxGet(setOf(2, -4), list, got), 0);
    EXPECT_EQ(got[0], list);
    EXPECT_EQ(got[7], 0x100 | 0x8);  // built under the preview flag
    EXPECT_EQ(got[8], 0x7FFFFFFF);
    float box[6];
    std::memcpy(box, &got[1], sizeof box);
    EXPECT_EQ(box[3], 3);
    EXPECT_FALSE(holds(3, -4, list));

    // Key 0: the caller keeps the record; nothing is filed.
    int32_t grid = 0;
    // rec lacks the leading list number of a filed record, so its box is in words 0 to 5 and its
    // flags in word 6, each one place earlier than in got above.
    ASSERT_EQ(aodpt1(2, line_.data(), words(), 0, &grid, rec), 0);
    EXPECT_NE(grid, 0);
    EXPECT_EQ(rec[6], 0x100 | 0x8);
    std::memcpy(box, rec, sizeof box);
    EXPECT_EQ(box[4], 4);
}

// A two-dimensional window keeps its records' boxes as (x1, y1, x2, y2), as
// the element boxes and the pick read them: a temporary figure there too.
TEST_F(TempLists, ATwoDimensionalWindowsRecordKeepsItsBoxInTheFlatForm)
{
    auto& options = kv::view::table().viewOptions[1];
    const int32_t saved = options[kv::view::kOptDisplay];
    options[kv::view::kOptDisplay] = 2;
    int32_t list = 0, rec[10] = {};
    const int32_t r = aodpt1(2, line_.data(), words(), -4, &list, rec);
    // Put back before the first ASSERT, since a failing one would leave the test with the option
    // still changed.
    options[kv::view::kOptDisplay] = saved;
    ASSERT_EQ(r, 0);
    int32_t got[11] = {};
    ASSERT_EQ(aoIdxGet(setOf(2, -4), list, got), 0);
    float box[6];
    std::memcpy(box, &got[1], sizeof box);
    // The compiler's box 1,2,0,3,4,0 loses its two z values, and the free places at the end are 0.
    const float flat[6] = {1, 2, 3, 4, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], flat[k]) << k;
}

TEST_F(TempLists, EveryWindowOfTheKeyAndFailures)
{
    int32_t list = 0, rec[10] = {};
    // Window 0 means every window that has the key; -2 below means every such window except 2.
    ASSERT_EQ(aodpt1(0, line_.data(), words(), -3, &list, rec), 0);
    EXPECT_TRUE(holds(2, -3, list));
    EXPECT_TRUE(holds(3, -3, list));
    int32_t others = 0;
    ASSERT_EQ(aodpt1(-2, line_.data(), words(), -3, &others, rec), 0);
    EXPECT_FALSE(holds(2, -3, others));
    EXPECT_TRUE(holds(3, -3, others));

    // Nothing to draw anywhere: no number handed out.
    compiled().status = -1;
    int32_t none = 0;
    // Status -1 counts as success with nothing drawn, while the positive status below is a
    // failure.
    EXPECT_EQ(aodpt1(0, line_.data(), words(), -3, &none, rec), 0);
    EXPECT_EQ(none, 0);

    // A failing compile takes the element's records away: 15.
    compiled().status = 5;
    azerr = 0;
    EXPECT_EQ(aodpt1(2, line_.data(), words(), -3, &list, rec), 15);
    EXPECT_EQ(azerr, 15);
    EXPECT_FALSE(holds(2, -3, list));

    // No such window, or a key it does not have: 10.
    compiled().status = 0;
    // Window 7 was not made and -77 is no pseudo key. The compile status is 0 again, so the 10
    // cannot come from the compiler.
    EXPECT_EQ(aodpt1(7, line_.data(), words(), -4, &list, rec), 10);
    EXPECT_EQ(aodpt1(2, line_.data(), words(), -77, &list, rec), 10);
}

TEST_F(TempLists, ShowingWithoutAWorkDatabaseStoresNothing)
{
    int32_t id = 5;
    azerr = 0;
    // The id goes in as 5 to show that a failed call clears it.
    EXPECT_EQ(aoTempShow(line_.data(), words(), &id), 11);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(aoTempShowPreview(line_.data(), words(), &id), 11);
    EXPECT_EQ(PreviewFlag, 0);  // put back after the preview
}

}  // namespace display_tempshow_test
