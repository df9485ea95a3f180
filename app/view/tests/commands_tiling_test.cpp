// The tiled grid and re-tiling: grids from frame rectangles as tables, and
// a four-window layout re-tiled to a wider MDI client on a headless main
// frame with frame borders of 4.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "creation_fixture.h"
#include "forms/defining.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "kvtest/scratchdb.h"
#include "view/hooks.h"
#include "view/journal.h"
#include "view/layout.h"
#include "view/movewin.h"
#include "view/strip2.h"
#include "view/tiling.h"
#include "view/winslots.h"
#include "window/winops.h"
#include "window/frames.h"
#include "window/tables.h"
#include "view/winhooks.h"

namespace tiling_test {

using kv::view::table;
using Rect = std::array<int32_t, 4>;

struct Grid {
    int32_t status = 0, ncols = 0, nrows = 0;
    std::vector<int32_t> cells, cols, rows;
};

Grid gridOf(const std::vector<int32_t>& ids, const std::vector<Rect>& rects, int32_t capacity = 20)
{
    Grid g;
    g.cells.assign(static_cast<size_t>(capacity), 0);
    g.cols.assign(static_cast<size_t>(capacity) + 1, 0);
    g.rows.assign(static_cast<size_t>(capacity) + 1, 0);
    std::vector<int32_t> words;
    for (const Rect& r : rects) words.insert(words.end(), r.begin(), r.end());
    g.status = awTileGrid(static_cast<int32_t>(ids.size()), ids.data(), words.data(), capacity, g.cells.data(),
                          g.cols.data(), &g.ncols, g.rows.data(), &g.nrows);
    g.cells.resize(static_cast<size_t>(g.ncols * g.nrows));
    g.cols.resize(static_cast<size_t>(g.ncols + (g.ncols > 0 ? 1 : 0)));
    g.rows.resize(static_cast<size_t>(g.nrows + (g.nrows > 0 ? 1 : 0)));
    return g;
}

TEST(TileGrid, GridsFromFrameRectangles)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        std::vector<Rect> rects;  // x, y, width, height
        int32_t capacity, status;
        std::vector<int32_t> cells, cols, rows;
    };
    const Case cases[] = {
        // The three-window layout: the large left window and two on the right.
        {"three",
         {401, 402, 403},
         {Rect{4, 4, 888, 792}, Rect{900, 4, 296, 392}, Rect{900, 404, 296, 392}},
         20,
         0,
         {401, 402, -401, 403},
         {4, 900, 1196},
         {4, 404, 796}},
        {"four",
         {401, 402, 403, 404},
         {Rect{4, 4, 592, 392}, Rect{604, 4, 592, 392}, Rect{4, 404, 592, 392}, Rect{604, 404, 592, 392}},
         20,
         0,
         {401, 402, 403, 404},
         {4, 604, 1196},
         {4, 404, 796}},
        // A window spanning two columns under two others.
        {"span",
         {401, 402, 403},
         {Rect{4, 4, 592, 392}, Rect{604, 4, 592, 392}, Rect{4, 404, 1192, 392}},
         20,
         0,
         {401, 402, 403, -403},
         {4, 604, 1196},
         {4, 404, 796}},
        // The top-right cell is reached by nobody from the left.
        {"hole", {401, 402}, {Rect{4, 4, 200, 392}, Rect{604, 404, 592, 392}}, 20, 1, {}, {}, {}},
        // Nobody starts at the top-left cell.
        {"hole2",
         {401, 402},
         {Rect{4, 404, 592, 392}, Rect{604, 4, 592, 392}},
         20,
         1,
         {},
         {},
         {}},
        // Four frames but a 2 x 2 grid needs 4 cells: a capacity of 3 is no grid.
        {"cells",
         {401, 402, 403},
         {Rect{4, 4, 592, 392}, Rect{604, 4, 592, 392}, Rect{4, 404, 1192, 392}},
         3,
         1,
         {},
         {},
         {}},
        {"none", {}, {}, 20, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Grid g = gridOf(c.ids, c.rects, c.capacity);
        EXPECT_EQ(g.status, c.status) << c.name;
        EXPECT_EQ(g.cells, c.cells) << c.name;
        EXPECT_EQ(g.cols, c.cols) << c.name;
        EXPECT_EQ(g.rows, c.rows) << c.name;
    }
    // 21 frames in a row are more than re-tiling's capacity.
    std::vector<int32_t> ids;
    std::vector<Rect> rects;
    for (int32_t k = 0; k < 21; ++k) {
        ids.push_back(401 + k);
        rects.push_back({4 + 50 * k, 4, 42, 700});
    }
    const Grid many = gridOf(ids, rects);
    EXPECT_EQ(many.status, 1);
    EXPECT_EQ(many.ncols, 0);
    ids.pop_back();
    rects.pop_back();
    EXPECT_EQ(gridOf(ids, rects).status, 0);
}

