// Views placed on the layer fixture's sheet: range frames, placement from a
// function, moves and resizes of closed and open views, view boxes, display
// targets, the window pairs and deletion. Open views are window slots of
// the view table without a frame behind them; the edit commands' entries
// are doubles that record their calls.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "edit/api.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/sheetunits.h"
#include "kvtest/layerfixture.h"
#include "layers/deletes.h"
#include "layers/limitbox.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "layers/services.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/viewrecord.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "window/tables.h"

namespace sheetviews_test {
namespace {

using namespace kv::layers;

// Places views on a sheet and follows them through move, resize, box, target and delete calls,
// comparing the stored view record, the window table and the notices sent. SetUp puts recording
// doubles into the service tables and gives the sheet a record at 1/100, which placement needs for
// its scale. A view from placed() exists only as a record; open() then registers window slots for
// it, so the same call can be tried on a closed and on an open view. The notices collect in one
// global object that SetUp empties for each test.
struct Calls {
    std::vector<int32_t> created, modified, deleted;
    int32_t scope = 1;
};
// Global because the doubles are lambdas without captures and have nowhere else to keep state.
Calls gCalls;

class SheetViews : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        SheetUnitMode = 0;
        mySetPixelSize(0.25, 0.25);
        gCalls = Calls{};
        // Both tables start as copies of the current ones, so entries not replaced below go on
        // working.
        LayerServices l = b0LayerServices();
        EditApi edit = kv::edit::api();
        // Keys are appended, not replaced, so a notice sent twice shows up twice.
        l.b0ceCreated = [](const int32_t* keys, int32_t n) {
            gCalls.created.insert(gCalls.created.end(), keys, keys + n);
            return int32_t{0};
        };
        l.b0ceModified = [](const int32_t* keys, int32_t n) {
            gCalls.modified.insert(gCalls.modified.end(), keys, keys + n);
            return int32_t{0};
        };
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) {
            gCalls.deleted.insert(gCalls.deleted.end(), keys, keys + n);
            return int32_t{0};
        };
        // The group of an entry: its cell's group (relation 7).
        l.b0EntryGroup = [](int32_t entry, int32_t* group) {
            // Two steps up: the entry's cell, then that cell's group. If either is missing the
            // group is 0 and the call still succeeds.
            int32_t cell = 0, got = 0, cursor = 0;
            *group = 0;
            m_a4sfp(entry, 1, &cell, 1, &got, &cursor);
            if (got < 1) return int32_t{0};
            m_a4sf(cell, 7, group, 1, &got, &cursor);
            if (got < 1) *group = 0;
            return int32_t{0};
        };
        // Read at call time, so a test can change the scope between two placements.
        l.b0GetNewWinScope = [] { return gCalls.scope; };
        b0SetLayerServices(&l);
        kv::lateTable<EditApi>().install(&edit);
        // Scale 1/100, A3, landscape, no margins. The expected ranges in the tests all rest on
        // this 100.
        const int32_t p[7] = {100, 3, 2, 0, 0, 0, 0};
        ASSERT_EQ(cwPutSheetRecord(sheet(), p, 7), 0);
    }
    int32_t sheet() const { return b0GetSheetGroupId(1); }
    static std::vector<int64_t> recordOf(int32_t view)
    {
        // The record travels as doubles but also holds integers. Copying the bytes keeps every bit
        // pattern, so vrHalf and vrDouble can each take the words they need; converting the values
        // would destroy the integers.
        std::vector<double> buffer(2000);
        int32_t words = 0;
        EXPECT_EQ(cwGetViewInfo(view, buffer.data(), 2000, &words), 0);
        std::vector<int64_t> r(static_cast<size_t>(words));
        std::memcpy(r.data(), buffer.data(), 8 * r.size());
        return r;
    }
    // An item of the view's attribute set: 0 found, 1 absent.
    static int32_t item(int32_t view, int32_t id, std::vector<char>& value)
    {
        value.clear();
        int32_t set = 0, got = 0, cursor = 0, ids[8];
        m_a4sf(view, 6, ids, 8, &got, &cursor);
        // The attribute set is the child with the value 3. A view without one reports 1, the same
        // as a set that lacks the item.
        for (int32_t i = 0; i < got; ++i)
            if (m_a4gci1(ids[i]) == 3) set = ids[i];
        if (set == 0) return 1;
        std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(set)));
        if (!w.empty()) m_a4gdn(set, 1, static_cast<int32_t>(w.size()), w.data(), &got);
        // Entries start at word 0 here, whereas in a sheet record seven parameter words come
        // first.
        return kv::layers::sheetItemRead(w, 0, id, value);
    }
    static std::array<double, 4> words4(const std::vector<int64_t>& r, size_t at)
    {
        return {vrDouble(r, at), vrDouble(r, at + 1), vrDouble(r, at + 2), vrDouble(r, at + 3)};
    }
    // A plan view placed at (0, 0)-(100, 50), closed.
    int32_t placed()
    {
        // At 1/100 these 100 x 50 paper units show 10000 x 5000 model units, centred on the
        // origin.
        const double rect[4] = {0, 0, 100, 50};
        int32_t view = 0;
        EXPECT_EQ(cwPlaceViewFunc(sheet(), 1, rect, &view), 0);
        return view;
    }
    // Window slots: sheet window 3 showing the sheet, synonym window 4 of view.
    void open(int32_t view)
    {
        ViewWinDesc s;
        s.kind = 1;
        s.func = 12;
        s.width = 800;
        s.height = 600;
        // A made-up handle: it only has to be non-null, as no real window stands behind it.
        s.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x3000));
        ASSERT_EQ(awRegisterWin(3, &s), 0);
        int32_t params[7];
        // Binding takes the parameters from the sheet's record, so SetUp must have written it.
        ASSERT_EQ(cwReadSheetView(sheet(), params), 0);
        ASSERT_EQ(awBindSheetView(3, params, sheet()), 0);
        // The view's window names slot 3 as its parent, which is why the sheet window is
        // registered first.
        ViewWinDesc v;
        v.kind = 3;
        v.func = 1;
        v.parentWin = 3;
        v.width = 400;
        v.height = 200;
        v.frame = s.frame;
        ASSERT_EQ(awRegisterWin(4, &v), 0);
        // Ties slot 4 to the view; from here awFindWinByTag(view) answers 4.
        awSetViewRecord(4, view);
        auto& t = kv::view::table();
        // These arrays count from 0 and slots from 1, so index 3 is slot 4. The values match the
        // record that placed() makes, so window and record agree at the start.
        t.subViewPlacement[3] = {0, 0, 100, 50};
        t.subViewArea[3] = {-5000, -2500, 5000, 2500};
    }
};

