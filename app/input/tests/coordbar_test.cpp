// The coordinate toolbar on the toolkit (sub-windows 11 and 12 of the
// shipped window database): presses on its cells injected, its edits typed
// into directly, its events handed to aqxyzi, the origin mark caught at the
// overlay entry.
#include <cstring>
#include <vector>

#include "forms/events.h"
#include "forms/opening.h"
#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/snaprecord.h"
#include "toolkit_fixture.h"
#include "view/dispoverlay.h"

namespace {

using namespace kvui;
using inputtest::gReports;

// The overlay items the view window shows (one a mark).
int32_t shownItems()
{
    int32_t n = 0;
    for (const DisplayOverlayItem& item : kvview::overlayItems())
        if (item.window != 0) ++n;
    return n;
}

class CoordBar : public inputtest::Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        aqCoordKeyIn() = CoordKeyInState{};
        kvview::overlayReset();
        // The origin mark is drawn over the one view window, in a frame of
        // its own (the toolkit registered the window classes already).
        myCreateFrame(&main_, 0, 0, 900, 700, -1, 1, 1, 1, 1, 0, 0);
        ASSERT_NE(main_, nullptr);
        ASSERT_EQ(open(1, 3, 1, 200, 100), 1);
        kv::view::table().drawScale[0] = 2.0;
        aqCoordToolbar();
        drain();
        ASSERT_EQ(aqCoordKeyIn().toolbarShown, 1);
    }
    void TearDown() override
    {
        aqOriginMarkErase();
        aqCoordToolbarHide();
        bxCloseWindow(11);
        bxCloseWindow(12);
        aqCoordKeyIn() = CoordKeyInState{};
        Toolkit::TearDown();
    }

    struct Result {
        int32_t r = -9, source = 0, event = 0;
        double point[3] = {};
    };
    // A left press at (x, y) of the toolbar's pane 1, handed to aqxyzi.
    Result press(int32_t x, int32_t y)
    {
        const int32_t w = aqCoordToolbarWindow();
        headless::advance(1000);
        headless::clickAt(pane(w, 1), MouseButton::Left, x, y);
        Result res;
        next(&res.source, &res.event);
        EXPECT_EQ(res.source, w);
        EXPECT_EQ(res.event, 1);
        res.r = aqxyzi(&res.source, &res.event, res.point);
        drain();
        return res;
    }
    Result event(int32_t source, int32_t code, const double* at = nullptr)
    {
        Result res;
        res.source = source;
        res.event = code;
        if (at) std::memcpy(res.point, at, sizeof res.point);
        res.r = aqxyzi(&res.source, &res.event, res.point);
        drain();
        return res;
    }
    static void setEdit(int32_t i, const char* text)
    {
        bxSetFieldText(aqCoordToolbarWindow(), i + 2, 1, text, static_cast<int32_t>(std::strlen(text)), 10);
    }
    static std::string edit(int32_t i)
    {
        char text[32];
        int32_t length = 0;
        bxGetControlText(aqCoordToolbarWindow(), i + 2, 1, text, sizeof text, &length);
        return std::string(text, static_cast<size_t>(length));
    }
    // Rows of the lamp field and the buttons of the top row (pane pixels).
    static constexpr int32_t kLampX = 8, kRowY[3] = {30, 48, 66};
    static constexpr int32_t kTopY = 10, kConfirmX = 90, kVariantX = 184, kOriginX = 180, kExtVariantX = 344;
    static constexpr int32_t kFollowNoX = 300;
};

TEST_F(CoordBar, ThirdLockIsRefusedAndTypedValuesAreStoredOverTheScale)
{
    setEdit(0, "10");
    setEdit(1, "12.5");
    setEdit(2, "30");
    for (int32_t row = 0; row < 3; ++row) {
        const Result r = press(kLampX, kRowY[row]);
        EXPECT_EQ(r.r, 1) << "consumed";
    }
    double v[3];
    EXPECT_EQ(aqKeyInLocks(v), 3) << "X and Y locked, Z refused";
    EXPECT_DOUBLE_EQ(v[0], 5);
    EXPECT_DOUBLE_EQ(v[1], 6.25);
    EXPECT_EQ(inputtest::gStatusLamps[StatusField::LampZ], "LOF");
    EXPECT_EQ(inputtest::gStatusLamps[StatusField::LampX], "LON");

    press(kLampX, kRowY[0]);
    EXPECT_EQ(aqKeyInLocks(v), 2) << "a second press unlocks";
}

TEST_F(CoordBar, UnparsableTextKeepsTheOldValueAndReportsWithFocusBack)
{
    aqCoordKeyIn().value[1] = 4;
    setEdit(1, "abc");
    const Result lamp = press(kLampX, kRowY[1]);
    EXPECT_EQ(lamp.r, 1);
    EXPECT_EQ(gReports, (std::vector<std::string>{"aqxyzi 4000 1"}));
    double v[3];
    EXPECT_EQ(aqKeyInLocks(v), 0) << "not locked";
    EXPECT_DOUBLE_EQ(v[1], 4) << "the old value kept, not 0";
    int32_t n = 0, p = 0, f = 0;
    ASSERT_EQ(bxFocusField(&n, &p, &f), 0);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(p, 3);

    // Enter with a bad text returns no point either.
    gReports.clear();
    const Result enter = event(11, 300);
    EXPECT_EQ(enter.r, 1);
    EXPECT_EQ(gReports, (std::vector<std::string>{"aqxyzi 4000 1"}));
    EXPECT_DOUBLE_EQ(aqCoordKeyIn().value[1], 4);
}

