// Grid displays redrawn, the plan eye height, the axes block and the
// offscreen swatch pictures on headless view windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "forms/defining.h"
#include "forms/messages.h"
#include "forms/pool.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/render.h"
#include "graphics/shapes.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/services.h"
#include "hlwaz/lateentry.h"
#include "kvtest/glrecorder.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewwindow.h"
#include "output/axesblock.h"
#include "output/gridredraw.h"
#include "output/offscreen.h"
#include "view/overlayhooks.h"
#include "view/displayhooks.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "view/workplane.h"
#include "view/winhooks.h"

namespace gridredraw_test {

using kv::view::table;

// One call of the grid drawing double, with the division in force at that moment, since
// awGridRedraw changes it between calls.
struct Shown {
    int32_t window, division, words;
};
struct Calls {
    std::vector<Shown> shown;
    std::vector<int32_t> taken;
    // Keys count up from 40, so the first figure shown gets 41. A non-zero fail becomes the status
    // of every show.
    int32_t sheets = 0, repaints = 0, fail = 0, key = 40;
};
Calls gCalls;

int32_t show(int32_t n, const double*, int32_t words, int32_t, int32_t* key, int32_t* box)
{
    // Recorded before the failure is decided, so a failing call is counted as well.
    gCalls.shown.push_back({n, agGetGridDivision(), words});
    if (gCalls.fail != 0) return gCalls.fail;
    *key = ++gCalls.key;
    box[0] = 1;
    return 0;
}
void take(int32_t n, const int32_t* records, int32_t words)
{
    // Each grid display is a record of 11 integers led by its key. This is why the tests look at
    // gridItems at 0 for the fine grid and at 11 for the main one.
    EXPECT_EQ(words, 11);
    // Window and key are folded into one number: key 42 taken off window 1 is recorded as 142.
    gCalls.taken.push_back(n * 100 + records[0]);
}
void sheets(int32_t) { ++gCalls.sheets; }
void repaint(int32_t) { ++gCalls.repaints; }

// A header word packs two 32-bit integers into a double. Half 0 is the element's code and half 1
// the number of words that follow.
int32_t headerInt(double w, int half)
{
    int32_t v[2];
    std::memcpy(v, &w, sizeof v);
    return v[half];
}

class GridRedraw : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        // The record is global, so each test starts it afresh and the keys begin at 41 again.
        gCalls = Calls{};
        ViewServices s{};
        kv::view::TempFigureHooks tempDoubles{};
        tempDoubles.aodpt1 = show;
        tempDoubles.aoDrawKeyList = take;
        s.b0RedrawCellFigures = sheets;
        kv::view::DisplayListHooks lists{};
        lists.repaint = repaint;
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
        // The switch is a global of the program. Its value is kept here and put back in TearDown,
        // so the tests can turn it off freely.
        savedSwitch = awShowGrid;
        awShowGrid = 1;
        agSetGridDivision(1);
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        // Faces are expanded by the solid generators, as at the program's start.
        agStartSolidGenerators();
    }
    void TearDown() override
    {
        // The fixture's own changes are undone before the base class takes its windows down. The
        // offscreen failure step is reset too, as a test that stops early would leave it set.
        awShowGrid = savedSwitch;
        agSetGridDivision(1);
        kv::output::failOffscreenStep(0);
        setGraphicsServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    int32_t savedSwitch = 1;
};

TEST_F(GridRedraw, FollowsTheSwitchAndSubdivision)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    auto& g = table().gridItems[0];
    g[0] = 5;  // a fine grid shown before
    // A span of 1 means no subdivision: a single show with division 1, and the key of the older
    // fine grid stays in place.
    table().gridSpan[0] = 1;
    EXPECT_EQ(awGridRedraw(1), 0);
    ASSERT_EQ(gCalls.shown.size(), 1u);
    EXPECT_EQ(gCalls.shown[0].division, 1);
    EXPECT_EQ(g[0], 5);
    EXPECT_EQ(g[11], 41);
    EXPECT_EQ(gCalls.sheets, 1);

    gCalls.shown.clear();
    // With a span of 5 the fine grid comes first, at division 5, then the main one at division 1.
    // Afterwards the global division must be back at 1, or later drawing would pick up the wrong
    // one.
    table().gridSpan[0] = 5;
    EXPECT_EQ(awGridRedraw(1), 0);
    ASSERT_EQ(gCalls.shown.size(), 2u);
    EXPECT_EQ(gCalls.shown[0].division, 5);
    EXPECT_EQ(gCalls.shown[1].division, 1);
    EXPECT_EQ(agGetGridDivision(), 1);
    EXPECT_EQ(g[0], 42);
    EXPECT_EQ(g[11], 43);

    awShowGrid = 0;
    gCalls.shown.clear();
    EXPECT_EQ(awGridRedraw(1), 0);
    EXPECT_TRUE(gCalls.shown.empty());
    // Switching off takes both displays away and zeroes their keys. Key 0 means nothing is shown,
    // which is why the second call finds nothing to do.
    EXPECT_EQ(gCalls.taken, (std::vector<int32_t>{142, 143}));
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[11], 0);
    gCalls.taken.clear();
    EXPECT_EQ(awGridRedraw(1), 0);  // nothing left to take off
    EXPECT_TRUE(gCalls.taken.empty());
}