TEST_F(SheetViews, TheRangeFrameIsAClosedPolylineInTheSheetsSystem)
{
    const double rect[4] = {110, 70, 10, 20};  // corners in any order
    int32_t view = 0;
    EXPECT_EQ(cwcslyr(sheet(), rect, 0, &view), 1);
    ASSERT_EQ(cwcslyr(sheet(), rect, 4, &view), 0);
    int32_t cs = 0, target = 0, attr = 0;
    // Coordinates are read in the current read frame, so it is switched to the sheet's system for
    // the reading and put back afterwards.
    ASSERT_EQ(b0GroupCoordSys(1, sheet(), &cs), 0);
    a7GetReadFrame(&target, &attr);
    a7SetReadFrame(cs, attr);
    double out[16];
    int32_t words = 0;
    ASSERT_EQ(cwReadViewFrame(view, out, 16, &words), 0);
    a7SetReadFrame(target, attr);
    // One leading word, one word with two packed integers, and four corners of two coordinates.
    // The first corner is not repeated at the end.
    ASSERT_EQ(words, 10);
    int32_t head[2];
    std::memcpy(head, &out[1], 8);
    EXPECT_EQ(head[0], 10008);
    EXPECT_EQ(head[1], 8);
    // Whatever corners were passed in, the ring starts at the smallest x and largest y and runs
    // clockwise.
    EXPECT_EQ(std::vector<double>(out + 2, out + 10), (std::vector<double>{10, 70, 110, 70, 110, 20, 10, 20}));
    int32_t views[4], n = 0, cursor = 0;
    ASSERT_EQ(cwSheetViews(sheet(), views, 4, &n, &cursor), 0);
    EXPECT_EQ(n, 1);
}

