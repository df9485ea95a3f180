// Menu windows on the headless window system: items painted from text,
// bitmap and image faces in their states (against a reference picture),
// flyout faces, clicks through the menu-window events, conditions that
// close menus and release items, dragging a floating button strip, and the
// pointer queries of the event pump.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cmdlang/compiler.h"
#include "cmdlang/levels.h"
#include "cmdlang/menuctl.h"
#include "hlwa4/area.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/catalogue.h"
#include "forms/messages.h"
#include "kvtest/reference.h"
#include "output/api.h"
#include "window/dock.h"
#include "window_fixture.h"

namespace kvmenus_windows_test {
using kvmenus_test::WindowedMenus;

int32_t entryOf(int32_t menu)
{
    int32_t e = 0;
    bnWindowIndex(menu, &e);
    return e;
}

std::string reference(const char* name) { return std::string(KV_TEST_DATA) + "/" + name; }

// Packed image pixels of the test expander: every byte inverted.
int32_t invertBytes(const uint8_t* packed, int32_t length, int32_t, int32_t, uint8_t* out, int32_t capacity,
                    int32_t* outLength)
{
    if (length > capacity) return 1;
    for (int32_t k = 0; k < length; ++k) out[k] = static_cast<uint8_t>(~packed[k]);
    *outLength = length;
    return 0;
}

// Five faces on a strip with a grip: a disabled text (embossed), a disabled
// bitmap (lightened by 150), a palette image, a one-bit pattern, and a
// bitmap switched on (sunken bevel).
TEST_F(WindowedMenus, AStripPaintsEveryKindOfFaceInItsState)
{
    const int32_t strip = coloured("STRIP", 5);
    bnSetGripCode(strip, 1);
    const int32_t style[7] = {1, 0, 14, 1, 1, 5, 6};
    ASSERT_EQ(bnSetStyle(strip, style, 7), 0);
    ASSERT_EQ(bnSetWindowRect(strip, 40, 60, 0, 0), 0);
    const int32_t p = page(strip, 1);
    std::vector<int32_t> items;
    for (const char* name : {"TEXT", "GREY", "IMAGE", "PATTERN", "ON"}) items.push_back(item(p, name));
    bnLinkItem(items[0], 0, textFace("AB"));
    bnLinkItem(items[1], 0, figure(bitmap(35, 20, 0x0AC8FA)));  // (10, 200, 250)
    std::vector<uint8_t> indexes(8 * 6, 9);
    for (int32_t k = 24; k < 48; ++k) indexes[static_cast<size_t>(k)] = 12;  // the lower half cyan
    bnLinkItem(items[2], 0, figure(image(8, 6, 8, indexes)));
    const std::vector<uint8_t> pattern = {0xF0, 0xF0, 0x0F, 0x0F, 0xF0, 0xF0, 0x0F, 0x0F};
    bnLinkItem(items[3], 0, figure(image(16, 4, 1, pattern)));
    bnLinkItem(items[4], 1, figure(bitmap(20, 12, 0x00FF00)));
    bnSetItemDisabled(strip, items[0], 1);
    bnSetItemDisabled(strip, items[1], 1);
    ASSERT_EQ(bnItemSetOn(strip, items[4]), 0);

    show(strip);
    const Hwnd c = pane(strip);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pixel(c, 45 + 17, 10), 0xA0FFFFu) << "the disabled bitmap is lightened";
    // The disabled text: white one pixel off, then grey at its place.
    int32_t white = 0, grey = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 12; x < 44; ++x) {
            white += pixel(c, x, y) == tableColour(2);
            grey += pixel(c, x, y) == tableColour(4);
        }
    EXPECT_GT(white, 3);
    EXPECT_GT(grey, 3);
    // The image sits at the item's corner in its own size.
    EXPECT_EQ(pixel(c, 84, 2), tableColour(9));
    EXPECT_EQ(pixel(c, 84, 4), tableColour(12));
    EXPECT_NE(pixel(c, 89, 2), tableColour(9));
    EXPECT_EQ(pixel(c, 150 + 17, 10), 0x00FF00u);
    EXPECT_TRUE(kvtest::matchesReference(kvui::headless::composeWindow(c), reference("strip-faces.png"), 8, 10));
}

