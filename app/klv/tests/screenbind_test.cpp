// The shell's screen entries answered by the view window core's screen save
// (bound by its start, through the program's whole start): view records
// open windows in the table (a sheet window with a sub-view placed on it),
// and what the shell writes into a record it was handed reaches the table
// once the open windows are listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "db/sheetsettings.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/screenblocks.h"
#include "shell/screenlayout.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "shell/toolrows.h"
#include "shell/viewrecord.h"
#include "view/capture.h"
#include "view/planelist.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/viewmemory.h"
#include "view/viewpanel.h"
#include "view/sessionrec.h"
#include "view/winaccess.h"
#include "view/winsettings.h"

namespace klv_screenbind_test {
namespace {

using kv::view::exists;
using kv::view::table;

// A view record of func with the fixed part and, for a sub-view, the
// optional items up to its sheet rectangle.
std::vector<int64_t> viewRecord(int32_t func, const std::array<int32_t, 4>& rect, double eyeX, int32_t parent = 0,
                                const std::array<double, 4>& place = {})
{
    const int32_t units = parent != 0 ? 93 : 79;
    std::vector<int64_t> r(static_cast<size_t>(units), 0);
    char* b = reinterpret_cast<char*>(r.data());
    const int32_t head[2] = {20036, units - 1};
    std::memcpy(b, head, 8);
    std::memcpy(b + 8, &func, 4);
    const std::array<int32_t, 9> options{1, 2, 3, 2, 1, 2, 0, 0, 0};
    std::memcpy(b + 12, options.data(), 36);
    std::memcpy(b + 64, rect.data(), 16);
    const std::array<double, 4> extents{-100, -50, 100, 50};
    std::memcpy(b + 80, extents.data(), 32);
    const std::array<double, 12> frame{eyeX, 0, 9999, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(b + 112, frame.data(), 96);
    const double scale = 1;
    std::memcpy(b + 280, &scale, 8);
    if (parent != 0) {
        std::memcpy(b + 81 * 8 + 4, &parent, 4);
        std::memcpy(b + 83 * 8, place.data(), 32);
    }
    return r;
}

class ScreenBind : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        klvstart::start();
        kv::view::resetAll();
    }
    // The whole start is taken back: a later test that means the shell's
    // own start would otherwise pick through the edit commands' pick loop.
    void TearDown() override { kvtest::resetAll(); }
};

TEST_F(ScreenBind, ViewRecordsOpenASheetWindowAndPlaceItsSubView)
{
    std::vector<int64_t> run = viewRecord(12, {0, 300, 400, 0}, 5);
    const std::vector<int64_t> sub = viewRecord(1, {10, 110, 210, 10}, 7, 1, {1, 2, 3, 4});
    run.insert(run.end(), sub.begin(), sub.end());
    const ShellServices& s = shellServices();
    ASSERT_EQ(s.awEnumWins15(), 0);
    ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
    EXPECT_EQ(s.awEnumWins15(), 2);
    const auto& t = table();
    EXPECT_EQ(t.func[0], 12);
    EXPECT_EQ(t.kind[0], 1);
    EXPECT_EQ((t.clientRect[0]), (std::array<int32_t, 4>{0, 300, 400, 0}));
    EXPECT_EQ(t.viewFrame[0][0], 5);
    EXPECT_EQ(t.viewFrame[0][2], 9999) << "a sheet's eye above 2.0 is kept";
    EXPECT_EQ(t.drawScaleRatio[0], 0.005) << "the tolerance a record leaves out";
    EXPECT_EQ(t.func[1], 1);
    EXPECT_EQ(t.parentWin[1], 1);
    EXPECT_EQ(t.viewFrame[1][0], 7);
    EXPECT_EQ((t.subViewPlacement[1]), (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(s.awWinShown(1), 1);
    EXPECT_EQ(s.awWinShown(2), 0) << "a sub-view is drawn with its sheet";
    EXPECT_EQ(s.awFreeWinSlot(), 3);
    // With a window open another run opens nothing.
    EXPECT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 1);
    EXPECT_EQ(s.awEnumWins15(), 2);
}

TEST_F(ScreenBind, WhatTheShellWritesIntoAHandedRecordReachesTheTable)
{
    const std::vector<int64_t> run = viewRecord(1, {0, 300, 400, 0}, 5);
    ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
    const ShellServices& s = shellServices();
    EXPECT_EQ(s.awWindowLayout(2), nullptr) << "no record for a window that is not open";
    EXPECT_EQ(s.awWindowWorkPlane(2), nullptr);

    WindowWorkPlane* plane = s.awWindowWorkPlane(1);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->pitch, 2000) << "filled from the table";
    plane->orientation = -3;
    plane->area = {500, 400, -500, -400};
    plane->frame2[0] = 77;  // no field of the core: kept with the window
    WindowLayout* layout = s.awWindowLayout(1);
    ASSERT_NE(layout, nullptr);
    layout->selectKeys = {1, 42, 0};
    layout->backName = "sky.bmp";
    int32_t windows[100] = {};
    ASSERT_EQ(s.awOpenViewWindows(windows, 100), 1);
    const auto& t = table();
    EXPECT_EQ(t.workPlaneAxis[0], -3);
    EXPECT_EQ(t.gridXMax[0], 500);
    EXPECT_EQ(t.gridYMin[0], -400);
    EXPECT_EQ((t.selectKeys[0]), (std::array<int32_t, 3>{1, 42, 0}));
    EXPECT_EQ(s.awWindowWorkPlane(1)->frame2[0], 77);
    EXPECT_EQ(s.awWindowLayout(1)->backName, "sky.bmp");

    // Freeing the slot drops what was kept with it.
    ASSERT_EQ(awUnregisterWin(1), 0);
    ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
    EXPECT_EQ(s.awWindowWorkPlane(1)->frame2[0], 0);
    EXPECT_EQ(s.awWindowLayout(1)->backName, "");
}

TEST_F(ScreenBind, ABackgroundChosenInTheViewGoesIntoTheLayoutSavedWithTheWindow)
{
    const std::vector<int64_t> run = viewRecord(1, {0, 300, 400, 0}, 5);
    ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
    const ShellServices& s = shellServices();
    ASSERT_NE(s.awWindowLayout(1), nullptr);
    ASSERT_EQ(awSetBackImage(1, 2, "wall", 4), 0);  // the background panel's texture row
    const WindowLayout* layout = s.awWindowLayout(1);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->backKind, 2);
    EXPECT_EQ(layout->backName, "wall");
    // Taken off again in the view: none saved.
    ASSERT_EQ(awSetBackImage(1, 0, nullptr, 0), 0);
    EXPECT_EQ(s.awWindowLayout(1)->backKind, 0);
}