TEST_F(GridRedraw, LeavesDrawingsAndSubViewsAndReportsFailure)
{
    ASSERT_EQ(fake(1, 2, 1), 1);              // a drawing window
    ASSERT_EQ(fake(2, 1, 12), 2);             // a sheet
    // The last argument names window 2 as the one this view belongs to, and that alone sets it
    // apart from window 4, whose grid is redrawn.
    ASSERT_EQ(fake(3, 3, 1, 100, 80, 2), 3);  // a view on it
    ASSERT_EQ(fake(4, 3, 1), 4);
    EXPECT_EQ(awGridRedraw(1), 0);
    EXPECT_EQ(awGridRedraw(3), 0);
    EXPECT_TRUE(gCalls.shown.empty());
    EXPECT_EQ(gCalls.sheets, 0);
    gCalls.fail = 7;
    azerr = 0;
    // Table arrays count from 0 while windows count from 1, so window 4 is entry 3.
    table().gridSpan[3] = 1;
    EXPECT_EQ(awGridRedraw(4), 7);
    // The failing status comes back both as the result and in the global azerr.
    EXPECT_EQ(azerr, 7);
}

TEST_F(GridRedraw, PlanEyeKeptAtItsHeight)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    auto& t = table();
    ASSERT_EQ(awViewClass(1), 3);
    t.planHeight[0] = 1500;
    // The first three numbers are the eye, followed by the three unit axes of the view.
    t.viewFrame[0] = {0, 0, 2000, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.redrawCount[0] = 0;
    // The point lies at z = 0, so an eye height above it equals the eye's z. The eye therefore
    // drops from 2000 to 0 + 1500.
    const double p[3] = {10, 20, 0};
    awKeepEyeHeight(1, p);
    EXPECT_DOUBLE_EQ(t.viewFrame[0][2], 1500);
    EXPECT_EQ(t.redrawCount[0], 1);
    EXPECT_EQ(gCalls.repaints, 1);
    EXPECT_EQ(t.awWinDrawMode[0], 0);
    // The eye is already at its height, so a second call must cause neither another redraw nor
    // another repaint.
    awKeepEyeHeight(1, p);
    EXPECT_EQ(t.redrawCount[0], 1);
    EXPECT_EQ(gCalls.repaints, 1);
    // Without an eye height the eye stays where it is and its height above
    // the point becomes the window's.
    t.planHeight[0] = 0;
    t.viewFrame[0][2] = 100000;
    awKeepEyeHeight(1, p);
    EXPECT_DOUBLE_EQ(t.viewFrame[0][2], 100000);
    EXPECT_DOUBLE_EQ(t.planHeight[0], 100000);
    EXPECT_EQ(t.redrawCount[0], 1);
    // An elevation keeps its eye.
    ASSERT_EQ(fake(2, 3, 3), 2);
    ASSERT_NE(awViewClass(2), 3);
    t.viewFrame[1][2] = 2000;
    awKeepEyeHeight(2, p);
    EXPECT_DOUBLE_EQ(t.viewFrame[1][2], 2000);
    EXPECT_EQ(t.redrawCount[1], 0);
}

