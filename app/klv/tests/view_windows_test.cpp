// What the view core's, layers' and edit commands' starts bind of the
// windows, through the view core's callers: a
// new window fitted by the window settings' scale mode, the grid snap within
// the pick aperture, the point-input reset on a window switch, the movement
// flags held at 0 while a middle click centres a view, a view record's box
// kept by the automatic-box switch, the cursor figure
// drawn from the input settings' overlay, and the change notice of a
// resized sub-view's view record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cmdlang/programs.h"
#include "../../view/tests/creation_fixture.h"
#include "kvtest/viewwindow.h"
#include "layers/limitbox.h"
#include "view/checks.h"
#include "view/cursor.h"
#include "view/hooks.h"
#include "view/limits.h"
#include "view/fitzoom.h"
#include "view/gesture.h"
#include "edit/notice.h"
#include "view/inputsettings.h"
#include "view/overlayhooks.h"
#include "view/resize.h"
#include "view/services.h"
#include "view/subview.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/windowophooks.h"
#include "view/winsettings.h"
#include "edit/start.h"
#include "layers/start.h"
#include "view/start.h"
#include "shell/api.h"
#include "view/winhooks.h"

namespace klv_view_windows_test {
namespace {

// The two entries the layers and the edit commands give the view core: the
// automatic box's switch and a sub-view's change notice.
void bindSheetWindows()
{
    kv::layers::start();
    kv::edit::start();
}

using kv::view::table;

// ---- a new window and the scale mode -------------------------------------------------

class NewWindowsWithSheetWindows : public creation_fixture::Windows {
protected:
    void install() override
    {
        creation_fixture::Windows::install();
        bindSheetWindows();
    }
    void TearDown() override
    {
        awNewWinScaleMode = 0;
        creation_fixture::Windows::TearDown();
    }
};

TEST_F(NewWindowsWithSheetWindows, ScaleMode2FitsANewWindowToWhatItShows)
{
    creation_fixture::seen().dispBox[0] = 4000, creation_fixture::seen().dispBox[1] = 3000;
    creation_fixture::seen().dispBox[2] = 0;
    creation_fixture::seen().dispBox[3] = 6000, creation_fixture::seen().dispBox[4] = 4000;
    creation_fixture::seen().dispBox[5] = 100;
    const auto centreOf = [](int32_t n) {
        const auto& e = table().viewExtents[n - 1];
        return std::pair<double, double>{(e[0] + e[2]) / 2, (e[1] + e[3]) / 2};
    };
    // Modes 0 and 1 take a scale and keep the default view.
    for (int32_t mode : {0, 1}) {
        awNewWinScaleMode = mode;
        ASSERT_EQ(make(1, 1), 0) << mode;
        EXPECT_GT(std::abs(centreOf(1).first - 5000), 1000) << mode;
        awDeleteWin(1);
    }
    awNewWinScaleMode = 2;
    ASSERT_EQ(make(1, 1), 0);
    EXPECT_NEAR(centreOf(1).first, 5000, 1);
    EXPECT_NEAR(centreOf(1).second, 3500, 1);
}

// ---- grid snap, window switch, middle click ------------------------------------------

class ViewWindowsWithStatusFields : public kvtest::ViewWindows {
protected:
    struct Seen {
        std::vector<std::pair<int32_t, std::string>> fields;
        std::vector<std::vector<int32_t>> flagsWhileScrolling;
    };
    static Seen& seen()
    {
        static Seen s;
        return s;
    }
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        seen() = Seen{};
        ViewServices s{};
        s.statusMode = [] { return 0; };
        // The movement words of windows 1 to 9 as the scroll sees them.
        {
            kv::view::WindowHooks window = kv::view::windowHooks();
            window.scrollPixels = [](int32_t, int32_t, int32_t) {
                std::vector<int32_t> words;
                for (int i = 0; i < 9; ++i) words.push_back(table().moveFlags[i]);
                seen().flagsWhileScrolling.push_back(words);
            };
            kv::view::setWindowHooks(&window);
        }
        awSetViewServices(&s);
        watchStatusBar();
        bindSheetWindows();
    }
    // The view's reset puts the real status bar back.
    static void watchStatusBar()
    {
        kv::view::FrameHooks frames{};
        frames.statusField = [](int32_t field, const char* text, int32_t length, int32_t) {
            seen().fields.emplace_back(field, std::string(text, static_cast<size_t>(length)));
        };
        kv::view::setFrameHooks(&frames);
    }
    void TearDown() override
    {
        bwPickAperture = 1.0;
        AutoLimitBoxOn = 1;
        kvtest::ViewWindows::TearDown();
    }
};

TEST_F(ViewWindowsWithStatusFields, TheGridSnapsWithinThePickAperture)
{
    fake(1, 3, 1, 400, 400);
    table().viewScale[0] = 1;
    mySetScreenPixels(1000, 1000);
    mySetScreenSizeMm(250, 250);
    struct Case {
        double aperture, x;
        int32_t snapped;
    };
    // A point 100 units from the node at 2000 of a 2000 grid, at 1:1.
    const Case cases[] = {{1.0, 2100, 0}, {99.0, 2100, 0}, {150.0, 2100, 1}, {150.0, 1850, 1}, {150.0, 2200, 0}};
    for (const Case& c : cases) {
        bwPickAperture = c.aperture;
        const double p[3] = {c.x, 0, 0};
        double snapped[3], onPlane[3];
        int32_t flag = -1;
        awGridSnap(1, 1, p, snapped, onPlane, &flag);
        EXPECT_EQ(flag, c.snapped) << c.aperture << " " << c.x;
        EXPECT_NEAR(snapped[0], c.snapped ? 2000 : c.x, 1e-9) << c.aperture << " " << c.x;
    }
}

TEST_F(ViewWindowsWithStatusFields, SwitchingBetweenWindowsOfOneKindResetsThePointInputUnlessBothAreModelViews)
{
    struct Case {
        int32_t kind;
        bool reset;
    };
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        kvtest::resetAll();
        watchStatusBar();
        bindSheetWindows();
        seen().fields.clear();
        ASSERT_EQ(fake(1, c.kind, c.kind == 2 ? 9 : 1), 1);
        ASSERT_EQ(fake(2, c.kind, c.kind == 2 ? 9 : 1), 2);
        awCurWin = 1;
        AWXWIDX(0, 2);
        ASSERT_EQ(awCurWin, 2);
        if (!c.reset) {
            EXPECT_TRUE(seen().fields.empty()) << c.kind;
            continue;
        }
        const std::vector<std::pair<int32_t, std::string>> want = {
            {4, "x"}, {6, "y"}, {8, "z"}, {5, "       0.0"}, {7, "       0.0"}, {9, "       0.0"}};
        EXPECT_EQ(seen().fields, want) << c.kind;
    }
}

