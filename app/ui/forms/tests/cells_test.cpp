// Field and cell geometry, list fields, scroll offsets and cell drawing.
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

// Checks where fields and cells land in pane pixels and which colours reach the canvas. The
// fixture opens window 40 with one canvas pane at 0, 0, so expected values are plain sums of field
// position, cell step, inset and scroll. Grid cells are read through bxCellRect. List fields are
// first rebuilt in the pool by makeList and then measured through placed, which hands back status
// and rectangle together. The drawing tests must show the window with bxhdsp before they read
// pixels from its pane window.
struct Rect4 {
    int32_t left, top, right, bottom;
    bool operator==(const Rect4&) const = default;
};
// Lets a failed comparison print the four edges instead of raw bytes. Right and bottom are left
// plus width and top plus height, so a 30-wide cell at 12 prints 42.
std::ostream& operator<<(std::ostream& o, const Rect4& r) {
    return o << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

class Cells : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The fields below are defined with font number 1, so it has to exist before a cell is
        // asked for its font.
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        defineWindow(40, 10, 40, 400, 300);
        definePane(40, 1, 1, 0, 0, 400, 300, 0);
    }
    // The id stays 0 when the lookup writes nothing, and the cell functions refuse 0 as a field.
    static int32_t field(int32_t f, int32_t p = 1) {
        int32_t id = 0;
        bxFieldEntryId(40, p, f, &id);
        return id;
    }
    // Turns field f into a list field with its data records.
    static void makeList(int32_t f, std::vector<int32_t> heights, std::vector<int32_t> widths,
                         std::vector<int32_t> rowOrder, std::vector<int32_t> columnOrder, int32_t across, int32_t down) {
        const int32_t id = field(f);
        // A data record starts with its count: {20, 30} is stored as {2, 20, 30}. An empty list
        // makes no record and gives 0.
        auto record = [](std::vector<int32_t> values) {
            if (values.empty()) return 0;
            values.insert(values.begin(), static_cast<int32_t>(values.size()));
            return dataRecord(values);
        };
        // These fill words 6 to 13. Words 7 and 8 are read first and written back unchanged, since
        // the block put covers them too. Words 9 to 12 hold the ids of the height, width, row
        // order and column order records, and word 13 the scroll across.
        const int32_t words[8] = {2, poolWord(id, 7), poolWord(id, 8), record(heights), record(widths),
                                  record(rowOrder), record(columnOrder), across};
        ASSERT_EQ(bxPoolPutN(pool().descriptor.data(), pool().area.data(), id, 6, 8, words), 0);
        // In a list field words 13 and 14 are scroll positions. A grid field keeps its font and
        // colour there, so a field must be turned into a list after it is defined.
        ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), id, 14, down), 0);
        ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), id, 15, 1), 0);
    }
    // The status goes out through a pointer so that a caller can check it and still use the
    // rectangle, even for a cell that is out of view.
    static Rect4 placed(int32_t f, int32_t row, int32_t column, int32_t* result) {
        Rect4 r{};
        *result = bxtrsb(field(f), row, column, &r.left, &r.top, &r.right, &r.bottom, nullptr);
        return r;
    }
};

TEST_F(Cells, GridCellsStepByTheDividedFieldAndKeepTheirOwnSize) {
    // Three columns in 100 pixels step by 33 and two rows in 60 step by 30, whatever the cell size
    // of 30 x 25. The 2 and 1 before that size come back as the inset of each cell.
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 20, 100, 60, 2, 3, 2, 1, 30, 25, 1), 0);
    struct Case {
        int32_t row, column;
        Rect4 want;
    };
    constexpr Case kCases[] = {
        {1, 1, {12, 21, 42, 46}},
        {1, 3, {10 + 66 + 2, 21, 108, 46}},  // stride 33: a 30-wide cell leaves 3-pixel gaps
        {2, 2, {10 + 33 + 2, 20 + 30 + 1, 75, 76}},
    };
    for (const Case& c : kCases) {
        Rect4 r{};
        kvui::HFONT font = nullptr;
        ASSERT_EQ(bxCellRect(field(1), c.row, c.column, &r.left, &r.top, &r.right, &r.bottom, &font), 0);
        EXPECT_EQ(r, c.want) << c.row << "," << c.column;
        EXPECT_NE(font, nullptr);
    }
    Hwnd window = nullptr;
    Rect4 r{};
    // Rows count from 1, so 0 and 3 are both outside this two-row field. A refusal also sets the
    // window to the no-cell value.
    EXPECT_EQ(bxCellRectChecked(40, 1, 1, 0, 1, &window, &r.left, &r.top, &r.right, &r.bottom, nullptr), 1);
    EXPECT_EQ(window, bxNoCellWindow());
    EXPECT_EQ(bxCellRectChecked(40, 1, 1, 3, 1, &window, &r.left, &r.top, &r.right, &r.bottom, nullptr), 1);
    EXPECT_EQ(bxCellRect(0, 1, 1, &r.left, &r.top, &r.right, &r.bottom, nullptr), 1);
    // The pane's scroll offset moves cells and field rectangles.
    ASSERT_EQ(bxSetPaneScrollOffset(40, 1, 5, 7), 0);
    ASSERT_EQ(bxCellRect(field(1), 1, 1, &r.left, &r.top, &r.right, &r.bottom, nullptr), 0);
    // The offset is subtracted from each edge: 12 - 5 = 7, 21 - 7 = 14, 42 - 5 = 37 and 46 - 7 =
    // 39. The size stays 30 x 25.
    EXPECT_EQ(r, (Rect4{7, 14, 37, 39}));
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxFieldRect(40, 1, 1, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({5, 13, 100, 60}));
}