TEST_F(GridRedraw, AxesBlock)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    auto& t = table();
    t.gridXMin[0] = 0, t.gridXMax[0] = 100, t.gridYMin[0] = 0, t.gridYMax[0] = 40;
    // Filled with -9, which no expected value equals, so a word left unwritten shows up.
    std::vector<double> out(kAxesBlockWords, -9);
    awAxesBlock(1, out.data());
    // Three segments of seven words each, a header and two end points, one along each axis. Each
    // runs from -50 to 50, half of the grid's 100 in x, and the height of 40 does not shorten it.
    for (int a = 0; a < 3; ++a) {
        const double* s = out.data() + 7 * a;
        EXPECT_EQ(headerInt(s[0], 0), 5);
        EXPECT_EQ(headerInt(s[0], 1), 6);
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(s[1 + k], k == a ? -50 : 0) << a;
            EXPECT_DOUBLE_EQ(s[4 + k], k == a ? 50 : 0) << a;
        }
    }
    // After 3 x 7 = 21 words comes the grid's outline: a header, then four corners of three
    // coordinates.
    EXPECT_EQ(headerInt(out[21], 0), 8);
    EXPECT_EQ(headerInt(out[21], 1), 12);
    double plane[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.workPlane[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    (void)plane;
    const double corners[12] = {0, 0, 0, 100, 0, 0, 100, 40, 0, 0, 40, 0};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(out[22 + k], corners[k]) << k;
}

TEST_F(GridRedraw, SwatchStream)
{
    const int32_t rgb[3] = {255, 0, 0};
    std::vector<double> s;
    kv::output::swatchStream(rgb, 0, 60, 20, s);
    // Two attribute elements of three words each come before the polygon, which has a header and
    // 16 words. They have to be first to apply to it.
    ASSERT_EQ(s.size(), 3u + 3u + 17u);
    EXPECT_EQ(headerInt(s[0], 0), 74);
    EXPECT_EQ(headerInt(s[3], 0), 72);
    EXPECT_EQ(headerInt(s[4], 0), 1);  // solid
    EXPECT_EQ(headerInt(s[6], 0), 25);
    EXPECT_EQ(headerInt(s[6], 1), 16);
    // The shorter side is 5000 and the longer one follows the picture's proportions: 5000 x 60 /
    // 20 = 15000. The swatch thus has the shape of the picture.
    const double wide[12] = {0, 0, 0, 15000, 0, 0, 15000, 5000, 0, 0, 5000, 0};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(s[8 + k], wide[k]) << k;
    // The same vector is passed again. As the checks still look at the same positions, the stream
    // has to replace the old content instead of being added to it.
    kv::output::swatchStream(rgb, 3, 20, 60, s);
    EXPECT_EQ(headerInt(s[4], 0), 2);
    EXPECT_EQ(headerInt(s[4], 1), 3);
    EXPECT_EQ(headerInt(s[5], 0), 1);
    EXPECT_EQ(headerInt(s[5], 1), 0);
    const double tall[12] = {0, 0, 0, 5000, 0, 0, 5000, 15000, 0, 0, 15000, 0};
    for (int k = 0; k < 12; ++k) EXPECT_DOUBLE_EQ(s[8 + k], tall[k]) << k;
}

// Stands in for an open drawing: the test sets it to 0 to make the creation of a window fail.
int32_t gDrawingOpen = 1;
std::vector<int32_t> gMessages;
int32_t drawingOpen() { return gDrawingOpen; }
void showError(const char*, int32_t message, int32_t) { gMessages.push_back(message); }

TEST_F(GridRedraw, SwatchPicture)
{
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "no shipped kind tables";
#else
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    agResetEngine();
    agStartSolidGenerators();
    ajStartRenderer();
    ViewServices s{};
    {
        // The current hooks are copied and only one entry replaced, so the others go on working.
        kv::view::DrawingHooks drawing = kv::view::drawingHooks();
        drawing.drawingOpen = drawingOpen;
        kv::view::setDrawingHooks(&drawing);
    }
    azmSetErrorSink(showError);
    awSetViewServices(&s);
    gDrawingOpen = 1;
    gMessages.clear();
    // Window 1 belongs to the test and stays open. The loops over windows 2 and up then prove that
    // bigimg gave back its own.
    ASSERT_EQ(open(1, 3, 1, 120, 90), 1);
    const int32_t rgb[3] = {200, 40, 40};
    std::vector<double> picture(20000);
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{60, 20}, Case{20, 60}, Case{64, 64}}) {
        int32_t words = 0;
        const int32_t r =
            bigimg(rgb, 0, c.width, c.height, picture.data(), static_cast<int32_t>(picture.size()), &words);
        ASSERT_EQ(r, 0) << azerr;
        // The header word and the 40-byte info header already fill six words, so a picture with
        // pixels has more.
        ASSERT_GT(words, 6);
        // A bitmap element: header word, then the 40-byte info header and
        // bottom-up rows of 24-bit pixels padded to 4 bytes.
        int32_t info[10];
        std::memcpy(info, picture.data() + 1, sizeof info);
        ASSERT_EQ(info[1], c.width);
        // In a DIB the sign of the height tells the row order, so the size is compared without it.
        ASSERT_EQ(std::abs(info[2]), c.height);
        const auto* bytes = reinterpret_cast<const uint8_t*>(picture.data() + 1) + 40;
        const int row = (c.width * 3 + 3) / 4 * 4;
        // A pixel of the window's white background would mean that the swatch did not reach the
        // edges. Every pixel is also compared with the first one, because a flat solid colour has
        // to come out even.
        int differing = 0, white = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* px = bytes + y * row + x * 3;
                if (px[0] == 255 && px[1] == 255 && px[2] == 255) ++white;
                if (px[0] != bytes[0] || px[1] != bytes[1] || px[2] != bytes[2]) ++differing;
            }
        // Lit red: BGR bytes with red well above the others.
        EXPECT_GT(bytes[2], 2 * bytes[1]);
        EXPECT_GT(bytes[2], 2 * bytes[0]);
        EXPECT_EQ(white, 0) << c.width << "x" << c.height;
        EXPECT_EQ(differing, 0) << c.width << "x" << c.height;
        for (int32_t n = 2; n <= kv::view::kWindows; ++n) EXPECT_FALSE(kv::view::exists(n)) << n;
    }
    // No window can be had: the offscreen step's status plus 3000.
    gDrawingOpen = 0;
    int32_t words = 0;
    EXPECT_EQ(bigimg(rgb, 0, 16, 16, picture.data(), static_cast<int32_t>(picture.size()), &words), 3002);
    // Exactly one message: the list was emptied before the three good pictures, so this also shows
    // that they reported nothing.
    EXPECT_EQ(gMessages, (std::vector<int32_t>{10035}));
    // The drawing has to count as open again, otherwise the next call would fail at the window and
    // never reach the capture.
    gDrawingOpen = 1;
    // A picture buffer too small: the capture's status plus 5000, the view released.
    EXPECT_EQ(bigimg(rgb, 0, 16, 16, picture.data(), 8, &words), 5001);
    for (int32_t n = 2; n <= kv::view::kWindows; ++n) EXPECT_FALSE(kv::view::exists(n)) << n;
