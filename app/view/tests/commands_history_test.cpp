// The view history ring, the window redraw command and the partner outline.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/partparams.h"
#include "kvtest/viewwindow.h"
#include "view/displayhooks.h"
#include "view/expandmode.h"
#include "view/highlight.h"
#include "view/cursor.h"
#include "view/history.h"
#include "view/overlayhooks.h"
#include "view/transform.h"
#include "view/winaccess.h"
#include "view/services.h"
#include "view/windowophooks.h"
#include "shell/api.h"

namespace viewhistory_test {

using kv::view::table;

// Counts what the view code hands to its outside services, so tests can tell a repaint, a redraw
// and a rebuild apart without drawing. The fixture clears it before installing hooks that write to
// it. The tests then set up window 1 through the shared table, run a history, redraw or overlay
// call, and compare the table and these records.
struct Spy {
    int repaints = 0, redraws = 0, rebuilds = 0, overlays = 0;
    std::vector<int32_t> redrawNoJournal;
    std::vector<std::string> steps;
    std::vector<int32_t> records;
};
// Global because the hooks are plain function pointers and their lambdas can capture nothing.
Spy spy;

class History : public kvtest::ViewWindows {
protected:
    // Services, overlay and window hooks start as copies of the current tables, so entries not
    // replaced here keep working. The display list table starts empty instead and gets only the
    // two entries below. Nothing set in a copy takes effect until the install calls at the end.
    void SetUp() override
    {
        ViewWindows::SetUp();
        spy = Spy{};
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        ViewServices s = awViewServices();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        kv::view::DisplayListHooks lists{};
        lists.repaint = [](int32_t) { ++spy.repaints; };
        lists.aordw = [](int32_t) { ++spy.rebuilds; };
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = [](const char* caption) -> int32_t {
            spy.steps.emplace_back(caption);
            return 0;
        };
        undoSteps.undoEnd = []() -> int32_t { return 0; };
        // Flattens a record to its kind followed by its words, so kind 9 with the single word 1
        // reads {9, 1}.
        s.undoJournalWindow = [](int32_t kind, const int32_t* words, int32_t n) -> int32_t {
            spy.records.push_back(kind);
            spy.records.insert(spy.records.end(), words, words + n);
            return 0;
        };
        // Gives id 77 only for a stream of 18 words. A test that finds 77 has therefore also
        // checked the length passed on.
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t words, int32_t* id) -> int32_t {
            ++spy.overlays;
            *id = words == 18 ? 77 : 0;
            return 0;
        };
        kv::lateTable<ShellApi>().install(&undoSteps);
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        // Samples the no-journal flag during the call, because the caller has put it back by the
        // time a test could look.
        windows.awRepaintCmd = [](int32_t) {
            ++spy.redraws;
            spy.redrawNoJournal.push_back(awGetNoJournal());
        };
        kv::view::setWindowOpHooks(&windows);
        kv::view::setOverlayHooks(&overlayDoubles);
    }
    // Window 1 shows state k: scale k/1000, centred at (k, 0).
    static void show(int k)
    {
        auto& t = table();
        t.viewScale[0] = k / 1000.0;
        t.viewExtents[0] = {k - 1.0, -1, k + 1.0, 1};
    }
    static double scale() { return table().viewScale[0]; }
    // The first two numbers read as the oldest and the newest slot, counted from 1. Eleven pushes
    // into ten places leave {2, 1}, and an empty ring has 0 first. The third is -1 after a push
    // and after stepping forward to the end.
    static std::array<int32_t, 3> pos()
    {
        std::array<int32_t, 3> p{};
        awGetViewHistoryPos(1, p.data());
        return p;
    }
};