TEST_F(CoordBar, ConfirmReturnsThePointAndCompactCellsOfTheExtendedOnesAreInert)
{
    aqCoordKeyIn().originFollow = 0;
    const Result blank = press(kOriginX - 10, kRowY[1]);  // no field there in the compact toolbar
    EXPECT_EQ(blank.r, 1);
    EXPECT_EQ(aqCoordKeyIn().originEdit, 0);

    setEdit(0, "10");
    setEdit(1, "20");
    setEdit(2, "-4");
    const Result r = press(kConfirmX, kTopY);
    EXPECT_EQ(r.r, 0);
    EXPECT_EQ(r.source, -1);
    EXPECT_EQ(r.event, 7);
    EXPECT_EQ(std::vector<double>(r.point, r.point + 3), (std::vector<double>{5, 10, -2}));
    EXPECT_EQ(edit(0), "10.0");

    // Relative: the origin is added back.
    aqCoordKeyIn().toolbarRelative = 1;
    aqCoordKeyIn().origin[0] = 100;
    const Result rel = press(kConfirmX, kTopY);
    EXPECT_DOUBLE_EQ(rel.point[0], 105);
}

TEST_F(CoordBar, VariantSwitchKeepsThePositionAndTheOriginIsEditedOrFollowed)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(11, &x, &y, &w, &h);
    EXPECT_EQ(press(kVariantX, kTopY).r, 1);
    ASSERT_EQ(aqCoordToolbarWindow(), 12);
    int32_t open = 0;
    bxWindowOpenState(11, &open);
    EXPECT_EQ(open, 0);
    bxWindowOpenState(12, &open);
    EXPECT_EQ(open, 1);
    int32_t x2 = 0, y2 = 0;
    bxWindowRect(12, &x2, &y2, &w, &h);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);

    // "原点" down, then Enter: the origin is set and no point returned.
    press(kOriginX, kTopY);
    EXPECT_EQ(aqCoordKeyIn().originEdit, 1);
    EXPECT_EQ(shownItems(), 1) << "the mark shows while the origin is edited";
    setEdit(0, "2");
    setEdit(1, "4");
    setEdit(2, "6");
    const Result enter = event(12, 300);
    EXPECT_EQ(enter.r, 1);
    EXPECT_EQ(enter.source, 12);
    EXPECT_EQ(aqCoordKeyIn().originEdit, 0);
    EXPECT_EQ(std::vector<double>(aqCoordKeyIn().origin, aqCoordKeyIn().origin + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(shownItems(), 0) << "absolute and not editing: erased";

    // Following: a left press in a view window becomes the origin, so
    // the point reads 0, 0, 0 relative.
    press(8, kTopY);  // relative on
    ASSERT_EQ(aqCoordKeyIn().toolbarRelative, 1);
    EXPECT_EQ(shownItems(), 1);
    const double at[3] = {7, 8, 9};
    EXPECT_EQ(event(-1, 1, at).r, 0);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(at[i] - aqCoordKeyIn().origin[i], 0);
    ASSERT_NE(aqCoordKeyIn().originMark, 0);
    double mark[13];
    aqOriginMarkStream(mark);
    EXPECT_EQ(snapLow(mark[7]), 2);
    EXPECT_EQ(std::vector<double>(mark + 8, mark + 11), (std::vector<double>{7, 8, 9}));

    // "しない": the origin stays.
    press(kFollowNoX, kTopY);
    EXPECT_EQ(aqCoordKeyIn().originFollow, 0);
    const double other[3] = {1, 1, 1};
    event(-1, 1, other);
    EXPECT_DOUBLE_EQ(aqCoordKeyIn().origin[0], 7);
    aqOriginFollow(other);
    EXPECT_DOUBLE_EQ(aqCoordKeyIn().origin[0], 7);
}

TEST_F(CoordBar, CloseBoxHidesAndErasesTheMark)
{
    aqCoordKeyIn().toolbarRelative = 1;
    aqOriginMarkShow();
    EXPECT_EQ(shownItems(), 1);
    EXPECT_EQ(event(11, 15).r, 1);
    EXPECT_EQ(shownItems(), 0);
    EXPECT_EQ(aqCoordKeyIn().toolbarShown, 0);
    int32_t open = 0;
    bxWindowOpenState(11, &open);
    EXPECT_EQ(open, 0);
    // Hidden: only the follow step runs.
    const double at[3] = {3, 3, 3};
    EXPECT_EQ(event(-1, 1, at).r, 0);
    EXPECT_DOUBLE_EQ(aqCoordKeyIn().origin[0], 3);
}

}  // namespace
