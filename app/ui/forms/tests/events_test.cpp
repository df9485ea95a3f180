// Sub-window events by injected input: hit tests, Esc as cancel, moved
// dialogs, control texts and waiting for Enter.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kvui/headless.h"
#include "toolkit_fixture.h"
#include "window/controls.h"

namespace kvforms_test {
namespace {

using namespace kvui;

class Events : public ToolkitTest {
protected:
    struct Got {
        int32_t n = 0, code = -1;
    };
    // The next event with a code (frames and panes are interpreted by the pump).
    static Got next() {
        Got g;
        for (int i = 0; i < 200; ++i) {
            bxWaitEvent(&g.n, &g.code);
            if (g.code != -1) return g;
        }
        return g;
    }
};

TEST_F(Events, HitTestsOfGridAndListFields) {
    defineWindow(40, 10, 40, 300, 200);
    definePane(40, 1, 3, 0, 0, 300, 200);
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 100, 60, 2, 3, 0, 0, 33, 30, 1), 0);
    ASSERT_EQ(bxDefineField(40, 1, 2, 50, 20, 100, 100, 1, 1, 0, 0, 100, 100, 1), 0);  // overlaps field 1
    ASSERT_EQ(bxDefineControl(40, 1, 3, 200, 10, 50, 20, 1, 1), 0);
    ASSERT_EQ(bxDefineField(40, 1, 4, 200, 100, 60, 60, 3, 1, 0, 0, 60, 20, 1), 0);
    ASSERT_EQ(bxDefineField(40, 1, 5, 10, 150, 2, 20, 1, 3, 0, 0, 1, 20, 1), 0);  // narrower than its columns
    ASSERT_EQ(bxDefineField(40, 1, 6, 100, 150, 20, 20, 0, 1, 0, 0, 20, 20, 1), 0);  // no rows
    // Field 4 as a list scrolled 30 down, rows of 20.
    int32_t list = 0;
    bxFieldEntryId(40, 1, 4, &list);
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), list, 6, 2), 0);
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), list, 14, 30), 0);
    ASSERT_EQ(bxPoolPut(pool().descriptor.data(), pool().area.data(), list, 13, 0), 0);
    struct Case {
        int32_t x, y, f, row, column;
    };
    constexpr Case kCases[] = {
        {10, 10, 1, 1, 1},
        {110, 70, 1, 2, 3},   // the right and bottom edges are inside; row and column capped
        {109, 39, 1, 1, 3},
        {60, 30, 1, 1, 2},    // fields 1 and 2 overlap: the lower entry wins
        {140, 100, 2, 1, 1},
        {210, 15, 0, 0, 0},   // a control is no field
        {210, 105, 4, 2, 1},  // 5 below the top of a list scrolled 30, rows of 20: the second row
        {210, 160, 4, 0, 1},  // below the last row
        {11, 155, 5, 0, 0},   // a grid narrower than its columns has no cell
        {105, 155, 6, 0, 0},  // a grid without rows has none
        {5, 5, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        int32_t f = -1, row = -1, column = -1;
        bxtrs6(40, 1, c.x, c.y, &f, &row, &column);
        EXPECT_EQ(std::vector<int32_t>({f, row, column}), std::vector<int32_t>({c.f, c.row, c.column}))
            << c.x << "," << c.y;
    }
}

TEST_F(Events, ClicksNameTheirSubWindowPaneFieldAndCell) {
    defineWindow(40, 10, 40, 300, 200);
    definePane(40, 1, 1, 0, 0, 300, 200);
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 10, 90, 60, 2, 3, 0, 0, 30, 30, 1), 0);
    ASSERT_EQ(bxSetPaneScrollOffset(40, 1, 0, 30), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    headless::clickAt(paneWindow(40, 1), MouseButton::Left, 45, 15);  // with 30 scrolled: (45, 45)
    const Got g = next();
    EXPECT_EQ(g.n, 40);
    EXPECT_EQ(g.code, kEvLeftDown);
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    EXPECT_EQ(std::vector<int32_t>({n, p, f, row, column}), std::vector<int32_t>({40, 1, 1, 2, 2}));
    int32_t x = 0, y = 0;
    bxEventPos(&n, &p, &x, &y);
    EXPECT_EQ(std::vector<int32_t>({n, p, x, y}), std::vector<int32_t>({40, 1, 45, 45}));
    int32_t s = 0;
    EXPECT_EQ(bxEventTarget(40, g.code, &s, &p, &f, &row, &column), 0);
    EXPECT_EQ(std::vector<int32_t>({s, p, f, row, column}), std::vector<int32_t>({40, 1, 1, 2, 2}));
    EXPECT_EQ(bxEventTarget(0, g.code, &s, &p, &f, &row, &column), 2);
    EXPECT_EQ(bxEventTarget(40, 18, &s, &p, &f, &row, &column), 3);
}

