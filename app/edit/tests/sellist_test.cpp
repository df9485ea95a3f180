// The selected-figure list (sub-window 289) on the headless toolkit over a
// table of two kinds (three segments of one cell and a circle): clicks on
// the kind's picture and on element lines with marking on and off, the
// marked ids and their capacity, closing, the scroll bar of a short window
// and the 200-pixel minimum width.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "edit/seltable.h"
#include "figwindows_fixture.h"
#include "forms/lists.h"
#include "hlwaz/status.h"
#include "kvtest/streambuilder.h"

namespace sellist_cases {

std::array<int32_t, 5>& clicked()
{
    static std::array<int32_t, 5> c{};
    return c;
}

class SelList : public edittest::FigWindows {
protected:
    void SetUp() override
    {
        FigWindows::SetUp();
        kv::edit::InputHooks h{};
        h.eventKey = [] { return edittest::script().key; };
        h.eventCell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            const auto& c = clicked();
            *n = c[0], *p = c[1], *f = c[2], *row = c[3], *column = c[4];
        };
        kv::edit::setInputHooks(&h);
        for (int32_t e : elements(4, 4)) segments.push_back(figureOf(e));
        std::sort(segments.begin(), segments.end());
        circle = store(kvtest::StreamBuilder().circle({500, 0, 0}, {0, 0, 0}, 500, {0, 0, 1}).build());
        std::vector<int32_t> ids = segments;
        ids.push_back(circle);
        ASSERT_EQ(c7sseltbl(ids.data(), static_cast<int32_t>(ids.size())), 0);
        ASSERT_EQ(SelectionTable.kindRows, 2);
    }
    void TearDown() override
    {
        c7SelListClose();
        SelectionTable.rows = 0;
        FigWindows::TearDown();
    }
    // A click on line `line`, column `column` of the list: its result, the ids in out.
    int32_t click(int32_t line, int32_t column, int32_t capacity = 10, int32_t oneKind = 0)
    {
        clicked() = {kSelListWindow, 1, 1, line, column};
        out.assign(static_cast<size_t>(std::max(capacity, 1)), 0);
        n = -1;
        const int32_t r = c7SelListInput(oneKind, kSelListWindow, 1, out.data(), capacity, &n);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return r;
    }
    static int32_t marks()
    {
        return static_cast<int32_t>(
            std::count(SelectionTable.mark, SelectionTable.mark + SelectionTable.rows, 1));
    }
    static kvui::Hwnd scrollBar()
    {
        kvui::Hwnd h = nullptr;
        bxControlHandle(kSelListWindow, 3, 1, &h);
        return h;
    }

    std::vector<int32_t> segments, out;
    int32_t circle = 0, n = 0;
};

TEST_F(SelList, ThePictureOpensAKindWithoutMarkingAndMarkedElementsComeBack)
{
    ASSERT_EQ(c7SelListOpen(1), 0);
    EXPECT_TRUE(shown(kSelListWindow));
    // Opened afresh the list fits its kinds: a header line and one per kind.
    EXPECT_EQ(frameArea(kSelListWindow)[3], 60);
    EXPECT_EQ(frameArea(kSelListWindow)[2], 210);

    EXPECT_EQ(click(1, 1), 0);  // C701 of the segments
    EXPECT_EQ(SelectionTable.open[0], 2);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(n, 0);

    EXPECT_EQ(click(3, 3), 0);  // the second segment's line
    EXPECT_EQ(out, (std::vector<int32_t>{segments[1]}));
    EXPECT_EQ(click(1, 2), 0);  // the kind row's text marks every segment
    EXPECT_EQ(out, segments);
    EXPECT_EQ(click(2, 2), 0);  // an element line's first column only opens and closes
    EXPECT_EQ(out, segments);

    // The circle's kind as well: four ids for a room of three.
    azerr = 0;
    EXPECT_EQ(click(5, 2, 3), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(click(5, 2, 10), 0);  // unmarked again
    EXPECT_EQ(out, segments);
    // One kind at a time: the circle marked, the segments lose theirs.
    EXPECT_EQ(click(5, 2, 10, 1), 0);
    EXPECT_EQ(out, (std::vector<int32_t>{circle}));
}

TEST_F(SelList, WithMarkingOffClicksOnlyOpenAndCloseKinds)
{
    ASSERT_EQ(c7SelListOpen(0), 0);
    EXPECT_EQ(click(1, 1), 0);
    EXPECT_EQ(SelectionTable.open[0], 2);
    EXPECT_EQ(click(2, 3), 0);
    EXPECT_EQ(click(1, 2), 0);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(click(1, 1), 0);
    EXPECT_EQ(SelectionTable.open[0], 1);

    // Other windows and the end of input are not the list's.
    int32_t got = 5;
    EXPECT_EQ(c7SelListInput(0, 29, 1, out.data(), 0, &got), -1);
    EXPECT_EQ(c7SelListInput(0, kSelListWindow, 999, out.data(), 0, &got), -1);
    // Closing keeps the table.
    const int32_t rows = SelectionTable.rows;
    EXPECT_EQ(c7SelListInput(0, kSelListWindow, 15, out.data(), 0, &got), 2);
    EXPECT_FALSE(shown(kSelListWindow));
    EXPECT_EQ(SelectionTable.rows, rows);
}

TEST_F(SelList, AShortWindowGetsAScrollBarAndANarrowOneComesBackTo200)
{
    ASSERT_EQ(c7SelListOpen(1), 0);
    EXPECT_EQ(SelectionTable.scrollBar, 0);
    EXPECT_EQ(scrollBar(), nullptr);
    // Five lines in a window of two: a 15-pixel bar at the right.
    click(1, 1);
    EXPECT_EQ(SelectionTable.scroll[0], 5);
    EXPECT_EQ(SelectionTable.scrollBar, 15);
    ASSERT_NE(scrollBar(), nullptr);
    int32_t x = 0, y = 0, w = 0, h = 0, kind = 0, font = 0, spare = 0;
    bxControlRect(kSelListWindow, 3, 1, &x, &y, &w, &h, &kind, &font, &spare);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(kind & 0xFF, 11);

    struct Case {
        int32_t width, height, shownWidth, bar;
    };
    for (const Case& c : {Case{150, 60, 200, 15}, Case{260, 140, 260, 0}, Case{90, 100, 200, 15}}) {
        resizeFrame(kSelListWindow, c.width, c.height);
        int32_t got = 0;
        EXPECT_EQ(c7SelListInput(0, kSelListWindow, 11, out.data(), 0, &got), 0);
        ASSERT_TRUE(shown(kSelListWindow)) << c.width;
        EXPECT_EQ(frameArea(kSelListWindow)[2], c.shownWidth) << c.width;
        EXPECT_EQ(frameArea(kSelListWindow)[3], c.height) << c.width;
        EXPECT_EQ(SelectionTable.scrollBar, c.bar) << c.width;
        EXPECT_EQ(scrollBar() != nullptr, c.bar != 0) << c.width;
        EXPECT_EQ(SelectionTable.rowsInWindow, c.height / 20 - 1) << c.width;
    }

    // Opened again over its frame, a list too short for its kinds has the bar
    // beside it.
    c7SelListClose();
    ASSERT_EQ(c7SelListOpen(1), 0);
    resizeFrame(kSelListWindow, 210, 40);
    ASSERT_EQ(c7SelListOpen(1), 0);
    EXPECT_EQ(SelectionTable.scrollBar, 15);
    EXPECT_EQ(frameArea(kSelListWindow)[2], 225);
    EXPECT_NE(scrollBar(), nullptr);
}

}  // namespace sellist_cases