TEST(TileGrid, LinesScaleAndKeepNinePixels)
{
    struct Case {
        std::vector<int32_t> lines;
        int32_t extent;
        std::vector<int32_t> scaled;
    };
    const Case cases[] = {
        {{4, 504, 996}, 1200, {4, 604, 1196}},  // 1200 / (4 + 996) = 1.2
        {{4, 504, 996}, 800, {4, 403, 796}},
        // A line 9 pixels after the one before is not scaled.
        {{4, 13, 504, 996}, 1200, {4, 13, 604, 1196}},
        // Lines walked from the end: each within 9 of the next is set 9 before it.
        {{4, 500, 990, 996}, 1000, {4, 500, 987, 996}},
        {{4, 996}, 1200, {4, 1196}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> cols = c.lines, rows = {4, 796};
        awScaleTileLines(cols.data(), static_cast<int32_t>(cols.size()) - 1, rows.data(), 1, c.extent, 800);
        EXPECT_EQ(cols, c.scaled) << c.extent;
    }
}

TEST(TileGrid, CellRectanglesLeaveBordersBetweenFrames)
{
    const Grid g = gridOf({401, 402, 403},
                          {Rect{4, 4, 888, 792}, Rect{900, 4, 296, 392}, Rect{900, 404, 296, 392}});
    ASSERT_EQ(g.status, 0);
    struct Case {
        int32_t r, c;
        Rect rect;
    };
    const Case cases[] = {{0, 0, {4, 4, 888, 792}}, {0, 1, {900, 4, 296, 392}}, {1, 1, {900, 404, 296, 392}}};
    for (const Case& c : cases) {
        Rect out{};
        awTileCellRect(g.cells.data(), g.cols.data(), g.ncols, g.rows.data(), g.nrows, c.r, c.c, 4, 4, out.data());
        EXPECT_EQ(out, c.rect) << c.r << "," << c.c;
    }
}

class Retile : public creation_fixture::Windows {
protected:
    void install() override
    {
        ViewServices s = services();
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = []() -> int32_t { return 1; };
            kv::view::setDrawingHooks(&drawing);
        }
        s.windowReserved = [](int32_t) -> int32_t { return 0; };
        s.masterResizeHook = [](int32_t event) { hooks().push_back(event); };
        awSetViewServices(&s);
        hooks().clear();
        client(1000, 800);
    }
    void client(int32_t width, int32_t height)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        ajwMdiClientRect(&x, &y, &w, &h);
        kvui::Rect outer;
        kvui::getWindowRect(creation_fixture::seen().main, &outer);
        kvui::moveWindow(creation_fixture::seen().main, 0, 0, outer.width() + width - w,
                         outer.height() + height - h, true);
        awUpdateClientRect();
    }
    static std::vector<int32_t>& hooks()
    {
        static std::vector<int32_t> h;
        return h;
    }
    static Rect rectOf(int32_t n)
    {
        const auto& r = table().clientRect[n - 1];
        return {r[0], r[1], r[2], r[3] - 18};
    }
};