TEST_F(Events, EscIsTheToolkitsCancel) {
    defineWindow(40, 10, 40, 300, 100);
    definePane(40, 1, 2, 0, 0, 300, 100);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 100, 20, 1, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    bxFocusControl(40, 1, 1, 0);
    int32_t n = 0, p = 0, f = 0;
    EXPECT_EQ(bxFocusField(&n, &p, &f), 0);
    EXPECT_EQ(std::vector<int32_t>({n, p, f}), std::vector<int32_t>({40, 1, 1}));
    struct Case {
        int key;
        int32_t code, cancelled;
    };
    constexpr Case kCases[] = {{VK_ESCAPE, kEvControlKey, kEvRightDown}, {VK_TAB, kEvControlKey, kEvControlKey}};
    for (const Case& c : kCases) {
        headless::keyPress(c.key);
        Got g = next();
        ASSERT_EQ(g.code, c.code);
        EXPECT_EQ(g.n, 40);
        bxEscapeAsCancel(g.n, &g.code);
        EXPECT_EQ(g.code, c.cancelled);
        drain();
    }
    EXPECT_EQ(bxFocusWindow(40), 0);
    headless::keyPress(VK_ESCAPE);
    Got g = next();
    ASSERT_EQ(g.code, kEvKey);
    bxEscapeAsCancel(g.n, &g.code);
    EXPECT_EQ(g.code, kEvRightDown);
    EXPECT_EQ(bxFocusWindow(41), 1);
}

TEST_F(Events, AMovedDialogOpensWhereTheUserLeftIt) {
    defineWindow(40, 100, 100, 200, 100);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    Hwnd f = frame(40);
    Rect r;
    getWindowRect(f, &r);
    setWindowPos(f, nullptr, r.left + 150, r.top + 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The move as the window system reports a drag, inside a wait that has a message to take.
    headless::sendFromOutside(f, WM_MOVE, 0, 0);
    postMessage(f, WM_NULL, 0, 0);
    const Got g = next();
    ASSERT_EQ(g.code, kEvMoved);
    EXPECT_EQ(g.n, 40);
    bxCloseWindow(40);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y, w, h}), std::vector<int32_t>({250, 160, 200, 100}));
    ASSERT_EQ(bxhdsp(40), 0);
    Point origin{0, 0};
    clientToScreen(frame(40), &origin);
    EXPECT_EQ(origin.x, 250);
    EXPECT_EQ(origin.y, 160);
}

TEST_F(Events, ControlTextsAreBoundedAndTerminated) {
    defineWindow(40, 10, 40, 300, 100);
    definePane(40, 1, 2, 0, 0, 300, 100);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 100, 20, 1, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 5, 30, 100, 200, 13, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    struct Case {
        const char* text;
        int32_t capacity;
        const char* got;
        int32_t length;
    };
    constexpr Case kCases[] = {{"abcdefg", 5, "abcd", 4}, {"ab", 5, "ab", 2}, {"", 5, "", 0}};
    for (const Case& c : kCases) {
        bxSetFieldText(40, 1, 1, c.text, -1, 100);
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        int32_t length = -1;
        bxGetControlText(40, 1, 1, buffer, c.capacity, &length);
        EXPECT_STREQ(buffer, c.got);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(buffer[c.capacity], 'x') << "nothing past the capacity";
    }
    int32_t length = -1;
    char buffer[4] = "zz";
    bxGetControlText(40, 1, 3, buffer, 4, &length);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "zz") << "no control: nothing read";
    // A drop-down list takes each value as a further entry.
    EXPECT_EQ(bxSetFieldValue(40, 1, 2, "one", 3), 0);
    EXPECT_EQ(bxSetFieldValue(40, 1, 2, "two", -1), 0);
    Hwnd combo = nullptr;
    bxControlHandle(40, 1, 2, &combo);
    EXPECT_EQ(myComboCount(combo), 2);
    EXPECT_EQ(bxSetFieldValue(40, 1, 9, "x", 1), 2);
}