// A packed image needs the expander; a flyout stamps the face shown into its
// own image, and ANDs a bitmap face onto its own bitmap at rectangle C.
TEST_F(WindowedMenus, PackedImagesAndFlyoutFaces)
{
    const int32_t m = coloured("TOOLS", 2);
    ASSERT_EQ(bnSetWindowRect(m, 10, 10, 120, 40), 0);
    const int32_t p = page(m, 1);
    const int32_t packed = item(p, "PACKED"), imageFly = item(p, "FLYIMG"), bitmapFly = item(p, "FLYBMP");
    ASSERT_EQ(bnPutGeometry(1, packed, 0, 0, 30, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, imageFly, 40, 0, 30, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, bitmapFly, 80, 0, 30, 20), 0);
    std::vector<uint8_t> stored(4 * 2, static_cast<uint8_t>(~9));
    bnLinkItem(packed, 0, figure(image(4, 2, 8, stored, true)));

    // The image flyout: its own 6 x 6 blue image; the shown 4 x 4 face has
    // key 9 at (1, 1) and (3, 3); rectangle C moves by (2, 3) and sets 10.
    const int32_t sub = coloured("SUBIMG", 0);
    const int32_t shown = item(page(sub, 1), "SHOWN");
    std::vector<uint8_t> face(16, 0);
    face[1 * 4 + 1] = 9;
    face[3 * 4 + 3] = 9;
    bnLinkItem(shown, 0, figure(image(4, 4, 8, face)));
    bnLinkItem(imageFly, 0, figure(image(6, 6, 8, std::vector<uint8_t>(36, 8))));
    bnLinkSubmenu(imageFly, sub);
    ASSERT_EQ(bnSetRectC(imageFly, 2, 3, 9, 10), 0);

    // The bitmap flyout: magenta 20 x 10 under a cyan 4 x 4 at (5, 2).
    const int32_t sub2 = coloured("SUBBMP", 0);
    const int32_t shown2 = item(page(sub2, 1), "SHOWN2");
    bnLinkItem(shown2, 0, figure(bitmap(4, 4, 0x00FFFF)));
    bnLinkItem(bitmapFly, 0, figure(bitmap(20, 10, 0xFF00FF)));
    bnLinkSubmenu(bitmapFly, sub2);
    ASSERT_EQ(bnSetRectC(bitmapFly, 5, 2, 0, 0), 0);

    show(m);
    const Hwnd c = pane(m);
    const uint32_t background = pixel(c, 2, 1);
    EXPECT_NE(background, tableColour(9)) << "no expander: the packed image is not drawn";
    EXPECT_EQ(pixel(c, 40 + 3, 4), tableColour(10)) << "stamped from (1, 1)";
    EXPECT_EQ(pixel(c, 40 + 1, 1), tableColour(8));
    EXPECT_EQ(pixel(c, 40 + 5, 5), tableColour(8)) << "(3, 3) lands outside and is skipped";
    const int32_t cx = 80 + 5, cy = 5;  // the flyout bitmap centred in 30 x 20
    EXPECT_EQ(pixel(c, cx + 1, cy + 1), 0xFF00FFu);
    EXPECT_EQ(pixel(c, cx + 5 + 1, cy + 2 + 1), 0x0000FFu) << "cyan ANDed onto magenta";
    int32_t entry = 0;
    bnWindowIndex(sub, &entry);
    EXPECT_EQ(entry, 0) << "resolving a flyout opens nothing";

    OutputApi s = kv::output::api();
    s.expandPixels = invertBytes;
    kv::lateTable<OutputApi>().install(&s);
    EXPECT_EQ(bnPaintItem(m, packed), 0);
    EXPECT_EQ(pixel(c, 2, 1), tableColour(9));
    EXPECT_EQ(pixel(c, 5, 1), background) << "drawn in its own size";
}

