// Overlay items and the device records of the vector output.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/viewwindow.h"
#include "view/glbind.h"
#include "view/overlay.h"

namespace viewoverlay_test {

using kv::view::table;

// A 2D view-space stream.
struct Stream {
    std::vector<double> w;
    void header(int32_t code, int32_t count)
    {
        double d;
        const int32_t v[2] = {code, count};
        std::memcpy(&d, v, 8);
        w.push_back(d);
    }
    void ints(int32_t a, int32_t b) { header(a, b); }
    void record(int32_t code, std::vector<double> values)
    {
        header(code, static_cast<int32_t>(values.size()));
        w.insert(w.end(), values.begin(), values.end());
    }
};

class Overlays : public kvtest::ViewWindows {
protected:
    std::vector<int32_t> build(int32_t kind, const Stream& s, int32_t* clipped = nullptr)
    {
        std::vector<int32_t> item(400);
        int32_t length = -1, c = -1;
        EXPECT_EQ(awrgp(1, s.w.data(), static_cast<int32_t>(s.w.size()), kind, item.data(), 400, &length, &c), 0);
        if (clipped) *clipped = c;
        item.resize(length > 0 ? length : 0);
        return item;
    }
};

TEST_F(Overlays, TooSmallAnItem)
{
    fake(1, 3, 1, 200, 100);
    Stream s;
    s.record(10005, {0, 0, 10, 10});
    int32_t item[10], length = 0, clipped = 0;
    azerr = 0;
    EXPECT_EQ(awrgp(1, s.w.data(), 5, 1, item, 10, &length, &clipped), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(awrgp(1, s.w.data(), 5, 1, item, 11, &length, &clipped), 1);  // no room for the record
}

TEST_F(Overlays, CountsNearTheIntegerLimitEndTheStream)
{
    // A count that would wrap past the stream's end, and a push whose skip
    // would: the records before them are kept, nothing after is read.
    fake(1, 3, 1, 200, 100);
    for (int32_t code : {73, 138}) {
        Stream s;
        s.record(10005, {0, 0, 10, 10});
        if (code == 73) {
            s.header(73, INT32_MAX);
        } else {
            s.header(138, 1);
            s.ints(INT32_MAX, 0);
        }
        s.record(10005, {20, 20, 30, 30});
        std::vector<int32_t> item(400);
        int32_t length = -1, clipped = -1;
        EXPECT_EQ(awrgp(1, s.w.data(), static_cast<int32_t>(s.w.size()), 1, item.data(), 400, &length, &clipped), 0)
            << code;
        ASSERT_EQ(length, 11 + 6) << code;
        EXPECT_EQ(std::vector<int32_t>(item.begin() + 11, item.begin() + 17),
                  (std::vector<int32_t>{10005, 4, 100, 50, 110, 40}))
            << code;
    }
}

TEST_F(Overlays, MarkersAndClosedPolylines)
{
    fake(1, 3, 1, 200, 100);  // view (0, 0) is pixel (100, 50)
    Stream s;
    s.header(71, 1);
    s.ints(0, 0);  // marker kind 0
    s.record(10002, {0, 0});
    const std::vector<int32_t> item = build(1, s);
    ASSERT_EQ(item.size(), 11u + 12u);
    const std::vector<int32_t> square{10008, 10, 95, 45, 105, 45, 105, 55, 95, 55, 95, 45};
    EXPECT_EQ(std::vector<int32_t>(item.begin() + 11, item.end()), square);
    EXPECT_EQ(item[0], 1);
    EXPECT_EQ((std::vector<int32_t>(item.begin() + 3, item.begin() + 7)), (std::vector<int32_t>{95, 45, 105, 55}));
    // Closed polylines: one already closed in pixels is kept, another closed once.
    Stream c;
    c.record(10008, {0, 0, 10, 0, 10, 10, 0, 0});
    c.record(10008, {0, 0, 10, 0, 10, 10});
    const std::vector<int32_t> closed = build(1, c);
    ASSERT_EQ(closed.size(), 11u + 10u + 10u);
    EXPECT_EQ(closed[12], 8);
    EXPECT_EQ(closed[22], 8);
    EXPECT_EQ(closed[29], 100);
    EXPECT_EQ(closed[30], 50);
}

TEST_F(Overlays, XorItemsHoldEveryStretchOnce)
{
    fake(1, 3, 1, 200, 100);
    Stream s;
    s.record(10006, {-50, 20, 0, 20, 0, -20});
    s.record(10006, {0, -20, 0, 20, 30, 20});
    const std::vector<int32_t> item = build(-2, s);
    ASSERT_GE(item.size(), 13u);
    EXPECT_EQ(item[0], 2);
    EXPECT_EQ(item[11], 10005);
    EXPECT_EQ(item[12], 8);  // two segments: the joined horizontal and the shared vertical
}

TEST_F(Overlays, OutsideTheWindow)
{
    fake(1, 3, 1, 200, 100);
    Stream s;
    s.record(10005, {500, 500, 600, 600});
    int32_t clipped = 0;
    const std::vector<int32_t> item = build(1, s, &clipped);
    EXPECT_EQ(clipped, 1);
    EXPECT_EQ(item.size(), 11u);
    Stream none;
    none.record(10042, {1, 2, 3});
    EXPECT_TRUE(build(1, none).empty());
}

TEST_F(Overlays, ShiftIsAbsoluteFromTheReferenceCorner)
{
    fake(1, 3, 1, 200, 100);
    Stream s;
    s.record(10005, {0, 0, 10, 10});
    std::vector<int32_t> item = build(1, s);
    const std::vector<int32_t> original = item;
    const double v[3] = {5, -5, 0};
    awShiftOverlayItem(1, v, item.data());
    EXPECT_EQ(item[3], original[3] + 5);
    EXPECT_EQ(item[4], original[4] + 5);
    EXPECT_EQ(item[13], original[13] + 5);
    awShiftOverlayItem(1, v, item.data());
    EXPECT_EQ(item[3], original[3] + 5);
    const double zero[3] = {0, 0, 0};
    awShiftOverlayItem(1, zero, item.data());
    EXPECT_EQ(item, original);
}

TEST_F(Overlays, XorDrawingAndErasing)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);  // view (0, 0) is pixel (32, 24)
    awSelectGL(1, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    kvui::SwapBuffers(table().awWinDC[0]);
    const kvui::Surface before = picture(1);
    Stream s;
    s.record(10006, {-16, 12, 16, 12, 16, -12});  // pixels (16, 12), (48, 12), (48, 36)
    s.record(10006, {16, -12, 16, 12, 24, 12});   // back up the vertical, on to (56, 12)
    overlayColour = static_cast<int32_t>(0xFF00FF00u);  // direct green; against white: magenta
    std::vector<int32_t> item = build(2, s);
    overlayColour = 127;
    awDrawOverlayItem(1, item.data());
    const kvui::Surface drawn = picture(1);
    EXPECT_EQ(drawn.at(30, 12) & 0xFFFFFF, 0xFF00FFu);  // on the horizontal
    EXPECT_EQ(drawn.at(52, 12) & 0xFFFFFF, 0xFF00FFu);  // past the corner: the joined horizontal
    EXPECT_EQ(drawn.at(48, 24) & 0xFFFFFF, 0xFF00FFu);  // on the shared vertical: drawn once
    EXPECT_EQ(drawn.at(30, 30) & 0xFFFFFF, 0u);
    awEraseOverlayItem(1, item.data());
    EXPECT_EQ(kvtest::differingPixels(picture(1), before, 0), 0);
}

// ---- device records -----------------------------------------------------------------------

class Device : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        fake(1, 3, 1, 200, 100);  // extents -100..100 x -50..50
        outputWin = 1;
        const double band[4] = {-100, -50, 100, 50};
        std::copy(band, band + 4, bandBox);
    }
    int32_t run(const Stream& s, std::vector<int32_t>& out, int32_t capacity = 200)
    {
        out.assign(static_cast<size_t>(std::max(capacity, 1)), -7);
        int32_t words = -1;
        const int32_t status = awzstop(s.w.data(), static_cast<int32_t>(s.w.size()), out.data(), capacity, &words);
        out.resize(static_cast<size_t>(words));
        return status;
    }
};

