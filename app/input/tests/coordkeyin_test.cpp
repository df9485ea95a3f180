// Coordinate key-in on a toolkit status bar (sub-window 152, the shipped
// layout): clicks on its cells, values typed into them with injected keys,
// and the status texts and lamps read back through the status writer.
#include <cstring>
#include <vector>

#include "input/coordkeyin.h"
#include "input/driver.h"
#include "input/height.h"
#include "toolkit_fixture.h"
#include "view/inputpanels.h"

namespace {

using namespace kvui;
using inputtest::gReports;
auto& gTexts = inputtest::gStatusTexts;
auto& gLamps = inputtest::gStatusLamps;

class CoordKeyIn : public inputtest::Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        // The shipped status line's layout, as a plain tool window (the
        // shipped one is placed by the shell in the main window).
        const int32_t x[10] = {1, 560, 610, 665, 710, 740, 805, 835, 900, 930};
        const int32_t w[10] = {557, 48, 53, 43, 28, 63, 28, 63, 28, 63};
        ASSERT_EQ(bxDefineWindow(kStatusBarWindow, 0, 600, 1024, 20), 0);
        ASSERT_EQ(bxSetWindowStyle(kStatusBarWindow, 3, 0, 1, 0, 0), 0);
        ASSERT_EQ(bxDefinePane(kStatusBarWindow, 1, 1, 0, 0, 1024, 20), 0);
        for (int32_t f = 1; f <= 10; ++f) {
            ASSERT_EQ(bxDefineField(kStatusBarWindow, 1, f, x[f - 1], 1, w[f - 1], 18, 1, 1, 0, 0, w[f - 1], 18, 3), 0);
            left_[f] = x[f - 1];
        }
        ASSERT_EQ(bxhdsp(kStatusBarWindow), 0);
        drain();
        // Drawing scale 2; model and work frame are the same system.
        kv::view::table().drawScale[0] = 2.0;
        aqCoordKeyIn() = CoordKeyInState{};
    }
    void TearDown() override
    {
        aqCoordKeyIn() = CoordKeyInState{};
        Toolkit::TearDown();
    }

    struct Result {
        int32_t r = -9, source = 0, event = 0;
        double point[3] = {};
    };
    // A left press on cell f of the status bar, handed to aqspnt.
    Result press(int32_t f)
    {
        headless::advance(1000);  // no double click with the press before
        headless::clickAt(pane(kStatusBarWindow, 1), MouseButton::Left, left_[f] + 3, 9);
        Result res;
        next(&res.source, &res.event);
        EXPECT_EQ(res.source, kStatusBarWindow);
        EXPECT_EQ(res.event, 1);
        res.r = aqspnt(&res.source, &res.event, res.point);
        drain();
        return res;
    }
    // Types over the offered start text (selected), then Enter.
    Result typeValue(int32_t cell, std::u16string text)
    {
        type(text);
        key(VK_RETURN);
        return press(cell);
    }
    static int32_t locks(double* values = nullptr)
    {
        double v[3];
        const int32_t l = aqKeyInLocks(v);
        if (values) std::memcpy(values, v, sizeof v);
        return l;
    }

    int32_t left_[11] = {};
};

TEST_F(CoordKeyIn, TypedValueIsStoredOverTheScaleAndShownInDrawingUnits)
{
    const Result r = typeValue(StatusBarCell::ValueX, u"12.5");
    EXPECT_EQ(r.r, 0);
    EXPECT_EQ(r.event, -1);
    double v[3];
    EXPECT_EQ(locks(v), 1);
    EXPECT_DOUBLE_EQ(v[0], 6.25);
    EXPECT_EQ(gTexts[StatusField::ValueX], "      12.5");
    EXPECT_EQ(gLamps[StatusField::LampX], "LON");
}

