// The hit test and cursors of the view editing on sheets, and the range
// rectangle of a placed view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <deque>
#include <vector>

#include "edit/api.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/sheetunits.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "layers/manager.h"
#include "layers/services.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/viewedit.h"
#include "layers/viewpanel.h"
#include "view/outline.h"
#include "view/placeswitch.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "window/tables.h"

namespace viewedit_cases {

using kv::layers::viewHitTest;

// Tolerance 1: edges within 1 of the point, only the nearer of two opposite
// edges, the first listed view first, an edge of any view before an inside.
TEST(ViewHitTest, EdgesNearerEdgesAndInsides)
{
    const ViewRect wide[2] = {{0, 0, 10, 10, 1}, {5, 5, 20, 20, 1}};
    const ViewRect narrow[1] = {{0, 0, 1.5, 10, 1}};
    struct Case {
        const ViewRect* rects;
        int32_t n;
        double x, y;
        int32_t code, index;
    };
    const Case cases[] = {
        {wide, 1, -0.5, 5, 1, 0},     // 0.5 left of x1 inside the y span
        {wide, 1, 10.5, 5, 4, 0},     // beside x2
        {wide, 1, 5, -0.5, 2, 0},     // below y1
        {wide, 1, 5, 10.9, 8, 0},     // above y2
        {wide, 1, 0.2, 0.2, 3, 0},    // a corner: two edges
        {wide, 1, 5, 5, -1, 0},       // inside
        {wide, 1, 30, 30, 0, -1},     // outside
        {wide, 1, -1.5, 5, 0, -1},    // beyond the tolerance
        {narrow, 1, 0.6, 5, 1, 0},    // 0.6 from x1, 0.9 from x2: x1 only
        {narrow, 1, 0.9, 5, 4, 0},    // nearer x2
        {wide, 2, 7, 7, -1, 0},       // inside both: the first listed
        {wide, 2, 9, 5.4, 2, 1},      // inside the first, on the second's y1
    };
    for (const Case& c : cases) {
        const double p[3] = {c.x, c.y, 0};
        int32_t code = 9, index = 9;
        viewHitTest(p, c.rects, c.n, 1.0, &code, &index);
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    const ViewRect none[1] = {{0, 0, 10, 10, 0}};
    const double p[3] = {5, 5, 0};
    int32_t code = 9, index = 9;
    viewHitTest(p, none, 1, 1.0, &code, &index);
    EXPECT_EQ(code, 0) << "a view without a frame is never hit";
}

TEST(ViewHitTest, CursorsByEdgeCode)
{
    struct Case {
        int32_t code;
        bool pressed;
        int32_t shape;
    };
    const Case cases[] = {{1, false, 76}, {4, false, 76}, {2, false, 77}, {8, false, 77}, {3, false, 82},
                          {12, false, 82}, {6, false, 83}, {9, false, 83}, {5, false, 81}, {-1, false, 51},
                          {-1, true, 52}, {0, false, 0}};
    for (const Case& c : cases) EXPECT_EQ(kv::layers::viewEdgeCursor(c.code, c.pressed), c.shape) << c.code;
}

class ViewRange : public kvtest::LayerDrawing {};

// The range frame of a view placed by corners in any order.
TEST_F(ViewRange, TheRectangleOfAPlacedViewIsOrdered)
{
    const int32_t sheet = b0GetSheetGroupId(1);
    ASSERT_NE(sheet, 0);
    const double rect[4] = {110, 70, 10, 20};
    int32_t view = 0;
    ASSERT_EQ(cwcslyr(sheet, rect, 4, &view), 0);
    ViewRect r{};
    ASSERT_EQ(cwViewRangeRect(view, &r), 0);
    EXPECT_EQ(r.valid, 1);
    EXPECT_DOUBLE_EQ(r.x1, 10);
    EXPECT_DOUBLE_EQ(r.y1, 20);
    EXPECT_DOUBLE_EQ(r.x2, 110);
    EXPECT_DOUBLE_EQ(r.y2, 70);
    EXPECT_EQ(cwViewRangeRect(0, &r), 2);
    EXPECT_EQ(r.valid, 0);
}

// The mode on sheet window 3 with two plan views at (0, 0)-(100, 50) and
// (200, 0)-(300, 50), its events scripted, its boxes answered in turn.
std::vector<int32_t>& deletedNotices()
{
    static std::vector<int32_t> d;
    return d;
}
std::deque<kv::layers::ManagerEvent>& script()
{
    static std::deque<kv::layers::ManagerEvent> s;
    return s;
}
void scripted(kv::layers::ManagerEvent* e)
{
    if (script().empty()) {
        e->code = 3;  // a right click with nothing selected ends the mode
        return;
    }
    *e = script().front();
    script().pop_front();
}
kv::layers::ManagerEvent at(int32_t code, double x, double y, bool shift = false)
{
    kv::layers::ManagerEvent e;
    e.window = -3;
    e.code = code;
    e.point[0] = x;
    e.point[1] = y;
    e.shift = shift;
    return e;
}

class ViewEditing : public kvtest::LayerDrawing {
protected:
    std::deque<int> answers;
    int32_t boxes = 0;

    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        SheetUnitMode = 0;
        mySetPixelSize(0.25, 0.25);
        LayerServices l = b0LayerServices();
        EditApi edit = kv::edit::api();
        l.b0ceCreated = l.b0ceModified = l.b0ceRelinkD = l.b0ceRelinkS = [](const int32_t*, int32_t) {
            return int32_t{0};
        };
        // The edit commands take a deleted view's entry out of its cell.
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) {
            deletedNotices().insert(deletedNotices().end(), keys, keys + n);
            return int32_t{0};
        };
        deletedNotices().clear();
        l.b0EntryGroup = [](int32_t entry, int32_t* group) {
            int32_t cell = 0, got = 0, cursor = 0;
            *group = 0;
            m_a4sfp(entry, 1, &cell, 1, &got, &cursor);
            if (got < 1) return int32_t{0};
            m_a4sf(cell, 7, group, 1, &got, &cursor);
            if (got < 1) *group = 0;
            return int32_t{0};
        };
        b0SetLayerServices(&l);
        kv::lateTable<EditApi>().install(&edit);
        const int32_t p[7] = {100, 3, 2, 0, 0, 0, 0};
        ASSERT_EQ(cwPutSheetRecord(sheet(), p, 7), 0);
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_LAYERS_PROGRAM_SOURCE, -1), 0);
        script().clear();
        kv::layers::setManagerReader(scripted);
        kvui::headless::setIdleHandler([this] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                ++boxes;
                const int answer = answers.empty() ? kvui::IDCANCEL : answers.front();
                if (!answers.empty()) answers.pop_front();
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, static_cast<kvui::WParam>(answer), 0);
                return true;
            }
            return false;
        });
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        kv::layers::setManagerReader(nullptr);
        acResetLevels();
        acResetProgramStack();
        awCurWin = 0;
        kvtest::LayerDrawing::TearDown();
    }
    int32_t sheet() const { return b0GetSheetGroupId(1); }
    int32_t place(double x1, double x2)
    {
        const double rect[4] = {x1, 0, x2, 50};
        int32_t view = 0;
        EXPECT_EQ(cwPlaceViewFunc(sheet(), 1, rect, &view), 0);
        return view;
    }
    void openSheetWindow()
    {
        ViewWinDesc s;
        s.kind = 1;
        s.func = 12;
        s.width = 800;
        s.height = 600;
        s.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x3000));
        ASSERT_EQ(awRegisterWin(3, &s), 0);
        int32_t params[7];
        ASSERT_EQ(cwReadSheetView(sheet(), params), 0);
        ASSERT_EQ(awBindSheetView(3, params, sheet()), 0);
        kv::view::table().sheetNo[2] = sheet();
        awCurWin = 3;
    }
    int32_t run(int32_t mode, std::initializer_list<kv::layers::ManagerEvent> events)
    {
        script().assign(events.begin(), events.end());
        int32_t window = 0, event = 0;
        return CWSYED(mode, 0, &window, &event);
    }
    static ViewRect rectOf(int32_t view)
    {
        ViewRect r{};
        cwViewRangeRect(view, &r);
        return r;
    }
};