TEST_F(Device, ClosedPolylinesAndSkippedRecords)
{
    Stream s;
    s.record(10008, {0, 0, 10, 0, 10, 10, 0, 0});
    s.record(10154, {1, 2, 3, 4});
    s.record(10008, {0, 0, 10, 0, 10, 10});
    std::vector<int32_t> out;
    ASSERT_EQ(run(s, out), 0);
    const std::vector<int32_t> expected{8, 8, 100, 50, 110, 50, 110, 40, 100, 50,
                                        8, 8, 100, 50, 110, 50, 110, 40, 100, 50};
    EXPECT_EQ(out, expected);
}

TEST_F(Device, Failures)
{
    Stream text;
    text.record(10042, {1, 2, 3});
    std::vector<int32_t> out;
    azerr = 0;
    EXPECT_EQ(run(text, out), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_TRUE(out.empty());
    Stream s;
    s.record(10006, {0, 0, 10, 0, 10, 10});
    EXPECT_EQ(run(s, out, 5), 1);
    EXPECT_TRUE(out.empty());
    // A circle too short to hold its two points is refused; an odd count
    // keeps the whole points only.
    Stream shortCircle;
    shortCircle.record(10010, {1, 2});
    EXPECT_EQ(run(shortCircle, out), 2);
    Stream odd;
    odd.record(10006, {0, 0, 10, 0, 10});
    ASSERT_EQ(run(odd, out), 0);
    EXPECT_EQ(out, (std::vector<int32_t>{6, 4, 100, 50, 110, 50}));
}

TEST_F(Device, ClipRectangleAndBand)
{
    Stream s;
    s.record(10005, {-50, 0, 50, 0});
    std::vector<int32_t> out;
    // No clip: the whole stream, hide region or not.
    table().hideRegion[0] = {0, 0};
    ASSERT_EQ(run(s, out), 0);
    EXPECT_EQ(out, (std::vector<int32_t>{5, 4, 50, 50, 150, 50}));
    table().hideRegion[0].clear();
    // A clip rectangle wholly outside the band: nothing, no error.
    table().clipMode[0] = 1;
    table().clipRect[0] = {200, 200, 300, 300};
    ASSERT_EQ(run(s, out), 0);
    EXPECT_TRUE(out.empty());
    // A clip rectangle inside the band cuts the segment.
    table().clipRect[0] = {-10, -10, 10, 10};
    ASSERT_EQ(run(s, out), 0);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[2], 90);
    EXPECT_EQ(out[4], 110);
}

