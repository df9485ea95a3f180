/*
 * Checks the wrappers for menus, events, the clipboard, frames, panes and drawing. Most tests call
 * a wrapper and then read the result back directly from the window system, from the tables or from
 * the back buffer's pixels. Outputs are often preset to an odd value, so that "left untouched" can
 * be told from "set to zero". The clipboard is emptied before and after each test, so none of them
 * sees another's data.
 */
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "kvui/clipboard.h"
#include "wb_fixture.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace wbtest {
namespace {

class Wrappers : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        resetClipboard();
    }
    void TearDown() override {
        resetClipboard();
        LayerTest::TearDown();
    }
};

TEST_F(Wrappers, MenuItemsByCommandAndByPosition) {
    Hmenu menu = 0, sub = 0;
    ajwCreatePopupMenu(&menu);
    ajwCreatePopupMenu(&sub);
    ASSERT_NE(menu, 0u);
    appendMenu(menu, MF_STRING, 100, "last");
    // The flag is cleared by hand before each stretch that checks it, so a 1 can only come from
    // the calls in between.
    azerr = 0;
    // Items go in before the one whose command is named. Kind 2 is a text, 3 a separator and 1 a
    // submenu. Text 200 and the separator land before 100, and then the submenu before 200, which
    // gives the order submenu, 200, separator, 100.
    EXPECT_EQ(ajwInsertMenu(menu, 100, 2, 200, "text"), 0);
    EXPECT_EQ(ajwInsertMenu(menu, 100, 3, 0, nullptr), 0);
    EXPECT_EQ(ajwInsertMenu(menu, 200, 1, sub, "sub"), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(ajwInsertMenu(menu, 100, 4, 300, "bad"), 1);
    EXPECT_EQ(azerr, 1);
    azerr = 0;
    // A missing menu has its own result, 2, and does not raise the error flag, unlike an unknown
    // kind or an unknown item.
    EXPECT_EQ(ajwInsertMenu(0, 100, 2, 300, "none"), 2);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(ajwInsertMenu(menu, 999, 2, 300, "nowhere"), 1);  // no item 999: refused
    EXPECT_EQ(azerr, 1);
    ASSERT_EQ(getMenuItemCount(menu), 4);
    EXPECT_EQ(getSubMenu(menu, 0), sub);
    EXPECT_EQ(getMenuItemID(menu, 1), 200u);
    EXPECT_EQ(getMenuItemID(menu, 2), 0u);  // the separator
    EXPECT_EQ(getMenuItemID(menu, 3), 100u);

    ajwEnableMenuItem(menu, 200, 1);
    ajwCheckMenuItem(menu, 100, 1);
    EXPECT_NE(getMenuState(menu, 200, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(getMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED, 0u);
    ajwEnableMenuItem(menu, 200, 0);
    ajwCheckMenuItem(menu, 100, 0);
    EXPECT_EQ(getMenuState(menu, 200, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(getMenuState(menu, 100, MF_BYCOMMAND) & MF_CHECKED, 0u);

    ajwModifyMenuItem(menu, 200, "renamed");
    char text[32] = {};
    getMenuString(menu, 200, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "renamed");
    EXPECT_EQ(getMenuItemID(menu, 1), 200u);
    ajwDeleteMenuItem(menu, 200);
    EXPECT_EQ(getMenuItemCount(menu), 3);

    Hmenu bar = 0;
    ajwCreateMenu(&bar);
    // Here the third argument is a position. The popup goes to 1, and the separator, also inserted
    // at 1, pushes it to 2. Kind 7 adds nothing, so three items remain.
    ajwInsertMenuItem(bar, 2, 0, 0, "first");
    ajwInsertMenuItem(bar, 1, 1, menu, "popup");
    ajwInsertMenuItem(bar, 3, 1, 0, nullptr);
    ajwInsertMenuItem(bar, 7, 0, 0, "ignored");
    ASSERT_EQ(getMenuItemCount(bar), 3);
    EXPECT_EQ(getMenuItemID(bar, 0), 0u);  // position 0 as id
    EXPECT_EQ(getSubMenu(bar, 2), menu);
    ajwSetMenu(top, bar);
    Hmenu got = 0;
    ajwGetMenu(top, &got);
    EXPECT_EQ(got, bar);
    ajwSetMenu(top, 0);  // both must be given
    ajwGetMenu(top, &got);
    EXPECT_EQ(got, bar);
}

TEST_F(Wrappers, NextEventSkipsRegisteredMessagesAndEventsWithoutAWindow) {
    Hwnd c = canvas(20, 20);
    // Paints the canvas now, so that no outstanding paint can turn up ahead of the posted
    // messages.
    updateWindow(c);
    // Registered messages run from 0xC000 to 0xFFFF. One value from inside the range and its upper
    // end are queued first, and both must be passed over before 0x500 is returned.
    postMessage(c, 0xC123, 0, 0);
    postMessage(c, 0xFFFF, 0, 0);
    postMessage(c, 0x500, 0, 0);
    Hwnd w = nullptr;
    int32_t code = 0;
    ajwNextEvent(&w, &code);
    EXPECT_EQ(code, 0x500);
    EXPECT_EQ(w, c);
    int32_t wParam = -1;
    // Only the low 32 bits fit the output: 0xFFFF00000005 comes back as 5.
    myEventState().wParam = 0xFFFF00000005ull;
    ajwEventWParamInt(&wParam);
    EXPECT_EQ(wParam, 5);
}

// A packed 24-bit DIB of two pixels in one row: red, green.
std::vector<uint8_t> twoPixelDib() {
    // Two pixels of three bytes make 6, and a DIB row is padded to a multiple of four, so the
    // 40-byte header is followed by 8 bytes.
    std::vector<uint8_t> dib(40 + 8, 0);
    BITMAPINFOHEADER h;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biBitCount = 24;
    std::memcpy(dib.data(), &h, 40);
    // DIB pixels are stored as blue, green, red, so 0, 0, 255 is red.
    const uint8_t px[6] = {0, 0, 255, 0, 255, 0};
    std::memcpy(dib.data() + 40, px, 6);
    return dib;
}

TEST_F(Wrappers, ClipboardBitmapInfo) {
    int32_t w = -1, h = -1, bits = -1;
    // With only text on the clipboard the size is set to 0, while the bit depth keeps the caller's
    // value.
    ASSERT_TRUE(putClipboardData(top, CF_TEXT, "abc", 4));
    ajwClipboardBitmapInfo(&w, &h, &bits);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(bits, -1);
    const auto dib = twoPixelDib();
    ASSERT_TRUE(putClipboardData(top, CF_DIB, dib.data(), dib.size()));
    ajwClipboardBitmapInfo(&w, &h, &bits);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(bits, 24);
    EXPECT_TRUE(openClipboard(top));  // the wrapper closed it again
    closeClipboard();
    // A DIB whose rows are cut short counts as none.
    ASSERT_TRUE(putClipboardData(top, CF_DIB, dib.data(), dib.size() - 4));
    bits = -1;
    ajwClipboardBitmapInfo(&w, &h, &bits);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(bits, -1);
}

TEST_F(Wrappers, APutReportsAClipboardThatCannotBeOpened) {
    ASSERT_TRUE(putClipboardData(top, CF_TEXT, "one", 4));
    // While the clipboard is open, both a put and a second open fail, even for the same window,
    // and the earlier text stays readable.
    ASSERT_TRUE(openClipboard(top));
    EXPECT_FALSE(putClipboardData(top, CF_TEXT, "two", 4));
    EXPECT_FALSE(openClipboard(top));
    EXPECT_STREQ(reinterpret_cast<const char*>(getClipboardData(CF_TEXT)->data()), "one");
    closeClipboard();
    EXPECT_EQ(getClipboardData(CF_TEXT), nullptr);  // closed: nothing to read
    const uint32_t format = registerClipboardFormat("DiZiruveFrame");
    EXPECT_GE(format, 0xC000u);
    // Format names are compared without regard to case, so the second spelling gets the same
    // number.
    EXPECT_EQ(registerClipboardFormat("diziruveframe"), format);
}

TEST_F(Wrappers, PastedBitmapIsStretchedInto32BitRowsBottomFirst) {
    const auto dib = twoPixelDib();
    ASSERT_TRUE(putClipboardData(top, CF_DIB, dib.data(), dib.size()));
    int32_t size = 0;
    // Four pixels of 4 bytes in two rows make 32 bytes, plus 40 for the header.
    ajwDibSize(32, 4, 2, &size);
    ASSERT_EQ(size, 40 + 32);
    // The four extra bytes act as a guard: the one just past the stated size must still hold 0xAB
    // after the paste.
    std::vector<uint8_t> buffer(static_cast<size_t>(size) + 4, 0xAB);
    EXPECT_EQ(ajwPasteBitmap(4, 2, buffer.data(), size - 1), 1);  // too small: untouched
    EXPECT_EQ(buffer[0], 0xAB);
    ASSERT_EQ(ajwPasteBitmap(4, 2, buffer.data(), size), 0);
    BITMAPINFOHEADER h;
    std::memcpy(&h, buffer.data(), 40);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 4);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, BI_RGB);
    auto pixel = [&](int x, int y) {  // y counted from the bottom row
        uint32_t v;
        // Pixel (1, 1) lies at 40 + 4 * (1 * 4 + 1) = 60. No row padding is needed, as 32-bit rows
        // are always a multiple of four.
        std::memcpy(&v, buffer.data() + 40 + 4 * (y * 4 + x), 4);
        return v & 0xFFFFFF;
    };
    // Doubling both sides turns each source pixel into a 2 x 2 block: columns 0 and 1 are red, 2
    // and 3 green, in both rows.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixel(0, y), 0xFF0000u);
        EXPECT_EQ(pixel(1, y), 0xFF0000u);
        EXPECT_EQ(pixel(2, y), 0x00FF00u);
        EXPECT_EQ(pixel(3, y), 0x00FF00u);
    }
    EXPECT_EQ(buffer[static_cast<size_t>(size)], 0xAB);
    resetClipboard();
    std::vector<uint8_t> untouched(static_cast<size_t>(size), 0xCD);
    EXPECT_EQ(ajwPasteBitmap(4, 2, untouched.data(), size), 1);
    EXPECT_EQ(untouched[0], 0xCD);
}

TEST_F(Wrappers, FramesOutsideTheTableAreLeftAlone) {
    Hwnd stranger = createWindowEx(0, "WbPlain", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, 0, 0, nullptr);
    ajwDestroyFrame(stranger);
    EXPECT_TRUE(isWindow(stranger));
    // Starts as a handle that is not null, so the null found afterwards proves that the wrapper
    // cleared it. The result is 0 even though no pane was made.
    Hwnd pane = hwndFromValue(1);
    EXPECT_EQ(ajwCreatePanelPane(stranger, &pane, 0, 0, 10, 10), 0);
    EXPECT_EQ(pane, nullptr);
    // The same window is destroyed by the same call once it is in the frame table.
    ASSERT_EQ(myAddFrame(stranger), 0);
    ajwDestroyFrame(stranger);
    EXPECT_FALSE(isWindow(stranger));
}

TEST_F(Wrappers, PanelPanesSitBelowTheDragStrip) {
    ASSERT_EQ(myAddFrame(top), 0);
    myWindowTables().frames[0].style = 0;
    Hwnd pane = nullptr;
    ASSERT_EQ(ajwCreatePanelPane(top, &pane, 4, 5, 60, 30), 0);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(isWindowVisible(pane));
    EXPECT_GE(myControlIndex(pane), 0);
    Rect client;
    getClientRect(pane, &client);
    EXPECT_EQ(client.width(), 60);
    EXPECT_EQ(client.height(), 30);
    Point at{0, 0};
    clientToScreen(pane, &at);
    screenToClient(top, &at);
    EXPECT_EQ(at.x, 4);
    // The requested 5 plus the 10 pixels of the drag strip that a frame of style 0 has.
    EXPECT_EQ(at.y, 15);
}

TEST_F(Wrappers, PaletteImagesAndTheCloseBoxPicture) {
    Hwnd c = canvas(20, 12);
    const int32_t white[3] = {255, 255, 255};
    myFillRectRgb(c, 0, 0, 20, 12, white);
    // One palette index per pixel, row by row: with a width of 4, the fifth value is pixel (0, 1).
    // Index 3 is blue in the palette made below.
    const uint8_t pixels[8] = {1, 2, 3, 1, 3, 3, 3, 3};
    ajwDrawPaletteImage(c, 0, 0, 4, 2, pixels);  // no palette: nothing
    EXPECT_EQ(backOf(c).at(0, 0) & 0xFFFFFF, kWhite);
    makePalette(1, "P16", {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
    nameCanvasPalette(c, "P16");
    ajwDrawPaletteImage(c, 0, 0, 4, 2, pixels);
    const Surface& s = backOf(c);
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.at(1, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(s.at(2, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(s.at(0, 1) & 0xFFFFFF, 0x0000FFu);

    myFillRectRgb(c, 0, 0, 20, 12, white);
    // No picture has this number, so the white ground must remain.
    ajwDrawResourceBitmap(c, 5, 1, 10, 10, 9999, 1);
    EXPECT_EQ(backOf(c).at(5, 1) & 0xFFFFFF, kWhite);
    ajwDrawResourceBitmap(c, 5, 1, 10, 10, kCloseBoxBitmap, 1);
    // The picture starts at (5, 1), so these pixels lie 0, 1 and 2 steps down its diagonal: frame,
    // inside and cross.
    EXPECT_EQ(s.at(5, 1) & 0xFFFFFF, kBlack);    // the frame
    EXPECT_EQ(s.at(6, 2) & 0xFFFFFF, kWhite);    // inside
    EXPECT_EQ(s.at(7, 3) & 0xFFFFFF, kBlack);    // the cross
}

TEST_F(Wrappers, TitleStripOfACaptionlessFrame) {
    ASSERT_NE(reinterpret_cast<void*>(&myHyoFrameProc), nullptr);
    Hwnd frame = nullptr;
    myCreateFrame(&frame, 10, 20, 100, 50, 3, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    HDC strip = myFrameStripDC(frame);
    ASSERT_NE(strip, nullptr);
    ajwSetFrameTitleStrip(frame, "title");
    EXPECT_EQ(windowText(frame), "title");
    const Surface& s = *DCSurface(strip);
    Rect client;
    getClientRect(frame, &client);
    const uint32_t caption = pixelFromColorRef(getSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, caption);
    // The close box takes the last 10 columns. Width - 11 is therefore the last caption column and
    // width - 10 the box's left edge.
    EXPECT_EQ(s.at(client.width() - 11, 8) & 0xFFFFFF, caption);
    EXPECT_EQ(s.at(client.width() - 10, 0) & 0xFFFFFF, kBlack);  // the close box's frame
    ajwSetFrameTitle(frame, "again");
    EXPECT_EQ(windowText(frame), "again");
    // top was never entered in the frame table, so its title does not change.
    ajwSetFrameTitle(top, "not a frame");
    EXPECT_EQ(windowText(top), "top");
}

TEST_F(Wrappers, WindowUnderTheLastMessagesCursor) {
    Hwnd child = createWindowEx(0, "WbPlain", "", WS_CHILD | WS_VISIBLE, 30, 20, 100, 50, top, 0, 0, nullptr);
    Msg m;
    // Drained so that the move made next is the message that gets taken. The wrapper reports the
    // position of the last message, so that move has to be removed from the queue before the call.
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {}
    headless::moveAt(child, 7, 9);
    ASSERT_TRUE(peekMessage(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    Hwnd under = nullptr;
    int32_t x = 0, y = 0;
    ajwWindowAtCursor(&under, &x, &y);
    EXPECT_EQ(under, child);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    // The first entry in the frame table counts as the main frame, which is the window that
    // ajwRestoreMain brings back.
    ASSERT_EQ(myAddFrame(top), 0);  // the main frame
    showWindow(top, SW_MINIMIZE);
    ajwRestoreMain();
    EXPECT_FALSE(isIconic(top));
}

TEST_F(Wrappers, TextMetricsOfTheFirstCanvas) {
    int32_t width = -1, height = -1;
    ajwTextMetrics(&width, &height);
    EXPECT_EQ(width, -1);  // no canvas yet
    canvas(10, 10);
    ajwTextMetrics(&width, &height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

}  // namespace
}  // namespace wbtest
