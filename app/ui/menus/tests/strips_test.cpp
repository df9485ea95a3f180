// Button strips on the dock bars: docking a dropped strip, floating it, the
// grip drag by injected input with its outline, and the grip codes and
// orientations the layouts leave in the menus.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "kvui/backend.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "forms/pool.h"
#include "menus/strips.h"
#include "window/dock.h"
#include "window_fixture.h"

namespace kvmenus_strips_test {

using Ints = std::vector<int32_t>;

class Strips : public kvmenus_test::WindowedMenus {
protected:
    void SetUp() override
    {
        WindowedMenus::SetUp();
        const int32_t order[4] = {1, 2, 3, 4};
        ajwLayoutDockBars(order);
    }
    // A strip of n buttons.
    int32_t strip(const std::string& name, int32_t n)
    {
        const int32_t m = coloured(name, 5);
        const int32_t p = page(m, 1);
        for (int32_t k = 0; k < n; ++k) item(p, name + std::to_string(k));
        return m;
    }
    // A point inside a dock bar, in screen coordinates.
    static void barPoint(int32_t side, int32_t* x, int32_t* y, int32_t along = 40)
    {
        int32_t bx = 0, by = 0, bw = 0, bh = 0;
        ajwDockBarRect(side, &bx, &by, &bw, &bh);
        *x = side <= 2 ? bx + along : bx + 2;
        *y = side <= 2 ? by + 2 : by + along;
    }
    static size_t itemsOf(int32_t menu)
    {
        int32_t page = 0;
        bnFindPage(menu, 1, &page);
        int32_t ids[100], count = 0, cursor = 0;
        bnSearchItems(page, ids, 100, &count, &cursor);
        return static_cast<size_t>(count);
    }
    static Ints rect(int32_t menu)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuGeometry(1, menu, &x, &y, &w, &h);
        return {x, y, w, h};
    }
    // Docks a floating strip on a side at `along` and shows it again.
    void dock(int32_t menu, int32_t side, int32_t along = 40)
    {
        int32_t x = 0, y = 0;
        barPoint(side, &x, &y, along);
        // The outline a frame drag leaves over a dock: the strip along the
        // side with its grip.
        const int32_t n = static_cast<int32_t>(itemsOf(menu));
        const int32_t w = side <= 2 ? 35 * n + 10 : 35, h = side <= 2 ? 20 : 20 * n + 10;
        const int32_t point[2] = {x, y}, drop[4] = {x - 5, y - 2, w, h};
        ASSERT_EQ(bndocks(menu, 0, point, drop), 0);
        EXPECT_EQ(bnRefreshCycle(), 0);
    }
    // Presses the strip's grip and lets the menu events run the drag while
    // the steps run one by one whenever the drag waits.
    void dragByGrip(int32_t menu, std::deque<std::function<void()>> steps)
    {
        kvui::Point at{5, 10};
        kvui::clientToScreen(pane(menu), &at);
        kvui::headless::advance(1000);  // no double click with the last press
        kvui::headless::mouseDown(kvui::MouseButton::Left, at.x, at.y);
        int32_t n = 0, code = -1;
        for (int k = 0; k < 100 && code != 1; ++k) bxWaitEvent(&n, &code);
        ASSERT_EQ(code, 1);
        driveIdle(&steps, nullptr);
        bnMenuEvent(&n, &code);
        kvui::headless::setIdleHandler(nullptr);
        EXPECT_EQ(code, -1);
        EXPECT_TRUE(steps.empty()) << "the drag ended early";
        EXPECT_EQ(bnRefreshCycle(), 0);
    }
    static kvui::Point grip(Hwnd canvas)
    {
        kvui::Point at{5, 10};
        kvui::clientToScreen(canvas, &at);
        return at;
    }
};

// Writing a grip code on a strip turns it along its side; floating keeps it.
TEST_F(Strips, GripCodesSetTheOrientationOfStrips)
{
    const int32_t s = strip("S", 2), plain = coloured("PLAIN", 1);
    struct Case {
        int32_t grip, orientation;
    };
    const Case cases[] = {{1, 1}, {-4, 2}, {0, 2}, {-2, 1}, {3, 2}};
    for (const Case& c : cases) {
        bnSetGripCode(s, c.grip);
        EXPECT_EQ(bnGripCode(s), c.grip);
        EXPECT_EQ(bnOrientation(s), c.orientation) << c.grip;
    }
    bnSetGripCode(plain, 3);
    EXPECT_EQ(bnOrientation(plain), 0) << "only button strips turn";
}

