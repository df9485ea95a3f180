// Cursor figures (crosshair with ruler, cross and square, cross and circle)
// and the rubber band.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "db/coordsys.h"
#include "kvtest/reference.h"
#include "kvtest/viewwindow.h"
#include "view/cursor.h"
#include "view/glbind.h"
#include "view/hooks.h"
#include "view/overlay.h"
#include "view/overlayhooks.h"
#include "view/transform.h"
#include "window/tables.h"

namespace viewcursor_test {

using kv::view::table;

// What the overlay entries were handed.
struct Filed {
    int32_t kind = -1;
    std::vector<double> words;   // kind 0 and 1
    std::vector<int32_t> item;   // screen items
    std::vector<double> label;
    std::vector<int32_t> erased;
    // overlayPut and overlayAddWin draw from this one counter, so comparing two ids tells which
    // was filed first. The first id handed out is 1, which leaves 0 free to mean that nothing is
    // filed.
    int32_t nextId = 0;
    int32_t putStatus = 0;
    bool drawItems = false;
    ViewCursorSettings settings;
};
// The hook lambdas capture nothing and reach the test's record through this one static object.
// SetUp assigns a fresh Filed, so no test sees what the one before it filed.
Filed& filed()
{
    static Filed f;
    return f;
}

// A header word is a double whose eight bytes hold two int32 values, the record's code first and
// then the count of doubles that follow it. Copying the bytes keeps the bits as they are, where a
// numeric conversion would not.
int32_t headerCode(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}
int32_t headerCount(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}

// The geometry records of a record list: (code, values).
std::vector<std::pair<int32_t, std::vector<double>>> geometry(const std::vector<double>& w, size_t from = 0)
{
    std::vector<std::pair<int32_t, std::vector<double>>> out;
    for (size_t at = from; at < w.size();) {
        const int32_t code = headerCode(w[at]), count = headerCount(w[at]);
        // A negative count, or one that runs past the end, stops the walk before any iterator
        // leaves w. The sign is tested first because the cast to size_t would turn -1 into a huge
        // number.
        if (count < 0 || at + 1 + size_t(count) > w.size()) break;
        // Records with codes up to 10000 are not reported but are still stepped over by their
        // count. A record of 8 values moves the walk on by 9 words.
        if (code > 10000) out.push_back({code, std::vector<double>(w.begin() + at + 1, w.begin() + at + 1 + count)});
        at += 1 + size_t(count);
    }
    return out;
}

class Cursors : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        filed() = Filed{};
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        kv::view::CursorHooks cursors{};
        cursors.cursorSettings = [](ViewCursorSettings* out) { *out = filed().settings; };
        // The same pointer is read in two ways: with drawItems set, the block is int32 screen
        // words and is drawn at once, otherwise it is doubles and is only kept. A test has to set
        // drawItems to suit the item mode it selects.
        overlayDoubles.overlayPut = [](int32_t n, const void* block, int32_t words, int32_t kind,
                                       int32_t* id) -> int32_t {
            Filed& f = filed();
            // The refusal comes before anything is recorded, so kind, words and the caller's id
            // stay as they were.
            if (f.putStatus != 0) return f.putStatus;
            f.kind = kind;
            if (f.drawItems) {
                const auto* item = static_cast<const int32_t*>(block);
                f.item.assign(item, item + words);
                awDrawOverlayItem(n, f.item.data());
            } else {
                const auto* w = static_cast<const double*>(block);
                f.words.assign(w, w + words);
            }
            *id = ++f.nextId;
            return 0;
        };
        overlayDoubles.overlayAddWin = [](int32_t, const double* words, int32_t n, int32_t* id) -> int32_t {
            filed().label.assign(words, words + n);
            *id = ++filed().nextId;
            return 0;
        };
        overlayDoubles.overlayErase = [](int32_t id) { filed().erased.push_back(id); };
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setCursorHooks(&cursors);
    }
    void TearDown() override
    {
        // Mode 0 erases what is still filed, so it is set while the base fixture's windows still
        // exist.
        awCursorOverlayMode(0);
        ViewWindows::TearDown();
    }
    // Window 1 of the given extents (view units), current, parallel.
    void window(double width, double height, int32_t pixelsWide = 480, int32_t pixelsHigh = 360)
    {
        ASSERT_EQ(fake(1, 3, 1, pixelsWide, pixelsHigh), 1);
        // The extents lie evenly about 0. A 480 by 360 view in the default pixels gives one unit
        // per pixel, and 48000 by 36000 gives 100. The projection is built afterwards because it
        // has to follow these extents.
        table().viewExtents[0] = {-width / 2, -height / 2, width / 2, height / 2};
        awBuildProjection(1);
        awCurWin = 1;
    }
    // This is the middle of the default 480 by 360 pixels only; a test that asks for another size
    // needs its own centre.
    static constexpr int32_t kCentre[2] = {240, 180};
    // The view point of the centre pixel.
    static std::array<double, 3> centre()
    {
        std::array<double, 3> c{};
        awPixelsToView(1, kCentre, 1, c.data());
        return c;
    }
    // The pixel of the band's anchor (the model origin) in window 1.
    static std::array<int32_t, 2> anchorPixel()
    {
        const double origin[3] = {0, 0, 0};
        double v[3];
        // The anchor goes from model to view to pixels through the program's own transforms, so
        // the band tests compare with a computed pixel and not with a fixed one.
        awModelToView(a7CurrentCoordSystem(), origin, 1, 1, v);
        std::array<int32_t, 2> p{};
        awRecPointsToPixels(1, v, 1, p.data());
        return p;
    }
};