// States 0 to 10 are eleven pushes, so state 10 lands in slot 1 over state 0 and the way back ends
// at state 1. State 11 is only shown, not pushed, yet the way forward reaches it because the first
// step back stores it.
TEST_F(History, RingWrapsAndStepsBothWays)
{
    for (int k = 0; k <= 10; ++k) {
        show(k);
        awPushViewHistory(1);
    }
    show(11);
    EXPECT_EQ(pos(), (std::array<int32_t, 3>{2, 1, -1}));
    for (int k = 10; k >= 1; --k) {
        awViewBack(1);
        EXPECT_DOUBLE_EQ(scale(), k / 1000.0) << k;
    }
    // An unchanged serial shows that a step past the oldest entry is no view change at all, not a
    // change to the same view.
    const int32_t serial = table().viewSerial[0];
    awViewBack(1);
    EXPECT_DOUBLE_EQ(scale(), 0.001);
    EXPECT_EQ(table().viewSerial[0], serial);
    for (int k = 2; k <= 11; ++k) {
        awViewHistoryStep(1, 1);
        EXPECT_DOUBLE_EQ(scale(), k / 1000.0) << k;
    }
    awViewHistoryStep(1, 1);
    EXPECT_DOUBLE_EQ(scale(), 0.011);
    EXPECT_EQ(pos()[2], -1);
}

// A step exchanges the shown state with the stored one. From slots 1, 2, 3 with 4 shown, the first
// step back leaves 1, 2, 4 and shows 3, the second leaves 1, 3, 4 and shows 2. The push then puts
// 2 into slot 4.
TEST_F(History, PushAfterBackKeepsSteppedOverStates)
{
    for (int k = 1; k <= 3; ++k) {
        show(k);
        awPushViewHistory(1);
    }
    show(4);
    awViewBack(1);
    awViewBack(1);
    EXPECT_DOUBLE_EQ(scale(), 0.002);
    awPushViewHistory(1);
    EXPECT_EQ(pos(), (std::array<int32_t, 3>{1, 4, -1}));
    // Older entries: 2 (pushed now), then 4 and 3 written back by the steps.
    const double expected[] = {0.002, 0.004, 0.003};
    for (double e : expected) {
        awViewBack(1);
        EXPECT_DOUBLE_EQ(scale(), e);
    }
}