TEST_F(ViewWindowsWithStatusFields, AViewRecordsBoxIsRestoredOnlyWhileAutomaticBoxesAreOn)
{
    ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);
    ASSERT_EQ(fake(5, 3, 9, 100, 100, 1), 5);
    ASSERT_EQ(fake(6, 3, 4, 100, 100, 1), 6);  // a perspective
    table().viewRecord[4] = 7;
    table().viewRecord[5] = 8;
    // The kinds of window n's display-limit boxes as stored.
    auto kinds = [](int32_t n) {
        std::vector<int32_t> words(7 * 16);
        int32_t count = 0;
        EXPECT_EQ(awgboxx(1, n, words.data(), static_cast<int32_t>(words.size()), &count), 0);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < count; ++i) out.push_back(words[7 * static_cast<size_t>(i)]);
        return out;
    };
    AutoLimitBoxOn = 0;
    EXPECT_EQ(awRestoreLimitBox(5), 1);
    awRestoreSheetLimitBoxes(1);
    EXPECT_TRUE(kinds(5).empty());
    EXPECT_TRUE(kinds(6).empty());

    AutoLimitBoxOn = 1;
    EXPECT_EQ(awRestoreLimitBox(5), 0);
    EXPECT_EQ(kinds(5), std::vector<int32_t>{2}) << "a kind-2 box";
    EXPECT_EQ(awRestoreLimitBox(6), 1) << "never for a perspective";
    ASSERT_EQ(awdboxx(2, 5, nullptr), 0);
    awRestoreSheetLimitBoxes(1);
    EXPECT_EQ(kinds(5), std::vector<int32_t>{2});
    EXPECT_TRUE(kinds(6).empty());
}