#endif
}

TEST_F(GridRedraw, FailuresGiveBackOptionsAndSlot)
{
#ifndef KV_KIND_TABLES_SHIPPED
    GTEST_SKIP() << "no shipped kind tables";
#else
    // The kind tables are read before the engine and renderer are started, in the same order as in
    // the swatch test.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    agResetEngine();
    ajStartRenderer();
    awSetViewServices(nullptr);
    kv::view::setDisplayListHooks(nullptr);
    ASSERT_EQ(open(1, 3, 1, 120, 60), 1);
    int32_t before[3];
    // These options are read before the first failure, so that each failed call can be checked
    // against the values a caller had set.
    for (int k = 0; k < 3; ++k) agGetIntOption(std::array<int32_t, 3>{0, 6, 26}[k], &before[k]);
    const int32_t n = 1;
    const double segment[7] = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 100, 10, 0};
    // Each step is made to fail in turn. Whatever the earlier steps had changed must be restored
    // on the way out, so the options are compared after every failure and not just at the end.
    for (int32_t step : {1, 2, 3, 4, 6, 8}) {
        kv::output::failOffscreenStep(step);
        EXPECT_EQ(bibdsp(n, segment, 7, 1.0), step == 1 ? 3 : step == 2 ? 5 : 4) << step;
        for (int k = 0; k < 3; ++k) {
            int32_t now = 0;
            agGetIntOption(std::array<int32_t, 3>{0, 6, 26}[k], &now);
            EXPECT_EQ(now, before[k]) << step;
        }
    }
    // Step 0 ends the forced failures; the remaining calls must succeed.
    kv::output::failOffscreenStep(0);
    kv::output::failOffscreenStep(0);
    // With antialiased lines on, the figure is drawn a second time with
    // smooth lines; a line is no closed solid, so faces are not culled.
    table().renderSwitches[0][2] = 1;
    {
        kvtest::GlRecording rec;
        EXPECT_EQ(bibdsp(n, segment, 7, 1.0), 0);
        const auto calls = rec->texts({"glEnable", "glDisable"});
        const auto smooth = std::find(calls.begin(), calls.end(), "glEnable(GL_LINE_SMOOTH)");
        ASSERT_NE(smooth, calls.end()) << rec->log();
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "glEnable(GL_CULL_FACE)"), calls.end()) << rec->log();
        // The search starts at the place where smoothing was turned on. A glDisable from before
        // that would not show that the state is put back afterwards.
        EXPECT_NE(std::find(smooth, calls.end(), "glDisable(GL_LINE_SMOOTH)"), calls.end()) << rec->log();
    }
    table().renderSwitches[0][2] = 0;
    // A margin of 1.2 leaves a tenth of the figure's size free on each side
    // along the limiting direction (x here), the centre kept.
    ASSERT_EQ(bibdsp(n, segment, 7, 1.2), 0);
    {
        // The window is 120 x 60 pixels. The segment is 100 wide, which the margin makes 120, from
        // -10 to 110. At the same scale the height is 60, centred on y = 5.
        const auto e = table().viewExtents[n - 1];
        EXPECT_NEAR(e[0], -10, 1e-9);
        EXPECT_NEAR(e[2], 110, 1e-9);
        EXPECT_NEAR((e[1] + e[3]) / 2, 5, 1e-9);
        EXPECT_NEAR(e[3] - e[1], 60, 1e-9);
    }
    // An empty stream keeps the extents.
    const auto extents = table().viewExtents[n - 1];
    // With no words there is nothing to fit to, so the null stream succeeds without touching the
    // view.
    EXPECT_EQ(bibdsp(n, nullptr, 0, 1.2), 0);
    EXPECT_EQ(table().viewExtents[n - 1], extents);
    // The fit keeps square pixels and the centre; a margin of 1.2 leaves a
    // tenth of the box free on each side along the limiting direction.
    const double box[4] = {0, 0, 100, 10};
    // Called directly, the fit adds no margin: x runs exactly from 0 to 100. The height is 100 x
    // 60 / 120 = 50, so y runs from 5 - 25 to 5 + 25.
    biOffscreenFit(n, box);
    auto e = table().viewExtents[n - 1];
    EXPECT_DOUBLE_EQ(e[0], 0);
    EXPECT_DOUBLE_EQ(e[2], 100);
    EXPECT_DOUBLE_EQ(e[1], 5 - 25);
    EXPECT_DOUBLE_EQ(e[3], 5 + 25);