TEST_F(ViewEditing, ASheetWithoutViewsEndsAtOnceAndAWindowWithoutSheetToo)
{
    EXPECT_EQ(run(0, {}), 1) << "no sheet window";
    openSheetWindow();
    EXPECT_EQ(run(0, {}), 2);
}

// A click selects and focuses a view; a drag of it moves it; a drag of the
// focus view's right edge resizes it; Delete asks and deletes.
TEST_F(ViewEditing, ClickMoveResizeAndDelete)
{
    const int32_t first = place(0, 100);
    const int32_t second = place(200, 300);
    openSheetWindow();
    EXPECT_EQ(run(0, {at(1, 50, 25), at(4, 50, 25), at(1, 50, 25), at(10, 55, 25), at(4, 60, 25)}), 0);
    ViewRect r = rectOf(first);
    EXPECT_DOUBLE_EQ(r.x1, 10);
    EXPECT_DOUBLE_EQ(r.x2, 110);
    EXPECT_DOUBLE_EQ(rectOf(second).x1, 200) << "not selected, not moved";

    EXPECT_EQ(run(0, {at(1, 50, 25), at(4, 50, 25), at(1, 110.5, 25), at(10, 130, 25), at(4, 150, 25)}), 0);
    r = rectOf(first);
    EXPECT_DOUBLE_EQ(r.x1, 10);
    EXPECT_DOUBLE_EQ(r.x2, 150);
    // Crossing edges give an ordered rectangle; one too small is refused.
    EXPECT_EQ(run(0, {at(1, 50, 25), at(4, 50, 25), at(1, 150.5, 25), at(4, -100, 25)}), 0);
    r = rectOf(first);
    EXPECT_DOUBLE_EQ(r.x1, -100);
    EXPECT_DOUBLE_EQ(r.x2, 10);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(run(0, {at(1, 5, 25), at(4, 5, 25), at(1, 10.5, 25), at(4, -99, 25)}), 0);
    EXPECT_EQ(boxes, 1) << "too small";
    EXPECT_DOUBLE_EQ(rectOf(first).x2, 10);
    boxes = 0;

    kv::layers::ManagerEvent del;
    del.window = 0;
    del.code = 30;
    del.value = 127;
    answers = {kvui::IDCANCEL};
    EXPECT_EQ(run(0, {at(1, 250, 25), at(4, 250, 25), del}), 0);
    EXPECT_TRUE(deletedNotices().empty()) << "cancelled";
    answers = {kvui::IDOK};
    EXPECT_EQ(run(0, {at(1, 250, 25), at(4, 250, 25), del}), 0);
    EXPECT_EQ(deletedNotices(), std::vector<int32_t>{second});
    EXPECT_EQ(boxes, 2);
}