// A record gives its window the base frame (offset 288) and the work plane
// (384) the view record writer puts there; a frame that is no plane (zeros,
// a NaN) leaves the window on the plane it was set up with, which no later
// step writes over with the record's.
TEST_F(ScreenBind, AViewRecordGivesItsWindowItsWorkPlaneWhenItIsOne)
{
    using Frame = std::array<double, 12>;
    const Frame yz{0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, base{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Frame zero{}, nan{0, 0, 0, NAN, 1, 0, 0, 0, 1, 1, 0, 0};
    for (const Frame* given : {&yz, &zero, &nan}) {
        const Frame& record = *given;
        kv::view::resetAll();
        std::vector<int64_t> run = viewRecord(2, {0, 300, 400, 0}, 5);
        char* b = reinterpret_cast<char*>(run.data());
        std::memcpy(b + 288, base.data(), 96);
        std::memcpy(b + 384, record.data(), 96);
        ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
        int32_t windows[100] = {};
        ASSERT_EQ(shellServices().awOpenViewWindows(windows, 100), 1);  // handed records written back
        const Frame& p = table().workPlane[0];
        EXPECT_EQ(table().planeBase[0], base);
        if (given == &yz) {
            EXPECT_EQ(p, yz);
            continue;
        }
        // X and Y of a plane: finite and not parallel.
        const double n[3] = {p[4] * p[8] - p[5] * p[7], p[5] * p[6] - p[3] * p[8], p[3] * p[7] - p[4] * p[6]};
        EXPECT_TRUE(std::all_of(p.begin(), p.end(), [](double v) { return std::isfinite(v); }));
        EXPECT_GT(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 0.5) << "a record of " << record[3];
    }
}

// A record written with zero planes (an environment file made before the
// planes were kept) leaves the window the plane it was registered with, not
// a plane without axes.
TEST_F(ScreenBind, ARecordWithoutPlanesKeepsTheWindowsOwnPlane)
{
    const std::vector<int64_t> run = viewRecord(1, {0, 300, 400, 0}, 5);
    ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
    int32_t windows[100] = {};
    ASSERT_EQ(shellServices().awOpenViewWindows(windows, 100), 1);
    double plane[12] = {};
    awGetWorkPlane(1, plane);
    for (int a = 0; a < 3; ++a) {
        const double* v = plane + 3 + 3 * a;
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-9) << "axis " << a;
    }
}

// As the layout restore uses them: a record handed out for a window not open
// yet is the one the window keeps once its bring-up registered it.
TEST_F(ScreenBind, ARestoredWindowKeepsTheRecordItWasRestoredFrom)
{
    const ShellServices& s = shellServices();
    LayoutGlobals* g = s.awLayoutGlobals();
    ASSERT_NE(g, nullptr);
    g->restoring = 1;
    WindowLayout* L = s.awWindowLayout(4);
    ASSERT_NE(L, nullptr);
    L->viewType = 2;
    L->kind = 3;
    L->drawingSlot = 1;
    L->rect = {0, 200, 300, 0};
    L->frame = {0, -30000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    L->scale = 1;
    L->depth = {0, -400000};
    L->viewInts = {1, 1, 0};
    EXPECT_EQ(s.awEnumWins15(), 0);
    s.awViewWinStep(4, kWinBuildProjection, 0);
    ASSERT_EQ(s.awEnumWins15(), 1);
    L->selectKeys = {2, 5, 6};  // written after the bring-up, through the same record
    g->restoring = 0;
    int32_t windows[100] = {};
    ASSERT_EQ(s.awOpenViewWindows(windows, 100), 1);
    const auto& t = table();
    EXPECT_EQ(t.func[3], 2);
    EXPECT_EQ(t.viewFrame[3][1], -30000);
    EXPECT_EQ((t.clientRect[3]), (std::array<int32_t, 4>{0, 200, 300, 0}));
    EXPECT_EQ((t.selectKeys[3]), (std::array<int32_t, 3>{2, 5, 6}));
    EXPECT_EQ(t.gridPitch[3], 2000) << "work planes come with their own block";
    EXPECT_EQ(s.awWindowLayout(5), nullptr) << "outside a restore nothing is made";
}

// The shell's resets on closing a drawing take that drawing's view windows,
// a sheet's sub-view among them, out of the table; another drawing's stay.
TEST_F(ScreenBind, ClosingADrawingTakesItsViewWindowsOutOfTheTable)
{
    const ShellServices& s = shellServices();
    LayoutGlobals* g = s.awLayoutGlobals();
    ASSERT_NE(g, nullptr);
    g->restoring = 1;
    for (const auto& [w, slot] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 1}}) {
        WindowLayout* L = s.awWindowLayout(w);
        ASSERT_NE(L, nullptr);
        L->viewType = 1;
        L->kind = 3;
        L->drawingSlot = slot;
        L->rect = {0, 200, 300, 0};
        L->scale = 1;
        s.awViewWinStep(w, kWinBuildProjection, 0);
    }
    g->restoring = 0;
    int32_t windows[100] = {};
    ASSERT_EQ(s.awOpenViewWindows(windows, 100), 3);
    table().parentWin[2] = 1;  // window 3 placed on window 1 as a sub-view

    ASSERT_EQ(b1CloseResets(1), 0);
    EXPECT_EQ(s.awEnumWins15(), 1);
    EXPECT_FALSE(exists(1));
    EXPECT_FALSE(exists(3));
    EXPECT_TRUE(exists(2)) << "another drawing's window stays";
    EXPECT_EQ(s.awFreeWinSlot(), 1) << "the freed slots can be used again";
}