TEST_F(Cursors, RulerStepsByThreePitchesAcrossA48PitchWindow)
{
    window(48000, 36000);
    filed().settings.ruler = 1;
    awCursorOverlayMode(1);
    ASSERT_EQ(awcus1(1, kCentre), 0);
    // The label gives the distance of the long tick, the fifth: 5 * 3000 = 15000.
    EXPECT_STREQ(kv::view::cursorLabelText(), "15000");
    EXPECT_NE(kv::view::cursorLabelId(), 0);
    EXPECT_FALSE(filed().label.empty()) << "the label is filed";
    ASSERT_EQ(filed().kind, 0);

    // Ticks across the horizontal hair: every 3000 units from the cursor,
    // the fifth on either side twice as long.
    const auto g = geometry(filed().words);
    ASSERT_FALSE(g.empty());
    const auto c = centre();
    // Offsets are rounded to whole units so that floating-point noise cannot split one tick into
    // two. The view reaches 24000 units to either side, hence eight ticks each way, the last on
    // the edge.
    std::set<long> xs;
    double shortHalf = 0, longHalf = 0;
    for (const auto& [code, v] : g) {
        if (code != 10005) continue;
        for (size_t k = 0; k + 3 < v.size(); k += 4) {
            // Each segment is x0, y0, x1, y1. A tick has equal x values and its middle on the
            // horizontal hair, that is y0 + y1 = 2 * c[1]. The vertical hair passes this test too,
            // so the length check below has to remove it.
            const bool vertical = v[k] == v[k + 2] && std::fabs(v[k + 1] + v[k + 3] - 2 * c[1]) < 1e-6;
            const double half = std::fabs(v[k + 3] - v[k + 1]) / 2;
            if (!vertical || half > 1000) continue;  // the hairs themselves are long
            xs.insert(std::lround(v[k] - c[0]));
            (std::lround(std::fabs(v[k] - c[0])) == 15000 ? longHalf : shortHalf) = half;
        }
    }
    const std::set<long> expected = {-24000, -21000, -18000, -15000, -12000, -9000, -6000, -3000,
                                     3000,   6000,   9000,   12000,  15000,  18000,  21000, 24000};
    EXPECT_EQ(xs, expected);
    // Without this check two lengths of 0 would satisfy the doubling below.
    EXPECT_GT(shortHalf, 0);
    EXPECT_DOUBLE_EQ(longHalf, 2 * shortHalf);
}