// A middle press and release at one pixel: the view is centred there with
// the movement flags at 0, and they come back afterwards.
void middleClick(int32_t n)
{
    const int32_t pixel[2] = {50, 40};
    double point[3] = {};
    awPixelsToView(n, pixel, 1, point);
    int32_t source = -n, code = 2;
    awueww(&source, &code, point);
    source = -n, code = 5;
    awueww(&source, &code, point);
}

TEST_F(ViewWindowsWithStatusFields, AMiddleClickCentresWithTheMovementFlagsHeldAt0)
{
    ASSERT_EQ(fake(4, 3, 1), 4);
    table().moveFlags[3] = 1;
    middleClick(4);
    ASSERT_EQ(seen().flagsWhileScrolling.size(), 1u);
    EXPECT_EQ(seen().flagsWhileScrolling[0][3], 0);
    EXPECT_EQ(table().moveFlags[3], 1);

    // A sheet window's word is that of its placed windows: each is cleared
    // for the scroll and gets its own word back.
    seen().flagsWhileScrolling.clear();
    ASSERT_EQ(fake(1, 1, 12), 1);
    ASSERT_EQ(fake(5, 3, 9, 100, 100, 1), 5);
    ASSERT_EQ(fake(7, 3, 1, 100, 100, 1), 7);
    table().moveFlags[4] = 1;
    table().moveFlags[6] = 3;
    EXPECT_EQ(kv::view::panFlags(1), 3);
    middleClick(1);
    ASSERT_EQ(seen().flagsWhileScrolling.size(), 1u);
    EXPECT_EQ(seen().flagsWhileScrolling[0][4], 0);
    EXPECT_EQ(seen().flagsWhileScrolling[0][6], 0);
    EXPECT_EQ(table().moveFlags[4], 1);
    EXPECT_EQ(table().moveFlags[6], 3);
    EXPECT_EQ(table().moveFlags[0], 0) << "the sheet keeps its own word";
}

// ---- the cursor figure -------------------------------------------------------------------------

class CursorFigureWords : public kvtest::ViewWindows {
protected:
    static std::vector<double>& words()
    {
        static std::vector<double> w;
        return w;
    }
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        words().clear();
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        overlayDoubles.overlayPut = [](int32_t, const void* block, int32_t count, int32_t, int32_t* id) -> int32_t {
            const auto* w = static_cast<const double*>(block);
            words().assign(w, w + count);
            *id = 1;
            return 0;
        };
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t, int32_t* id) -> int32_t {
            *id = 2;
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
        bindSheetWindows();
        ASSERT_EQ(fake(1, 3, 1, 480, 360), 1);
        table().viewExtents[0] = {-24000, -18000, 24000, 18000};
        awBuildProjection(1);
        awCurWin = 1;
    }
    void TearDown() override
    {
        awCursorOverlayMode(0);
        kv::view::resetInputSettings();
        kvtest::ViewWindows::TearDown();
    }
    static std::vector<float> colour()
    {
        // Line type, width, then the colour attribute: 0 and red, green, blue.
        float v[4];
        std::memcpy(v, &words().at(5), 8);
        std::memcpy(v + 2, &words().at(6), 8);
        return {v[1], v[2], v[3]};
    }
};