// The named work planes go out with the global work-plane record and come
// back from a restore; planes named after the record was handed are kept.
TEST_F(ScreenBind, NamedPlanesGoOutAndComeBackWithTheGlobalRecord)
{
    awPlaneListFree();
    const std::array<double, 12> xy{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const char* name : {"任意1", "任意2"}) {
        int32_t n = 0;
        ASSERT_EQ(awPlaneListPut(&n, xy.data()), 0);
        ASSERT_EQ(awPlaneListSetName(n, name, -1), 0);
    }
    ASSERT_EQ(awPlaneListSelect(2), 0);
    const ShellServices& s = shellServices();
    GlobalWorkPlane* g = s.awGlobalWorkPlane();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->namedCount, 2);
    EXPECT_EQ(g->namedKept, 2);
    ASSERT_EQ(g->names.size(), 2u);
    EXPECT_EQ(g->names[1], "任意2");
    s.awEnumWins15();  // written back unchanged: the list stays as it is
    EXPECT_EQ(awPlaneListCount, 2);
    EXPECT_EQ(awPlaneListSel, 2);

    // A restore of 25 planes.
    g = s.awGlobalWorkPlane();
    g->namedCount = 25;
    g->namedCapacity = 35;
    g->namedKept = 3;
    g->named.assign(25, xy);
    g->names.assign(25, "");
    g->named[24][0] = 250;
    g->names[24] = "任意25";
    s.awEnumWins15();
    EXPECT_EQ(awPlaneListCount, 25);
    EXPECT_EQ(awPlaneListCap, 35);
    EXPECT_EQ(awPlaneListSel, 3);
    for (int32_t k = 0; k < 35; ++k) EXPECT_EQ(awPlaneListNames[k] != nullptr, k == 24) << k + 1;
    std::array<double, 12> got{};
    ASSERT_EQ(awPlaneListGet(25, got.data()), 0);
    EXPECT_EQ(got[0], 250);

    // Named since: a later write-back leaves the list alone.
    int32_t n = 0;
    ASSERT_EQ(awPlaneListPut(&n, xy.data()), 0);
    s.awEnumWins15();
    EXPECT_EQ(awPlaneListCount, 26);
    s.awFreeNamedPlanes();
    EXPECT_EQ(awPlaneListCount, 0);
    EXPECT_EQ(awPlaneListCap, 0);
}