TEST_F(CoordKeyIn, ThirdLockByLampIsRefusedButATypedThirdValueCompletesThePoint)
{
    typeValue(StatusBarCell::ValueX, u"2");
    typeValue(StatusBarCell::ValueY, u"4");
    ASSERT_EQ(locks(), 3);
    const Result lamp = press(StatusBarCell::LampZ);
    EXPECT_EQ(lamp.r, 0);
    EXPECT_EQ(lamp.event, -1);
    EXPECT_EQ(locks(), 3) << "Z stays free";
    EXPECT_EQ(gLamps[StatusField::LampZ], "LOF");

    const Result z = typeValue(StatusBarCell::ValueZ, u"6");
    EXPECT_EQ(z.r, 1);
    EXPECT_EQ(z.source, -1);
    EXPECT_EQ(z.event, 1);
    EXPECT_EQ(std::vector<double>(z.point, z.point + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(locks(), 0) << "every lock cleared";
    for (int32_t f : {StatusField::LampX, StatusField::LampY, StatusField::LampZ}) EXPECT_EQ(gLamps[f], "LOF");
}

// A typed coordinate holds for the points of its command: the next
// command the main loop starts finds the coordinates free and the lamps
// out, so that its clicks land where the cursor is.
TEST_F(CoordKeyIn, ANewCommandStartsWithTheTypedCoordinatesFree)
{
    typeValue(StatusBarCell::ValueX, u"2");
    typeValue(StatusBarCell::ValueY, u"4");
    ASSERT_EQ(locks(), 3);
    ASSERT_EQ(gLamps[StatusField::LampX], "LON");
    aqInputNewCommand();
    EXPECT_EQ(locks(), 0);
    for (int32_t f : {StatusField::LampX, StatusField::LampY, StatusField::LampZ}) EXPECT_EQ(gLamps[f], "LOF");
    // Without a lock there is nothing to put out.
    gLamps.clear();
    aqInputNewCommand();
    EXPECT_TRUE(gLamps.empty());
}

TEST_F(CoordKeyIn, EmptyValueIsRefusedAndTypedAgain)
{
    key(VK_BACK);  // the offered text is selected: emptied
    key(VK_RETURN);  // refused
    type(u"3");
    key(VK_RETURN);
    const Result r = press(StatusBarCell::ValueY);
    ASSERT_EQ(gReports, (std::vector<std::string>{"aqspnt 4001 1"}));
    double v[3];
    EXPECT_EQ(locks(v), 2);
    EXPECT_DOUBLE_EQ(v[1], 1.5);
    EXPECT_EQ(r.event, -1);
}

TEST_F(CoordKeyIn, ThePadStartsFromTheCursorsCoordinateAndRefusesAnEmptiedCell)
{
    // The value cell through the numeric pad (the program's default).
    bxNumPadSwitch = 1;
    const double current[3] = {5, 7, 9};
    aqSetKeyInPoint(-1, current);
    // Enter alone keeps the cursor's X: 10.0 shown at scale 2, 5 stored.
    key(VK_RETURN);
    Result r = press(StatusBarCell::ValueX);
    EXPECT_EQ(r.r, 0);
    double v[3];
    ASSERT_EQ(locks(v), 1);
    EXPECT_DOUBLE_EQ(v[0], 5);
    EXPECT_TRUE(gReports.empty());
    // Cleared and entered: message 4001 and the pad again; 3 then Enter.
    key(VK_DELETE);
    key(VK_RETURN);
    type(u"3");
    key(VK_RETURN);
    r = press(StatusBarCell::ValueY);
    EXPECT_EQ(gReports, (std::vector<std::string>{"aqspnt 4001 1"}));
    ASSERT_EQ(locks(v), 3) << "X and Y";
    EXPECT_DOUBLE_EQ(v[1], 1.5);
    EXPECT_EQ(r.event, -1);
}

TEST_F(CoordKeyIn, LampLocksTheCurrentPointAndRelativeKeepsItsModelPosition)
{
    const double current[3] = {5, 7, 9};
    aqSetKeyInPoint(-1, current);
    aqCoordKeyIn().origin[0] = 10, aqCoordKeyIn().origin[1] = 20, aqCoordKeyIn().origin[2] = 30;
    press(StatusBarCell::LampX);
    double v[3];
    ASSERT_EQ(locks(v), 1);
    EXPECT_DOUBLE_EQ(v[0], 5);

    press(StatusBarCell::Relative);
    EXPECT_EQ(gTexts[StatusField::Relative], "相対値");
    EXPECT_EQ(gTexts[StatusField::ValueY], "     -26.0") << "(7 - 20) in drawing units";
    double origin[3];
    EXPECT_EQ(aqKeyInRelative(origin), 1);
    locks(v);
    EXPECT_DOUBLE_EQ(v[0] + origin[0], 5) << "the locked X keeps its model position";

    press(StatusBarCell::Relative);
    EXPECT_EQ(gTexts[StatusField::Relative], "絶対値");
    EXPECT_EQ(aqKeyInRelative(origin), 0);
    locks(v);
    EXPECT_DOUBLE_EQ(v[0], 5);

    press(StatusBarCell::LampX);
    EXPECT_EQ(locks(), 0) << "a second press unlocks";
}

TEST_F(CoordKeyIn, HeightFieldFreesTheHeightOnlyWhileHeld)
{
    const double record[6] = {0, 0, 4, 0, 0, 1};
    aqSetHeightMode(2);
    aqSetHeightState(2, record);
    aqSetHoldFlag(0);
    press(StatusBarCell::Height);
    EXPECT_EQ(aqHeightConstrained(), 1) << "without the hold flag nothing changes";

    aqSetHoldFlag(1);
    press(StatusBarCell::Height);
    EXPECT_EQ(aqHeightConstrained(), 0) << "free height now";
    EXPECT_EQ(gTexts[StatusField::Height], "高さﾌﾘｰ");
    int32_t mode = 0;
    aqGetHeightMode(&mode);
    EXPECT_EQ(mode, 2) << "the fixed height is kept pending";
}

TEST_F(CoordKeyIn, OtherSourcesAndReadOutModes)
{
    struct Case {
        const char* name;
        int32_t coordMode, source, event, r, eventOut;
    };
    const Case cases[] = {
        {"another source goes on unchanged", 0, 401, 1, 1, 1},
        {"not three values: nothing happened", 2, kStatusBarWindow, 1, 0, -1},
        {"an event not looked at", 0, kStatusBarWindow, 30, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b1SetCoordMode(c.coordMode);
        int32_t source = c.source, event = c.event;
        double p[3];
        EXPECT_EQ(aqspnt(&source, &event, p), c.r);
        EXPECT_EQ(event, c.eventOut);
    }
}

TEST_F(CoordKeyIn, TrackerShowsTheCursorOnlyInAReadOutMode)
{
    // The view's key-in table switch is the tracker's read-out mode.
    struct Mode {
        ~Mode() { bwKeyinTableShown = 0; }
    } restore;
    const double p[3] = {1.5, 2.5, 3.5};
    bwKeyinTableShown = 0;
    EXPECT_EQ(aqKeyInTrack(-1, 10, p), 0);
    int32_t source = 0;
    double q[3];
    aqKeyInPoint(&source, q);
    EXPECT_EQ(source, -1);
    EXPECT_EQ(std::vector<double>(q, q + 3), std::vector<double>(p, p + 3));
    EXPECT_TRUE(gTexts.empty()) << "mode 0 stores only";

    bwKeyinTableShown = -1;
    EXPECT_EQ(aqKeyInTrack(-2, 10, p), 0);
    EXPECT_EQ(gTexts[StatusField::ValueX], "       3.0");
    EXPECT_EQ(gTexts[StatusField::ValueZ], "       7.0");
    // A value that rounds to zero reads 0.0, whatever its sign.
    const double small[3] = {-0.01, 0.0, -1e-9};
    EXPECT_EQ(aqKeyInTrack(-2, 10, small), 0);
    EXPECT_EQ(gTexts[StatusField::ValueX], "       0.0");
    EXPECT_EQ(gTexts[StatusField::ValueZ], "       0.0");
}

}  // namespace