TEST_F(Events, WaitingForEnterInAnEditField) {
    defineWindow(40, 10, 40, 300, 100);
    definePane(40, 1, 2, 0, 0, 300, 100);
    definePane(40, 2, 1, 0, 0, 10, 10);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 100, 20, 1, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 2, 5, 30, 100, 20, 1, 1), 0);
    ASSERT_EQ(bxDefineControl(40, 1, 3, 5, 60, 100, 20, 3, 1), 0);
    char buffer[32] = "untouched";
    int32_t length = -1;
    EXPECT_EQ(bxEditFieldInput(40, 1, 1, buffer, 20, &length), 1) << "not open";
    ASSERT_EQ(bxhdsp(40), 0);
    EXPECT_EQ(bxEditFieldInput(40, 2, 1, buffer, 20, &length), 2);
    EXPECT_EQ(bxEditFieldInput(40, 1, 3, buffer, 20, &length), 3);
    drain();

    bxFocusControl(40, 1, 1, 0);
    headless::typeText(u"abc");
    headless::keyPress(VK_RETURN);
    EXPECT_EQ(bxEditFieldInput(40, 1, 1, buffer, 20, &length), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(length, 3);

    // Enter in another field goes on waiting; closing the dialog ends the wait.
    std::strcpy(buffer, "kept");
    bxFocusControl(40, 1, 2, 0);
    headless::typeText(u"zz");
    headless::keyPress(VK_RETURN);
    postMessage(frame(40), WM_CLOSE, 0, 0);
    EXPECT_EQ(bxEditFieldInput(40, 1, 1, buffer, 20, &length), 15);
    EXPECT_EQ(azerr, 15);
    EXPECT_STREQ(buffer, "") << "the buffer starts empty";
}

// A line that fills the edit's limit comes whole (no byte is dropped to make
// room for a terminator, none written past the limit); a text longer than the
// limit, which only a program can set, is never taken cut.
TEST_F(Events, AnEditLineUpToItsLimitComesWhole) {
    defineWindow(40, 10, 40, 300, 100);
    definePane(40, 1, 2, 0, 0, 300, 100);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 5, 5, 200, 20, 1, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    struct Case {
        std::u16string typed;
        int32_t limit;
        std::string got;  // Shift-JIS
    };
    const Case kCases[] = {
        {u"abcdefgh", 8, "abcdefgh"},
        {u"abcdefghij", 8, "abcdefgh"},  // the edit takes no more than its limit
        {u"abc", 8, "abc"},
        {u"図面図面", 8, "図面図面"},  // the limit counts Shift-JIS bytes
        {std::u16string(80, u'7'), 80, std::string(80, '7')},
    };
    for (const Case& c : kCases) {
        bxSetFieldText(40, 1, 1, "", 0, c.limit);
        bxFocusControl(40, 1, 1, 0);
        headless::typeText(c.typed);
        headless::keyPress(VK_RETURN);
        std::vector<char> buffer(static_cast<size_t>(c.limit) + 1, 'x');
        int32_t length = -1;
        ASSERT_EQ(bxEditFieldInput(40, 1, 1, buffer.data(), c.limit, &length), 0);
        EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(std::max(length, 0))), c.got);
        EXPECT_EQ(length, static_cast<int32_t>(c.got.size()));
        EXPECT_EQ(buffer[static_cast<size_t>(c.limit)], 'x') << "nothing past the limit";
        if (length < c.limit) { EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0'); }
    }

    // Set longer than the limit: Enter takes nothing, the wait goes on.
    bxSetFieldText(40, 1, 1, "0123456789", -1, 100);
    bxFocusControl(40, 1, 1, 0);
    headless::keyPress(VK_RETURN);
    postMessage(frame(40), WM_CLOSE, 0, 0);
    char buffer[16] = "untouched";
    int32_t length = -1;
    EXPECT_EQ(bxEditFieldInput(40, 1, 1, buffer, 8, &length), 15);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace kvforms_test