TEST_F(Cursors, CrossFiguresTakeTheBoxSizeWhenTheMarkSizeIs0)
{
    struct Case {
        int32_t mode;
        double markSize;
        double half;        // of the cross
        // The closing point is counted: a square has 4 + 1 points, a circle 20 + 1.
        size_t outlinePoints;
    };
    // A mark size of 0 falls back to the box size of 25, and any other mark size wins over it. The
    // last row tells cutting from rounding, since 12.6 must give 12 and not 13.
    const Case cases[] = {
        {2, 0, 25, 5},   // square of the box size
        {2, 7, 7, 5},
        {3, 0, 25, 21},  // circle of 20 points, closed
        {7, 12.6, 12, 21},  // cut to whole units
    };
    // With one view unit per pixel a size comes out as the same number in either measure.
    window(480, 360);
    filed().settings.boxSize = 25;
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: mode 7 with mark size 12.6 shows as 712.6.
        SCOPED_TRACE(c.mode * 100 + c.markSize);
        filed().settings.markSize = c.markSize;
        awCursorOverlayMode(c.mode);
        ASSERT_EQ(awcus1(1, kCentre), 0);
        const auto g = geometry(filed().words);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0].first, 10005);
        // Two segments of two points make eight values. Values 0 and 2 are the x ends of the first
        // segment, 50 apart for a half size of 25.
        ASSERT_EQ(g[0].second.size(), 8u);
        EXPECT_DOUBLE_EQ(g[0].second[2] - g[0].second[0], 2 * c.half);
        EXPECT_EQ(g[1].first, 10006);
        ASSERT_EQ(g[1].second.size(), 2 * c.outlinePoints);
        const auto& o = g[1].second;
        EXPECT_DOUBLE_EQ(o[0], o[o.size() - 2]) << "closed figures repeat their first point";
        const auto m = centre();
        // The square's first point is a corner, 25 * sqrt(2) or about 35.36 from the centre, while
        // the circle's lies on its radius of 25.
        EXPECT_NEAR(std::hypot(o[0] - m[0], o[1] - m[1]), c.mode == 2 ? c.half * std::sqrt(2.0) : c.half, 1e-9);
        EXPECT_TRUE(kv::view::cursorLabelText()[0] == '\0');
    }
}

TEST_F(Cursors, EachMoveAndMode0EraseTheFigureAndItsLabel)
{
    window(48000, 36000);
    filed().settings.ruler = 1;
    awCursorOverlayMode(1);
    ASSERT_EQ(awcus1(1, kCentre), 0);
    const int32_t figure = kv::view::cursorFigureId(), label = kv::view::cursorLabelId();
    ASSERT_NE(figure, 0);
    ASSERT_NE(label, 0);
    EXPECT_LT(label, figure) << "the label is filed first";
    // The cursor has not moved, yet the old pair is erased and a new one filed. The erasing goes
    // figure first, the reverse of the filing.
    ASSERT_EQ(awcus1(1, kCentre), 0);
    EXPECT_EQ(filed().erased, (std::vector<int32_t>{figure, label}));
    filed().erased.clear();
    // The ids are read before mode 0 is set, because that call resets both to 0.
    const int32_t figure2 = kv::view::cursorFigureId(), label2 = kv::view::cursorLabelId();
    awCursorOverlayMode(0);
    EXPECT_EQ(filed().erased, (std::vector<int32_t>{figure2, label2}));
    EXPECT_EQ(kv::view::cursorFigureId(), 0);
    EXPECT_EQ(kv::view::cursorLabelId(), 0);
    // Starting from -1 shows that the getter really wrote the 0.
    int32_t mode = -1;
    awGetCursorOverlayMode(&mode);
    EXPECT_EQ(mode, 0);
    filed().erased.clear();
    EXPECT_EQ(awcus1(1, kCentre), 0);
    EXPECT_TRUE(filed().erased.empty()) << "mode 0 draws nothing";
}