TEST_F(Device, PolylinesShareAPen)
{
    outputDC = plainDc();
    const int32_t pts[6] = {1, 1, 30, 1, 30, 30};
    const int32_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255};
    const int32_t before = kv::view::penCreations();
    awGdiPolyline(6, pts, 3, 1, red);
    awGdiPolyline(8, pts, 3, 1, red);
    EXPECT_EQ(kv::view::penCreations(), before + 1);
    awGdiPolyline(6, pts, 3, 1, blue);
    awGdiPolyline(6, pts, 3, 2, blue);
    EXPECT_EQ(kv::view::penCreations(), before + 3);
    outputDC = nullptr;
}

// The kept pen goes into every page device it draws on: a second job's
// device (its own surface) gets the same 3-pixel red line as the first,
// not a line of the device's default pen.
TEST_F(Device, EachPageDeviceDrawsWithTheKeptPen)
{
    const int32_t pts[4] = {5, 20, 35, 20};
    const int32_t red[3] = {255, 0, 0};
    for (int job = 0; job < 2; ++job) {
        kvui::Surface page(40, 40, 0xFFFFFF);
        outputDC = kvui::CreateSurfaceDC(&page);
        awGdiPolyline(6, pts, 2, 3, red);
        int redPixels = 0, rows = 0;
        for (int y = 0; y < 40; ++y) {
            int inRow = 0;
            for (int x = 0; x < 40; ++x) inRow += (page.at(x, y) & 0xFFFFFF) == 0xFF0000;
            redPixels += inRow;
            rows += inRow > 0;
        }
        EXPECT_EQ(rows, 3) << "job " << job;
        EXPECT_GE(redPixels, 3 * 30) << "job " << job;
        kvui::DeleteDC(outputDC);
        outputDC = nullptr;
    }
}

}  // namespace viewoverlay_test