// A drop over no dock changes nothing; a drop on the top bar docks the strip
// as a row with its full length (grip 1); a strip the dock then shortens to
// make room for another gets grip -1, and a far-end zone.
TEST_F(Strips, DroppingOnTheTopBarDocksFullOrShortened)
{
    const int32_t small = strip("SMALL", 3), a = strip("LONGA", 20), b = strip("LONGB", 20);
    ASSERT_EQ(bnSetWindowRect(small, 300, 400, 0, 0), 0);
    ASSERT_EQ(bnSetWindowRect(a, 300, 500, 0, 0), 0);
    ASSERT_EQ(bnSetWindowRect(b, 300, 600, 0, 0), 0);
    const int32_t entry = show(small);
    show(a);
    show(b);
    const int32_t nowhere[2] = {600, 600}, drop[4] = {590, 590, 105, 20};
    const int32_t changes = bnLayoutChangeCount();
    EXPECT_EQ(bndocks(small, 0, nowhere, drop), 0);
    EXPECT_EQ(bnGripCode(small), 0);
    EXPECT_EQ(rect(small)[0], 300);
    EXPECT_EQ(rect(small)[1], 400);
    EXPECT_EQ(bnLayoutChangeCount(), changes);
    EXPECT_EQ(bnDockSideMask(), 0);

    dock(small, 1);
    EXPECT_EQ(bnGripCode(small), 1);
    EXPECT_EQ(bnOrientation(small), 1);
    EXPECT_EQ(rect(small)[2], 3 * 35 + 10);
    EXPECT_EQ(bxDockSide(bnMenuWindowEntry(entry)->window), 1) << "shown in the dock";
    EXPECT_EQ(bnDockSideMask(), 1);

    dock(a, 2);
    dock(b, 2, 600);
    EXPECT_EQ(bnGripCode(b), 2);
    EXPECT_EQ(bnGripCode(a), -2) << "squeezed for the newcomer";
    EXPECT_LT(rect(a)[2], 20 * 35 + 10);
    EXPECT_EQ(bnDockSideMask(), 3);

    // A full re-flow takes the mask and leaves the sides laid out singly.
    EXPECT_EQ(bndocks(0, 3, nullptr, nullptr), 0);
    EXPECT_EQ(bnDockSideMask(), 0);
}

// By injected input: pressing and releasing the grip without moving floats
// the strip where it stands; a release back within 4 pixels after moving
// further changes nothing; Esc leaves the strip and erases the outline.
TEST_F(Strips, AGripPressFloatsAndShortMovesOrEscChangeNothing)
{
    using kvui::MouseButton;
    namespace hl = kvui::headless;
    const int32_t s = strip("GRIP", 3);
    ASSERT_EQ(bnSetWindowRect(s, 300, 400, 0, 0), 0);
    show(s);
    dock(s, 1);
    ASSERT_EQ(bnGripCode(s), 1);
    const Ints docked = rect(s);

    kvui::Point g = grip(pane(s));
    dragByGrip(s, {[g] { hl::mouseMove(g.x + 30, g.y + 40); }, [g] { hl::mouseMove(g.x + 3, g.y + 2); },
                   [g] { hl::mouseUp(MouseButton::Left, g.x + 3, g.y + 2); }});
    EXPECT_EQ(bnGripCode(s), 1) << "back within 4 pixels";
    EXPECT_EQ(rect(s), docked);

    g = grip(pane(s));
    Ints outline(4, -1), after(4, -1);
    dragByGrip(s, {[g] { hl::mouseMove(g.x + 200, g.y + 300); },
                   [&outline] { bnDragStripOutline(outline.data()); },
                   [] { hl::keyPress(kvui::VK_ESCAPE); }});
    bnDragStripOutline(after.data());
    EXPECT_NE(outline, Ints(4, 0)) << "shown while moving";
    EXPECT_EQ(after, Ints(4, 0)) << "erased by Esc";
    EXPECT_EQ(bnGripCode(s), 1);
    EXPECT_EQ(rect(s), docked);

    g = grip(pane(s));
    kvui::Point origin{0, 0};
    kvui::clientToScreen(pane(s), &origin);
    dragByGrip(s, {[g] { hl::mouseUp(MouseButton::Left, g.x, g.y); }});
    EXPECT_EQ(bnGripCode(s), 0) << "floated";
    EXPECT_EQ(bnOrientation(s), 1);
    EXPECT_EQ((Ints{rect(s)[0], rect(s)[1]}), (Ints{origin.x, origin.y})) << "where it stood";
}