TEST_F(CursorFigureWords, TheRulerFollowsTheOverlaySettings)
{
    static constexpr int32_t kCentre[2] = {240, 180};
    awCursorOverlayMode(1);
    ASSERT_EQ(awcus1(1, kCentre), 0);
    EXPECT_STREQ(kv::view::cursorLabelText(), "") << "the guide is off at the start";
    EXPECT_EQ(colour(), (std::vector<float>{1, 0, 0}));

    // Guide on with the start lengths: 48 pitches across, steps of 3.
    awCursorGuide = 1;
    ASSERT_EQ(awcus1(1, kCentre), 0);
    EXPECT_STREQ(kv::view::cursorLabelText(), "15000");
    // A first length of 2000: 24 pitches, steps of 2.
    awCursorSizeX = 2000;
    awCursorColour[0] = 0, awCursorColour[2] = 255;
    ASSERT_EQ(awcus1(1, kCentre), 0);
    EXPECT_STREQ(kv::view::cursorLabelText(), "20000");
    EXPECT_EQ(colour(), (std::vector<float>{0, 0, 1}));
}

TEST_F(CursorFigureWords, TheHairsTurnWithTheInputAngle)
{
    static constexpr int32_t kCentre[2] = {240, 180};
    awSetCursorAngle(90);
    awCursorOverlayMode(1);
    ASSERT_EQ(awcus1(1, kCentre), 0);
    // The first segment runs along the direction: vertical at 90 degrees.
    bool vertical = false;
    for (size_t at = 7; at < words().size();) {
        int32_t h[2];
        std::memcpy(h, &words()[at], 8);
        if (h[1] < 0 || at + 1 + size_t(h[1]) > words().size()) break;
        if (h[0] == 10005 && h[1] >= 4) {
            const double* v = &words()[at + 1];
            vertical = std::abs(v[0] - v[2]) < 1e-6 && std::abs(v[1] - v[3]) > 1000;
            break;
        }
        at += 1 + size_t(h[1]);
    }
    EXPECT_TRUE(vertical);
}

// ---- the change notice after a sub-view resize ----------------------------------------------

class SubViewResizeNotices : public kvtest::ViewWindows {
protected:
    static std::vector<std::string>& notices()
    {
        static std::vector<std::string> n;
        return n;
    }
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        notices().clear();
        // Without the command-language store the notice reports and stops:
        // its report shows it ran. Tests before this one may have loaded the
        // shipped store, whose notice program would run on fake windows.
        ASSERT_EQ(actset("/dev/null", -1), 0);
        ASSERT_EQ(acProgramStore()->programCount, 0);
        kv::edit::setMessageSinkForTest([](const char* routine, int32_t, int32_t) { notices().emplace_back(routine); });
        ViewServices s{};
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = [](const char*) -> int32_t { return 0; };
        undoSteps.undoEnd = []() -> int32_t { return 0; };
        undoSteps.undoAbort = []() -> int32_t { return 0; };
        s.undoRestoreRecord = [](const int32_t*, int32_t) -> int32_t { return 0; };
        kv::lateTable<ShellApi>().install(&undoSteps);
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.setupWin = [](int32_t n) -> int32_t {
            table().frameWnd[n - 1] = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x2000 + n));
            return 0;
        };
        kv::view::setWindowOpHooks(&windows);
        kv::edit::start();
        ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);
        ASSERT_EQ(fake(5, 3, 1, 100, 100, 1), 5);
        table().subViewPlacement[4] = {-200, 50, -100, 150};
        table().viewRecord[4] = 7;
        awCurWin = 1;
    }
    void TearDown() override
    {
        kv::edit::setMessageSinkForTest(nullptr);
        kvtest::ViewWindows::TearDown();
    }
};

TEST_F(SubViewResizeNotices, OnlyAMovedPlacementSendsTheViewRecordsChangeNotice)
{
    ASSERT_EQ(awBeginSubViewResize(5), 0);
    ASSERT_EQ(awsdcls(0), 0);
    EXPECT_TRUE(notices().empty()) << "put back unchanged";

    ASSERT_EQ(awBeginSubViewResize(5), 0);
    table().clientRect[4][2] = 150;  // 50 pixels wider
    ASSERT_EQ(awsdcls(0), 0);
    EXPECT_EQ(notices(), std::vector<std::string>{"B0CE0"});

    // A view without a record sends none.
    notices().clear();
    table().viewRecord[4] = 0;
    ASSERT_EQ(awBeginSubViewResize(5), 0);
    table().clientRect[4][2] = 200;
    ASSERT_EQ(awsdcls(0), 0);
    EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace klv_view_windows_test