TEST_F(Retile, AFourWindowLayoutFollowsAWiderClient)
{
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    ASSERT_EQ(awBuildLayoutPlain(10000, w.data(), &e, &v), 0);
    std::vector<int32_t> cells(20), cols(21), rows(21);
    int32_t nc = 0, nr = 0;
    ASSERT_EQ(awccwi(cells.data(), 20, cols.data(), &nc, rows.data(), &nr), 0);
    ASSERT_EQ(nc, 2);
    ASSERT_EQ(nr, 2);
    EXPECT_EQ(cols[0], 4);
    EXPECT_EQ(cols[2], 996);
    client(1200, 800);
    int32_t out = -7;
    EXPECT_EQ(awRetile(0, 0, 0, &out), 0);
    EXPECT_EQ(out, -7);
    ASSERT_EQ(awccwi(cells.data(), 20, cols.data(), &nc, rows.data(), &nr), 0);
    EXPECT_EQ((std::vector<int32_t>{cols[0], cols[1], cols[2]}), (std::vector<int32_t>{4, 604, 1196}));
    const Rect left = rectOf(w[0]), right = rectOf(w[1]);
    EXPECT_EQ(left[2] - left[0], 592);
    EXPECT_EQ(right[2] - right[0], 592);
    EXPECT_EQ(right[2], 1196);
}

TEST_F(Retile, OneWindowSpansTheClientWithFreshBorders)
{
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    ASSERT_EQ(awBuildLayoutPlain(10000, w.data(), &e, &v), 0);
    for (int k = 1; k < 4; ++k) awDeleteWin(w[static_cast<size_t>(k)]);
    awFrameBorderX = 1;
    awFrameBorderY = 1;
    client(1200, 800);
    awRetile(0, 0, 0, nullptr);
    EXPECT_EQ(awFrameBorderX, 4);
    EXPECT_EQ(rectOf(w[0]), (Rect{4, 796, 1196, 4}));
}

TEST_F(Retile, AClosedTileGoesToTheWindowAboveOrBelow)
{
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    ASSERT_EQ(awBuildLayoutPlain(10000, w.data(), &e, &v), 0);
    const Rect topRight = rectOf(w[1]), bottomRight = rectOf(w[3]);
    EXPECT_EQ(awCloseTileGap(999), 1);  // not in the tiling
    ASSERT_EQ(awCloseTileGap(400 + w[3]), 0);
    // The window above now spans both rows.
    EXPECT_EQ(rectOf(w[1]), (Rect{topRight[0], bottomRight[1], topRight[2], topRight[3]}));
    for (int32_t n : w) awDeleteWin(n);

    // Two stacked: the only window of the first row leaves, the one below moves up.
    ASSERT_EQ(awBuildLayoutPlain(10004, w.data(), &e, &v), 0);
    const Rect top = rectOf(w[0]), bottom = rectOf(w[1]);
    ASSERT_LT(top[3], bottom[3]);
    ASSERT_EQ(awCloseTileGap(400 + w[0]), 0);
    EXPECT_EQ(rectOf(w[1]), (Rect{bottom[0], bottom[1], bottom[2], top[3]}));
    // A free arrangement closes no gap.
    awSetArrangeLock(0);
    EXPECT_EQ(awCloseTileGap(400 + w[1]), 1);
}

}  // namespace tiling_test

namespace tiling_test {

TEST_F(Retile, AResizedMainFrameReTilesALockedArrangement)
{
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    ASSERT_EQ(awBuildLayoutPlain(10003, w.data(), &e, &v), 0);
    client(1200, 800);
    struct Case {
        int32_t sub, event, result, after;
    };
    const Case cases[] = {{150, 11, 1, 11}, {151, 13, 1, 13}, {151, 5, 1, 5}, {151, 11, 0, -1}};
    for (const Case& c : cases) {
        int32_t event = c.event, sub = c.sub;
        EXPECT_EQ(awMainFrameResized(sub, &event), c.result) << c.sub << "," << c.event;
        EXPECT_EQ(event, c.after) << c.sub << "," << c.event;
    }
    // The hook MasterResize runs for a minimised main frame and after a resize.
    EXPECT_EQ(hooks(), (std::vector<int32_t>{13, 11}));
    // Two side by side now end at the wider client's right edge.
    EXPECT_EQ(rectOf(w[1])[2], 1196);
    client(1000, 800);
    int32_t sub = 151, event = 12;
    awDragTileEdge(&sub, &event);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(rectOf(w[1])[2], 996);
}

}  // namespace tiling_test

