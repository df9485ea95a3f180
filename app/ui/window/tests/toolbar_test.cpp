// The native tool bar: creation beside the MDI client, buttons with images,
// separators and drop-down arrows, their tips, states and rectangles, and
// clicks that reach the program as events.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvui/gdi.h"
#include "kvui/tooltip.h"
#include "layer_fixture.h"
#include "window/toolbar.h"
#include "window/winops.h"

namespace {

using namespace kvwin_test;

// The 40-byte header of a packed DIB at the front of dib.
void putHeader(std::vector<uint8_t>& dib, int width, int height, int bits) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bits);
    std::memcpy(dib.data(), &h, 40);
}

// A packed 32-bit DIB of one colour.
std::vector<uint8_t> solidDib(int width, int height, uint32_t pixel) {
    std::vector<uint8_t> dib(40 + 4 * width * height);
    putHeader(dib, width, height, 32);
    for (int i = 0; i < width * height; ++i) std::memcpy(dib.data() + 40 + 4 * i, &pixel, 4);
    return dib;
}

class ToolBars : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        main = makeMain(800, 600);
        ASSERT_NE(main, nullptr);
    }
    Rect inMain(Hwnd h) {
        Rect r;
        getWindowRect(h, &r);
        Point a{r.left, r.top}, b{r.right, r.bottom};
        screenToClient(main, &a);
        screenToClient(main, &b);
        return {a.x, a.y, b.x, b.y};
    }
    // A bar on top with: 0 plain 101, 1 separator, 2 drop-down 102.
    Hwnd standardBar() {
        Hwnd tb = nullptr;
        ajwCreateToolBar(main, 1, 24, 22, &tb);
        const auto red = solidDib(24, 22, 0xFF0000), blue = solidDib(24, 22, 0x0000FF);
        EXPECT_EQ(ajwToolBarAddBitmap(tb, red.data()), 0);
        EXPECT_EQ(ajwToolBarAddBitmap(tb, blue.data()), 1);
        EXPECT_EQ(ajwToolBarAddButton(0, tb, 0, 101, 0, "Open"), 0);
        EXPECT_EQ(ajwToolBarAddButton(0, tb, 1, 0, 0, "ignored"), 0);
        EXPECT_EQ(ajwToolBarAddButton(1, tb, 2, 102, 1, "Draw"), 0);
        drain();
        return tb;
    }
    std::vector<Event> clickBar(Hwnd tb, int x, int y) {
        Point p = screenOf(tb, x, y);
        headless::click(MouseButton::Left, p.x, p.y);
        return drain();
    }
    Hwnd main = nullptr;
};