#endif
}

TEST_F(GridRedraw, DialogItemRectangles)
{
    kvtest::ScratchDatabases dbs;
    const kvtest::ScratchDatabases::Db windowDb = dbs.open("window");
    bxSetWindowDatabase(windowDb.id);
    ASSERT_EQ(bxDefineWindow(40, 0, 0, 300, 200), 0);
    ASSERT_EQ(bxDefinePane(40, 1, 3, 0, 0, 300, 200), 0);
    // Field 1 and control 2 sit in the same pane, so the cases can tell a field from another kind
    // of item.
    ASSERT_EQ(bxDefineField(40, 1, 1, 1, 2, 90, 40, 2, 3, 0, 0, 30, 20, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 5, 6, 70, 18, 1, 2), 0);
    struct Case {
        int32_t a, b;
        std::array<int32_t, 4> rect;
    };
    // Only the pane and number of the field give a rectangle. The control, an unused number and an
    // unknown pane each give four zeros.
    for (const Case& c :
         {Case{1, 1, {1, 2, 90, 40}}, Case{1, 2, {0, 0, 0, 0}}, Case{1, 3, {0, 0, 0, 0}}, Case{2, 1, {0, 0, 0, 0}}}) {
        // Starting from -1 shows that the zeros are written by the call and not left over.
        std::array<int32_t, 4> r{-1, -1, -1, -1};
        biDialogItemRect(40, c.a, c.b, &r[0], &r[1], &r[2], &r[3]);
        EXPECT_EQ(r, c.rect) << c.a << "," << c.b;
    }
    // The scratch databases go away with dbs at the end of the test, so the forms code is taken
    // off this one while it still exists.
    bxSetWindowDatabase(0);
}

}  // namespace gridredraw_test