// A box from lower left to upper right selects the views wholly inside it;
// in mode 1 it asks to delete them.
TEST_F(ViewEditing, ABoxSelectsTheViewsInsideItAndMode1DeletesThem)
{
    const int32_t first = place(0, 100);
    place(200, 300);
    openSheetWindow();
    answers = {kvui::IDOK};
    EXPECT_EQ(run(1, {at(1, -5, -5), at(10, 150, 60), at(4, 150, 60)}), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(deletedNotices(), std::vector<int32_t>{first});
}

// The popup's clear reaches the mode as the program's command 1: it clears
// the selection and the mode goes on (Delete then asks nothing); with
// nothing selected it ends the mode, leaving the events behind it unread.
TEST_F(ViewEditing, CommandClearClearsTheSelectionOrEndsTheMode)
{
    place(0, 100);
    place(200, 300);
    openSheetWindow();
    kv::layers::ManagerEvent del;
    del.code = 30;
    del.value = 127;
    kv::layers::ManagerEvent text;
    text.code = 999;
    const auto box = [] { return std::vector<kv::layers::ManagerEvent>{at(1, -5, -5), at(10, 150, 60), at(4, 150, 60)}; };

    std::vector<kv::layers::ManagerEvent> events = box();
    events.push_back(del);
    script().assign(events.begin(), events.end());
    int32_t window = 0, event = 0;
    EXPECT_EQ(CWSYED(0, 0, &window, &event), 0);
    EXPECT_EQ(boxes, 1) << "without the clear Delete asks";
    boxes = 0;

    events = box();
    events.push_back(text);
    events.push_back(del);
    script().assign(events.begin(), events.end());
    ASSERT_EQ(acQueueCommandText("CLEAR;", 6), 0);
    EXPECT_EQ(CWSYED(0, 0, &window, &event), 0);
    EXPECT_EQ(boxes, 0) << "the selection was cleared";
    EXPECT_TRUE(script().empty());

    script().assign({text, at(1, 50, 25)});
    ASSERT_EQ(acQueueCommandText("CLEAR;", 6), 0);
    EXPECT_EQ(CWSYED(0, 0, &window, &event), 0);
    EXPECT_EQ(script().size(), 1u) << "nothing selected: the mode ended";
}

// The paste preview is 45 % of the paper each side of the cursor, the
// quarter sides cut to whole numbers before the factor.
TEST(ViewPaste, PreviewHalfSizes)
{
    struct Case {
        int32_t paper, orientation, scaled, scale;
        double halfWidth, halfHeight;
    };
    const Case cases[] = {
        {3, 2, 0, 100, 94.5, 66.6},      // A3 landscape: 420 / 4 = 105, 297 / 4 = 74
        {3, 2, 1, 100, 9450, 6682.5},    // at full scale: 42000 / 4, 29700 / 4
        {3, 1, 0, 100, 66.6, 94.5},      // upright: the sides swap
        {4, 2, 0, 50, 0.9 * 74, 0.9 * 52},  // A4: 297 / 4 = 74, 210 / 4 = 52
    };
    for (const Case& c : cases) {
        double w = 0, h = 0;
        ASSERT_TRUE(kv::layers::viewPasteHalfSize(c.paper, c.orientation, c.scaled, c.scale, &w, &h)) << c.paper;
        EXPECT_NEAR(w, c.halfWidth, 1e-9) << c.paper << "/" << c.orientation << "/" << c.scaled;
        EXPECT_NEAR(h, c.halfHeight, 1e-9) << c.paper << "/" << c.orientation << "/" << c.scaled;
    }
    double w = 0, h = 0;
    EXPECT_FALSE(kv::layers::viewPasteHalfSize(40, 2, 0, 1, &w, &h));
}

// A right button, a press in the chooser and 999 end a placement without a
// view; a window that shows no sheet refuses.
TEST_F(ViewEditing, PlacementsEndWithoutAViewOrRefuse)
{
    int32_t window = 0, event = 0;
    EXPECT_EQ(cwViewPasteAt(&window, &event, -1), 2) << "no sheet window";
    place(0, 100);
    openSheetWindow();
    const auto countViews = [this] {
        int32_t ids[10] = {}, n = 0, cursor = 0;
        cwSheetViews(sheet(), ids, 10, &n, &cursor);
        return n;
    };
    kv::layers::ManagerEvent chooserPress;
    chooserPress.window = 28;
    chooserPress.code = 1;
    kv::layers::ManagerEvent text;
    text.code = 999;
    for (const auto& end : {at(3, 0, 0), chooserPress, text}) {
        script().assign({at(10, 150, 100), end});
        EXPECT_EQ(cwViewPasteAt(&window, &event, -1), 1) << end.code;
        EXPECT_EQ(event, end.code);
        EXPECT_EQ(countViews(), 1);
    }
    // Without a synonym window for it the new view's record cannot be
    // saved: the placement fails (the sheet window here shows no views).
    script().assign({at(10, 150, 100), at(10, 160, 110), at(1, 200, 120)});
    EXPECT_EQ(cwViewPasteAt(&window, &event, -1), 2);
    EXPECT_EQ(ViewNavOff, 0) << "the placement switches put back";
    EXPECT_EQ(ViewPlaceFlag, 0);
}

// The command from a window that shows no sheet ends at once with 1.
TEST_F(ViewEditing, PastingFromAPlanWindowEnds)
{
    int32_t window = 0, event = 0;
    EXPECT_EQ(cwViewPaste(&window, &event), 1);
}

// The frame stream takes the selected (negative) views only, a colour
// element before each in modes 1 and 2, and stops short of the capacity.
TEST_F(ViewEditing, FrameStreamsOfTheSelectedViews)
{
    const int32_t first = place(0, 100);
    const int32_t second = place(200, 300);
    const int32_t views[2] = {-first, second}, windows[2] = {0, 0};
    double out[64] = {};
    int32_t words = 0;
    struct Case {
        int32_t mode, capacity, words;
    };
    const Case cases[] = {{0, 64, 9}, {1, 64, 12}, {2, 64, 12}, {1, 23, 0}, {1, 24, 12}};
    for (const Case& c : cases) {
        ASSERT_EQ(cwViewFrameStream(c.mode, views, windows, 2, out, c.capacity, &words), 0);
        EXPECT_EQ(words, c.words) << c.mode << "/" << c.capacity;
    }
    // Mode 2: blue, then the rectangle from (0, 0) to (100, 50).
    ASSERT_EQ(cwViewFrameStream(2, views, windows, 2, out, 64, &words), 0);
    float rgb[3] = {};
    std::memcpy(&rgb[0], reinterpret_cast<const char*>(&out[1]) + 4, 4);
    std::memcpy(&rgb[1], &out[2], 8);
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[2], 1.0f);
    EXPECT_DOUBLE_EQ(out[4], 0);
    EXPECT_DOUBLE_EQ(out[6], 100);
    EXPECT_DOUBLE_EQ(out[9], 50);
}