TEST_F(ToolBars, ATopBarSpansTheFrameAndTheMdiClientMakesRoom) {
    const Rect mdiBefore = inMain(myMainRefs().mdiClient);
    Hwnd tb = nullptr;
    ajwCreateToolBar(main, 1, 24, 22, &tb);
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(className(tb), "ToolbarWindow32");
    EXPECT_EQ(myMainRefs().toolBar, tb);
    EXPECT_EQ(myMainRefs().toolBarSide, 1);
    EXPECT_EQ(inMain(tb), (Rect{0, 0, 800, 22}));
    const Rect mdiAfter = inMain(myMainRefs().mdiClient);
    EXPECT_EQ(mdiAfter.top, mdiBefore.top + 21);  // the height less one pixel
    EXPECT_EQ(mdiAfter.bottom, mdiBefore.bottom);

    Hwnd none = hwndFromValue(1);
    ajwCreateToolBar(nullptr, 1, 24, 22, &none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ToolBars, ButtonsSeparatorsAndDropDownsStandInARowWithTheirTips) {
    Hwnd tb = standardBar();
    struct Case {
        int32_t index;
        int32_t result;
        Rect rect;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 24, 22}},
        {1, 0, {24, 0, 24 + kSeparatorWidth, 22}},
        {2, 0, {32, 0, 32 + 24 + kDropArrowWidth, 22}},  // the arrow widens the button
        {3, 1, {}},
        {-1, 1, {}},
    };
    for (const Case& c : cases) {
        int32_t x = -7, y = -7, w = -7, h = -7;
        EXPECT_EQ(ajwToolBarItemRect(tb, c.index, &x, &y, &w, &h), c.result) << c.index;
        if (c.result == 0) { EXPECT_EQ((Rect{x, y, x + w, y + h}), c.rect) << c.index; }
    }
    EXPECT_EQ(ajwToolBarItemRect(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(sendMessage(tb, TB_BUTTONCOUNT, 0, 0), 3);
    TbButton b;
    ASSERT_TRUE(sendMessage(tb, TB_GETBUTTON, 2, reinterpret_cast<LParam>(&b)));
    EXPECT_EQ(b.style, BTNS_DROPDOWN);
    EXPECT_EQ(b.bitmap, 1);
    // Two tips: the separator has none. The bar knows the tip window.
    Hwnd tips = myMainRefs().toolTip;
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(sendMessage(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(hwndFromValue(sendMessage(tb, TB_GETTOOLTIPS, 0, 0)), tips);
    EXPECT_EQ(ajwToolBarAddButton(0, nullptr, 0, 5, 0, "x"), -1);
    EXPECT_EQ(ajwToolBarAddBitmap(nullptr, solidDib(2, 2, 0).data()), -1);
    // A DIB without a picture is refused; a top-down one (negative height) is taken.
    struct Dib { int32_t width, height, result; };
    for (const Dib& c : {Dib{0, 2, -1}, Dib{-2, 2, -1}, Dib{2, 0, -1}, Dib{2, -2, 2}}) {
        std::vector<uint8_t> dib = solidDib(2, 2, 0);
        std::memcpy(dib.data() + 4, &c.width, 4);
        std::memcpy(dib.data() + 8, &c.height, 4);
        EXPECT_EQ(ajwToolBarAddBitmap(tb, dib.data()), c.result) << c.width << "x" << c.height;
    }
}

TEST_F(ToolBars, EnableCheckAndImageChanges) {
    Hwnd tb = standardBar();
    auto state = [&](int command) { return static_cast<int>(sendMessage(tb, TB_GETSTATE, command, 0)); };
    ajwToolBarEnable(tb, 101, 1);
    EXPECT_EQ(state(101) & TBSTATE_ENABLED, 0);  // greyed
    ajwToolBarEnable(tb, 101, 0);
    EXPECT_NE(state(101) & TBSTATE_ENABLED, 0);
    ajwToolBarCheck(tb, 102, 1);
    EXPECT_NE(state(102) & TBSTATE_CHECKED, 0);
    ajwToolBarCheck(tb, 102, 2);  // anything but 1 releases
    EXPECT_EQ(state(102) & TBSTATE_CHECKED, 0);

    struct Case {
        Hwnd bar;
        int32_t command, image, result;
    };
    const Case cases[] = {
        {tb, 101, 1, 0}, {tb, 999, 1, -2}, {tb, 0, 1, -1}, {tb, 101, -1, -1}, {nullptr, 101, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ajwToolBarSetImage(c.bar, c.command, c.image), c.result) << c.command;
    EXPECT_EQ(sendMessage(tb, TB_GETBITMAP, 101, 0), 1);
}

TEST_F(ToolBars, ClicksBecomeCommandsAndArrowsDropDowns) {
    Hwnd tb = standardBar();
    auto find = [](const std::vector<Event>& events, int32_t code) {
        for (const Event& e : events)
            if (e.code == code) return e;
        return Event{nullptr, -1, 0};
    };
    Event e = find(clickBar(tb, 12, 11), 16);
    EXPECT_EQ(e.code, 16);
    EXPECT_EQ(e.value, 101);

    ajwToolBarEnable(tb, 101, 1);
    EXPECT_EQ(find(clickBar(tb, 12, 11), 16).code, -1);  // a greyed button does nothing

    // On the arrow: the drop-down event, with the button's command id.
    Point arrow = screenOf(tb, 32 + 24 + 7, 11);
    headless::click(MouseButton::Left, arrow.x, arrow.y);
    Event drop{nullptr, -1, 0};
    for (int i = 0; i < 50 && drop.code != 32; ++i) drop = wait();
    EXPECT_EQ(drop.code, 32);
    int32_t item = 0;
    ajwEventWParam(&item);
    EXPECT_EQ(item, 102);
    drain();
    e = find(clickBar(tb, 32 + 5, 11), 16);  // on the button part
    EXPECT_EQ(e.value, 102);
    EXPECT_EQ(find(clickBar(tb, 28, 11), 16).code, -1);  // the separator
}

TEST_F(ToolBars, ImagesShowAndGreyedImagesFade) {
    Hwnd tb = standardBar();
    headless::composeWindow(main);  // paint
    const Surface* s = windowSurface(tb);
    ASSERT_NE(s, nullptr);
    const Point o = clientOrigin(tb);
    EXPECT_EQ(s->at(o.x + 12, o.y + 11) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s->at(o.x + 32 + 12, o.y + 11) & 0xFFFFFF, 0x0000FFu);
    ajwToolBarEnable(tb, 101, 1);
    drain();
    headless::composeWindow(main);
    const uint32_t greyed = s->at(o.x + 12, o.y + 11) & 0xFFFFFF;
    EXPECT_NE(greyed, 0xFF0000u);
    EXPECT_GT(greyed & 0xFF, 0u);  // moved toward the face colour
}

// 24 bits per pixel, rows padded to 4 bytes, bottom row first: the top half
// red, the bottom half blue, as the stretched command faces are stored.
TEST_F(ToolBars, TwentyFourBitBitmapsBecomeImages) {
    Hwnd tb = nullptr;
    ajwCreateToolBar(main, 1, 32, 32, &tb);
    const int width = 31, height = 32;  // 93 bytes of pixels, 96 with the padding
    const int stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(40 + static_cast<size_t>(stride) * height, 0xEE);
    putHeader(dib, width, height, 24);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = dib.data() + 40 + static_cast<size_t>(row) * stride + 3 * x;
            const bool top = row >= height / 2;  // stored rows run upward
            p[0] = top ? 0x00 : 0xFF;            // blue, green, red
            p[1] = 0x00;
            p[2] = top ? 0xFF : 0x00;
        }
    ASSERT_EQ(ajwToolBarAddBitmap(tb, dib.data()), 0);
    ASSERT_EQ(ajwToolBarAddButton(0, tb, 0, 7, 0, "Halves"), 0);
    drain();
    headless::composeWindow(main);
    const Surface* s = windowSurface(tb);
    ASSERT_NE(s, nullptr);
    const Point o = clientOrigin(tb);
    const int left = (32 - width) / 2;
    EXPECT_EQ(s->at(o.x + left + 0, o.y + 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s->at(o.x + left + width - 1, o.y + 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s->at(o.x + left + 0, o.y + 16) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(s->at(o.x + left + width - 1, o.y + 31) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ToolBars, PalettedBitmapsBecomeImages) {
    Hwnd tb = nullptr;
    ajwCreateToolBar(main, 1, 24, 22, &tb);
    // 8 bits per pixel: a table of 256 entries (whatever the header counts), then rows of 4 bytes.
    std::vector<uint8_t> dib(40 + 256 * 4 + 22 * 24, 1);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 24;
    h.biHeight = 22;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 2;  // the table still takes 256 places before the rows
    std::memcpy(dib.data(), &h, 40);
    std::memset(dib.data() + 40, 0, 256 * 4);
    const uint8_t green[4] = {0, 255, 0, 0};  // blue, green, red, reserved
    std::memcpy(dib.data() + 40 + 4, green, 4);
    ASSERT_EQ(ajwToolBarAddBitmap(tb, dib.data()), 0);
    ASSERT_EQ(ajwToolBarAddButton(0, tb, 0, 7, 0, "Green"), 0);
    drain();
    headless::composeWindow(main);
    const Surface* s = windowSurface(tb);
    const Point o = clientOrigin(tb);
    EXPECT_EQ(s->at(o.x + 12, o.y + 11) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