// The second set of values is not pushed by the test. Coming forward to it proves that the step
// back itself saved every item, not only the scale.
TEST_F(History, BackThenForwardRestoresEveryItem)
{
    auto& t = table();
    // A plan window: the eye stands at the eye height above the plane.
    t.workPlane[0][2] = 0;
    t.viewFrame[0] = {1, 2, 7, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewTarget[0] = {4, 5, 6};
    t.depthRange[0] = {-1, -2};
    t.planHeight[0] = 7;
    t.perspDistance[0] = 8;
    t.viewOptions[0][2] = 3;
    show(5);
    awPushViewHistory(1);
    t.viewFrame[0][0] = 10;
    t.viewFrame[0][2] = 0.5;
    t.viewTarget[0] = {0, 0, 0};
    t.depthRange[0] = {-3, -4};
    t.planHeight[0] = 0.5;
    t.perspDistance[0] = 9;
    t.viewOptions[0][2] = 1;
    show(6);
    // Copied before the step back, which overwrites the table's frame.
    const auto frame = t.viewFrame[0];
    awViewBack(1);
    EXPECT_EQ(t.viewFrame[0][0], 1);
    awViewHistoryStep(1, 1);
    EXPECT_EQ(t.viewFrame[0], frame);
    EXPECT_EQ(t.viewTarget[0], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(t.depthRange[0], (std::array<double, 2>{-3, -4}));
    EXPECT_EQ(t.planHeight[0], 0.5);
    EXPECT_EQ(t.perspDistance[0], 9);
    EXPECT_EQ(t.viewOptions[0][2], 1);
    EXPECT_DOUBLE_EQ(scale(), 0.006);
    // The box keeps its centre, sized for 400 x 300 px at 0.25 mm.
    const auto& b = t.viewExtents[0];
    EXPECT_DOUBLE_EQ((b[0] + b[2]) / 2, 6);
    // The width becomes about 16667 and the height 12500. The 2 by 2 box written by show() does
    // not survive, only its centre does.
    EXPECT_NEAR(b[2] - b[0], 400 * 0.25 / 0.006, 1e-9);
    EXPECT_NEAR(b[3] - b[1], 300 * 0.25 / 0.006, 1e-9);
}

// A step back sizes the box for the window with one pixel size both ways, as
// the window's making does, also where the pixels are not square.
TEST_F(History, BackSizesTheBoxWithSquareModelUnitsWherePixelsAreNotSquare)
{
    // The height must come from 0.2 as well: 300 * 0.2 / 0.005 is 12000, while the vertical pixel
    // size would give 18000.
    mySetPixelSize(0.2, 0.3);
    show(5);
    awPushViewHistory(1);
    show(6);
    awViewBack(1);
    const auto& b = table().viewExtents[0];
    EXPECT_NEAR(b[2] - b[0], 400 * 0.2 / 0.005, 1e-9);
    EXPECT_NEAR(b[3] - b[1], 300 * 0.2 / 0.005, 1e-9);
}

TEST_F(History, EmptyRingAndSuspensionChangeNothing)
{
    show(3);
    awViewBack(1);
    awViewHistoryStep(1, 1);
    EXPECT_EQ(table().viewSerial[0], 0);
    EXPECT_EQ(spy.repaints + spy.redraws, 0);
    // While suspended a push stores nothing, so the first position stays 0. The swap then returns
    // the old setting, 1, and lifts the suspension, so the calls below are stopped by their window
    // numbers alone.
    awSetHistorySuspend(1);
    awPushViewHistory(1);
    EXPECT_EQ(pos()[0], 0);
    EXPECT_EQ(awSwapHistorySuspend(0), 1);
    // Numbers outside 1..100 are never indexes.
    awPushViewHistory(0);
    awPushViewHistory(101);
    awViewBack(-3);
    awClearWinHistory(101);
}

TEST_F(History, CameraChangeRedrawsIn2DAndRepaintsIn3D)
{
    struct Case {
        int32_t display, redraws, repaints;
    };
    for (const Case c : {Case{2, 1, 0}, Case{3, 0, 1}}) {
        spy = Spy{};
        // Empties the ring so that the second case steps back to its own push, not to an entry of
        // the first.
        awClearWinHistory(1);
        auto& t = table();
        t.viewOptions[0][1] = c.display;
        show(2);
        const int32_t serial = table().viewSerial[0];
        awPushViewHistory(1);
        // Moves the eye after the push, so the step back changes the camera as well as the scale.
        t.viewFrame[0][0] += 100;
        // The step must raise the flag for the redraw, seen as 1 in the spy, and restore this 0
        // afterwards. Otherwise the redraw would journal a step of its own, or later commands
        // would stay out of the journal.
        awSetNoJournal(0);
        awViewBack(1);
        EXPECT_EQ(spy.redraws, c.redraws) << c.display;
        EXPECT_EQ(spy.repaints, c.repaints) << c.display;
        if (c.redraws) { EXPECT_EQ(spy.redrawNoJournal, std::vector<int32_t>{1}); }
        EXPECT_EQ(awGetNoJournal(), 0);
        EXPECT_EQ(table().viewSerial[0], serial + 1);
    }
}

TEST_F(History, RedrawIsOneUndoStepUnlessJournalOff)
{
    EXPECT_EQ(awRedrawWinCmd(1), 0);
    EXPECT_EQ(spy.steps, std::vector<std::string>{"ウィンドウ再描画"});
    EXPECT_EQ(spy.records, (std::vector<int32_t>{9, 1}));
    EXPECT_EQ(spy.rebuilds, 1);
    // The flag suppresses the undo step only. The window is still rebuilt, so the rebuild count
    // goes to 2 while the steps stay at 1.
    awSetNoJournal(1);
    EXPECT_EQ(awRedrawWinCmd(1), 0);
    awSetNoJournal(0);
    EXPECT_EQ(spy.steps.size(), 1u);
    EXPECT_EQ(spy.rebuilds, 2);
}

// A window is rebuilt in its own dimension and the document's setting comes
// back: a sheet or drawing in 2D while the document expands in 3D, a model
// view in 3D while it expands in 2D; a setting of figures as stored stays.
TEST_F(History, RedrawRebuildsInTheWindowsOwnDimension)
{
    // Static so that the captureless hook below can write to it.
    static int32_t during = -1;
    ViewServices s = awViewServices();
    kv::view::DisplayListHooks lists{};
    lists.aordw = [](int32_t) { a7GetPlaceDim(&during); };
    kv::view::setDisplayListHooks(&lists);
    awSetViewServices(&s);
    ASSERT_EQ(fake(2, 1, 12, 400, 300), 2);  // a sheet window
    ASSERT_EQ(fake(3, 2, 11, 400, 300), 3);  // a drawing window
    struct Case {
        int32_t window, document, rebuilt;
    };
    // For example {2, 3, 2}: sheet window 2 is rebuilt in 2D while the document is set to 3. With
    // the document at 0, both a model and a sheet window are rebuilt at 0.
    const Case cases[] = {{2, 3, 2}, {3, 3, 2}, {1, 3, 3}, {1, 2, 3}, {2, 2, 2}, {1, 0, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
        a7SetPlaceDim(c.document);
        // Reset to a value no case expects, so a rebuild that does not happen cannot pass on the
        // reading of the case before.
        during = -1;
        EXPECT_EQ(awRedrawWinCmd(c.window), 0);
        EXPECT_EQ(during, c.rebuilt) << c.window << " in " << c.document;
        int32_t after = -1;
        a7GetPlaceDim(&after);
        EXPECT_EQ(after, c.document) << c.window;
    }
    a7SetPlaceDim(0);
}

// A missing window returns 1 and leaves the setting alone. Otherwise the old setting is handed out
// before the new one applies, which lets a caller put it back.
TEST_F(History, ExpandModeSwitchesForAnOpenWindowAndGivesThePreviousSetting)
{
    int32_t previous = -1, now = -1;
    a7SetPlaceDim(3);
    EXPECT_EQ(aoSetExpandMode(2, 9, &previous), 1) << "no window 9";
    a7GetPlaceDim(&now);
    EXPECT_EQ(now, 3);
    EXPECT_EQ(aoSetExpandMode(2, 1, &previous), 0);
    EXPECT_EQ(previous, 3);
    a7GetPlaceDim(&now);
    EXPECT_EQ(now, 2);
    EXPECT_EQ(aoSetExpandMode(7, 1, &previous), 0);
    EXPECT_EQ(previous, 2);
    a7GetPlaceDim(&now);
    EXPECT_EQ(now, 0) << "any other type: figures as stored";
}

// The marker size by the model length of a pixel, 0.25 mm a pixel: up to 1
// gives 0.3, up to 10 gives 0.9, beyond 2.0; perspective takes the
// reference scale. The size is kept with the window.
TEST_F(History, HighlightMarkSizeFollowsThePixelAtTheWindowsScale)
{
    struct Case {
        int32_t projection;
        double scale, size;
    };
    // The limits belong to the smaller size: 0.25 / 0.25 is 1 and gives 0.3, 0.25 / 0.025 is 10
    // and gives 0.9. Just beyond them, 1.25 gives 0.9 and 12.5 gives 2.0.
    const Case cases[] = {{1, 1.0, 0.3},   {1, 0.25, 0.3}, {1, 0.2, 0.9},   {1, 0.025, 0.9},
                          {1, 0.02, 2.0},  {1, 0.001, 2.0}, {2, 0.5, 0.3},   {2, 0.01, 2.0}};
    auto& t = table();
    for (const Case& c : cases) {
        t.viewOptions[0][0] = c.projection;
        if (c.projection == 2) {
            // A view scale of 1.0 alone would give 0.3, so the 2.0 expected at reference scale
            // 0.01 shows which of the two is read.
            t.viewScale[0] = 1.0;
            awSetWinRefScale(1, c.scale);
        } else {
            t.viewScale[0] = c.scale;
        }
        EXPECT_EQ(aoHighlightMarkSize(1), c.size) << c.projection << " " << c.scale;
        EXPECT_EQ(aoHighlightMarkSizeOf(1), c.size);
    }
    EXPECT_EQ(aoHighlightMarkSize(9), 0.9) << "no window";
    // A view change recomputes it.
    t.viewOptions[0][0] = 1;
    t.viewScale[0] = 0.01;
    awResetWinDisplay(1);
    EXPECT_EQ(aoHighlightMarkSizeOf(1), 2.0);
}

struct Header {
    int32_t code, count;
};
// A header word packs two 32-bit integers into the eight bytes of a double. They are copied out
// bytewise because the double's numeric value means nothing.
Header headerOf(double w)
{
    Header h;
    std::memcpy(&h, &w, 8);
    return h;
}

TEST_F(History, PartnerOutlineStream)
{
    ASSERT_EQ(fake(2, 3, 1, 400, 300), 2);
    auto& t = table();
    t.viewFrame[1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewExtents[1] = {-10, -5, 10, 5};
    t.perspDistance[1] = 100;
    std::vector<double> out(18);
    int32_t words = -1;
    // One word short of the 18 needed: the call reports 1 and a length of 0, not a truncated
    // stream.
    EXPECT_EQ(awPartnerRectStream(2, out.data(), 17, &words), 1);
    EXPECT_EQ(words, 0);
    ASSERT_EQ(awPartnerRectStream(2, out.data(), 18, &words), 0);
    EXPECT_EQ(words, 18);
    EXPECT_EQ(headerOf(out[0]).code, 74);
    EXPECT_EQ(headerOf(out[0]).count, 2);
    // Four floats fill the two words after the colour header. The width header follows at word 3
    // with its value at 4, then the polyline header at 5 and twelve coordinates up to word 17.
    float rgb[4];
    std::memcpy(rgb, &out[1], 16);
    EXPECT_EQ(rgb[1], 1.0f);
    EXPECT_EQ(rgb[2], 0.0f);
    EXPECT_EQ(rgb[3], 0.0f);
    EXPECT_EQ(headerOf(out[3]).code, 76);
    float width;
    std::memcpy(&width, &out[4], 4);
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(headerOf(out[5]).code, 8);
    EXPECT_EQ(headerOf(out[5]).count, 12);
    // The window's extents placed at the perspective distance in front of the eye: with an
    // identity frame that is z = -100.
    const double corners[12] = {-10, -5, -100, 10, -5, -100, 10, 5, -100, -10, 5, -100};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(out[6 + k], corners[k], 1e-9) << k;

    // The overlay goes to the master; a missing partner leaves none.
    awPartnerPair[0] = 1;
    // The pair holds the master, the partner and the id of the overlay shown in the master.
    awPartnerPair[1] = 2;
    awShowPartnerRect(2);
    EXPECT_EQ(awPartnerPair[2], 77);
    // Window 5 does not exist, so the old id is cleared and the overlay count stays at 1.
    awPartnerPair[1] = 5;
    awShowPartnerRect(1);
    EXPECT_EQ(awPartnerPair[2], 0);
    EXPECT_EQ(spy.overlays, 1);
}

TEST_F(History, RubberBandAnchor)
{
    auto& t = table();
    t.viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The projection must follow the frame just written by hand. With the identity frame the
    // anchor then equals the model point.
    awBuildProjection(1);
    const double p[3] = {5, 6, 0};
    awSetRubberBand(1, 2, p);
    EXPECT_EQ(awRubberBandState.window, 1);
    EXPECT_EQ(awRubberBandState.mode, 2);
    EXPECT_NEAR(awRubberBandState.anchor[0], 5, 1e-9);
    EXPECT_NEAR(awRubberBandState.anchor[1], 6, 1e-9);
    // Mode 0 ends the band and needs no point, so null is accepted here.
    awSetRubberBand(1, 0, nullptr);
    EXPECT_EQ(awRubberBandState.mode, 0);
    EXPECT_EQ(awRubberBandState.shown, 0);
}

}  // namespace viewhistory_test