TEST_F(SheetViews, AViewOnASheetNoWindowShowsGetsItsRecordAndNoWindow)
{
    const int32_t view = placed();
    ASSERT_GT(view, 0);
    const std::vector<int64_t> r = recordOf(view);
    ASSERT_GE(r.size(), 100u);
    EXPECT_EQ(vrHalf(r, 0, 0), 20036);
    EXPECT_EQ(words4(r, kVrPlacement), (std::array<double, 4>{0, 0, 100, 50}));
    // The placement scale is 1 / the sheet's denominator: 1/100.
    EXPECT_EQ(words4(r, kVrRange), (std::array<double, 4>{-5000, -2500, 5000, 2500}));
    // Seven integers for each box, with room for four boxes.
    int32_t boxes[7 * 4], n = 0;
    ASSERT_EQ(cwgboxRead(1, view, boxes, 4, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(boxes[0], 2);
    EXPECT_EQ(awFindWinByTag(view), 0);
    EXPECT_TRUE(gCalls.created.empty());
    // Function 0 without a rectangle is refused; n merely serves as the output here.
    EXPECT_EQ(cwPlaceViewFunc(sheet(), 0, nullptr, &n), 1);
}

TEST_F(SheetViews, AClosedViewResizedWidensWhatItShowsAtTheSameScale)
{
    const int32_t view = placed();
    const double wider[4] = {0, 0, 110, 50};
    ASSERT_EQ(cwResizeView(view, wider), 0);
    std::vector<int64_t> r = recordOf(view);
    EXPECT_EQ(words4(r, kVrPlacement), (std::array<double, 4>{0, 0, 110, 50}));
    // Ten more paper units on the right are 10 * 100 = 1000 model units, so the right edge goes
    // from 5000 to 6000 while the other three stay.
    EXPECT_EQ(words4(r, 89), (std::array<double, 4>{-5000, -2500, 6000, 2500}));
    const double moved[2] = {5, -5};
    ASSERT_EQ(cwMoveView(view, moved), 0);
    r = recordOf(view);
    EXPECT_EQ(words4(r, kVrPlacement), (std::array<double, 4>{5, -5, 115, 45}));
    // A move shifts the frame on the paper only; what the view shows is unchanged.
    EXPECT_EQ(words4(r, 89), (std::array<double, 4>{-5000, -2500, 6000, 2500}));
    double range[4];
    ASSERT_EQ(cwqrng(view, range), 0);
    EXPECT_EQ(std::vector<double>(range, range + 4), (std::vector<double>{-5000, -2500, 6000, 2500}));

    // A placement without width is not resized.
    std::vector<int64_t> flat = r;
    // Left and right are now both 5. With zero width there is no scale to keep, so the resize must
    // refuse and leave the record as it was.
    vrSetDouble(flat, kVrPlacement + 2, 5);
    ASSERT_EQ(cwPutViewInfo(view, reinterpret_cast<const double*>(flat.data()), static_cast<int32_t>(flat.size())), 0);
    EXPECT_EQ(cwResizeView(view, wider), 1);
    EXPECT_EQ(recordOf(view), flat);
}

TEST_F(SheetViews, PerspectivesDrawingsAndSheetsHaveNoViewBox)
{
    // Both directions refuse these functions with 2, and the comparison shows that the refused
    // write did not touch the record.
    for (int32_t f : {4, 5, 11, 12}) {
        SCOPED_TRACE(f);
        const double rect[4] = {0, 0, 100, 50};
        int32_t view = 0;
        ASSERT_EQ(cwPlaceViewFunc(sheet(), f, rect, &view), 0);
        const std::vector<int64_t> before = recordOf(view);
        double box[16] = {};
        EXPECT_EQ(cwgbox2(view, box), 2);
        EXPECT_EQ(cwsbox2(view, box), 2);
        EXPECT_EQ(recordOf(view), before);
    }
    // A plan view's box goes into its record: range, frame, target, depth.
    const int32_t view = placed();
    double box[16];
    ASSERT_EQ(cwgbox2(view, box), 0);
    EXPECT_EQ(box[12], 10000);
    EXPECT_EQ(box[13], 5000);
    // Width 2000 and height 1000 become the centred range -1000..1000 by -500..500. The last two
    // values span a depth of 1000, half of which is the 500 in the final check.
    box[12] = 2000;
    box[13] = 1000;
    box[14] = 0;
    box[15] = -1000;
    ASSERT_EQ(cwsbox2(view, box), 0);
    const std::vector<int64_t> r = recordOf(view);
    EXPECT_EQ(words4(r, kVrRange), (std::array<double, 4>{-1000, -500, 1000, 500}));
    EXPECT_EQ(words4(r, 89), (std::array<double, 4>{-1000, -500, 1000, 500}));
    // The eye at z 100000 looking down: the target half the depth below it.
    EXPECT_EQ(vrDouble(r, kVrTarget + 2), 100000 - 500);
}

TEST_F(SheetViews, AnOpenViewMovedFollowsItsCallbackBack)
{
    const int32_t view = placed();
    open(view);
    ASSERT_EQ(awFindWinByTag(view), 4);
    const double moved[2] = {5, 0};
    ASSERT_EQ(cwMoveView(view, moved), 0);
    auto& t = kv::view::table();
    // For an open view the window table changes too, and the record must end up with the same
    // placement.
    EXPECT_EQ(t.subViewPlacement[3], (std::array<double, 4>{5, 0, 105, 50}));
    EXPECT_EQ(gCalls.modified, std::vector<int32_t>{view});
    // The window wrote its record back.
    EXPECT_EQ(words4(recordOf(view), kVrPlacement), (std::array<double, 4>{5, 0, 105, 50}));
    // The undo callback of the move holds the reverse offset.
    int32_t words[8] = {3, view, 0, 0};
    const double back[2] = {-5, 0};
    std::memcpy(&words[4], back, sizeof back);
    ASSERT_EQ(cwViewUndo(words, 8), 0);
    EXPECT_EQ(t.subViewPlacement[3], (std::array<double, 4>{0, 0, 100, 50}));
    // A resize keeps the scale: the box it shows widens with the placement.
    const double wider[4] = {0, 0, 110, 50};
    ASSERT_EQ(cwResizeView(view, wider), 0);
    // The undo has restored a width of 100, so widening to 110 adds 1000 on the right, as for a
    // closed view.
    EXPECT_EQ(t.subViewArea[3], (std::array<double, 4>{-5000, -2500, 6000, 2500}));
}

TEST_F(SheetViews, TargetsComeFromTheWindowOrTheNewWindowSetting)
{
    const int32_t view = placed();
    std::vector<char> value;
    // Nothing for a new window: no targets at all.
    gCalls.scope = 2;
    const int32_t none = placed();
    EXPECT_EQ(item(none, 49008, value), 1);
    // The current model cell; none when the current pair has no cell.
    gCalls.scope = 3;
    EXPECT_EQ(item(placed(), 49008, value), 1);
    // Makes a pair with a model cell current; the placement just before had none and got no
    // target.
    ASSERT_EQ(b0SetCurrent(3, 2, 2), 0);
    const int32_t current = placed();
    ASSERT_EQ(item(current, 49008, value), 0);
    // The size is checked first, since the copy below takes exactly one DisplayTarget from the
    // bytes.
    ASSERT_EQ(value.size(), sizeof(DisplayTarget));
    DisplayTarget d;
    std::memcpy(&d, value.data(), sizeof d);
    int32_t cell = 0;
    b0CurModelCell(&cell);
    EXPECT_EQ(d.id, cell);
    EXPECT_EQ(d.relation, 4);
    EXPECT_EQ(d.flags, 7);
    EXPECT_EQ(d.value, 0.65f);

    // An empty window: an empty target list and no stored data or ids.
    open(view);
    ASSERT_EQ(cwsprm(1, view, 4), 0);
    EXPECT_EQ(item(view, 49008, value), 0);
    // Present but empty differs from absent: the item is found with no bytes, while the view
    // placed under scope 2 has no such item.
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(item(view, 49009, value), 1);
    EXPECT_EQ(item(view, 49010, value), 1);
}

TEST_F(SheetViews, PairsAreCompletedOrRefused)
{
    const int32_t view = placed();
    // Either value of a pair may be 0 and is then looked up from the other; with both 0 there is
    // nothing to start from.
    EXPECT_EQ(cwResolveWinSheet(0, 0), 2);
    EXPECT_EQ(cwResolveWinSheet(view, 0), 2);  // its window is not open
    EXPECT_EQ(cwResolveViewWin(0, 0), 2);
    EXPECT_EQ(cwResolveViewWin(sheet(), 0), 2);
    open(view);
    EXPECT_EQ(cwResolveWinSheet(view, 3), 2);  // another window
    EXPECT_EQ(cwResolveWinSheet(0, 4), 0);
    EXPECT_EQ(cwResolveWinSheet(view, 0), 0);
    // Slot 4 is the view's window and not one showing the sheet itself, so this pair does not fit.
    EXPECT_EQ(cwResolveViewWin(sheet(), 4), 2);
    ASSERT_EQ(cwResolveViewWin(0, 3), 0);
    // The sheet window's drawing scale and clip went into the sheet record.
    double scale = 0;
    ASSERT_EQ(cwGetDrawScale(sheet(), &scale), 0);
    // No test step set a scale and SetUp wrote parameters only, so this value can only have come
    // from the window.
    EXPECT_EQ(scale, 1.0);
}

TEST_F(SheetViews, AViewIsDeletedOnlyWhenFiledInOneCell)
{
    const int32_t view = placed();
    open(view);
    // Taken out of its cell's chain: refused, its window kept.
    int32_t cell = 0, got = 0, cursor = 0;
    m_a4sfp(view, 1, &cell, 1, &got, &cursor);
    ASSERT_EQ(got, 1);
    // Unlinks the view from its cell without deleting it. The refusal must come before any effect,
    // so the window is still there and no notice has gone out.
    m_a4d(cell, 4, view, 1);
    EXPECT_EQ(cwsydel(view), 1);
    EXPECT_EQ(awFindWinByTag(view), 4);
    EXPECT_TRUE(gCalls.deleted.empty());
    // Files the view again, after which the same call succeeds, sends one notice and frees the
    // slot.
    m_a4lh(cell, 4, view, 1);
    EXPECT_EQ(cwsydel(0), 2);
    ASSERT_EQ(cwsydel(view), 0);
    EXPECT_EQ(gCalls.deleted, std::vector<int32_t>{view});
    EXPECT_EQ(awFindWinByTag(view), 0);
}

TEST_F(SheetViews, ADeletedSheetTakesItsViewsAndMenuEntriesAlong)
{
    // Static so that the hook, a lambda without captures, can reach it; cleared because it
    // outlives a single run of the test.
    static std::vector<std::array<int32_t, 3>> entries;
    entries.clear();
    kv::shell::ShellFileMenuHooks menus{};
    menus.updateSheetEntries = [](int32_t kind, int32_t, int32_t s, int32_t state) {
        entries.push_back({kind, s, state});
    };
    kv::shell::setShellFileMenuHooks(&menus);
    LayerServices l = b0LayerServices();
    EditApi edit = kv::edit::api();
    // This double really deletes. With the recording one from SetUp the view would survive and the
    // last check could not hold.
    edit.b0ceDeleted = [](const int32_t* keys, int32_t n) { return b4DeleteTree(keys, n); };
    b0SetLayerServices(&l);
    kv::lateTable<EditApi>().install(&edit);
    const int32_t s = sheet();
    const int32_t view = placed();
    // Sheet 0: nothing asked, nothing done; no window to close.
    EXPECT_EQ(cwDeleteSheetAsk(0), 2);
    EXPECT_EQ(cwCloseSheetWin(0), 1);
    EXPECT_EQ(cwCloseSheetWin(s), 2);
    ASSERT_EQ(cwDeleteSheet(s), 0);
    // One menu update for the one sheet: kind 2, the sheet's id, state 0.
    EXPECT_EQ(entries, (std::vector<std::array<int32_t, 3>>{{2, s, 0}}));
    EXPECT_EQ(b0KindBlock(1)->groupCount, 0);
    // The view was never deleted by name; its id is invalid because it went with the sheet.
    EXPECT_FALSE(m_a4vc(view));
    setShellServices(nullptr);
}

}  // namespace
}  // namespace sheetviews_test