TEST_F(Cursors, AFailedFilingReportsItsCodeAndLeavesNothing)
{
    window(480, 360);
    awCursorOverlayMode(2);
    filed().putStatus = 4;
    azerr = 0;
    // The overlay's status is reported with 10000 added, so 4 becomes 10004, both as the result
    // and in azerr.
    EXPECT_EQ(awcus1(1, kCentre), 10004);
    EXPECT_EQ(azerr, 10004);
    EXPECT_EQ(kv::view::cursorFigureId(), 0);
}

TEST_F(Cursors, PerspectiveWindowsFileAPreviewBlockAroundTheCursor)
{
    window(480, 360);
    // Mode and ruler are those of the ruler test; this option is what turns the filing from kind 0
    // into kind 1 and drops the ticks and the label.
    table().viewOptions[0][0] = 2;
    filed().settings.ruler = 1;
    awCursorOverlayMode(1);
    ASSERT_EQ(awcus1(1, kCentre), 0);
    ASSERT_EQ(filed().kind, 1);
    const auto& w = filed().words;
    ASSERT_GT(w.size(), 5u);
    // Five words lead the block: a header, the centre's x and y, and the two device factors. The
    // header's first half counts the words after those five.
    EXPECT_EQ(headerCode(w[0]), int32_t(w.size() - 5));
    EXPECT_NEAR(w[1], 0, 1e-9);  // the centre pixel in device coordinates
    EXPECT_NEAR(w[2], 0, 1e-9);
    // The window's device factors: its drawing area in screen millimetres
    // spans the 2 units of device coordinates.
    double mx = 0, my = 0;
    myPixelSize(&mx, &my);
    // The factor is device units per millimetre. Were a pixel 0.25 mm wide, 480 of them would span
    // 120 mm and the factor would be 2 / 120.
    EXPECT_NEAR(w[3], 2.0 / (480 * mx), 1e-12);
    EXPECT_NEAR(w[4], 2.0 / (360 * my), 1e-12);
    // The walk starts after the five leading words, which are not laid out as a record.
    const auto g = geometry(w, 5);
    ASSERT_EQ(g.size(), 2u) << "hairs and the square, no ticks";
    EXPECT_TRUE(kv::view::cursorLabelText()[0] == '\0');
}

TEST_F(Cursors, OverlayItemsDrawTheCrossAndSquareInWindowPixels)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);  // view (0, 0) is pixel (32, 24)
    awCurWin = 1;
    awSelectGL(1, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    kvui::SwapBuffers(table().awWinDC[0]);
    awSetOverlayItemMode(kv::view::kOverlayItemsScreen);
    EXPECT_EQ(awGetOverlayItemMode(), kv::view::kOverlayItemsScreen);
    EXPECT_EQ(ajwGlWords().overlayLineType, 0);
    filed().drawItems = true;
    filed().settings.boxSize = 10;
    awCursorOverlayMode(2);
    const int32_t centre[2] = {32, 24};
    ASSERT_EQ(awcus1(1, centre), 0);
    ASSERT_GT(filed().item.size(), 11u);
    // The lowest byte is red: 0xFF0000FF reads as 255, 0, 0, 255 from the low end up.
    EXPECT_EQ(filed().item[9], static_cast<int32_t>(0xFF0000FFu)) << "red, green, blue, 255";
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/cursor-cross-square.png", 0, 0));
    awSetOverlayItemMode(kv::view::kOverlayItemsGl);
    EXPECT_EQ(ajwGlWords().overlayLineType, 1);
}

// ---- rubber band ------------------------------------------------------------------------------

class Bands : public Cursors {};