// Tool 236 is the origin panel; without a current model window it does nothing.
TEST_F(ScreenBind, ToolTwoThirtySixIsTheOriginPanel)
{
    awCurWin = 0;
    int32_t event = 5, pick = 0;
    EXPECT_EQ(kv::shell::shellRunTool(236, &event, &pick, 0, nullptr, nullptr), 0);
    EXPECT_EQ(event, 5);
}

// Whether work planes follow the group is the drawing's own switch: it goes
// out with the global work-plane record and a restore puts it back, into the
// one switch the layer command and the settings record read.
TEST_F(ScreenBind, TheGroupFollowingSwitchGoesOutAndComesBackWithTheGlobalRecord)
{
    const ShellServices& s = shellServices();
    bwSetDbWorkValue(1);
    GlobalWorkPlane* g = s.awGlobalWorkPlane();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->workSetting, 1);
    s.awEnumWins15();
    EXPECT_EQ(bwGetDbWorkValue(), 1) << "written back unchanged";

    g = s.awGlobalWorkPlane();
    g->workSetting = 0;  // a drawing saved with the switch off
    s.awEnumWins15();
    EXPECT_EQ(bwGetDbWorkValue(), 0);
    EXPECT_EQ(SnapDisplaySwitch, 0);
    bwSetDbWorkValue(1);
}