// The focus: given with its highlight, taken with it; a second view's
// focus replaces the first's.
TEST_F(ViewEditing, TheFocusKeepsOneHighlight)
{
    const int32_t first = place(0, 100);
    const int32_t second = place(200, 300);
    openSheetWindow();
    cwViewFocus(1, first, 0);
    EXPECT_EQ(ViewFocus.active, 1);
    EXPECT_EQ(ViewFocus.view, first);
    cwViewFocus(1, second, 0);
    EXPECT_EQ(ViewFocus.view, second);
    cwViewUnfocus(1, second, 0);
    EXPECT_EQ(ViewFocus.active, 0);
    EXPECT_EQ(ViewFocusTemp, 0);
    // A click in the mode gives it, the end of the mode takes it.
    EXPECT_EQ(run(0, {at(1, 50, 25), at(4, 50, 25)}), 0);
    EXPECT_EQ(ViewFocus.active, 0);
    EXPECT_EQ(ViewFocusTemp, 0);
}

// The view's scale on the sheet and its text in the panel's scale field.
TEST(ViewScalePanel, DenominatorsAndTheirText)
{
    struct Case {
        double view, draw, sheet;
        int32_t n;
        const char* text;
    };
    const Case cases[] = {
        {0.01, 1, 1, 100, " 1/100  "},   // a plan at 1/100 on a sheet at paper size
        {0.02, 1, 1, 50, "  1/50  "},
        {0.01, 100, 1, 1, "  1/1   "},   // the drawing scale brings it to 1/1
        {0.003, 1, 1, 333, " 1/333  "},  // the nearest whole denominator
        {0, 1, 1, 0, "  1/0   "},        // no scale: none
    };
    for (const Case& c : cases) {
        const int32_t n = kv::layers::viewScaleDenominator(c.view, c.draw, c.sheet);
        EXPECT_EQ(n, c.n) << c.view;
        EXPECT_EQ(kv::layers::viewScaleText(n, false), c.text) << c.view;
    }
    EXPECT_EQ(kv::layers::viewScaleText(100, true), " *******");
    EXPECT_EQ(kv::layers::viewScaleText(123456789, false), "1/123456") << "cut to the field";
    // 0 and 999 typed as the denominator change nothing (and no window is
    // touched).
    EXPECT_FALSE(kv::layers::setViewDenominator(5, 3, 0, true));
    EXPECT_FALSE(kv::layers::setViewDenominator(5, 3, 999, true));
}

