// The dock model: listing a side, grouping rows, and the four layout
// operations on hand-made sides (edges 2 along a horizontal row, 3 across;
// minimum lengths 55 and 40).
#include <gtest/gtest.h>

#include <vector>

#include "menus/dock.h"

namespace kvmenus_dock_test {

using namespace kv::menus::dock;
using Ints = std::vector<int32_t>;

// SM_CXEDGE 2 and SM_CYEDGE 3: E = 2 along and F = 3 across on the top and
// bottom bars, swapped on the left and right ones.
Side makeSide(int32_t side, int32_t bar) { return Side(side, bar, 2, 3, 55, 40); }

// A window on a horizontal bar: x, y, length, natural length (0: = length).
void add(Side& s, int32_t n, int32_t x, int32_t y, int32_t len, int32_t nat = 0, int32_t thick = 24)
{
    Window w;
    // The numbers are given along and across the bar, and make turns them into x and y. On side 3,
    // 300 along and 0 across become x = 0 and y = 300. The defined rectangle starts equal to the
    // current one, so a test that needs them apart sets it afterwards.
    w.rect = s.make(x, y, len, thick);
    w.defined = w.rect;
    // The natural length counts along the bar only; across it the thickness is used. A natural
    // length above the current one makes a squeezed toolbar: 50 with a natural 100 can still grow
    // by 50.
    w.naturalWidth = s.horizontal() ? (nat ? nat : len) : thick;
    w.naturalHeight = s.horizontal() ? thick : (nat ? nat : len);
    s.windows[n] = w;
}

// A negative entry stands for a fixed window, which the layout must not shift along the row. The
// count takes in both kinds, so {1, -2, 3} gives one row of three.
Rows oneRow(Ints entries) { return Rows{entries, {static_cast<int32_t>(entries.size())}}; }

Ints alongs(const Side& s, const Ints& ns)
{
    Ints out;
    for (const int32_t n : ns) out.push_back(s.along(n));
    return out;
}
Ints lengths(const Side& s, const Ints& ns)
{
    Ints out;
    for (const int32_t n : ns) out.push_back(s.length(n));
    return out;
}

TEST(DockList, StopsOneShortOfTheCapacityAndSkipsHiddenAndOtherSides)
{
    Ints stack;
    for (int32_t n = 1; n <= 150; ++n) stack.push_back(n);
    Ints out(200, 0);
    int32_t count = -1;
    auto onTop = [](int32_t) { return 1; };
    // All 150 windows lie on the side, but an array of 100 takes only 99, which are windows 150
    // down to 52. The status 1 tells the caller that the list was cut.
    EXPECT_EQ(listSide(1, stack.data(), 150, onTop, out.data(), 100, &count), 1);
    EXPECT_EQ(count, 99);
    EXPECT_EQ(out[0], 150);  // most recently opened first

    const Ints mixed{5, -6, 7, 8};
    auto sideOf = [](int32_t n) { return n == 8 ? 2 : 1; };
    EXPECT_EQ(listSide(1, mixed.data(), 4, sideOf, out.data(), 100, &count), 0);
    EXPECT_EQ(Ints(out.begin(), out.begin() + count), (Ints{7, 5}));
}

TEST(DockRows, BandsFollowInputOrder)
{
    struct Case {
        Ints ys;
        Ints entries;  // windows numbered 1.. in input order, x = 100 * number
        Ints counts;
    };
    // The third and fourth cases hold the same positions 0, 2 and 3, and only the input order
    // differs. Starting from 3, the window at 0 is too far off and opens its own row, while the
    // one at 2 joins the 3. Starting from 0, the 2 joins first and brings the 3 within reach. The
    // rows come out ordered across the bar, whichever was opened first.
    const Case cases[] = {
        {{0, 1, 3}, {1, 2, 3}, {3}},
        {{0, 5}, {1, 2}, {1, 1}},
        {{3, 0, 2}, {2, 1, 3}, {1, 2}},
        {{0, 2, 3}, {1, 2, 3}, {3}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        Side s = makeSide(1, 1000);
        Ints windows;
        for (size_t i = 0; i < c.ys.size(); ++i) {
            const int32_t n = static_cast<int32_t>(i) + 1;
            add(s, n, 100 * n, c.ys[i], 50);
            windows.push_back(n);
        }
        Rows rows;
        ASSERT_EQ(groupRows(s, windows, 100, &rows), 0);
        EXPECT_EQ(rows.entries, c.entries);
        EXPECT_EQ(rows.counts, c.counts);
    }
}

TEST(DockRows, OrdersAlongTheRowAndKeepsSignsOnSideBars)
{
    Side s = makeSide(3, 600);
    add(s, 1, 300, 0, 50);  // along = y 300, across = x 0
    add(s, 2, 10, 0, 50);
    add(s, 3, 10, 40, 50);
    add(s, 4, 10, 40, 50);  // equal along: input order kept
    Rows rows;
    // Windows 1 and 2 share x = 0 and are ordered by y, 10 before 300, with the minus of 2 kept.
    // Windows 4 and 3 are equal in both directions, so only a stable sort keeps them as given.
    ASSERT_EQ(groupRows(s, {1, -2, 4, 3}, 100, &rows), 0);
    EXPECT_EQ(rows.entries, (Ints{-2, 1, 4, 3}));
    EXPECT_EQ(rows.counts, (Ints{2, 2}));
}

TEST(DockRows, TooManyBandsFail)
{
    Side s = makeSide(1, 1000);
    Ints windows;
    for (int32_t n = 1; n <= 101; ++n) {
        add(s, n, 10, 10 * n, 50);
        windows.push_back(n);
    }
    Rows rows;
    // Two limits have two statuses. With 101 windows, each in its own row, the limit of 100 rows
    // is passed and gives 2, although there is room for 200 entries. With 100 windows, room for 99
    // gives 1 and room for 100 is just enough.
    EXPECT_EQ(groupRows(s, windows, 200, &rows), 2);
    windows.pop_back();
    EXPECT_EQ(groupRows(s, windows, 99, &rows), 1);
    EXPECT_EQ(groupRows(s, windows, 100, &rows), 0);
    EXPECT_EQ(rows.counts.size(), 100u);
}

TEST(DockInsert, EmptyBarsAndTooShortBars)
{
    Side top = makeSide(1, 500);
    Rect result;
    Changes changes;
    ASSERT_EQ(insert(top, Rows{}, 0, 0, Rect{-20, 40, 80, 24}, &result, &changes), 0);
    EXPECT_EQ(result.x, 2);  // raised to E
    EXPECT_EQ(result.y, 3);  // SM_CYEDGE
    EXPECT_EQ(insert(top, Rows{}, 0, 0, Rect{450, 40, 80, 24}, &result, &changes), 0);
    EXPECT_EQ(result.x, 500 - 80 - 2);

    Side left = makeSide(3, 500);
    ASSERT_EQ(insert(left, Rows{}, 0, 0, Rect{30, 60, 24, 80}, &result, &changes), 0);
    EXPECT_EQ(result.x, 2);  // SM_CXEDGE
    EXPECT_EQ(result.y, 60);
    EXPECT_TRUE(changes.list().empty());

    Side narrow = makeSide(1, 83);
    // A window of 80 needs an edge of 2 at both ends, 84 in all, so a bar of 83 is one short.
    EXPECT_EQ(insert(narrow, Rows{}, 0, 0, Rect{0, 0, 80, 24}, &result, &changes), 1);
}

TEST(DockInsert, PointerAtTheFirstRowsEdgeOpensANewRow)
{
    // Top bar: a new first row, everything moves down by 24 + 2 * 3.
    Side top = makeSide(1, 1000);
    add(top, 1, 2, 3, 100);
    add(top, 2, 2, 33, 100);
    Changes changes;
    Rect result;
    const Rows rows{{1, 2}, {1, 1}};
    ASSERT_EQ(insert(top, rows, 50, 3, Rect{40, -7, 80, 24}, &result, &changes), 0);
    EXPECT_EQ(result.y, 3);
    EXPECT_EQ(top.across(1), 33);
    EXPECT_EQ(top.across(2), 63);
    // The stored definition has to follow the current rectangle, otherwise the window would return
    // to its old row when it is next placed from its definition.
    EXPECT_EQ(top.windows[2].defined.y, 63);
    EXPECT_EQ(changes.list(), (Ints{1, 2}));

    // Bottom bar: the same pointer opens a new last row.
    Side bottom = makeSide(2, 1000);
    add(bottom, 1, 2, 3, 100);
    add(bottom, 2, 2, 33, 100, 0, 30);
    Changes none;
    ASSERT_EQ(insert(bottom, rows, 50, 3, Rect{40, -7, 80, 24}, &result, &none), 0);
    // The new row starts below the last one, at its y of 33 plus its thickness of 30 and two edges
    // of 3. No row lies behind it, so nothing has to move.
    EXPECT_EQ(result.y, 33 + 30 + 6);
    EXPECT_EQ(bottom.across(1), 3);
    EXPECT_TRUE(none.list().empty());
}

TEST(DockInsert, PlaceInTheRow)
{
    // Two natural toolbars [2,102) and [106,206) on a bar of 1000.
    auto row = [] {
        Side s = makeSide(1, 1000);
        add(s, 1, 2, 3, 100);
        add(s, 2, 106, 3, 100);
        return s;
    };
    {
        // Past the middle of the last window: appended after it.
        Side s = row();
        Rect result;
        Changes changes;
        // The middle of window 2 is 106 + 50 = 156, and the pointer at 160 is past it. The pointer
        // decides the place, not the drop rectangle: the result starts at 206 + 4 = 210, although
        // the window was dropped at 150. Neighbours keep a gap of two edges, here 4.
        ASSERT_EQ(insert(s, oneRow({1, 2}), 160, 10, Rect{150, 3, 50, 24}, &result, &changes), 0);
        EXPECT_EQ(result.x, 210);
        EXPECT_EQ(result.y, 3);
        EXPECT_TRUE(changes.list().empty());
    }
    {
        // At the middle: before it, which is pushed on.
        Side s = row();
        Rect result;
        Changes changes;
        ASSERT_EQ(insert(s, oneRow({1, 2}), 156, 10, Rect{150, 3, 50, 24}, &result, &changes), 0);
        EXPECT_EQ(result.x, 150);
        // The new window covers 150 to 200, and with the gap of 4 its follower starts at 204.
        EXPECT_EQ(s.along(2), 204);
        EXPECT_EQ(changes.list(), (Ints{2}));
    }
}

TEST(DockInsert, FullSegmentShortensTheNeighbours)
{
    Side s = makeSide(1, 300);
    add(s, 1, 2, 3, 140);
    add(s, 2, 146, 3, 140);
    Rect result;
    Changes changes;
    ASSERT_EQ(insert(s, oneRow({1, 2}), 100, 10, Rect{100, 3, 60, 24}, &result, &changes), 0);
    EXPECT_EQ(result.x, 100);
    // The drop position is kept and both neighbours give way. Window 1 must end at 96, so it is
    // cut to 94. Window 2 starts at 160 + 4 = 164 and runs to the far edge at 298, which leaves
    // 134. Both lengths changed, and both numbers are listed as negative.
    EXPECT_EQ(alongs(s, {1, 2}), (Ints{2, 164}));
    EXPECT_EQ(lengths(s, {1, 2}), (Ints{94, 134}));
    EXPECT_EQ(changes.list(), (Ints{-2, -1}));
}

TEST(DockInsert, SqueezedRowsKeepMinimumLengthsAndEdges)
{
    // Four toolbars filling a bar of 460; drops across the row.
    for (int32_t x = 0; x <= 400; x += 25) {
        Side s = makeSide(1, 460);
        add(s, 1, 2, 3, 110);
        add(s, 2, 116, 3, 110);
        add(s, 3, 230, 3, 110);
        add(s, 4, 344, 3, 110);
        Rect result;
        Changes changes;
        // There is room for each drop: four minimum lengths and the new window take 4 * 55 + 90 =
        // 310, the gaps 16 and the edges 4, which makes 330 of 460. A failure at some x is
        // therefore an error in sharing out the space.
        const int32_t status = insert(s, oneRow({1, 2, 3, 4}), x + 10, 10, Rect{x, 3, 90, 24}, &result, &changes);
        ASSERT_EQ(status, 0) << x;
        std::vector<std::pair<int32_t, int32_t>> spans{{result.x, result.x + 90}};
        for (const int32_t n : {1, 2, 3, 4}) {
            EXPECT_GE(s.length(n), 55) << x;
            spans.push_back({s.along(n), s.along(n) + s.length(n)});
        }
        std::sort(spans.begin(), spans.end());
        EXPECT_GE(spans.front().first, 2) << x;
        EXPECT_LE(spans.back().second, 460 - 2) << x;
        // The spans are sorted by their start, so comparing each with the one before it proves
        // that no two overlap and that the gap of two edges is kept, wherever the new window went.
        for (size_t i = 1; i < spans.size(); ++i) EXPECT_GE(spans[i].first, spans[i - 1].second + 4) << x;
    }
}

TEST(DockInsert, NoRoomBeforeAFixedWindowLandsAfterIt)
{
    Side s = makeSide(1, 400);
    add(s, 1, 2, 3, 100);
    add(s, 2, 106, 3, 100);  // fixed
    add(s, 3, 210, 3, 80);
    Rect result;
    Changes changes;
    // The pointer asks for a place before window 2, but only 2 to 102 is free there. The new
    // window, a gap and the minimum of window 1 need 60 + 4 + 55 = 119. So it goes behind the
    // fixed window at 210 and pushes window 3 to 210 + 60 + 4 = 274.
    ASSERT_EQ(insert(s, oneRow({1, -2, 3}), 120, 10, Rect{100, 3, 60, 24}, &result, &changes), 0);
    EXPECT_EQ(result.x, 210);
    EXPECT_EQ(s.along(3), 274);
    EXPECT_EQ(s.along(2), 106);
    EXPECT_EQ(changes.list(), (Ints{3}));

    // Nothing after the fixed window: no place.
    Side t = makeSide(1, 400);
    add(t, 1, 2, 3, 100);
    add(t, 2, 106, 3, 100);
    EXPECT_EQ(insert(t, oneRow({1, -2}), 120, 10, Rect{100, 3, 60, 24}, &result, &changes), 1);
    EXPECT_EQ(t.along(1), 2);
}

TEST(DockMove, LeavingTheRowAsksForARedock)
{
    Side s = makeSide(1, 1000);
    add(s, 1, 2, 3, 100);
    add(s, 2, 106, 3, 100);
    add(s, 3, 210, 3, 100);
    const Rows rows = oneRow({1, 2, 3});
    Changes changes;
    EXPECT_EQ(move(s, rows, 2, 150, 10, Rect{211, 3, 100, 24}, &changes), -1);  // 211 + 100 > 310
    EXPECT_EQ(move(s, rows, 2, 150, 10, Rect{1, 3, 100, 24}, &changes), -1);    // before the previous start
    EXPECT_EQ(move(s, rows, 2, 150, 60, Rect{120, 3, 100, 24}, &changes), -1);  // off the row
    EXPECT_EQ(move(s, rows, 4, 150, 10, Rect{120, 3, 100, 24}, &changes), -1);  // not in the list
    // An answer of -1 must leave the positions untouched, because the caller goes on to dock the
    // window anew from this row.
    EXPECT_EQ(alongs(s, {1, 2, 3}), (Ints{2, 106, 210}));
}

TEST(DockMove, NaturalRows)
{
    {
        // Dropped before the segment's start: at E.
        Side s = makeSide(1, 1000);
        add(s, 1, 50, 3, 100);
        add(s, 2, 154, 3, 100);
        Changes changes;
        ASSERT_EQ(move(s, oneRow({1, 2}), 1, 10, 10, Rect{-30, 3, 100, 24}, &changes), 0);
        EXPECT_EQ(s.along(1), 2);
        EXPECT_EQ(changes.list(), (Ints{1}));
    }
    {
        // Towards the end: every overlapped follower pushed by the same step.
        Side s = makeSide(1, 1000);
        add(s, 1, 2, 3, 100);
        add(s, 2, 106, 3, 100);
        add(s, 3, 210, 3, 100);
        add(s, 4, 500, 3, 100);
        Changes changes;
        // Window 1 moves by 28, from 2 to 30, and windows 2 and 3 move by the same 28. Window 3
        // then ends at 338, well before 500, so window 4 stays and is not listed as changed.
        ASSERT_EQ(move(s, oneRow({1, 2, 3, 4}), 1, 40, 10, Rect{30, 3, 100, 24}, &changes), 0);
        EXPECT_EQ(alongs(s, {1, 2, 3, 4}), (Ints{30, 134, 238, 500}));
        EXPECT_EQ(changes.list(), (Ints{1, 2, 3}));
    }
}

TEST(DockMove, SqueezedToolbarGrowsBackFromItsNeighbours)
{
    auto row = [](int32_t before) {
        Side s = makeSide(1, 264);
        add(s, 1, 2, 3, before, 100);
        add(s, 2, before + 6, 3, before, 100);
        add(s, 3, 2 * before + 10, 3, 50, 100);
        return s;
    };
    Side s = row(100);
    Changes changes;
    ASSERT_EQ(move(s, oneRow({1, 2, 3}), 3, 195, 10, Rect{190, 3, 50, 24}, &changes), 0);
    // Window 3 moves back by 20 and keeps its end at 260, so it grows from 50 to 70. The 20 come
    // from window 2, which shrinks to 80. Window 1 is not needed and keeps its length.
    EXPECT_EQ(alongs(s, {1, 2, 3}), (Ints{2, 106, 190}));
    EXPECT_EQ(lengths(s, {1, 2, 3}), (Ints{100, 80, 70}));
    EXPECT_EQ(changes.list(), (Ints{-3, -2}));

    // Neighbours at the minimum: nothing moves.
    Side least = row(55);
    Changes none;
    ASSERT_EQ(move(least, oneRow({1, 2, 3}), 3, 110, 10, Rect{100, 3, 50, 24}, &none), 0);
    // Window 2 is already at its minimum of 55 and has nothing to give, so the drop at 100 leaves
    // window 3 at 120.
    EXPECT_EQ(least.along(3), 120);
    EXPECT_TRUE(none.list().empty());
}

TEST(DockMove, TowardsTheEndNeedsASqueezedWindowBefore)
{
    Side s = makeSide(1, 160);
    add(s, 1, 2, 3, 100);
    add(s, 2, 106, 3, 50, 100);
    Changes changes;
    ASSERT_EQ(move(s, oneRow({1, 2}), 1, 10, 10, Rect{4, 3, 100, 24}, &changes), 0);
    EXPECT_EQ(alongs(s, {1, 2}), (Ints{2, 106}));
    EXPECT_TRUE(changes.list().empty());

    // A squeezed window before: it grows, the moved one and those after shrink.
    Side t = makeSide(1, 264);
    add(t, 1, 2, 3, 70, 100);
    add(t, 2, 76, 3, 100);
    add(t, 3, 180, 3, 80);
    Changes grown;
    ASSERT_EQ(move(t, oneRow({1, 2, 3}), 2, 100, 10, Rect{96, 3, 100, 24}, &grown), 0);
    // Window 2 moves on by 20. Window 1 takes them and grows from 70 to 90, and window 3 gives
    // them up, going from 80 to 60, so the row still ends at 260.
    EXPECT_EQ(lengths(t, {1, 2, 3}), (Ints{90, 100, 60}));
    EXPECT_EQ(alongs(t, {1, 2, 3}), (Ints{2, 96, 200}));
}

TEST(DockRemove, OnlyWindowOfTheFirstRowClosesUp)
{
    Side s = makeSide(1, 1000);
    add(s, 1, 2, 3, 100);
    add(s, 2, 2, 33, 100);
    add(s, 3, 106, 33, 100);
    Changes changes;
    // A negative number means that the window leaves the bar; a positive one asks for its place to
    // be fitted again. The emptied row frees 24 + 2 * 3 = 30, so the second row moves from 33 to
    // 3. The fixed window 3 moves too, since it is fixed only along the row.
    ASSERT_EQ(remove(s, Rows{{1, 2, -3}, {1, 2}}, -1, &changes), 0);
    EXPECT_EQ(s.across(2), 3);
    EXPECT_EQ(s.across(3), 3);
    EXPECT_EQ(s.windows[3].defined.y, 3);
    EXPECT_EQ(changes.list(), (Ints{-2, 3}));
}

TEST(DockRemove, LeavingARow)
{
    {
        // Natural neighbours stay, also behind a fixed window.
        Side s = makeSide(1, 1000);
        add(s, 9, 2, 3, 40);
        add(s, 1, 46, 3, 100);
        add(s, 2, 150, 3, 100);
        add(s, 3, 254, 3, 100);
        Changes changes;
        ASSERT_EQ(remove(s, oneRow({-9, 1, 2, 3}), -3, &changes), 0);
        EXPECT_TRUE(changes.list().empty());
        EXPECT_EQ(alongs(s, {1, 3}), (Ints{46, 254}));
    }
    {
        // Squeezed neighbours take the space back, the nearest before first.
        Side s = makeSide(1, 274);
        add(s, 1, 2, 3, 80, 100);
        add(s, 2, 86, 3, 100);
        add(s, 3, 190, 3, 80, 100);
        Changes changes;
        ASSERT_EQ(remove(s, oneRow({1, 2, 3}), -2, &changes), 0);
        // Window 1 grows in place to its natural 100. Window 3 grows to 100 as well and ends at
        // the far edge, so it starts at 274 - 2 - 100 = 172.
        EXPECT_EQ(alongs(s, {1, 3}), (Ints{2, 172}));
        EXPECT_EQ(lengths(s, {1, 3}), (Ints{100, 100}));
        EXPECT_EQ(changes.list(), (Ints{-1, -3}));
    }
}

TEST(DockRemove, ToolbarGainingButtons)
{
    struct Case {
        int32_t bar, at;  // bar length; the toolbar's start (its neighbours packed around it)
        int32_t wantAt, wantLen, wantNext;
    };
    // Window 3 can start no later than bar - 2 - 100, and the toolbar must end 4 before that. On
    // 370 it ends at 264 and moves back to 264 - 150 = 114. On 340 it ends at 234, and since
    // window 1 keeps it from starting before 106, it gets 234 - 106 = 128 of its 150.
    const Case cases[] = {
        {400, 106, 106, 150, 260},  // room after it: grows in place
        {370, 130, 114, 150, 268},  // moves back by what does not fit
        {340, 106, 106, 128, 238},  // takes exactly the room
    };
    for (const Case& c : cases) {
        Side s = makeSide(1, c.bar);
        add(s, 1, 2, 3, 100);
        add(s, 2, c.at, 3, 100, 150);
        add(s, 3, c.at + 104, 3, 100);
        Changes changes;
        ASSERT_EQ(remove(s, oneRow({1, 2, 3}), 2, &changes), 0);
        EXPECT_EQ(s.along(2), c.wantAt) << c.bar;
        EXPECT_EQ(s.length(2), c.wantLen) << c.bar;
        EXPECT_EQ(s.along(3), c.wantNext) << c.bar;
        EXPECT_EQ(s.along(1), 2) << c.bar;
        EXPECT_LE(s.along(3) + 100 + 2, c.bar) << c.bar;
    }
    // Not even its current length fits: nothing changes.
    Side s = makeSide(1, 250);
    add(s, 1, 2, 3, 100);
    add(s, 2, 106, 3, 100, 150);
    add(s, 3, 210, 3, 100);
    Changes changes;
    ASSERT_EQ(remove(s, oneRow({1, 2, 3}), 2, &changes), 0);
    EXPECT_TRUE(changes.list().empty());
    EXPECT_EQ(s.length(2), 100);
}

TEST(DockRefit, NarrowingAndWideningAgain)
{
    Side s = makeSide(1, 250);
    add(s, 1, 2, 3, 100);
    add(s, 2, 106, 3, 100);
    add(s, 3, 210, 3, 100);
    const Rows rows = oneRow({1, 2, 3});
    Changes changes;
    ASSERT_EQ(refit(s, rows, &changes), 0);
    // The row ends at 310 and must end at 248, so 62 have to go. The last window gives first, 45
    // down to its minimum of 55, and window 2 gives the other 17. Window 1 is not touched.
    EXPECT_EQ(alongs(s, {1, 2, 3}), (Ints{2, 106, 193}));
    EXPECT_EQ(lengths(s, {1, 2, 3}), (Ints{100, 83, 55}));
    EXPECT_EQ(changes.list(), (Ints{-2, -3}));

    Side wide(1, 1000, 2, 3, 55, 40);
    // The narrowed windows still carry their natural length of 100. That is what lets a wider bar
    // bring back the first layout.
    wide.windows = s.windows;
    Changes grown;
    ASSERT_EQ(refit(wide, rows, &grown), 0);
    EXPECT_EQ(alongs(wide, {1, 2, 3}), (Ints{2, 106, 210}));
    EXPECT_EQ(lengths(wide, {1, 2, 3}), (Ints{100, 100, 100}));
    EXPECT_EQ(grown.list(), (Ints{-2, -3}));
}

TEST(DockRefit, MinimumLengthsTooLongOverlapInStepsOfTen)
{
    Side s = makeSide(1, 150);
    const Ints ns{1, 2, 3, 4, 5, 6};
    for (const int32_t n : ns) add(s, n, 2 + 104 * (n - 1), 3, 100);
    Changes changes;
    ASSERT_EQ(refit(s, oneRow(ns), &changes), 0);
    EXPECT_EQ(lengths(s, ns), (Ints{55, 55, 55, 55, 55, 55}));
    // At minimum length the starts are 59 apart: 2, 61, 120. The next would be 179, beyond the
    // bar, so from there each window starts 10 after the one before, and the last is held at 150 -
    // 2 = 148.
    EXPECT_EQ(alongs(s, ns), (Ints{2, 61, 120, 130, 140, 148}));
    for (const int32_t n : ns) EXPECT_LE(s.along(n), 150 - 2);
}

TEST(DockRefit, ShiftBackAndFixedWindows)
{
    {
        Side s = makeSide(1, 330);
        add(s, 1, 2, 3, 100);
        add(s, 2, 106, 3, 100);
        add(s, 3, 250, 3, 100);
        Changes changes;
        ASSERT_EQ(refit(s, oneRow({1, 2, 3}), &changes), 0);
        // Window 3 is at its natural length and there is free space before it, so it is shifted
        // and not shortened: 330 - 2 - 100 = 228.
        EXPECT_EQ(alongs(s, {1, 2, 3}), (Ints{2, 106, 228}));
        EXPECT_EQ(changes.list(), (Ints{3}));
    }
    for (const int32_t definedX : {150, -100}) {
        // A squeezed toolbar before a fixed window: refitted only when that
        // window is anchored to the far end.
        Side s = makeSide(1, 250);
        add(s, 1, 2, 3, 70, 100);
        add(s, 2, 150, 3, 96);
        // The current rectangle is the same in both runs, so the sign of the defined x alone
        // decides. A negative one counts from the far end.
        s.windows[2].defined.x = definedX;
        Changes changes;
        ASSERT_EQ(refit(s, oneRow({1, -2}), &changes), 0);
        EXPECT_EQ(s.length(1), definedX < 0 ? 100 : 70) << definedX;
        EXPECT_EQ(s.along(2), 150);
    }
}

}  // namespace kvmenus_dock_test

namespace kvmenus_dock_test {

// The same layouts on every side: with the edges and minimum swapped to
// match, a column gives what a row gives along its own axis.
Side alike(int32_t side, int32_t bar) { return side <= 2 ? Side(side, bar, 2, 3, 55, 55) : Side(side, bar, 3, 2, 55, 55); }

TEST(DockSides, ColumnsFollowTheirOwnAxis)
{
    for (const int32_t side : {1, 2, 3, 4}) {
        Side s = alike(side, 250);
        add(s, 1, 2, 3, 100);
        add(s, 2, 106, 3, 100);
        add(s, 3, 210, 3, 100);
        Changes changes;
        ASSERT_EQ(refit(s, oneRow({1, 2, 3}), &changes), 0);
        EXPECT_EQ(alongs(s, {1, 2, 3}), (Ints{2, 106, 193})) << side;
        EXPECT_EQ(lengths(s, {1, 2, 3}), (Ints{100, 83, 55})) << side;
        // The stored rectangle keeps plain x and y, so a row shows its position along the bar in
        // x, while a column shows the 3 across it.
        EXPECT_EQ(s.windows[3].rect.x, side <= 2 ? 193 : 3) << side;

        Side t = alike(side, 300);
        add(t, 1, 2, 3, 140);
        add(t, 2, 146, 3, 140);
        Rect result;
        Changes inserted;
        // The pointer is given in x and y and has to be swapped by hand for a column, as make does
        // for the rectangle. The expected lengths are those of the full segment on a top bar.
        const int32_t px = side <= 2 ? 100 : 10, py = side <= 2 ? 10 : 100;
        ASSERT_EQ(insert(t, oneRow({1, 2}), px, py, t.make(100, 3, 60, 24), &result, &inserted), 0) << side;
        EXPECT_EQ(t.alongOf(result), 100) << side;
        EXPECT_EQ(t.acrossOf(result), 3) << side;
        EXPECT_EQ(lengths(t, {1, 2}), (Ints{94, 134})) << side;
    }
}

}  // namespace kvmenus_dock_test
