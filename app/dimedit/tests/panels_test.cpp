// The property panels 177 and 182 on their shipped definitions: what they
// show of the settings and the value table, and what the user's clicks,
// choices and typed numbers write back.
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../../figset/tests/dialog_fixture.h"
#include "dimedit/panels.h"
#include "forms/cells.h"
#include "dimedit/values.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "kvui/controls.h"
#include "kvui/headless.h"
#include "view/movewin.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/gditext.h"

namespace {

// Fixture for driving the two panels without a user. A test queues its clicks, choices and typing
// in `steps`, then calls next(), which waits for one event and hands it to the panel's input
// function. The settings and the value table are globals, so a test writes them before it opens a
// panel and reads them back after next().
class Panels : public figtest::DialogTest {
protected:
    // Gains one entry for each edit a typeInto() step finds open, whether the typing ends in Enter
    // or Esc.
    std::vector<std::string> shownTexts;  // the text each typing started from
    // Mode 1 leaves the value field greyed and mode 2 opens it for typing, so with these defaults
    // a test has to set a mode to get an editable field.
    std::vector<int32_t> modes = std::vector<int32_t>(8, 1), moved = std::vector<int32_t>(8, 0);
    std::vector<double> shown = std::vector<double>(8, 0), measured = std::vector<double>(8, 0),
                        positions = std::vector<double>(24, 0);