TEST_F(Cells, ListColumnsScrollByPixels) {
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 20, 100, 100, 5, 3, 0, 0, 0, 0, 1), 0);
    makeList(1, {20, 30}, {50, 60, 70}, {}, {}, 40, 0);
    int32_t st = 0;
    // Column 1 is 50 wide and 40 is scrolled away, which leaves column 2 starting 10 pixels into
    // the field.
    Rect4 r = placed(1, 1, 2, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(r.left, 10 + 10) << "column 2 at x + 10 with 40 scrolled";
    EXPECT_EQ(r.right, 20 + 60);
    r = placed(1, 1, 1, &st);
    EXPECT_EQ(st, 0) << "-40 + 50 > 0: still in view";
    EXPECT_EQ(r.left, 10 - 40);
    r = placed(1, 4, 1, &st);
    EXPECT_EQ(r.top, 20 + 20 + 30 + 30) << "rows after the record repeat its last height";
    EXPECT_EQ(r.bottom - r.top, 30);
    makeList(1, {20, 30}, {50, 60, 70}, {}, {}, 60, 0);
    r = placed(1, 1, 1, &st);
    EXPECT_EQ(st, 1) << "scrolled 60: column 1 is out of view";
    // A list cell for drawing comes moved in by a pixel and refused out of view.
    Rect4 cell{};
    // After 60 pixels column 1 ends at -60 + 50 = -10, left of the field, so the drawing call gets
    // no rectangle for it.
    EXPECT_EQ(bxCellRect(field(1), 1, 1, &cell.left, &cell.top, &cell.right, &cell.bottom, nullptr), 1);
    ASSERT_EQ(bxCellRect(field(1), 1, 2, &cell.left, &cell.top, &cell.right, &cell.bottom, nullptr), 0);
    Rect4 list{};
    Hwnd window = nullptr;
    ASSERT_EQ(bxListCellRect(40, 1, 1, 1, 2, &window, &list.left, &list.top, &list.right, &list.bottom, nullptr), 0);
    // Only the left and top edges move in. Right and bottom stay, so the cell for drawing is one
    // pixel smaller each way.
    EXPECT_EQ(cell, (Rect4{list.left + 1, list.top + 1, list.right, list.bottom}));
}