namespace tiling_test {

// Frame areas (x, y, width, height) of the four-window layout at 1200 x 800
// with borders of 4: top left, top right, bottom left, bottom right.
using Areas = std::array<Rect, 4>;
constexpr Areas kFour = {Rect{4, 4, 592, 392}, Rect{604, 4, 592, 392}, Rect{4, 404, 592, 392},
                         Rect{604, 404, 592, 392}};

class Follow : public Retile {
protected:
    std::array<int32_t, 4> w{};
    void layout()
    {
        for (int32_t n = 1; n <= kv::view::kWindows; ++n)
            if (kv::view::exists(n)) awDeleteWin(n);
        client(1200, 800);
        int32_t e = 0, v = 0;
        ASSERT_EQ(awBuildLayoutPlain(10000, w.data(), &e, &v), 0);
        // The frames stand where the table says, as after the user's last drag.
        for (int k = 0; k < 4; ++k) {
            const Rect a = kFour[static_cast<size_t>(k)];
            kvui::moveWindow(table().frameWnd[w[static_cast<size_t>(k)] - 1], a[0], a[1], a[2], a[3], true);
            ASSERT_EQ(frameArea(w[static_cast<size_t>(k)]), a);
            ASSERT_EQ(areaOf(w[static_cast<size_t>(k)]), a);
        }
    }
    static Rect frameArea(int32_t n)
    {
        const kvui::Hwnd frame = table().frameWnd[n - 1];
        kvui::Rect r;
        kvui::getWindowRect(frame, &r);
        kvui::Point corner{r.left, r.top};
        kvui::screenToClient(kvui::getParent(frame), &corner);
        return {corner.x, corner.y, r.width(), r.height()};
    }
    static Rect areaOf(int32_t n)
    {
        const Rect r = rectOf(n);
        return {r[0], r[3], r[2] - r[0], r[1] - r[3]};
    }
    Areas areas() const { return {areaOf(w[0]), areaOf(w[1]), areaOf(w[2]), areaOf(w[3])}; }
    void drag(int k, const Rect& a) const
    {
        kvui::moveWindow(table().frameWnd[w[static_cast<size_t>(k)] - 1], a[0], a[1], a[2], a[3], true);
    }
};

TEST_F(Follow, ADraggedBorderMovesTheLineItShares)
{
    struct Case {
        const char* name;
        int k;
        Rect dragged;
        Areas after;
    };
    const Case cases[] = {
        {"top-left right border +50",
         0,
         {4, 4, 642, 392},
         {Rect{4, 4, 642, 392}, Rect{654, 4, 542, 392}, Rect{4, 404, 642, 392}, Rect{654, 404, 542, 392}}},
        // 4 + 1190 + 2 * 4 lies past 1196 - (2 * 4 + 1): the line stops at 1187.
        {"top-left right border clamped",
         0,
         {4, 4, 1190, 392},
         {Rect{4, 4, 1175, 392}, Rect{1187, 4, 9, 392}, Rect{4, 404, 1175, 392}, Rect{1187, 404, 9, 392}}},
        {"top-right bottom border +30",
         1,
         {604, 4, 592, 422},
         {Rect{4, 4, 592, 422}, Rect{604, 4, 592, 422}, Rect{4, 434, 592, 362}, Rect{604, 434, 592, 362}}},
        {"bottom-right left border -100",
         3,
         {504, 404, 692, 392},
         {Rect{4, 4, 492, 392}, Rect{504, 4, 692, 392}, Rect{4, 404, 492, 392}, Rect{504, 404, 692, 392}}},
        // Outer borders have no neighbour: the frame goes back to its tile.
        {"top-left left border", 0, {0, 4, 596, 392}, kFour},
        {"bottom-right bottom border", 3, {604, 404, 592, 380}, kFour},
    };
    for (const Case& c : cases) {
        layout();
        drag(c.k, c.dragged);
        int32_t sub = 400 + w[static_cast<size_t>(c.k)], event = 11;
        awDragTileEdge(&sub, &event);
        EXPECT_EQ(event, -1) << c.name;
        EXPECT_EQ(areas(), c.after) << c.name;
        EXPECT_EQ(frameArea(w[static_cast<size_t>(c.k)]), c.after[static_cast<size_t>(c.k)]) << c.name;
    }
    // In a free arrangement the drag is the frame's own business.
    layout();
    awSetArrangeLock(0);
    drag(0, {4, 4, 642, 392});
    int32_t sub = 400 + w[0], event = 11;
    awDragTileEdge(&sub, &event);
    EXPECT_EQ(event, 11);
    EXPECT_EQ(areaOf(w[1]), kFour[1]);
}

TEST_F(Follow, FreeWindowsFillingTheAreaFollowOneResized)
{
    // Freed by the cascade/multi switch, each frame keeps its tile under a
    // caption of cap pixels: (x, y + cap, width, height - cap).
    const auto freed = [this] {
        layout();
        ASSERT_EQ(awchgwin(), 0);
        for (int32_t n : w) kvui::moveWindow(table().frameWnd[n - 1], areaOf(n)[0], areaOf(n)[1], areaOf(n)[2], areaOf(n)[3], true);
    };
    freed();
    const int32_t cap = awChildCaption;
    ASSERT_EQ(areaOf(w[0]), (Rect{4, 4 + cap, 592, 392 - cap}));
    const Areas before = areas();
    struct Case {
        const char* name;
        int minimised;  // -1 none
        Areas after;
    };
    // The top-left frame 50 wider: the right column starts 2 borders after
    // it and ends at 1196; the bottom row starts cap + 2 borders below it.
    const Case cases[] = {
        {"four edge to edge",
         -1,
         {Rect{4, 4 + cap, 642, 392 - cap}, Rect{654, 4 + cap, 542, 392 - cap}, Rect{4, 404 + cap, 642, 392 - cap},
          Rect{654, 404 + cap, 542, 392 - cap}}},
        {"one minimised", 2, {Rect{4, 4 + cap, 642, 392 - cap}, before[1], before[2], before[3]}},
    };
    for (const Case& c : cases) {
        freed();
        if (c.minimised >= 0) table().minimised[static_cast<size_t>(w[static_cast<size_t>(c.minimised)] - 1)] = 1;
        drag(0, {4, 4 + cap, 642, 392 - cap});
        awFollowResizedWin(w[0]);
        EXPECT_EQ(areas(), c.after) << c.name;
    }
    // A window within 5 pixels of another is no tiling: nobody follows.
    freed();
    kvui::moveWindow(table().frameWnd[w[1] - 1], 598, 4 + cap, 598, 392 - cap, true);
    awMoveWin(w[1], 598, 4 + cap, 598, 392 - cap, 1);
    drag(0, {4, 4 + cap, 642, 392 - cap});
    awFollowResizedWin(w[0]);
    EXPECT_EQ(areaOf(w[0]), (Rect{4, 4 + cap, 642, 392 - cap}));
    EXPECT_EQ(areaOf(w[1]), (Rect{598, 4 + cap, 598, 392 - cap}));
    EXPECT_EQ(areaOf(w[2]), before[2]);
}

}  // namespace tiling_test

