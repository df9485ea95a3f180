// The outline list on a sub-window of three panes: layout, rows and columns,
// expansion, selection by clicks and keys, the wheel, and its slots.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <string>
#include <vector>

#include "menus/menutree.h"
#include "menus/outline.h"
#include "window_fixture.h"

namespace kvmenus_outline_test {

using kvui::MouseButton;

// Drives outline lists inside sub-windows and checks the rows, page figures and result codes they
// report. Most tests call create(), which lays out three panes, puts a list in pane 1, then opens
// and focuses the window. They set rows before columns, inject mouse, key or wheel input, and let
// handle() pass the resulting event to the list. The slot number from olCreate ties these calls
// together. click() assumes the window and cell size that create() gives by default.
class Outline : public kvmenus_test::WindowedMenus {
protected:
    static constexpr int32_t kWindow = 300;

    // Sub-window n: the list pane (width x height) with its bars right and below.
    void defineList(int32_t n, int32_t width, int32_t height)
    {
        // The extra 15 each way is the thickness of the bars: a 240 x 200 list makes a 255 x 215
        // window, with pane 2 from x 240 and pane 3 from y 200. A failed ASSERT leaves only this
        // helper, so the calling test carries on.
        ASSERT_EQ(bxDefineWindow(n, 10, 10, width + 15, height + 15), 0);
        ASSERT_EQ(bxSetWindowFrame(n, 3, 0, 1, 0, 0, 0, kFlagWheel), 0);
        ASSERT_EQ(bxDefinePane(n, 1, 1, 0, 0, width, height), 0);
        ASSERT_EQ(bxDefinePane(n, 2, 2, width, 0, 15, height), 0);
        ASSERT_EQ(bxDefinePane(n, 3, 2, 0, height, width, 15), 0);
        for (int32_t p = 1; p <= 3; ++p) ASSERT_EQ(bxSetPaneColour(n, p, 0), 0);
    }
    int32_t create(int32_t mode = 0, int32_t multi = 0, int32_t width = 240, int32_t height = 200)
    {
        defineList(kWindow, width, height);
        int32_t slot = 0;
        // EXPECT is used because ASSERT needs a function that returns void. After a failed create
        // the slot may still be 0, and the test goes on with it.
        EXPECT_EQ(olCreate(kWindow, 1, mode, multi, &slot), 0);
        EXPECT_EQ(bxOpenWindow(kWindow), 0);
        EXPECT_EQ(bxhdsp(kWindow), 0);
        bxFocusWindow(kWindow);
        return slot;
    }
    // The next event of the wanted code, handed to the list.
    static int32_t handle(int32_t slot, int32_t wanted, int32_t* row, int32_t* result)
    {
        for (int k = 0; k < 20; ++k) {
            int32_t n = 0, code = -1;
            bxWaitEvent(&n, &code);
            // Events with other codes are taken off the queue and dropped without reaching the
            // list, so a test must ask for events in the order it causes them.
            if (code != wanted) continue;
            int32_t column = 0;
            EXPECT_EQ(olHandleEvent(slot, n, code, row, &column, result), 0);
            return code;
        }
        // On this path row and result keep the values of the previous step. The tests ignore the
        // returned -1, so this failure is what marks later comparisons as stale.
        ADD_FAILURE() << "no event " << wanted;
        return -1;
    }
    // A click on page cell (line, column) of a list of cells 24 wide.
    static void click(int32_t line, int32_t column)
    {
        Hwnd pane = nullptr;
        bxPaneHandle(kWindow, 1, &pane);
        kvui::Point at{(column - 1) * 24 + 13, (line - 1) * 20 + 11};
        kvui::clientToScreen(pane, &at);
        kvui::headless::advance(1000);  // never a double click
        kvui::headless::mouseDown(MouseButton::Left, at.x, at.y);
        kvui::headless::mouseUp(MouseButton::Left, at.x, at.y);
    }
    static std::vector<int32_t> shownRows(int32_t slot, int32_t count)
    {
        std::vector<int32_t> out;
        for (int32_t r = 0; r < count; ++r)
            if (olRowShown(slot, r) == 1) out.push_back(r);
        return out;
    }
};

TEST_F(Outline, PageColumnsFollowThePaneWidth)
{
    struct Case {
        int32_t width, columns, cell;
    };
    // The widths show how leftover pixels are spread: 250 holds ten cells of 24 with 10 over, so
    // each becomes 25, and 100 holds four with 4 over, again 25. The height of 200 gives 10 rows
    // of 20.
    const Case cases[] = {{240, 10, 24}, {250, 10, 25}, {100, 4, 25}};
    int32_t n = kWindow + 10;
    for (const Case& c : cases) {
        // The increment comes first, so the cases use windows 311 to 313 and stay clear of window
        // 301, defined below without bars.
        defineList(++n, c.width, 200);
        int32_t slot = 0;
        ASSERT_EQ(olCreate(n, 1, 0, 0, &slot), 0);
        int32_t rows = 0, columns = 0, cell = 0, top = 0, left = 0;
        olPage(slot, &rows, &columns, &cell, &top, &left);
        EXPECT_EQ(columns, c.columns) << c.width;
        EXPECT_EQ(cell, c.cell) << c.width;
        EXPECT_EQ(rows, 10);
    }
    int32_t slot = 0;
    ASSERT_EQ(bxDefineWindow(kWindow + 1, 0, 0, 100, 100), 0);
    ASSERT_EQ(bxDefinePane(kWindow + 1, 1, 1, 0, 0, 100, 100), 0);
    EXPECT_EQ(olCreate(kWindow + 1, 1, 0, 0, &slot), 1);  // no bar panes
}

TEST_F(Outline, RowsAndColumns)
{
    const int32_t slot = create();
    // A row may be at most one level deeper than the row before it; the step from 1 to 3 skips a
    // level.
    const int32_t bad[] = {0, 1, 3};
    EXPECT_EQ(olSetRows(slot, 3, bad), 4);
    // The first row must be at level 0, since no row above it could be its parent.
    const int32_t notFirst[] = {1, 1};
    EXPECT_EQ(olSetRows(slot, 2, notFirst), 4);
    EXPECT_EQ(olSetRows(slot, 0, bad), 3);
    static const int32_t levels[] = {0, 1, 2, 1, 0};
    ASSERT_EQ(olSetRows(slot, 5, levels), 0);
    // Rows 0 and 1 have a deeper row right after them and report non-zero states; the other three
    // are leaves and report 0. Rows start collapsed, so only the two at level 0 show.
    EXPECT_EQ(std::vector<int32_t>({olRowState(slot, 0), olRowState(slot, 1), olRowState(slot, 2),
                                    olRowState(slot, 3), olRowState(slot, 4)}),
              std::vector<int32_t>({1, 2, 0, 0, 0}));
    EXPECT_EQ(shownRows(slot, 5), std::vector<int32_t>({0, 4}));
    static const char* const texts[] = {"a", "twenty-two bytes long!", "", "abc", "x"};
    ASSERT_EQ(olAddColumn(slot, 1, texts, 100), 0);
    // The 22-byte text of row 1 is cut to the four whole cells that fit in 100 pixels, at 4 bytes
    // a cell. Row 3 is shorter than that and keeps its own length.
    EXPECT_EQ(olRowLength(slot, 0, 1), 16);  // (100 / 24) * 4
    EXPECT_EQ(olRowLength(slot, 0, 3), 3);
    static const char* const pictures[] = {"AYI01", "AYI02", "AYI03", "AYI04", "AYI01"};
    ASSERT_EQ(olAddColumn(slot, 2, pictures, 35), 0);
    // A picture's length comes from the column and not from its five-byte name: 35 pixels touch
    // two cells, which makes 8.
    EXPECT_EQ(olRowLength(slot, 1, 4), 8);
    // Rows count from 0, so 5 is one past the last of five rows.
    EXPECT_EQ(olSetRowColor(slot, 5, 3), 1);
    EXPECT_EQ(olSetRowColor(slot, 4, 3), 0);
    EXPECT_EQ(olAddColumn(99, 1, texts, 0), 1);
}

TEST_F(Outline, ShowingCollapsesAndClicksExpand)
{
    const int32_t slot = create();
    static const int32_t levels[] = {0, 1, 2, 2, 1, 0, 1};
    static const char* const texts[] = {"root", "a", "a1", "a2", "b", "other", "c"};
    ASSERT_EQ(olSetRows(slot, 7, levels), 0);
    ASSERT_EQ(olAddColumn(slot, 1, texts, 0), 0);
    ASSERT_EQ(olShow(slot), 0);
    EXPECT_EQ(shownRows(slot, 7), std::vector<int32_t>({0, 5}));
    int32_t row = 0, result = 0;
    click(1, 1);  // the tree column of "root"
    handle(slot, kEvLeftDown, &row, &result);
    // Result 4 reports a row opened from the tree column, and 3 below reports it closed again.
    EXPECT_EQ(result, 4);
    EXPECT_EQ(row, 0);
    // Its children show, not the children of the collapsed "a".
    EXPECT_EQ(shownRows(slot, 7), std::vector<int32_t>({0, 1, 4, 5}));
    click(1, 1);
    handle(slot, kEvLeftDown, &row, &result);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(shownRows(slot, 7), std::vector<int32_t>({0, 5}));
    click(2, 2);  // the text of "other": a parent's text opens it
    handle(slot, kEvLeftDown, &row, &result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(shownRows(slot, 7), std::vector<int32_t>({0, 5, 6}));
    click(3, 3);  // a leaf's text: current and selected
    handle(slot, kEvLeftDown, &row, &result);
    EXPECT_EQ(result, 1);
    int32_t current = -1;
    ASSERT_EQ(olCurrentRow(slot, &current), 0);
    EXPECT_EQ(current, 6);
    click(9, 1);  // no row there
    handle(slot, kEvLeftDown, &row, &result);
    EXPECT_EQ(row, -1);
}

TEST_F(Outline, KeysMoveAmongVisibleLeaves)
{
    const int32_t slot = create(1);
    static const int32_t levels[] = {0, 1, 1, 0, 1};
    static const char* const texts[] = {"r", "x", "y", "s", "z"};
    ASSERT_EQ(olSetRows(slot, 5, levels), 0);
    ASSERT_EQ(olAddColumn(slot, 1, texts, 0), 0);
    // Only the parent of the selected row opens; "s" stays closed and keeps row 4 hidden.
    ASSERT_EQ(olSelectRow(slot, 2), 0);  // opens "r"
    EXPECT_EQ(shownRows(slot, 5), std::vector<int32_t>({0, 1, 2, 3}));
    int32_t row = 0, result = 0;
    kvui::headless::keyPress(0x26);  // up
    handle(slot, kEvKey, &row, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(row, 1);
    kvui::headless::keyPress(0x28);
    handle(slot, kEvKey, &row, &result);
    EXPECT_EQ(row, 2);
    kvui::headless::keyPress(0x28);  // "z" under the collapsed "s" is not visible
    handle(slot, kEvKey, &row, &result);
    // Row 3 is visible but is a parent, so the key finds no leaf below row 2. Result 9 means
    // nothing was done, and the selection checked next is unchanged.
    EXPECT_EQ(result, 9);
    int32_t selected[4], count = 0, cursor = 0;
    ASSERT_EQ(olSelectedRows(slot, selected, 4, &count, &cursor), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selected[0], 2);
}

TEST_F(Outline, ShiftClickSelectsARangeAndKeepsTheCurrentRow)
{
    const int32_t slot = create(1, 1);
    static const int32_t levels[] = {0, 0, 0, 0, 0};
    static const char* const texts[] = {"a", "b", "c", "d", "e"};
    ASSERT_EQ(olSetRows(slot, 5, levels), 0);
    ASSERT_EQ(olAddColumn(slot, 1, texts, 0), 0);
    ASSERT_EQ(olShow(slot), 0);
    int32_t row = 0, result = 0;
    click(2, 2);
    handle(slot, kEvLeftDown, &row, &result);
    // Shift stays down until handle() has returned, so it is held both when the click is made and
    // when the list processes it.
    kvui::headless::keyDown(0x10);
    click(4, 2);
    handle(slot, kEvLeftDown, &row, &result);
    kvui::headless::keyUp(0x10);
    int32_t selected[2], count = 0, cursor = 0;
    // The range covers rows 1 to 3 but the array holds two. A non-zero cursor says more rows wait;
    // passing it back fetches row 3 and returns 0 at the end.
    ASSERT_EQ(olSelectedRows(slot, selected, 2, &count, &cursor), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(selected, selected + 2), std::vector<int32_t>({1, 2}));
    EXPECT_EQ(cursor, 3);
    ASSERT_EQ(olSelectedRows(slot, selected, 2, &count, &cursor), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(selected[0], 3);
    EXPECT_EQ(cursor, 0);
    int32_t current = -1;
    olCurrentRow(slot, &current);
    EXPECT_EQ(current, 1);
    // An array with no room is refused with 2.
    EXPECT_EQ(olSelectedRows(slot, selected, 0, &count, &cursor), 2);
}

TEST_F(Outline, WheelScrollsOneRowANotchNeverAboveTheFirst)
{
    const int32_t slot = create();
    static std::vector<int32_t> levels(30, 0);
    static std::vector<const char*> texts(30, "row");
    ASSERT_EQ(olSetRows(slot, 30, levels.data()), 0);
    ASSERT_EQ(olAddColumn(slot, 1, texts.data(), 0), 0);
    ASSERT_EQ(olShow(slot), 0);
    Hwnd pane = nullptr;
    bxPaneHandle(kWindow, 1, &pane);
    kvui::Point at{50, 50};
    kvui::clientToScreen(pane, &at);
    myEventState().wheel = 1;
    int32_t rows = 0, columns = 0, cell = 0, top = 0, left = 0, row = 0, result = 0;
    // Each pair is a wheel delta and the top row wanted after it, counted from 1 and carried on
    // from the previous step. 360 is three notches up from row 2 and stops at 1; -2400 is twenty
    // notches down, from 1 to 21.
    const std::pair<int32_t, int32_t> steps[] = {{-120, 2}, {-120, 3}, {120, 2}, {360, 1}, {-2400, 21}};
    for (const auto& [delta, wanted] : steps) {
        kvui::headless::mouseMove(at.x, at.y);
        kvui::headless::wheel(at.x, at.y, delta);
        handle(slot, kEvWheel, &row, &result);
        EXPECT_EQ(result, 8);
        olPage(slot, &rows, &columns, &cell, &top, &left);
        EXPECT_EQ(top, wanted) << delta;  // 30 rows, 10 a page: row 21 is the last top
    }
}

TEST_F(Outline, SlotTableGrowsByTen)
{
    defineList(kWindow, 240, 200);
    std::vector<int32_t> slots;
    // Eleven lists are one more than the first block of ten slots holds, which forces the table to
    // grow. The numbers checked below depend on no list being left from earlier.
    for (int k = 0; k < 11; ++k) {
        int32_t slot = 0;
        ASSERT_EQ(olCreate(kWindow, 1, 0, 0, &slot), 0);
        slots.push_back(slot);
    }
    EXPECT_EQ(slots.back(), 11);
    EXPECT_EQ(olSlotCapacity(), 20);
    static const int32_t levels[] = {0};
    // The first slot must still work after the growth.
    EXPECT_EQ(olSetRows(slots[0], 1, levels), 0);
    EXPECT_EQ(olDestroy(slots[3]), 0);
    EXPECT_EQ(olDestroy(slots[3]), 1);
    int32_t again = 0;
    ASSERT_EQ(olCreate(kWindow, 1, 0, 0, &again), 0);
    // A freed slot is handed out again before a new one: slots[3] held number 4.
    EXPECT_EQ(again, 4);
    // Number 4 now belongs to the new list, which is destroyed last; the table is released once no
    // list remains.
    for (int32_t s : slots)
        if (s != 4) {
            EXPECT_EQ(olDestroy(s), 0);
        }
    EXPECT_EQ(olDestroy(again), 0);
    EXPECT_EQ(olSlotCapacity(), 0);
}

TEST_F(Outline, PaneNumbersInBatches)
{
    ASSERT_EQ(bxDefineWindow(kWindow, 0, 0, 100, 100), 0);
    for (int32_t p = 1; p <= 12; ++p) ASSERT_EQ(bxDefinePane(kWindow, p, 1, 0, 0, 10, 10), 0);
    int32_t out[10], count = 0, cursor = 0;
    ASSERT_EQ(bxgsno(kWindow, out, 10, &count, &cursor), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(out[9], 10);
    // The cursor is not 0 while panes remain, and the next call goes on from it with 11 and 12.
    EXPECT_NE(cursor, 0);
    ASSERT_EQ(bxgsno(kWindow, out, 10, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(out, out + count), std::vector<int32_t>({11, 12}));
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(bxgsno(0, out, 10, &count, &cursor), 2);
    EXPECT_EQ(bxgsno(kWindow + 1, out, 10, &count, &cursor), 3);
}

TEST_F(Outline, TreeWindowsLayOutAgainKeepingTheirList)
{
    const int32_t depths[] = {0, 1};
    std::vector<char> labels(2 * kBnLabelSlot, ' ');
    const int32_t commands[] = {0, 5}, items[] = {5, 6};
    int32_t width = 200, height = 150;
    BnTreeSnap* snap = nullptr;
    ASSERT_EQ(bnTreeWindowLayout(320, 0, 10, 10, &width, &height, "TREE", 2, depths, labels.data(), commands, items,
                                 &snap),
              0);
    int32_t slot = 0;
    ASSERT_EQ(bnTreeSnapRows(snap, &slot), 2);
    const int32_t slots = olSlotCapacity();
    width = height = 50;
    BnTreeSnap* again = nullptr;
    // The negative window number asks for a new layout of window 320, so no tree data is passed.
    // The 50 x 50 asked for is raised to 100 x 100, and the same snapshot comes back.
    ASSERT_EQ(bnTreeWindowLayout(-320, 0, 10, 10, &width, &height, nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                 &again),
              0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(again, snap);
    EXPECT_EQ(olSlotCapacity(), slots);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(320, &x, &y, &w, &h);
    EXPECT_EQ(w, 100);
    int32_t rows = 0, columns = 0, cell = 0, top = 0, left = 0;
    olPage(slot, &rows, &columns, &cell, &top, &left);
    // The bar takes 15 of the 100 pixels. 85 over 25 is 3.4, so the fourth column counts although
    // it is cut off.
    EXPECT_EQ(columns, 4);  // 85 pixels of cells of 25
}

TEST_F(Outline, AResizeLaysThePageOutAgainAndKeepsTheLastRowsInView)
{
    const int32_t slot = create();
    const std::vector<int32_t> levels(30, 0);
    ASSERT_EQ(olSetRows(slot, 30, levels.data()), 0);
    ASSERT_EQ(olShow(slot), 0);
    ASSERT_EQ(olSelectRow(slot, 29), 0);
    int32_t rows = 0, columns = 0, cell = 0, top = 0, left = 0;
    olPage(slot, &rows, &columns, &cell, &top, &left);
    ASSERT_EQ(rows, 10);
    ASSERT_GT(top, 20);  // row 29 in view
    int32_t row = -1, column = -1, result = 0;
    // Another window's resize is not the list's.
    EXPECT_EQ(olHandleEvent(slot, kWindow + 1, kEvResized, &row, &column, &result), 0);
    EXPECT_EQ(result, 9);
    // The panes grow to 250 x 400: 20 page rows, cells of 25, and the top
    // moves up so that the page stays full.
    ASSERT_EQ(bxDefinePane(kWindow, 1, 1, 0, 0, 250, 400), 0);
    ASSERT_EQ(bxDefinePane(kWindow, 2, 2, 250, 0, 15, 400), 0);
    ASSERT_EQ(bxDefinePane(kWindow, 3, 2, 0, 400, 250, 15), 0);
    // The event is passed straight to the list once all three panes have their new sizes, since
    // the page is worked out from them.
    EXPECT_EQ(olHandleEvent(slot, kWindow, kEvResized, &row, &column, &result), 0);
    EXPECT_EQ(result, 7);
    olPage(slot, &rows, &columns, &cell, &top, &left);
    EXPECT_EQ(rows, 20);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(cell, 25);
    // With 30 rows and 20 to a page, the last full page starts at 30 - 20 + 1 = 11.
    EXPECT_GE(top, 11);
    EXPECT_LE(top, 12);  // a cut last line keeps one more row below
    int32_t current = -1;
    olCurrentRow(slot, &current);
    EXPECT_EQ(current, 29);  // the current row survives
}

}  // namespace kvmenus_outline_test
#endif