TEST_F(Cells, ColumnsBeyondTheFieldAndColumnsNotShown) {
    ASSERT_EQ(bxDefineField(40, 1, 1, 0, 0, 100, 60, 2, 3, 0, 0, 0, 0, 1), 0);
    makeList(1, {}, {80, 80, 80}, {}, {}, 0, 0);
    int32_t st = 0;
    // Column 2 covers 80 to 160 and counts as in view, because its start lies inside the 100-pixel
    // field.
    Rect4 r = placed(1, 1, 2, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(r.left, 80);
    placed(1, 1, 3, &st);
    EXPECT_EQ(st, 1) << "starts at 160, beyond the 100-pixel field";
    // The order record lists column numbers from left to right. Column 3 takes 0 to 80, which
    // pushes column 1 to 80.
    makeList(1, {}, {80, 80, 80}, {}, {3, 1}, 0, 0);
    r = placed(1, 1, 1, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(r.left, 80) << "column 3 is shown first";
    placed(1, 1, 2, &st);
    // Status 2 means there is no such cell, while 1 means it exists but lies out of view.
    EXPECT_EQ(st, 2) << "column 2 is not shown";
    placed(1, 3, 1, &st);
    EXPECT_EQ(st, 2) << "no row 3";
    EXPECT_EQ(bxtrsb(0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
}

TEST_F(Cells, ScrollOffsetsOfPanesAreKeptApart) {
    definePane(40, 2, 1, 0, 0, 10, 10);
    int32_t x = 0, y = 0;
    EXPECT_EQ(bxPaneScrollOffset(40, 2, &x, &y), 2) << "no record yet";
    // Pane 2 is set before pane 1 on purpose: the later, lower number must neither shrink the
    // record nor overwrite the values of pane 2.
    ASSERT_EQ(bxSetPaneScrollOffset(40, 2, 3, 4), 0);
    ASSERT_EQ(bxSetPaneScrollOffset(40, 1, 5, 6), 0);
    ASSERT_EQ(bxPaneScrollOffset(40, 2, &x, &y), 0);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({3, 4}));
    EXPECT_EQ(poolWord(pool().scrollRecord[39], 2), 2) << "the count stays 2";
    EXPECT_EQ(bxPaneScrollOffset(40, 3, &x, &y), 2);
    EXPECT_EQ(bxSetPaneScrollOffset(501, 1, 0, 0), 1);
}

TEST_F(Cells, TextsFillByTheColourRule) {
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 300, 40, 1, 3, 0, 0, 100, 40, 1), 0);
    // Moves the text 2 pixels in and down, which is where the search for ink below begins.
    ASSERT_EQ(bxSetFieldTextOffset(40, 1, 1, 2, 2), 0);
    bxSetFieldColour(40, 1, 1, 5);
    ASSERT_EQ(bxDefineField(40, 1, 2, 10, 60, 300, 40, 1, 1, 0, 0, 100, 40, 1), 0);
    ASSERT_EQ(bxSetPaneColour(40, 1, 9), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    Hwnd canvas = paneWindow(40, 1);
    struct Case {
        int32_t field, column, textColour;
        uint32_t fill;
    };
    const Case cases[] = {
        {1, 1, 5, colour(6)},  // on its own colour the fill is one higher
        {1, 2, -7, colour(7)},  // negative: inverse video
        {1, 3, 1, colour(5)},
        {2, 1, 1, colour(9)},  // no field colour: the pane's background
    };
    for (const Case& c : cases) {
        ASSERT_EQ(bxCellTextFill(40, 1, c.field, 1, c.column, "WWW", 3, c.textColour), 0);
        const int32_t x = 10 + (c.column - 1) * 100, y = c.field == 1 ? 10 : 60;
        // A point near the far corner of the 100 x 40 cell, well clear of three narrow letters,
        // shows the fill and not the text.
        EXPECT_EQ(pixel(canvas, x + 90, y + 35), c.fill) << c.field << "," << c.column;
        bool ink = false;
        // In inverse video the colours change places: -7 fills with 7 and writes in the field's
        // colour 5.
        const uint32_t want = colour(c.textColour < 0 ? 5 : c.textColour);
        for (int32_t dy = 2; dy < 16 && !ink; ++dy)
            for (int32_t dx = 2; dx < 40 && !ink; ++dx) ink = pixel(canvas, x + dx, y + dy) == want;
        EXPECT_TRUE(ink) << "text in " << std::hex << want;
    }
    EXPECT_EQ(bxCellTextFill(40, 1, 1, 2, 1, "x", 1, 1), 1) << "no row 2";
}

TEST_F(Cells, FittedStripsAndTipsAndTextPoints) {
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 300, 40, 1, 1, 0, 0, 300, 40, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    Hwnd canvas = paneWindow(40, 1);
    // Blanks leave no ink, so the strip shows its fill alone. The three points test its last pixel
    // at 59, 11 and the first ones beyond it to the right and below, though the cell itself is 300
    // x 40.
    bxCellTextFit(40, 1, 1, 1, 1, 8, "          ", 10, 1);  // 12-pixel font, 10 bytes: 60 x 12
    EXPECT_EQ(pixel(canvas, 10 + 59, 10 + 11), colour(8));
    EXPECT_EQ(pixel(canvas, 10 + 60, 10 + 5), colour(0));
    EXPECT_EQ(pixel(canvas, 10 + 30, 10 + 12), colour(0));

    definePane(40, 2, 2, 0, 0, 10, 10);
    // Each refusal has its own result: 1 for the wrong kind of pane, 3 for a cell that does not
    // exist.
    EXPECT_EQ(bxCellTip(40, 2, 1, 1, 1, 1, "tip"), 1) << "not on panels";
    EXPECT_EQ(bxCellTip(40, 1, 1, 2, 1, 1, "tip"), 3);
    EXPECT_EQ(bxCellTip(40, 1, 1, 1, 1, 1, "tip"), 0);

    struct Point {
        int32_t mode, x, y;
    };
    constexpr Point kPoints[] = {{0, 10, 20}, {1, 10, 60}, {3, 55, 20}, {4, 55, 60}, {5, 55, 20}, {6, 100, 20}, {8, 100, 20}};
    for (const Point& p : kPoints) {
        // The point is changed in place, so it starts afresh for each mode. The two 100s act as
        // right and bottom edges, not as a size: the middle is (10 + 100) / 2 = 55 across and (20
        // + 100) / 2 = 60 down.
        int32_t x = 10, y = 20;
        bxAlignTextPoint(p.mode, &x, &y, 100, 100);
        EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({p.x, p.y})) << "mode " << p.mode;
    }
}

}  // namespace
}  // namespace kvforms_test