// A horizontal strip of 6 carried over the left bar shows as a column of
// 35 by 130 (six cells and the grip) hanging from x 17; dropped there it
// docks as a column on the left (grip 3).
TEST_F(Strips, DraggingFromTheTopToTheLeftBarTurnsTheStripIntoAColumn)
{
    namespace hl = kvui::headless;
    const int32_t s = strip("SIX", 6);
    ASSERT_EQ(bnSetWindowRect(s, 300, 400, 0, 0), 0);
    show(s);
    dock(s, 1, 200);
    ASSERT_EQ(bnGripCode(s), 1);
    int32_t lx = 0, ly = 0;
    barPoint(3, &lx, &ly, 200);
    Ints outline(4, 0);
    dragByGrip(s, {[=] { hl::mouseMove(lx, ly); }, [&outline] { bnDragStripOutline(outline.data()); },
                   [=] { hl::mouseUp(kvui::MouseButton::Left, lx, ly); }});
    EXPECT_EQ(outline[2], 35);
    EXPECT_EQ(outline[3], 130);
    EXPECT_EQ(outline[0], lx - 17);
    EXPECT_EQ(std::abs(bnGripCode(s)), 3);
    EXPECT_EQ(bnOrientation(s), 2);
    int32_t window = 0;
    bnMenuWindowOf(s, &window);
    EXPECT_EQ(bxDockSide(window), 3);
}

// Dragging a strip along its own bar moves it within its row: it stays
// docked there with its full length.
TEST_F(Strips, DraggingAlongItsBarMovesTheStripWithinTheRow)
{
    namespace hl = kvui::headless;
    const int32_t s = strip("ALONG", 3);
    ASSERT_EQ(bnSetWindowRect(s, 300, 400, 0, 0), 0);
    show(s);
    dock(s, 1, 40);
    const Ints before = rect(s);
    const kvui::Point g = grip(pane(s));
    dragByGrip(s, {[g] { hl::mouseMove(g.x + 200, g.y); }, [g] { hl::mouseUp(kvui::MouseButton::Left, g.x + 200, g.y); }});
    EXPECT_EQ(bnGripCode(s), 1);
    EXPECT_EQ(rect(s)[1], before[1]) << "the same row";
    EXPECT_GT(rect(s)[0], before[0] + 150);
    EXPECT_EQ(rect(s)[2], before[2]);
}

// A press on the far-end zone of a shortened strip pops its buttons up as
// a nameless strip sharing its page; closing that window deletes the
// temporary strip but not the page.
TEST_F(Strips, TheFarEndZonePopsUpATemporaryStripOverTheSamePage)
{
    const int32_t s = strip("SHORT", 5);
    bnSetGripCode(s, -3);
    ASSERT_EQ(bnSetWindowRect(s, 0, 10, 35, 60), 0);
    show(s);
    int32_t window = 0;
    bnMenuWindowOf(s, &window);
    int32_t event = 1;
    mouse(pane(s), 1, 10, 55);
    bnMenuEvent(&window, &event);
    EXPECT_EQ(event, -1);
    int32_t temp = 0, highlighted = -1;
    bnTempStrip(&temp, &highlighted);
    ASSERT_NE(temp, 0);
    EXPECT_EQ(highlighted, 0);
    EXPECT_EQ(bnKind(temp), 5);
    EXPECT_EQ(bnOrientation(temp), 2) << "a column, as its strip";
    int32_t own = 0, shared = 0;
    bnFindPage(s, 1, &own);
    bnGetCurrentPage(temp, &shared);
    EXPECT_EQ(shared, own);
    EXPECT_EQ(bnRefreshCycle(), 0);
    int32_t entry = 0;
    bnWindowIndex(temp, &entry);
    ASSERT_GT(entry, 0);
    EXPECT_NE(bnMenuWindowEntry(entry)->window, 0) << "popped up";

    bnCloseMenuWindow(entry);
    bnTempStrip(&temp, &highlighted);
    EXPECT_EQ(temp, 0);
    EXPECT_EQ(itemsOf(s), 5u) << "the page stays with its strip";
    bnDropTempStrip(s);
    EXPECT_EQ(bnKind(s), 5) << "a named strip is never dropped";
}