// The view memory goes out in the shell's form with a drawing's screen and
// comes back from it: a slot the shell left alone keeps its thumbnail and eye
// height, one read from a drawing takes its view and picture, and a slot freed
// since the last hand-out is not saved again.
TEST_F(ScreenBind, TheViewMemoryGoesOutAndComesBackWithTheScreen)
{
    auto& memory = kv::view::viewMemory();
    awViewMemoryReset();
    kv::view::ViewMemorySlot& v = memory[2];
    v.key = 101;
    v.row = 1, v.column = 3;
    v.distance = 500;
    v.scale = 0.02;
    v.box = {-10, -20, 10, 20};
    v.camera = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    v.target = {4, 5, 6};
    v.eyeHeight = 1500;
    v.matrix[0] = 9;
    v.picture = {5, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'J', 'P', 'E', 'G', '!'};
    v.thumbnail = {1, 2, 3};
    const ShellServices& s = shellServices();
    ViewMemoryTable* t = s.awViewMemoryTable();
    ASSERT_NE(t, nullptr);
    const ViewMemorySlot& d = t->slots[2];
    EXPECT_EQ(d.owner, 101);
    EXPECT_EQ(d.row, 1);
    EXPECT_EQ(d.column, 3);
    EXPECT_EQ(d.viewDouble, 500);
    EXPECT_EQ(d.frame[2], 3);
    EXPECT_EQ(d.point[1], 5);
    EXPECT_EQ(d.extents[3], 20);
    EXPECT_EQ(d.matrix[0], 9);
    ASSERT_EQ(d.image.size(), 2u + 2 * 3) << "17 bytes in three 8-byte words";
    EXPECT_EQ(d.image[1], 3);
    EXPECT_EQ(t->slots[0].owner, 0);
    s.awEnumWins15();  // written back unchanged
    EXPECT_EQ(v.thumbnail, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(v.eyeHeight, 1500);

    // A restore: images first, then the views; slot 6 read from a drawing.
    t = s.awViewMemoryTable();
    std::vector<int32_t> image = t->slots[2].image;
    t->slots[5].image = image;
    s.awEnumWins15();
    EXPECT_EQ(memory[5].key, 0) << "no view yet";
    t = s.awViewMemoryTable();
    ViewMemorySlot& r = t->slots[5];
    r.owner = 102;
    r.row = 2, r.column = 1;
    r.scale = 0.5;
    r.frame = {7, 8, 9, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    r.csFigure = 33;
    int32_t windows[100] = {};
    s.awOpenViewWindows(windows, 100);
    const kv::view::ViewMemorySlot& got = memory[5];
    EXPECT_EQ(got.key, 102);
    EXPECT_EQ(got.row, 2);
    EXPECT_EQ(got.scale, 0.5);
    EXPECT_EQ(got.camera[1], 8);
    EXPECT_EQ(got.coordSystem, 33);
    EXPECT_EQ(got.eyeHeight, awPlanEyeHeight) << "a drawing keeps no eye height";
    EXPECT_EQ(got.picture, v.picture);
    EXPECT_TRUE(got.thumbnail.empty());
    EXPECT_EQ(kv::view::recordedViews()[5].tag, 102) << "the strip's recorded view follows";

    // A damaged image block gives no picture; the view is still taken.
    t = s.awViewMemoryTable();
    t->slots[7] = t->slots[5];
    t->slots[7].image = {400, 1, 0, 0};
    s.awOpenViewWindows(windows, 100);
    EXPECT_EQ(memory[7].key, 102);
    EXPECT_TRUE(memory[7].picture.empty());

    // Freed since: the next save finds neither its view nor its picture.
    memory[2] = kv::view::ViewMemorySlot{};
    t = s.awViewMemoryTable();
    EXPECT_EQ(t->slots[2].owner, 0);
    EXPECT_TRUE(t->slots[2].image.empty());
    s.awOpenViewWindows(windows, 100);
    awFreeImageSlots();
    EXPECT_EQ(kv::view::recordedViews()[5].tag, 0) << "freed slots leave the strip";
}

}  // namespace
}  // namespace klv_screenbind_test