// "50" typed in the panel sets the view to 1/50 on the sheet, its centre
// kept; 0 and 999 leave it.
TEST_F(ViewEditing, ATypedDenominatorSetsTheViewsScale)
{
    openSheetWindow();
    ViewWinDesc d;
    d.width = 400;
    d.height = 300;
    d.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x4000));
    ASSERT_EQ(awRegisterWin(4, &d), 0);
    auto& t = kv::view::table();
    t.viewOptions[3][1] = 2;
    t.viewScale[3] = 0.01;
    t.viewExtents[3] = {-5000, -3750, 5000, 3750};
    const double draw = awSheetDrawScale(3), sheet = awGetViewScale(3);
    ASSERT_GT(draw, 0);
    ASSERT_GT(sheet, 0);
    const auto extents = t.viewExtents[3];
    EXPECT_FALSE(kv::layers::setViewDenominator(4, 3, 0, true));
    EXPECT_FALSE(kv::layers::setViewDenominator(4, 3, 999, true));
    EXPECT_EQ(t.viewExtents[3], extents);
    ASSERT_TRUE(kv::layers::setViewDenominator(4, 3, 50, true));
    EXPECT_EQ(kv::layers::viewScaleDenominator(t.viewScale[3], draw, sheet), 50);
    EXPECT_NEAR((t.viewExtents[3][0] + t.viewExtents[3][2]) / 2, 0, 1e-9) << "the centre kept";
    EXPECT_NEAR((t.viewExtents[3][1] + t.viewExtents[3][3]) / 2, 0, 1e-9);
}

}  // namespace viewedit_cases