// While the far-end popup is open, moving over its buttons highlights them
// without switching any on, and a pick runs the button as one of the strip
// it was opened for: the strip's button on so far goes off. The popup then
// closes, and only the temporary strip goes, not the page.
TEST_F(Strips, TheTemporaryStripHighlightsOnHoverAndPicksForItsStrip)
{
    const int32_t s = strip("SHORT", 5);
    int32_t own = 0;
    bnFindPage(s, 1, &own);
    int32_t ids[5] = {}, count = 0, cursor = 0;
    bnSearchItems(own, ids, 5, &count, &cursor);
    ASSERT_EQ(count, 5);
    const int32_t face = figure(bitmap(8, 8, 0x2040c0));
    for (const int32_t it : ids) bnLinkItem(it, 0, face);
    bnSetGripCode(s, -3);
    ASSERT_EQ(bnSetWindowRect(s, 0, 10, 35, 60), 0);
    show(s);
    ASSERT_EQ(bnItemAction(s, ids[0]), 0);
    auto onList = [](int32_t menu) {
        int32_t on[5] = {}, n = 0, c = 0;
        bnReadOnList(menu, on, 5, &n, &c);
        return Ints(on, on + n);
    };
    ASSERT_EQ(onList(s), Ints{ids[0]});
    int32_t window = 0;
    bnMenuWindowOf(s, &window);
    int32_t event = 1;
    mouse(pane(s), 1, 10, 55);
    bnMenuEvent(&window, &event);
    int32_t temp = 0, highlighted = -1;
    bnTempStrip(&temp, &highlighted);
    ASSERT_NE(temp, 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    int32_t tw = 0;
    bnMenuWindowOf(temp, &tw);
    ASSERT_NE(tw, 0);
    const Hwnd tp = pane(temp);
    struct Centre {
        int32_t x, y;
    };
    auto centre = [&](int32_t it) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnItemRect(temp, it, &x, &y, &w, &h);
        return Centre{x + w / 2, y + h / 2};
    };
    auto send = [&](int32_t code, int32_t it) {
        const Centre c = centre(it);
        mouse(tp, code, c.x, c.y);
        int32_t n = tw, e = code;
        bnMenuEvent(&n, &e);
        return e;
    };
    const uint32_t plain = pixel(tp, centre(ids[1]).x, centre(ids[1]).y);
    EXPECT_EQ(send(10, ids[1]), -1);
    bnTempStrip(&temp, &highlighted);
    EXPECT_EQ(highlighted, ids[1]);
    EXPECT_NE(pixel(tp, centre(ids[1]).x, centre(ids[1]).y), plain) << "drawn on";
    EXPECT_EQ(send(10, ids[2]), -1);
    bnTempStrip(&temp, &highlighted);
    EXPECT_EQ(highlighted, ids[2]);
    EXPECT_EQ(pixel(tp, centre(ids[1]).x, centre(ids[1]).y), plain) << "drawn off again";
    EXPECT_EQ(onList(s), Ints{ids[0]}) << "hovering switches nothing";

    send(1, ids[3]);
    EXPECT_EQ(onList(s), Ints{ids[3]}) << "picked as a button of its strip";
    EXPECT_EQ(onList(temp), Ints{});
    EXPECT_EQ(bnRefreshCycle(), 0);
    bnTempStrip(&temp, &highlighted);
    EXPECT_EQ((Ints{temp, highlighted}), (Ints{0, 0})) << "closed and deleted";
    EXPECT_EQ(itemsOf(s), 5u);
    bnMenuWindowOf(s, &window);
    EXPECT_NE(window, 0) << "the strip itself stays";
}

// A window placed from the bar's far end with less than one outer cell
// behind it is passed by the strips that follow it in its row: re-flowing
// the strip's side puts the strip in front of it.
TEST_F(Strips, StripsBehindAWindowAnchoredAtTheFarEndGoInFrontOfIt)
{
    const int32_t s = strip("AFTER", 3);
    ASSERT_EQ(bnSetWindowRect(s, 300, 400, 0, 0), 0);
    show(s);
    dock(s, 1);
    int32_t window = 0;
    bnMenuWindowOf(s, &window);
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    ajwDockBarRect(1, &bx, &by, &bw, &bh);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(window, &x, &y, &w, &h);
    // The fixed window: 40 wide, 60 from the bar's end; the strip behind it.
    constexpr int32_t kFixed = 401;
    ASSERT_EQ(bxDefineWindow(kFixed, -60, y, 40, h), 0);
    ASSERT_EQ(bxSetWindowFrame(kFixed, 3, 0, 1, 0, 0, 1, 0), 0);
    WindowPool& pool = bxWindowPool();
    pool.openStack[static_cast<size_t>(pool.openCount++)] = kFixed;
    ASSERT_EQ(bxDefineWindow(window, bw - 15, y, w, h), 0);
    EXPECT_EQ(bndocks(s, 4, nullptr, nullptr), 0);
    bxWindowRect(window, &x, &y, &w, &h);
    pool.openStack[static_cast<size_t>(--pool.openCount)] = 0;
    EXPECT_LT(x + w, bw - 60) << "in front of the anchored window";
}

}  // namespace kvmenus_strips_test
#endif