TEST_F(Bands, InsideOnlyModesStayInTheAnchorWindow)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
    awSetOverlayItemMode(kv::view::kOverlayItemsScreen);
    awRubberBandState.window = 1;
    awRubberBandState.mode = 11;
    awRubberBandState.style = 1;
    const double q[3] = {10, 5, 0};
    awRubberBand(1, q);
    EXPECT_EQ(awRubberBandState.shown, 1);
    // The words are copied because the next band is written into the same array.
    const std::vector<int32_t> first(awRubberBandState.item, awRubberBandState.item + 20);
    const double elsewhere[3] = {-20, 0, 0};
    awRubberBand(2, elsewhere);
    EXPECT_EQ(std::vector<int32_t>(awRubberBandState.item, awRubberBandState.item + 20), first)
        << "mode 11 does not follow the cursor into window 2";

    // Mode 1 follows: the point of window 2 reaches window 1 through the screen.
    awRubberBandState.mode = 1;
    awRubberBand(2, elsewhere);
    EXPECT_EQ(awRubberBandState.shown, 1);
    const int32_t* item = awRubberBandState.item;
    ASSERT_EQ(item[11], 10005);
    kvui::Point a{0, 0}, b{0, 0};
    kvui::clientToScreen(table().canvasWnd[0], &a);
    kvui::clientToScreen(table().canvasWnd[1], &b);
    // From the anchor to window 2's pixel (12, 24).
    const auto anchor = anchorPixel();
    EXPECT_EQ(item[13], anchor[0]);
    EXPECT_EQ(item[14], anchor[1]);
    // View x -20 is 20 pixels left of window 2's centre column 32, hence 12. The difference of the
    // two canvas origins then carries it into window 1: with window 2's canvas 100 pixels further
    // right, x would be 112.
    EXPECT_EQ(item[15], 12 + b.x - a.x);
    EXPECT_EQ(item[16], 24 + b.y - a.y);
}

TEST_F(Bands, RectanglesAreClosedPolylines)
{
    fake(1, 3, 1, 64, 48);
    awSetOverlayItemMode(kv::view::kOverlayItemsScreen);
    awRubberBandState.window = 1;
    awRubberBandState.mode = 2;
    awRubberBandState.style = 1;
    const double q[3] = {10, 5, 0};
    awRubberBand(1, q);
    const int32_t* item = awRubberBandState.item;
    ASSERT_EQ(item[11], 10006);
    ASSERT_EQ(item[12], 10);
    const auto a = anchorPixel();
    // The point (10, 5) is pixel (32 + 10, 24 - 5) = (42, 19), as pixel rows count downwards. The
    // outline leaves the anchor along its row and comes back to it, five points in ten values.
    EXPECT_EQ(std::vector<int32_t>(item + 13, item + 23),
              (std::vector<int32_t>{a[0], a[1], 42, a[1], 42, 19, a[0], 19, a[0], a[1]}));
}

TEST_F(Bands, NothingForAnotherDrawingOrWithoutABand)
{
    fake(1, 3, 1, 64, 48, 0, 1);
    fake(2, 3, 1, 64, 48, 0, 2);
    awSetOverlayItemMode(kv::view::kOverlayItemsScreen);
    awRubberBandState.window = 1;
    awRubberBandState.mode = 1;
    const double q[3] = {10, 5, 0};
    awRubberBand(2, q);
    EXPECT_EQ(awRubberBandState.shown, 0);
    awRubberBandState.mode = 0;
    awRubberBand(1, q);
    EXPECT_EQ(awRubberBandState.shown, 0);
}

TEST_F(Bands, ARepaintOfTheAnchorsSheetTakesTheBandWithIt)
{
    fake(1, 1, 12, 200, 100);
    fake(2, 3, 1, 40, 40, 1);  // a sub-view on sheet 1
    fake(3, 3, 1, 64, 48);
    awRubberBandState.window = 2;
    awRubberBandState.mode = 1;
    // The flag is set by hand and no band is drawn, so only the choice of window is tested. The
    // unrelated window has to come first, since the flag is already 0 after the sheet's turn.
    awRubberBandState.shown = 1;
    awCursorOverlayOff(3);
    EXPECT_EQ(awRubberBandState.shown, 1) << "another window's picture";
    awCursorOverlayOff(1);
    EXPECT_EQ(awRubberBandState.shown, 0) << "the sub-view is drawn on its sheet's picture";
}

}  // namespace viewcursor_test