    void SetUp() override
    {
        DialogTest::SetUp();
        load("fonts.txt");
        load("w177.txt");
        load("w182.txt");
        // The table keeps raw pointers into the fixture's vectors. Tests may change elements, but
        // resizing a vector while the table is installed would leave a pointer dangling.
        dimValueTable = DimValueTable{
            positions.data(), moved.data(), 0, 2, shown.data(), measured.data(), modes.data(), 0, 0, 1, 0};
    }
    // Closes both panels whichever the test opened, then empties the global table, since its
    // pointers die with this fixture's vectors.
    void TearDown() override
    {
        bxCloseWindow(177);
        bxCloseWindow(182);
        // Window 1 is unregistered only if it is still the current one; the current window is then
        // cleared so that it does not carry over into the next test.
        if (awCurWin == 1) awUnregisterWin(1);
        awCurWin = 0;
        dimValueTable = DimValueTable{};
        DialogTest::TearDown();
    }
    // Gives null when the lookup sets no handle, as its result code is not looked at; choose() and
    // toggle() assert on that before they use the handle.
    static Hwnd control(int32_t n, int32_t p, int32_t f)
    {
        Hwnd h = nullptr;
        bxControlHandle(n, p, f, &h);
        return h;
    }
    static std::string text(Hwnd h)
    {
        // Room for 63 characters and the terminating zero.
        char buffer[64] = {};
        kvui::getWindowText(h, buffer, sizeof buffer);
        return buffer;
    }
    // The key-in that a click on row `row` starts: its initial text kept,
    // then `typed` and Enter ("\x1b": Esc).
    void typeInto(int32_t n, int32_t row, const std::u16string& typed)
    {
        // The click is queued ahead of the typing, because the cell's edit has to exist by the
        // time the typing step looks for it.
        clickCell(n, 1, 1, row, 2);
        steps.push_back([this, n, typed] {
            // The panel's own value field is an edit too, so it is left out by its handle; the
            // visible edit that remains is the one over the cell.
            for (const auto& w : kvui::headless::listWindows())
                if (w.className == "edit" && w.visible && w.hwnd != control(n, 4, 3)) shownTexts.push_back(w.text);
            if (typed == u"\x1b") {
                kvui::headless::keyPress(kvui::VK_ESCAPE);
                return;
            }
            // Emptied first, or the typed characters would join the initial text instead of
            // replacing it.
            for (const auto& w : kvui::headless::listWindows())
                if (w.className == "edit" && w.visible && w.hwnd != control(n, 4, 3)) kvui::setWindowText(w.hwnd, "");
            kvui::headless::typeText(typed);
            kvui::headless::keyPress(kvui::VK_RETURN);
        });
    }
    void choose(int32_t n, int32_t p, int32_t f, int32_t index)
    {
        // Captured by value, since the step runs after this method has returned. The handle is
        // looked up inside the step, so it is the one current at that moment.
        steps.push_back([=] {
            const Hwnd combo = control(n, p, f);
            // A failed assert in here leaves the step only; the test itself goes on to its next
            // statement.
            ASSERT_NE(combo, nullptr);
            // The index counts from 0. Setting a selection by message does not notify the parent,
            // so the change notice a user's choice would cause is posted by hand below.
            kvui::sendMessage(combo, kvui::CB_SETCURSEL, static_cast<kvui::WParam>(index), 0);
            kvui::postMessage(kvui::getParent(combo), kvui::WM_COMMAND,
                              kvui::makeWParam(static_cast<uint16_t>(f), kvui::CBN_SELCHANGE),
                              reinterpret_cast<kvui::LParam>(combo));
        });
    }
    void toggle(int32_t n, int32_t p, int32_t f, bool on)
    {
        steps.push_back([=] {
            const Hwnd box = control(n, p, f);
            ASSERT_NE(box, nullptr);
            // `on` is the state wanted, not a flip. The check is set before the click notice goes
            // out, so a handler that reads the box finds the new state.
            myButtonSetCheck(box, on ? 1 : 0);
            kvui::postMessage(kvui::getParent(box), kvui::WM_COMMAND,
                              kvui::makeWParam(static_cast<uint16_t>(f), kvui::BN_CLICKED),
                              reinterpret_cast<kvui::LParam>(box));
        });
    }
    // The next event handed to the panel's input; its answer.
    int32_t next(int32_t n, int32_t kind)
    {
        // The tests see 0 when the panel took a change, and 1 for a cancelled typing, a click on a
        // locked or label cell, or a close. Any n but 177 goes to the input function of 182.
        int32_t window = 0, event = 0;
        waitEvent(&window, &event);
        return n == 177 ? bqsnpt(kind, &window, &event) : bqsnptExt(kind, &window, &event);
    }
};

TEST_F(Panels, HeightsFollowTheKind)
{
    struct Case {
        int32_t (*open)(int32_t);
        int32_t n, kind, height;
    };
    // Another kind shortens the panel and leaves its width alone: 177 goes from 309 to 252, 182
    // from 391 to 332.
    for (const Case& c : {Case{bqsnOpenPanel, 177, 0, 309}, Case{bqsnOpenPanel, 177, 1, 252},
                          Case{bqsnOpenPanelExt, 182, 0, 391}, Case{bqsnOpenPanelExt, 182, 3, 332}}) {
        ASSERT_EQ(c.open(c.kind), 0);
        EXPECT_TRUE(isOpen(c.n));
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(c.n, &x, &y, &w, &h);
        EXPECT_EQ(h, c.height) << c.n << " kind " << c.kind;
        EXPECT_EQ(w, 370);
        bxCloseWindow(c.n);
    }
}

TEST_F(Panels, RowsShowAndTakeScaledLengthsAndDegrees)
{
    // At scale 100 the stored 2.5 shows as 250.0, and a typed 300 is stored as 3.0. Row 11 holds
    // an angle: pi/12 radians shows as 15.0 degrees.
    scaled(100);
    DimSettings.charHeight = 2.5f;
    DimSettings.markerKind = 13;
    DimSettings.markerSize2 = static_cast<float>(M_PI / 12);
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    // Both typings are queued up front; each next() below uses up one of them.
    typeInto(177, 1, u"300");
    typeInto(177, 11, u"\x1b");
    EXPECT_EQ(next(177, 0), 0);
    EXPECT_EQ(next(177, 0), 1);  // cancelled
    ASSERT_EQ(shownTexts.size(), 2u);
    EXPECT_EQ(shownTexts[0], "250.0");
    EXPECT_EQ(shownTexts[1], "15.0");
    EXPECT_FLOAT_EQ(DimSettings.charHeight, 3.0f);
    EXPECT_NEAR(DimSettings.markerSize2, M_PI / 12, 1e-6);
}

TEST_F(Panels, DecimalsAreClampedAndBadOnesTypedAgain)
{
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    // Too large a number is cut to the limit without a message: 7 becomes 3.
    typeInto(177, 4, u"7");
    EXPECT_EQ(next(177, 0), 0);
    EXPECT_EQ(DimSettings.decimals, 3);
    EXPECT_TRUE(boxes.empty());

    // A negative number is refused instead of clamped: a message box appears and the same cell is
    // typed again within the one next() call. The second typing is therefore queued without a
    // click of its own.
    typeInto(177, 4, u"-1");
    steps.push_back([] {  // the same cell again
        for (const auto& w : kvui::headless::listWindows())
            if (w.className == "edit" && w.visible && w.hwnd != control(177, 4, 3)) kvui::setWindowText(w.hwnd, "");
        kvui::headless::typeText(u"2");
        kvui::headless::keyPress(kvui::VK_RETURN);
    });
    EXPECT_EQ(next(177, 0), 0);
    EXPECT_EQ(DimSettings.decimals, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("bqsnpt"), std::string::npos);
    EXPECT_NE(boxes[0].find("32"), std::string::npos);
}

TEST_F(Panels, LockedRowsAndTheLabelColumnAreNotTyped)
{
    // These three zeros lock the rows listed below; with marker kind 13, for one, row 11 does take
    // typing.
    DimSettings.markerKind = 0;
    DimSettings.extLines = 0;
    DimSettings.inward = 0;
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    for (int32_t row : {5, 6, 7, 9, 10, 11, 13, 15, 16}) {
        clickCell(177, 1, 1, row, 2);
        EXPECT_EQ(next(177, 0), 1) << row;
    }
    // Row 1 can be typed in column 2, so here it is the label column alone that turns the click
    // away.
    clickCell(177, 1, 1, 1, 1);
    EXPECT_EQ(next(177, 0), 1);
    EXPECT_TRUE(shownTexts.empty());
}

TEST_F(Panels, MarkerEntriesTakeTheRememberedSizes)
{
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    // The entry's index is not the stored kind: entry 13 is stored as 16, and both sizes are
    // filled from the remembered ones.
    choose(177, 3, 1, 13);
    EXPECT_EQ(next(177, 0), 0);
    EXPECT_EQ(DimSettings.markerKind, 16);
    EXPECT_FLOAT_EQ(DimSettings.markerSize1, MarkerSizeMemory.sideLength);
    EXPECT_FLOAT_EQ(DimSettings.markerSize2, MarkerSizeMemory.sideWidth);

    // Entry 11 is a triangle either way, stored as 15 by 177 and 14 by 182.
    choose(177, 3, 1, 11);
    EXPECT_EQ(next(177, 0), 0);
    EXPECT_EQ(DimSettings.markerKind, 15);
    EXPECT_FLOAT_EQ(DimSettings.markerSize1, MarkerSizeMemory.triangleLength);
    // Panel 177 is still open here, and the kind is still 15, so the 14 checked below can only
    // come from the choice made in 182.
    ASSERT_EQ(bqsnOpenPanelExt(0), 0);
    choose(182, 3, 1, 11);
    EXPECT_EQ(next(182, 0), 0);
    EXPECT_EQ(DimSettings.markerKind, 14);
}

TEST_F(Panels, ValueModesAndTheValueField)
{
    // 182: the fourth mode.
    ASSERT_EQ(bqsnOpenPanelExt(0), 0);
    // Index 3 is the fourth entry; the mode lands in the table's entry for the current segment,
    // here the first.
    choose(182, 4, 1, 3);
    EXPECT_EQ(next(182, 0), 0);
    EXPECT_EQ(modes[0], 3);
    bxCloseWindow(182);

    // 177 on a diameter at drawing scale 2: off gives twice the measured.
    scaled(2);
    DimSettings.decimals = 1;
    // Kind 2 works on the table's single value, not on the arrays. A fixed 55 shows unscaled as
    // 55.0; with the box off, the measured 40 times scale 2 shows as 80.0 and the field is greyed.
    dimValueTable.singleMode = 2;
    dimValueTable.singleShown = 55;
    dimValueTable.singleMeasured = 40;
    ASSERT_EQ(bqsnOpenPanel(2), 0);
    EXPECT_EQ(text(control(177, 4, 3)), "55.0");
    EXPECT_TRUE(kvui::isWindowEnabled(control(177, 4, 3)));
    toggle(177, 4, 1, false);
    EXPECT_EQ(next(177, 2), 0);
    EXPECT_EQ(dimValueTable.singleMode, DimSettings.optionA);
    EXPECT_EQ(text(control(177, 4, 3)), "80.0");
    EXPECT_FALSE(kvui::isWindowEnabled(control(177, 4, 3)));
}

TEST_F(Panels, ValueEntriesFollowTheSegments)
{
    struct Case {
        int32_t points, entries;
        bool enabled;
    };
    // A chain of n points has n - 1 segments, so 4 points give 3 entries. With a single entry
    // there is nothing to choose and the list is disabled.
    for (const Case& c : {Case{2, 1, false}, Case{4, 3, true}}) {
        dimValueTable.count = c.points;
        ASSERT_EQ(bqsnOpenPanel(0), 0);
        const Hwnd values = control(177, 4, 2);
        EXPECT_EQ(myComboCount(values), c.entries);
        EXPECT_EQ(kvui::isWindowEnabled(values), c.enabled);
        bxCloseWindow(177);
    }
    // Choosing an entry makes its segment current and shows its value.
    dimValueTable.count = 5;
    // Five points give entries 0 to 3, so this is the last one. Its mode 2 differs from the
    // others' 1, which is why the field becomes editable once it is chosen.
    modes[3] = 2;
    shown[3] = 1234;
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    choose(177, 4, 2, 3);
    EXPECT_EQ(next(177, 0), 0);
    EXPECT_EQ(dimValueTable.currentIndex, 3);
    EXPECT_TRUE(kvui::isWindowEnabled(control(177, 4, 3)));
    // Matches at the start only, leaving open how many decimals follow.
    EXPECT_EQ(text(control(177, 4, 3)).rfind("1234", 0), 0u);
}

TEST_F(Panels, Utf16BoxOnAndOffKeepsTheTexts)
{
    DimSettings.flags = 1;
    std::memcpy(DimSettings.linearPrefix, "約", 2);
    DimSettings.linearPrefixLength = 2;
    std::memcpy(DimSettings.linearSuffix, "mm", 2);
    DimSettings.linearSuffixLength = 2;
    // Copied before the panel opens, to compare flags and bytes after the round trip.
    const DimSettingsRecord before = DimSettings;
    ASSERT_EQ(bqsnOpenPanelExt(0), 0);
    toggle(182, 2, 5, true);
    EXPECT_EQ(next(182, 0), 0);
    EXPECT_EQ(DimSettings.flags & 8, 8);
    // Two bytes per character in UTF-16, so "mm" grows from 2 bytes to 4.
    EXPECT_EQ(DimSettings.linearSuffixLength, 4);
    EXPECT_FALSE(kvui::isWindowEnabled(control(182, 2, 1)));
    toggle(182, 2, 5, false);
    EXPECT_EQ(next(182, 0), 0);
    EXPECT_EQ(DimSettings.flags, before.flags);
    ASSERT_EQ(DimSettings.linearPrefixLength, 2);
    EXPECT_EQ(std::memcmp(DimSettings.linearPrefix, before.linearPrefix, 2), 0);
    ASSERT_EQ(DimSettings.linearSuffixLength, 2);
    EXPECT_EQ(std::memcmp(DimSettings.linearSuffix, before.linearSuffix, 2), 0);
    EXPECT_TRUE(kvui::isWindowEnabled(control(182, 2, 1)));
}

TEST_F(Panels, VectorFontFillConvertsUtf16TextsFirst)
{
    DimSettings.flags = 1;
    std::memcpy(DimSettings.linearPrefix, "約", 2);
    DimSettings.linearPrefixLength = 2;
    apDimTextEncoding(1);
    // Only the low two bits are replaced; bit 8 stays as the conversion left it. Opening the panel
    // must then clear that bit and turn the prefix back into its former two bytes.
    DimSettings.flags = (DimSettings.flags & ~3) | 2;
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    EXPECT_EQ(DimSettings.flags & 8, 0);
    ASSERT_EQ(DimSettings.linearPrefixLength, 2);
    EXPECT_EQ(std::memcmp(DimSettings.linearPrefix, "約", 2), 0);
}

// Pixels of a cell of the table, inside its bevel, unlike its corner's.
int32_t inkedPixels(int32_t n, int32_t row, int32_t column)
{
    Hwnd canvas = nullptr;
    int32_t field = 0, l = 0, t = 0, r = 0, b = 0;
    bxFieldRecord(n, 1, 1, &canvas, &field);
    // A missing canvas or cell gives -1, which fails the callers' "greater than 0" check just as
    // an empty cell does.
    if (!canvas || bxCellRect(field, row, column, &l, &t, &r, &b, nullptr) != 0) return -1;
    std::array<int32_t, 3> ground{-1, -1, -1};
    int32_t inked = 0;
    // The ground is sampled from the cell itself, 3 pixels in from its corner, so no fixed colour
    // is assumed; that pixel must be free of text.
    ajwGetPixel(canvas, l + 3, t + 3, ground.data());
    for (int32_t y = t + 3; y < b - 3; ++y)
        for (int32_t x = l + 3; x < r - 3; ++x) {
            std::array<int32_t, 3> c{-1, -1, -1};
            ajwGetPixel(canvas, x, y, c.data());
            inked += c != ground;
        }
    return inked;
}

TEST_F(Panels, ValuesAndMarkerLabelsShowInTheirCells)
{
    DimSettings.charHeight = 2.5f;
    DimSettings.markerKind = 1;
    DimSettings.markerSize1 = 3.0f;
    for (const int32_t n : {177, 182}) {
        ASSERT_EQ(n == 177 ? bqsnOpenPanel(0) : bqsnOpenPanelExt(0), 0);
        // The first marker size sits in row 10 of 177 but row 14 of 182. Its label is checked as
        // well as its value.
        const int32_t size1 = n == 177 ? 10 : 14;
        for (const auto& [row, column] : {std::pair{1, 2}, std::pair{4, 2}, std::pair{size1, 1}, std::pair{size1, 2}})
            EXPECT_GT(inkedPixels(n, row, column), 0) << n << " row " << row << " column " << column;
        // The two columns lie side by side within the table.
        int32_t field = 0, l1 = 0, r1 = 0, l2 = 0, r2 = 0, t = 0, b = 0, x = 0, y = 0, w = 0, h = 0;
        Hwnd canvas = nullptr;
        bxFieldRecord(n, 1, 1, &canvas, &field);
        ASSERT_EQ(bxCellRect(field, 1, 1, &l1, &t, &r1, &b, nullptr), 0);
        ASSERT_EQ(bxCellRect(field, 1, 2, &l2, &t, &r2, &b, nullptr), 0);
        bxPaneFlags(n, 1, nullptr, &x, &y, &w, &h);
        EXPECT_LE(r1, l2) << n;
        EXPECT_LE(r2, w) << n;
        EXPECT_EQ(text(control(n, 2, 3)), "斜体") << n;
        bxCloseWindow(n);
    }
}

// The colours drawn inside the value field's border but its ground, as the
// field shows them once its paints have run.
std::set<uint32_t> valueInk(Hwnd field)
{
    // Pending paints have to run first, or the composed picture could lack the text.
    kvui::updateWindow(field);
    const kvui::Surface s = kvui::headless::composeWindow(field);
    std::set<uint32_t> ink;
    // With 3 pixels skipped on each side, 8 leaves at least a 2 by 2 area to look at; anything
    // smaller counts as having no ink.
    if (s.width < 8 || s.height < 8) return ink;
    // The mask drops the top byte, so pixels are compared by colour alone.
    const uint32_t ground = s.pixels[static_cast<size_t>(3 * s.stride + 3)] & 0xFFFFFF;
    for (int y = 3; y < s.height - 3; ++y)
        for (int x = 3; x < s.width - 3; ++x)
            if (const uint32_t p = s.pixels[static_cast<size_t>(y * s.stride + x)] & 0xFFFFFF; p != ground)
                ink.insert(p);
    return ink;
}

// A measured value shows in its field, greyed, as a fixed one shows in ink:
// a field of many lines had no room for a line of text in its 16 pixels.
TEST_F(Panels, TheValueFieldShowsTheValueGreyedUnlessItIsFixed)
{
    // The measured value stays 0, so the 4000 expected in both modes has to come from the shown
    // values.
    shown[0] = 4000;
    for (const int32_t n : {177, 182}) {
        std::set<uint32_t> ink[2];
        for (const int32_t mode : {1, 2}) {
            modes[0] = mode;
            ASSERT_EQ(n == 177 ? bqsnOpenPanel(0) : bqsnOpenPanelExt(0), 0);
            drain();
            const Hwnd field = control(n, 4, 3);
            EXPECT_EQ(text(field), "4000") << n << " mode " << mode;
            EXPECT_EQ(kvui::isWindowEnabled(field), mode == 2) << n;
            ink[mode - 1] = valueInk(field);
            EXPECT_FALSE(ink[mode - 1].empty()) << n << " mode " << mode;
            bxCloseWindow(n);
        }
        // The text is the same in both modes, so the sets can differ only by how it is drawn:
        // greyed or in full ink.
        EXPECT_NE(ink[0], ink[1]) << n;
    }
}

TEST_F(Panels, CloseEventClosesThePanel)
{
    ASSERT_EQ(bqsnOpenPanel(0), 0);
    // The event is made up and handed over directly, with no wait; the answer is 1, as for a
    // cancelled typing, but the window is gone as well.
    int32_t window = 177, event = kEvClose;
    EXPECT_EQ(bqsnpt(0, &window, &event), 1);
    EXPECT_FALSE(isOpen(177));
}

}  // namespace