// Clicks reach items through the menu-window events; a release is consumed,
// the grip, the far-end zone and a right press go to their late entries, and
// a click elsewhere closes plain popups but not kept ones.
TEST_F(WindowedMenus, ClicksThroughTheMenuWindowEvents)
{
    static std::vector<std::string> calls;
    calls.clear();
    MenusServices s = bnMenusServices();
    s.dragStrip = [](int32_t entry) { calls.push_back("drag " + std::to_string(entry)); };
    s.farEndPopup = [](int32_t entry) { calls.push_back("far " + std::to_string(entry)); };
    s.customizeStrip = [](int32_t entry, const int32_t*, int32_t) {
        calls.push_back("customize " + std::to_string(entry));
    };
    bnSetMenusServices(&s);

    const int32_t m = coloured("TOGGLES", 1);
    ASSERT_EQ(bnSetWindowRect(m, 10, 10, 100, 40), 0);
    const int32_t p = page(m, 1);
    const int32_t a = item(p, "A"), b = item(p, "B");
    ASSERT_EQ(bnPutGeometry(1, a, 0, 0, 100, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, b, 0, 20, 100, 20), 0);
    bnLinkItem(a, 0, textFace("A"));
    bnLinkItem(b, 0, textFace("B"));
    const int32_t strip = coloured("STRIP", 5);
    bnSetGripCode(strip, -1);
    ASSERT_EQ(bnSetWindowRect(strip, 10, 100, 115, 20), 0);
    const int32_t sp = page(strip, 1);
    item(sp, "S1");
    item(sp, "S2");
    const int32_t menuEntry = show(m), stripEntry = show(strip);

    int32_t window = bnMenuWindowEntry(menuEntry)->window, event = 1;
    mouse(pane(m), 1, 50, 25);
    bnMenuEvent(&window, &event);
    EXPECT_EQ(bnClassWord1(b), 1);
    EXPECT_EQ(bnClassWord1(a), 0);
    event = 4;
    mouse(pane(m), 4, 50, 5);
    bnMenuEvent(&window, &event);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(bnClassWord1(a), 0) << "a release picks nothing";

    struct Case {
        int32_t code, x;
        const char* call;
    };
    const Case cases[] = {{1, 5, "drag"}, {1, 110, "far"}, {3, 40, "customize"}};
    for (const Case& k : cases) {
        int32_t w = bnMenuWindowEntry(stripEntry)->window, e = k.code;
        mouse(pane(strip), k.code, k.x, 10);
        bnMenuEvent(&w, &e);
        EXPECT_EQ(e, -1) << k.call;
        ASSERT_FALSE(calls.empty()) << k.call;
        EXPECT_EQ(calls.back(), std::string(k.call) + " " + std::to_string(stripEntry));
    }

    // Popups: a plain one closes on a click elsewhere, a kept one stays.
    const int32_t plain = coloured("PLAIN", 2), kept = coloured("KEPT", 2);
    item(page(plain, 1), "P");
    item(page(kept, 1), "K");
    ASSERT_EQ(bnPopupMenuMode(0, plain, 0), 0);
    ASSERT_EQ(bnPopupMenuMode(0, kept, 0), 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    int32_t plainEntry = 0, keptEntry = 0;
    bnWindowIndex(plain, &plainEntry);
    bnWindowIndex(kept, &keptEntry);
    ASSERT_GT(plainEntry, 0);
    ASSERT_GT(keptEntry, 0);
    bnMenuWindowEntry(keptEntry)->flags |= kMenuKeep;
    // The release of the press that opened it and the way to it are no
    // click: moves and releases elsewhere leave it open.
    for (const int32_t code : {6, 4, 5, 10}) {
        int32_t table = 70, e = code;
        bnMenuEvent(&table, &e);
        EXPECT_EQ(e, code) << "handed on";
        EXPECT_FALSE(bnMenuWindowEntry(plainEntry)->flags & kMenuClose) << code;
    }
    int32_t elsewhere = 0, e = 1;
    bnMenuEvent(&elsewhere, &e);
    EXPECT_TRUE(bnMenuWindowEntry(plainEntry)->flags & kMenuClose);
    EXPECT_FALSE(bnMenuWindowEntry(keptEntry)->flags & kMenuClose);
    EXPECT_FALSE(bnMenuWindowEntry(menuEntry)->flags & kMenuClose) << "a plain menu window stays";
}

// Moving over a plain popup switches the item under the cursor on in place
// of the one on so far, and off every item leaves none on; an event in
// another window lets the item go; a right release over an item picks it
// as a left press would, and the popup is closed by then, before the
// item's command runs (not left for the next refresh).
TEST_F(WindowedMenus, MovesOverAPopupSwitchTheItemUnderTheCursorOn)
{
    const int32_t m = coloured("HOVER", 0);
    ASSERT_EQ(bnSetWindowRect(m, 10, 10, 100, 60), 0);
    const int32_t p = page(m, 1);
    const int32_t a = item(p, "A"), b = item(p, "B");
    ASSERT_EQ(bnPutGeometry(1, a, 0, 0, 100, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, b, 0, 20, 100, 20), 0);
    ASSERT_EQ(bnPopupMenuMode(0, m, 0), 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    int32_t entry = 0;
    bnWindowIndex(m, &entry);
    ASSERT_GT(entry, 0);
    int32_t n = bnMenuWindowEntry(entry)->window;
    ASSERT_NE(n, 0);
    struct Case {
        int32_t y, a, b;
    };
    const Case cases[] = {{5, 1, 0}, {25, 0, 1}, {50, 0, 0}, {25, 0, 1}};
    for (const Case& k : cases) {
        mouse(pane(m), 10, 50, k.y);
        int32_t w = n, e = 10;
        bnMenuEvent(&w, &e);
        EXPECT_EQ(e, -1) << k.y;
        EXPECT_EQ((std::vector<int32_t>{bnClassWord1(a), bnClassWord1(b)}), (std::vector<int32_t>{k.a, k.b})) << k.y;
    }
    int32_t elsewhere = 0, e = 10;
    bnMenuEvent(&elsewhere, &e);
    EXPECT_EQ(bnClassWord1(b), 0) << "let go by an event elsewhere";

    ASSERT_EQ(bnPopupMenuMode(0, m, 0), 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    n = bnMenuWindowEntry(entry)->window;
    ASSERT_NE(n, 0);
    EXPECT_FALSE(bnMenuWindowEntry(entry)->flags & kMenuClose);
    mouse(pane(m), 6, 50, 5);
    e = 6;
    bnMenuEvent(&n, &e);
    EXPECT_EQ(bnClassWord1(a), 1) << "picked";
    int32_t open = 0;
    bnWindowIndex(m, &open);
    EXPECT_EQ(open, 0) << "closed with the pick";
    int32_t window = 0;
    bnMenuWindowOf(m, &window);
    EXPECT_EQ(window, 0);
}

// A drag of a floating strip's frame: refused for other frames and without
// a start, the band follows the cursor, the drop records where the strip
// goes, and the end-of-drag event moves the strip there.
TEST_F(WindowedMenus, DraggingAFloatingStripMovesItToTheDrop)
{
    static std::vector<int32_t> docked;
    docked.clear();
    MenusServices s = bnMenusServices();
    s.dockStrip = [](int32_t entry, int32_t type) { docked.insert(docked.end(), {entry, type}); };
    bnSetMenusServices(&s);
    const int32_t strip = coloured("FLOAT", 5);
    ASSERT_EQ(bnSetWindowRect(strip, 100, 200, 0, 0), 0);
    const int32_t p = page(strip, 1);
    for (const char* name : {"A", "B", "C"}) item(p, name);
    const int32_t other = coloured("OTHER", 1);
    ASSERT_EQ(bnSetWindowRect(other, 300, 300, 50, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, item(page(other, 1), "X"), 0, 0, 50, 20), 0);
    const int32_t entry = show(strip);
    show(other);
    const Hwnd frame = frameOf(strip);
    ASSERT_NE(frame, nullptr);

    EXPECT_EQ(bnStripDrag(frameOf(other), 1, 310, 305), 1) << "no button strip";
    EXPECT_EQ(bnStripDrag(nullptr, 1, 0, 0), 1);
    EXPECT_EQ(bnStripDrag(frame, 2, 120, 210), 1) << "no drag started";
    ASSERT_EQ(bnStripDrag(frame, 1, 110, 205), 0);
    EXPECT_EQ(bnStripDrag(frame, 2, 300, 400), 0);
    EXPECT_EQ(bnStripDrag(frame, 2, 310, 405), 0);
    EXPECT_EQ(bnStripDrag(frame, 0, 320, 410), 0);
    int32_t drop[7] = {};
    bnStripDropRecord(drop);
    EXPECT_EQ(std::vector<int32_t>(drop, drop + 7), (std::vector<int32_t>{1, 320, 410, 310, 405, 105, 20}));
    EXPECT_EQ(bnStripDrag(frame, 0, 320, 410), 1) << "the drag has ended";
    bnStripDropRecord(drop);
    EXPECT_EQ(drop[0], 0) << "every drag message clears the record";

    ASSERT_EQ(bnStripDrag(frame, 1, 110, 205), 0);
    ASSERT_EQ(bnStripDrag(frame, 0, 320, 410), 0);
    const int32_t changes = bnLayoutChangeCount();
    int32_t window = bnMenuWindowEntry(entry)->window, event = 34;
    bnMenuEvent(&window, &event);
    EXPECT_EQ(event, -1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuGeometry(1, strip, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({310, 405}));
    EXPECT_EQ(bnLayoutChangeCount(), changes + 1);
    bnStripDropRecord(drop);
    EXPECT_EQ(drop[0], 0);

    // Over the top side a row keeps its orientation and gains the grip,
    // which comes before the grab point; over the left side it turns into a
    // column carried from its middle. A docking drop goes to the docking entry.
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    ajwDockBarRect(1, &bx, &by, &bw, &bh);
    const int32_t tx = bx + bw / 2, ty = by + 2;
    ajwDockBarRect(3, &bx, &by, &bw, &bh);
    const int32_t lx = bx + 2, ly = by + bh / 2;
    ASSERT_EQ(ajwDockHitTest(tx, ty), 1);
    ASSERT_EQ(ajwDockHitTest(lx, ly), 3);
    struct Case {
        int32_t x, y;
        std::vector<int32_t> drop;
    };
    const Case cases[] = {{tx, ty, {2, tx, ty, tx - 20, ty - 5, 115, 20}},
                          {lx, ly, {4, lx, ly, lx - 17, ly - 5, 35, 70}}};
    for (const Case& k : cases) {
        ASSERT_EQ(bnStripDrag(frame, 1, 320, 410), 0);
        EXPECT_EQ(bnStripDrag(frame, 2, k.x, k.y), 0);
        EXPECT_EQ(bnStripDrag(frame, 0, k.x, k.y), 0);
        bnStripDropRecord(drop);
        EXPECT_EQ(std::vector<int32_t>(drop, drop + 7), k.drop);
    }
    event = 34;
    bnMenuEvent(&window, &event);
    EXPECT_EQ(docked, (std::vector<int32_t>{entry, 0}));
    bnMenuGeometry(1, strip, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({310, 405})) << "docking is left to the dock rows";
}

#if defined(KV_PROGRAM_SOURCE_SHIPPED)
// A menu whose condition program is not running closes unseen; an item on
// whose condition ends is released once, its mode-0 script run once.
TEST_F(WindowedMenus, ConditionsCloseMenusUnseenAndReleaseItemsOnce)
{
    acResetLevels();
    acResetProgramStack();
    ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
    auto target = [this](const char* name) {
        const int32_t m = coloured(name, 2);
        EXPECT_EQ(bnSetWindowRect(m, 10, 10, 50, 20), 0);
        EXPECT_EQ(bnPutGeometry(1, item(page(m, 1), "T"), 0, 0, 50, 20), 0);
        return m;
    };
    const int32_t hidden = target("HIDDEN"), seen = target("SEEN");
    ASSERT_EQ(bnSetConditionName(hidden, "NOPROG", 6), 0);
    int32_t entry = 0, seenEntry = 0;
    bnOpenMenuEntry(hidden, 0, 0, &entry);
    ASSERT_GT(entry, 0);
    bnOpenMenuEntry(seen, 0, 0, &seenEntry);
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_EQ(entryOf(hidden), 0);
    EXPECT_EQ(bnMenuWindowEntry(entry)->window, 0) << "never shown";
    EXPECT_NE(bnMenuWindowEntry(seenEntry)->window, 0);

    int32_t program = 0;
    ASSERT_EQ(findProgram("KLVMAIN", &program), 0);
    ASSERT_EQ(pushProgram(program), 0);
    const int32_t m = coloured("MODES", 1);
    ASSERT_EQ(bnSetWindowRect(m, 10, 40, 50, 20), 0);
    const int32_t x = item(page(m, 1), "X");
    ASSERT_EQ(bnPutGeometry(1, x, 0, 0, 50, 20), 0);
    ASSERT_EQ(bnSetConditionName(x, "KLVMAIN", 7), 0);
    const int32_t off = target("OFF");
    const char off0[] = "MNOPEN 'OFF';";
    ASSERT_EQ(bnSetItemData(x, 0, off0, static_cast<int32_t>(sizeof off0 - 1)), 0);
    ASSERT_EQ(bnAttachTree(m, x), 0);
    bnOpenMenuEntry(m, 0, 0, &entry);
    ASSERT_GT(entry, 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_NE(bnMenuWindowEntry(entry)->window, 0);
    EXPECT_EQ(bnClassWord1(x), 1) << "its program runs";
    EXPECT_EQ(entryOf(off), 0);

    ASSERT_EQ(pullProgram(), 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_EQ(bnClassWord1(x), 0);
    ASSERT_GT(entryOf(off), 0);
    bnCloseMenuWindow(entryOf(off));
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_EQ(entryOf(off), 0) << "released once";
    acResetLevels();
    acResetProgramStack();
}
#endif

// A submenu of a column menu at the right edge of the screen opens to its
// left; a mode-1 popup of an open menu goes back to its place on a click
// elsewhere and stays open.
TEST_F(WindowedMenus, SubmenusAtTheEdgeAndPopupsPutBack)
{
    const int32_t column = coloured("COLUMN", 2), sub = coloured("SUB", 2);
    ASSERT_EQ(bnSetWindowRect(column, 1200, 100, 60, 200), 0);
    const int32_t opener = item(page(column, 1), "OPENS");
    ASSERT_EQ(bnPutGeometry(1, opener, 0, 40, 60, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, item(page(sub, 1), "S"), 0, 0, 100, 20), 0);
    ASSERT_EQ(bnSetWindowRect(sub, 0, 0, 100, 20), 0);
    bnLinkSubmenu(opener, sub);
    show(column);
    int32_t n = 0;
    bnMenuWindowOf(column, &n);
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    bxWindowRectScreen(n, &wx, &wy, &ww, &wh);
    int32_t event = 1;
    mouse(pane(column), 1, 10, 45);
    bnMenuEvent(&n, &event);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuGeometry(1, sub, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({wx - 100 - 2, wy + 40}));
    EXPECT_GT(entryOf(sub), 0);

    const int32_t placed = coloured("PLACED", 2);
    ASSERT_EQ(bnSetWindowRect(placed, 50, 60, 80, 20), 0);
    ASSERT_EQ(bnPutGeometry(1, item(page(placed, 1), "P"), 0, 0, 80, 20), 0);
    const int32_t entry = show(placed);
    bnSetNextPopupPos(400, 300);
    bnUseNextPopupPos(1);
    ASSERT_EQ(bnPopupMenuMode(1, placed, 0), 0);
    bnMenuGeometry(1, placed, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({400, 300}));
    int32_t elsewhere = 0;
    event = 1;
    bnMenuEvent(&elsewhere, &event);
    bnMenuGeometry(1, placed, &x, &y, &w, &h);
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({50, 60}));
    const int32_t flags = bnMenuWindowEntry(entry)->flags;
    EXPECT_TRUE(flags & kMenuMove);
    EXPECT_FALSE(flags & (kMenuClose | kMenuPopup | kMenuPopupSaved));
}

// The frame words of a sub-window: the event flags only for kinds 3, 4 and
// 7 (either sign), refusals, and a negative dock side read as none.
TEST_F(WindowedMenus, FrameWordsKeepEventFlagsOnlyForTheirKinds)
{
    ASSERT_EQ(bxDefineWindow(40, 10, 10, 100, 50), 0);
    auto words = [](int32_t n) {
        WindowPool& pool = bxWindowPool();
        std::vector<int32_t> out;
        for (int32_t k = 7; k <= 11; ++k) {
            int32_t v = 0, found = 0;
            m_a0get(pool.descriptor.data(), pool.area.data(), pool.loaded[static_cast<size_t>(n - 1)], k, &v, &found);
            out.push_back(v);
        }
        return out;
    };
    struct Case {
        int32_t kind, dock, flags;
        std::vector<int32_t> words;
    };
    const Case cases[] = {
        {-3, 2, 4, {(2 << 16) | 0xfffd, (4 << 16) | 1, 1, 1, 0}},
        {5, 1, 4, {(1 << 16) | 5, 1, 1, 1, 0}},
        {7, 3, 3, {(3 << 16) | 7, (3 << 16) | 1, 1, 1, 0}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(bxSetWindowFrame(40, k.kind, 1, 1, 1, 0, k.dock, k.flags), 0) << k.kind;
        EXPECT_EQ(words(40), k.words) << k.kind;
        EXPECT_EQ(bxDockSide(40), k.dock);
    }
    EXPECT_EQ(bxSetWindowFrame(40, 7, 0, 0, 0, 0, -2, 0), 0);
    EXPECT_EQ(bxDockSide(40), 0);
    EXPECT_EQ(bxSetWindowFrame(0, 7, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(bxSetWindowFrame(501, 7, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(bxSetWindowFrame(41, 7, 0, 0, 0, 0, 0, 0), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(bxDockSide(41), 0);
}

#if defined(KV_MENUS_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
// The shipped database: a command file's menu-control command opens "基本補正",
// the refresh cycle shows it, and a click on its strip item runs the item's
// script through the menu program, which opens the strip.
TEST_F(WindowedMenus, AShippedMenuOpensFromCommandTextAndAClickRunsItsItem)
{
    acResetLevels();
    acResetProgramStack();
    ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
    bnCloseMenuDb();
    bnResetMenuState();
    const std::string copy = dbs.dir().file("MENU.KLV");
    std::filesystem::copy_file(KV_MENUS_SHIPPED, copy);
    int32_t master = 0, work = 0, database = 0;
    ASSERT_EQ(m_aicopn(copy.c_str(), "I", "INTO", &master), 0);
    ASSERT_EQ(m_aicopn(dbs.dir().file("MENUWK.TMP").c_str(), "OI", "TO", &work), 0);
    ASSERT_EQ(m_a4init(&database, master, work), 0);
    ASSERT_EQ(m_a4open(0), 0);
    ASSERT_EQ(bnOpenMenuDb(database), 0);
    bnInstallMenuControl();
    auto find = [](const char* name) {
        int32_t id = 0;
        bnFindCommand(name, -1, &id);
        return id;
    };
    const int32_t tools = find("基本補正"), strip = find("基本補正t");
    ASSERT_NE(tools, 0);
    ASSERT_NE(strip, 0);

    const char text[] = "AMOPEN '基本補正';";
    ASSERT_EQ(acQueueCommandText(text, static_cast<int32_t>(sizeof text - 1)), 0);
    EXPECT_EQ(BNACMD(), 0);
    const int32_t entry = entryOf(tools);
    ASSERT_GT(entry, 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    int32_t n = bnMenuWindowEntry(entry)->window;
    ASSERT_NE(n, 0);
    int32_t ids[1] = {}, count = 0, more = 0;
    const char name[] = "基本補正t";
    bnFindItemsByName(tools, name, static_cast<int32_t>(sizeof name - 1), ids, 1, &count, &more);
    ASSERT_EQ(count, 1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnItemRect(tools, ids[0], &x, &y, &w, &h);
    mouse(pane(tools), 1, x + w / 2, y + h / 2);
    int32_t event = 1;
    bnMenuEvent(&n, &event);
    const int32_t stripEntry = entryOf(strip);
    ASSERT_GT(stripEntry, 0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_NE(bnMenuWindowEntry(stripEntry)->window, 0);

    acSetMenuServices(nullptr);
    bnCloseMenuDb();
    m_a4svcb(database);
    m_a4clos("CANCEL", nullptr, 0, nullptr);
    m_a4term(database);
    m_aiccls0(master);
    m_aiccls0(work);
    acResetLevels();
    acResetProgramStack();
}
#endif

#if defined(KV_PROGRAM_SOURCE_SHIPPED)
// A command the menu program does not know (30) is reported with message
// 10025 under "BNACMD", and the program goes on with the next one.
TEST_F(WindowedMenus, AnUnknownMenuCommandIsReportedAndTheProgramGoesOn)
{
    const std::string catalogue = dbs.dir().file("MESSAGE.KLV"), work = dbs.dir().file("KLVMSG.TMP");
    std::string error;
    ASSERT_EQ(writeCatalogue(catalogue, {{false, "10025", "xxxBNA25 unknown menu command"}}, &error), 0) << error;
    azmSetFiles(catalogue.c_str(), 0, work.c_str(), 0);
    ASSERT_EQ(azmOpen(), 0);
    static std::string shown;
    shown.clear();
    driveIdle(nullptr, &shown);
    // The shipped program table with one more command of the menu program.
    std::ifstream in(KV_PROGRAM_SOURCE_SHIPPED, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    const size_t at = source.find("BNMENU   MNGROUP  29");
    ASSERT_NE(at, std::string::npos);
    source.insert(source.find('\n', at) + 1, "BNMENU   MNBAD    30\n");
    const std::string program = dbs.dir().file("B1MAIN.SRC");
    std::ofstream(program, std::ios::binary) << source;
    acResetLevels();
    acResetProgramStack();
    ASSERT_EQ(actset(program.c_str(), -1), 0);

    const int32_t after = coloured("AFTER", 2);
    item(page(after, 1), "T");
    const char script[] = "MNBAD; MNOPEN 'AFTER';";
    std::vector<int32_t> code(400);
    int32_t length = 0;
    ASSERT_EQ(acCompileText(script, static_cast<int32_t>(sizeof script - 1), code.data(), 400, &length), 0);
    ASSERT_EQ(acPushCode(code.data(), length), 0);
    EXPECT_EQ(BNACMD(), 0);
    EXPECT_GT(entryOf(after), 0) << "the program went on";
    EXPECT_NE(shown.find("unknown menu command"), std::string::npos) << shown;
    EXPECT_NE(shown.find("BNACMD"), std::string::npos) << shown;

    kvui::headless::setIdleHandler({});
    azmClose("CANCEL");
    acResetLevels();
    acResetProgramStack();
}
#endif

// The pointer position of the last mouse event for the codes of mouse events,
// and the raw parameter of the last event's message.
TEST_F(WindowedMenus, PointerEventPositionsAndTheLastParameter)
{
    const int32_t m = coloured("M", 1);
    ASSERT_EQ(bnSetWindowRect(m, 10, 10, 100, 40), 0);
    ASSERT_EQ(bnPutGeometry(1, item(page(m, 1), "A"), 0, 0, 100, 20), 0);
    show(m);
    int32_t n = 0;
    bnMenuWindowOf(m, &n);
    mouse(pane(m), 1, 30, 12);
    struct Case {
        int32_t n, code, status;
    };
    const Case cases[] = {{n, 1, 0}, {n, 10, 0}, {n, 23, 0}, {0, 1, 2}, {-3, 1, 2}, {n, 11, 3}, {n, 0, 3}};
    for (const Case& k : cases) {
        int32_t win = -1, p = -1, x = -1, y = -1;
        EXPECT_EQ(bxPointerEventPos(k.n, k.code, &win, &p, &x, &y), k.status) << k.n << " " << k.code;
        EXPECT_EQ(azerr, k.status);
        const std::vector<int32_t> want =
            k.status == 0 ? std::vector<int32_t>{n, 1, 30, 12} : std::vector<int32_t>{0, 0, 0, 0};
        EXPECT_EQ(std::vector<int32_t>({win, p, x, y}), want) << k.n << " " << k.code;
    }
    myRaiseWindowEvent(frameOf(m), 16, static_cast<kvui::WParam>(0x1234'0000'0042ull), 0, true);
    int32_t param = 0;
    bxLastEventParam(&param);
    EXPECT_EQ(param, 0x42);
}

}  // namespace kvmenus_windows_test