namespace tiling_test {

// Room made in the tiling for a panel sub-window (501) that is no view
// window: its position and size come from the toolkit, its new rectangle
// goes to the sub-window resize entry.
class RoomForPanel : public Retile {
protected:
    void install() override
    {
        Retile::install();
        ViewServices s = awViewServices();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        panels.panelPosition = [](int32_t sub, int32_t* x, int32_t* y) {
            *x = sub == 501 ? panel()[0] : 0;
            *y = sub == 501 ? panel()[1] : 0;
        };
        panels.panelSize = [](int32_t sub, int32_t* width, int32_t* height) {
            *width = sub == 501 ? panel()[2] : 0;
            *height = sub == 501 ? panel()[3] : 0;
        };
        panels.subWinResize = [](int32_t sub, int32_t x, int32_t y, int32_t width, int32_t height) -> int32_t {
            resized().push_back({sub, x, y, width, height});
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        resized().clear();
    }
    static Rect& panel()
    {
        static Rect p{};
        return p;
    }
    static std::vector<std::array<int32_t, 5>>& resized()
    {
        static std::vector<std::array<int32_t, 5>> r;
        return r;
    }
    // A frame area (x, y, width, height) of view window n, its header band included.
    static Rect frameOf(int32_t n)
    {
        const auto& r = table().clientRect[n - 1];
        return {r[0], r[3] - 18, r[2] - r[0], r[1] - r[3] + 18};
    }
};

TEST_F(RoomForPanel, ATiledCellIsHalvedAndASpanSplit)
{
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    // Side by side: the panel's centre over the right window takes the half
    // of it nearer the centre (its left half), 2 borders from the window.
    ASSERT_EQ(awBuildLayoutPlain(10003, w.data(), &e, &v), 0);
    const Rect right = frameOf(w[1]), left = frameOf(w[0]);
    panel() = {right[0] + 10, right[1] + 10, 100, 300};
    ASSERT_EQ(awMakeRoomForPanel(501), 0);
    const int32_t half = right[2] / 2;
    ASSERT_EQ(resized().size(), 1u);
    EXPECT_EQ(resized()[0], (std::array<int32_t, 5>{501, right[0], right[1], half - 4, right[3]}));
    EXPECT_EQ(frameOf(w[1]), (Rect{right[0] + half + 4, right[1], right[2] - half - 4, right[3]}));
    EXPECT_EQ(frameOf(w[0]), left);
    for (int32_t n : w)
        if (n) awDeleteWin(n);

    // Stacked, one column: a panel wider than tall still takes a half side by
    // side; taller than wide over the top window, the lower half is the
    // nearer one when the centre lies below the middle.
    resized().clear();
    ASSERT_EQ(awBuildLayoutPlain(10004, w.data(), &e, &v), 0);
    const Rect top = frameOf(w[0]);
    panel() = {top[0], top[1] + top[3] - 60, 40, 100};  // centre below the middle
    ASSERT_EQ(awMakeRoomForPanel(501), 0);
    const int32_t vhalf = top[3] / 2;
    ASSERT_EQ(resized().size(), 1u);
    EXPECT_EQ(resized()[0], (std::array<int32_t, 5>{501, top[0], top[1] + vhalf + 4, top[2], top[3] - vhalf - 4}));
    EXPECT_EQ(frameOf(w[0]), (Rect{top[0], top[1], top[2], vhalf - 4}));
    for (int32_t n : w)
        if (n) awDeleteWin(n);

    // Three windows: the one spanning two rows keeps the row away from the
    // panel and gives it the other, the layout's gap between them.
    resized().clear();
    ASSERT_EQ(awBuildLayoutPlain(10001, w.data(), &e, &v), 0);
    std::vector<int32_t> cells(40), cols(41), rows(41);
    int32_t nc = 0, nr = 0;
    ASSERT_EQ(awccwi(cells.data(), 40, cols.data(), &nc, rows.data(), &nr), 0);
    ASSERT_EQ(nr, 2);
    int32_t tall = 0;
    for (int32_t c = 0; c < nc; ++c)
        if (cells[static_cast<size_t>(c)] > 0 && cells[static_cast<size_t>(nc + c)] == -cells[static_cast<size_t>(c)])
            tall = cells[static_cast<size_t>(c)] - 400;
    ASSERT_NE(tall, 0);
    const Rect span = frameOf(tall);
    panel() = {span[0] + 10, rows[1] + 10, 50, 50};  // in the span's lower row
    ASSERT_EQ(awMakeRoomForPanel(501), 0);
    EXPECT_EQ(frameOf(tall), (Rect{span[0], span[1], span[2], rows[1] - span[1] - 8}));
    ASSERT_EQ(resized().size(), 1u);
    EXPECT_EQ(resized()[0], (std::array<int32_t, 5>{501, span[0], rows[1], span[2], span[1] + span[3] - rows[1]}));
}

// The schedule window 202 docked in the tiling: a cell of the grid beside
// the view windows, its gap closed and its room made like a view window's.
class DockedSchedule : public RoomForPanel {
protected:
    void install() override
    {
        RoomForPanel::install();
        ViewServices s = awViewServices();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        panels.panelState = [](int32_t sub) -> int32_t { return sub == 202 ? schedule().open : 0; };
        panels.panelPosition = [](int32_t sub, int32_t* x, int32_t* y) {
            *x = sub == 202 ? schedule().at[0] : 0;
            *y = sub == 202 ? schedule().at[1] : 0;
        };
        panels.panelSize = [](int32_t sub, int32_t* width, int32_t* height) {
            *width = sub == 202 ? schedule().at[2] : 0;
            *height = sub == 202 ? schedule().at[3] : 0;
        };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        schedule() = {};
        // 202's style in a window database of its own, as the tiling reads it.
        int32_t current = 0;
        m_a2qvcb(&current);
        windowDb_ = windows_.open("window");
        bxSetWindowDatabase(windowDb_.id);
        {
            BxWindowDbScope scope;
            ASSERT_EQ(bxEnsureWindowRoots(), 0);
            const std::vector<int32_t> none(kBxWindows, 0);
            ASSERT_EQ(m_a4pdn(bxWindowRoots().directory, 1, kBxWindows, none.data()), 0);
        }
        m_a4svcb(current);
        dock(true);
    }
    void TearDown() override
    {
        bxResetWindowPool();
        bxSetWindowDatabase(0);
        RoomForPanel::TearDown();
    }
    // The frame kind of 202's style: docked -3, floating 3.
    static void dock(bool docked)
    {
        ASSERT_EQ(bxDefineWindow(202, 0, 0, 100, 100), 0);
        ASSERT_EQ(bxSetWindowStyle(202, docked ? -3 : 3, 0, 1, 0, 0), 0);
    }
    kvtest::ScratchDatabases windows_;
    kvtest::ScratchDatabases::Db windowDb_;
    struct Schedule {
        int32_t open = 1;
        Rect at{};
    };
    static Schedule& schedule()
    {
        static Schedule s;
        return s;
    }
};

TEST_F(DockedSchedule, ItsGapClosesAndItsHalfComesBack)
{
    // A narrow, tall drawing area: the halves of one cell are stacked.
    client(400, 1200);
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    // The plan window over the schedule window in one column.
    ASSERT_EQ(awBuildLayoutPlain(10004, w.data(), &e, &v), 0);
    const Rect top = frameOf(w[0]), bottom = frameOf(w[1]);
    awDeleteWin(w[1]);
    awCurWin = w[0];
    schedule().at = bottom;
    std::vector<int32_t> cells(40), cols(41), rows(41);
    int32_t nc = 0, nr = 0;
    ASSERT_EQ(awccwi(cells.data(), 40, cols.data(), &nc, rows.data(), &nr), 0);
    ASSERT_EQ(nr, 2) << "the docked schedule window is a row of the grid";
    EXPECT_EQ(cells[static_cast<size_t>(nc)], 202);

    ASSERT_EQ(awCloseTileGap(202), 0);
    const Rect whole = frameOf(w[0]);
    EXPECT_EQ(whole, (Rect{top[0], top[1], top[2], bottom[1] + bottom[3] - top[1]})) << "401 takes 202's rows";
    EXPECT_TRUE(resized().empty());

    // Asked for room at its old place, it gets the lower half back.
    ASSERT_EQ(awMakeRoomForPanel(202), 0);
    ASSERT_EQ(resized().size(), 1u);
    const auto& given = resized()[0];
    const Rect plan = frameOf(w[0]);
    EXPECT_EQ(given[0], 202);
    EXPECT_EQ(plan[1], whole[1]);
    EXPECT_EQ(given[2], plan[1] + plan[3] + 8) << "2 borders apart";
    EXPECT_EQ(given[2] + given[4], whole[1] + whole[3]);
    EXPECT_EQ(given[1], whole[0]);
    EXPECT_EQ(given[3], whole[2]);

    // Floating, it is in no cell: nothing moves.
    resized().clear();
    dock(false);
    schedule().at = {given[1], given[2], given[3], given[4]};
    const Rect before = frameOf(w[0]);
    EXPECT_EQ(awCloseTileGap(202), 1);
    EXPECT_EQ(frameOf(w[0]), before);
    EXPECT_TRUE(resized().empty());
}

TEST_F(RoomForPanel, NothingIsMovedWithoutARoomToGive)
{
    panel() = {100, 100, 50, 50};
    EXPECT_EQ(awMakeRoomForPanel(501), 1);  // no current window
    std::array<int32_t, 4> w{};
    int32_t e = 0, v = 0;
    ASSERT_EQ(awBuildLayoutPlain(10003, w.data(), &e, &v), 0);
    panel() = {5000, 5000, 50, 50};  // its centre outside the tiling
    EXPECT_EQ(awMakeRoomForPanel(501), 1);
    kvui::showWindow(table().frameWnd[awCurWin - 1], kvui::SW_HIDE);
    panel() = {100, 100, 50, 50};
    EXPECT_EQ(awMakeRoomForPanel(501), 1);  // the current window hidden
    EXPECT_TRUE(resized().empty());
}

}  // namespace tiling_test
