/*
 * Sends window messages straight to canvases, panels and a dock bar and checks which event code
 * each one leaves in the shared event state. ControlEvents covers commands, notifications,
 * scrolling and registered messages; its helper clears the state, sends one message and returns
 * the code found afterwards, with -1 for none. The same message often gives different results on a
 * panel and on a canvas, so most cases carry an expected value for both. CanvasLife follows the
 * window tables instead: slots and back buffers from creation to destruction, a full table, and
 * painting from the buffer.
 */
#include "kvui/scrollbar.h"
#include "wb_fixture.h"
#include "window/backbuffer.h"
#include "window/notify.h"
#include "window/wrappers.h"

namespace wbtest {
namespace {

class ControlEvents : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        c = canvas(60, 40);
        p = panel(60, 40);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(p, nullptr);
    }
    // Sends a message and reports the code it left standing (-1: none).
    int32_t raised(Hwnd to, uint32_t message, WParam w, LParam l) {
        // Both fields are cleared first; otherwise a message that raises nothing would seem to
        // raise the event of the one before.
        myEventState().code = -1;
        myEventState().control = nullptr;
        sendMessage(to, message, w, l);
        return myEventState().code;
    }
    static LParam lp(Hwnd h) { return reinterpret_cast<LParam>(h); }
    Hwnd c = nullptr, p = nullptr;
};

// The panel turns more notifications into events than the canvas does: button clicks and combo
// selections count on both, but list-box picks, closing up and focus loss in this table raise an
// event on the panel only.
TEST_F(ControlEvents, CommandsFromControlsByKindAndNotification) {
    struct Case { int32_t kind; int notification; int32_t onPanel; int32_t onCanvas; };
    const Case cases[] = {
        {3, kvctl::BN_CLICKED, 301, 301},  {24, kvctl::BN_CLICKED, 301, 301},
        {3, kvctl::BN_DOUBLECLICKED, -1, -1},
        {13, kvctl::CBN_SELCHANGE, 309, 309}, {30, kvctl::CBN_SELCHANGE, 309, 309},
        {26, kvctl::CBN_KILLFOCUS, 311, -1}, {25, kvctl::CBN_CLOSEUP, 311, -1},
        {9, kvctl::LBN_SELCHANGE, 308, -1}, {31, kvctl::LBN_SELCHANGE, 308, -1},
        {20, 1, -1, -1},
    };
    for (const Case& k : cases) {
        Hwnd onPanel = control(p, k.kind), onCanvas = control(c, k.kind);
        EXPECT_EQ(raised(p, WM_COMMAND, makeWParam(7, k.notification), lp(onPanel)), k.onPanel)
            << "kind " << k.kind << " notification " << k.notification;
        // The control is compared only when an event was raised, because otherwise the field is
        // still the null that raised() put there.
        if (k.onPanel != -1) {
            EXPECT_EQ(myEventState().control, onPanel);
            EXPECT_EQ(myEventState().window, onPanel);
        }
        EXPECT_EQ(raised(c, WM_COMMAND, makeWParam(7, k.notification), lp(onCanvas)), k.onCanvas)
            << "kind " << k.kind << " notification " << k.notification;
    }
}

TEST_F(ControlEvents, SelectionChangeOutranksTheFocusLossThatFollows) {
    Hwnd combo = control(p, 13);
    // The code is reset once for the pair of messages, not through raised(), which would wipe the
    // 309 before the focus loss arrives.
    myEventState().code = -1;
    sendMessage(p, WM_COMMAND, makeWParam(7, kvctl::CBN_SELCHANGE), lp(combo));
    sendMessage(p, WM_COMMAND, makeWParam(7, kvctl::CBN_KILLFOCUS), lp(combo));
    EXPECT_EQ(myEventState().code, 309);
    Hwnd onCanvas = control(c, 13);
    myEventState().code = -1;
    sendMessage(c, WM_COMMAND, makeWParam(7, kvctl::CBN_SELCHANGE), lp(onCanvas));
    sendMessage(c, WM_COMMAND, makeWParam(7, kvctl::CBN_KILLFOCUS), lp(onCanvas));
    EXPECT_EQ(myEventState().code, 309);
}

TEST_F(ControlEvents, MenuCommandRaises16OnACanvasOnly) {
    Point origin{0, 0};
    clientToScreen(c, &origin);
    // The cursor is placed in screen coordinates and the event reports client ones, y in the high
    // word and x in the low: (7 << 16) | 12 = 458764.
    setCursorPos(origin.x + 12, origin.y + 7);
    EXPECT_EQ(raised(c, WM_COMMAND, 4711, 0), kEvCommand);
    EXPECT_EQ(myEventState().window, c);
    EXPECT_EQ(myEventState().position, (7 << 16) | 12);
    EXPECT_EQ(raised(p, WM_COMMAND, 4711, 0), -1);
    // A window outside the control table is no control of the panel either.
    Hwnd stranger = createWindowEx(0, "WbPlain", "", WS_CHILD, 0, 0, 5, 5, p, 0, 0, nullptr);
    EXPECT_EQ(raised(p, WM_COMMAND, makeWParam(7, 0), lp(stranger)), -1);
    // The canvas treats a command from a window it does not know like a menu command.
    EXPECT_EQ(raised(c, WM_COMMAND, makeWParam(7, 0), lp(stranger)), kEvCommand);
}

TEST_F(ControlEvents, RegisteredMessagesAndTheAppMessage) {
    struct Case { uint32_t message; int32_t onPanel; int32_t onCanvas; };
    // 0x500 is the first value of its range that is passed on, as 0x4FF raises nothing. 0xC123
    // lies in the range Windows gives to registered messages. For these the message number itself
    // becomes the event code; WM_APP does so on the canvas alone.
    const Case cases[] = {{0x500, 1280, 1280}, {0xC123, 0xC123, 0xC123}, {WM_APP, -1, WM_APP}, {0x4FF, -1, -1}};
    for (const Case& k : cases) {
        EXPECT_EQ(raised(p, k.message, 1, 2), k.onPanel) << std::hex << k.message;
        if (k.onPanel != -1) { EXPECT_EQ(myEventState().window, p); }
        EXPECT_EQ(raised(c, k.message, 1, 2), k.onCanvas) << std::hex << k.message;
    }
    EXPECT_EQ(raised(p, WM_RBUTTONDOWN, MK_RBUTTON, makeLParam(3, 4)), kEvRightDown);
    EXPECT_EQ(myEventState().position, (4 << 16) | 3);
    // Answering 1 to WM_ERASEBKGND says the background is dealt with, so no default erase wipes
    // the window before it is painted.
    EXPECT_EQ(sendMessage(c, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(sendMessage(c, WM_MOUSEACTIVATE, 0, 0), 1);
    EXPECT_EQ(sendMessage(p, WM_ERASEBKGND, 0, 0), 1);
}

// Kind and notification code must match: a date change from a calendar (20) or an end of edit from
// a plain combo box (13) raises nothing. For kind 30 the reason decides as well: Return gives 300,
// focus loss 311, Escape nothing.
TEST_F(ControlEvents, NotificationsOfCalendarsPickersAndExtendedCombos) {
    struct Case { int32_t kind; int code; int32_t why; int32_t raised; };
    const Case cases[] = {
        {20, kvctl::MCN_SELECT, 0, 312}, {21, kvctl::DTN_DATETIMECHANGE, 0, 313}, {22, kvctl::DTN_DATETIMECHANGE, 0, 313},
        {30, kvctl::CBEN_ENDEDITA, kvctl::CBENF_RETURN, 300}, {30, kvctl::CBEN_ENDEDITA, kvctl::CBENF_KILLFOCUS, 311},
        {30, kvctl::CBEN_ENDEDITA, kvctl::CBENF_ESCAPE, -1}, {20, kvctl::DTN_DATETIMECHANGE, 0, -1},
        {13, kvctl::CBEN_ENDEDITA, kvctl::CBENF_RETURN, -1},
    };
    for (Hwnd parent : {p, c}) {
        for (const Case& k : cases) {
            // The end-edit record serves for all the kinds; it carries the common header with
            // sender and code, and `why` matters only for CBEN_ENDEDITA.
            kvctl::NmCbeEndEdit n;
            n.hdr.hwndFrom = control(parent, k.kind);
            n.hdr.code = k.code;
            n.why = k.why;
            EXPECT_EQ(raised(parent, WM_NOTIFY, 0, reinterpret_cast<LParam>(&n)), k.raised)
                << "kind " << k.kind << " code " << k.code;
            if (k.raised != -1) { EXPECT_EQ(myEventState().control, n.hdr.hwndFrom); }
        }
    }
}

TEST_F(ControlEvents, TrackedThumbMovesTheBarAndTheEndOfScrollRaisesNothing) {
    Hwnd bar = createWindowEx(0, kScrollBarClassName, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 16, 40, c, 0, 0,
                              nullptr);
    ASSERT_NE(bar, nullptr);
    // The range has to take in the tracked positions 40 and 55 for the bar to be able to stand
    // there.
    ajwScrollSetRange(bar, 0, 100);
    struct Case { uint32_t action; int position; int32_t raised; int32_t code; int barAt; };
    // Only thumb tracking moves the bar. Line down and page up are reported while it stays at 55,
    // so moving it for those is left to whoever handles the event.
    const Case cases[] = {
        {SB_THUMBTRACK, 40, 306, 411, 40}, {SB_THUMBTRACK, 55, 306, 411, 55}, {SB_LINEDOWN, 0, 306, 405, 55},
        {SB_PAGEUP, 0, 306, 406, 55},      {SB_ENDSCROLL, 0, -1, 406, 55},
    };
    int32_t code = 0;
    for (const Case& k : cases) {
        EXPECT_EQ(raised(c, WM_VSCROLL, makeWParam(static_cast<int>(k.action), k.position), lp(bar)), k.raised);
        // The event's wParam is filled in by hand, and only for actions that raised something.
        // After SB_ENDSCROLL it still holds the page-up, which is why the code read stays 406.
        if (k.raised != -1) myEventState().wParam = makeWParam(static_cast<int>(k.action), k.position);
        ajwScrollCode(&code);
        EXPECT_EQ(code, k.code) << "action " << k.action;
        EXPECT_EQ(getScrollPos(bar, SB_CTL), k.barAt);
        if (k.raised == -1) continue;
        Hwnd from = nullptr;
        int32_t position = -1;
        ajwScrollEventPos(&from, &position);
        EXPECT_EQ(from, bar);
        EXPECT_EQ(position, k.barAt);
    }
}

TEST_F(ControlEvents, DockBarRaisesLeftReleaseAndShowsTheArrow) {
    ASSERT_EQ(myRegisterDockBarClass(), 1);
    myCursorTableStart();
    mySetCursorShape(2);
    Hwnd dock = createWindowEx(0, "MyDockBarFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 30, top, 0, 0, nullptr);
    ASSERT_NE(dock, nullptr);
    // With button-up events switched off the dock bar still raises the left release, but not the
    // right one.
    mySetButtonUpEvents(0);
    EXPECT_EQ(raised(dock, WM_LBUTTONUP, 0, makeLParam(5, 6)), kEvLeftUp);
    EXPECT_EQ(myEventState().window, dock);
    EXPECT_EQ(raised(dock, WM_RBUTTONUP, 0, makeLParam(5, 6)), -1);
    EXPECT_EQ(raised(dock, 0x501, 0, 0), 0x501);
    sendMessage(dock, WM_MOUSEMOVE, 0, 0);
    // Shape 2 was chosen above, yet a mouse move over the dock bar brings up the cursor of shape
    // 0.
    EXPECT_EQ(headless::currentCursor(), myCursorOfShape(0));
}

using CanvasLife = LayerTest;

TEST_F(CanvasLife, SlotAndBackBufferLiveFromCreationToDestruction) {
    Hwnd c = canvas(30, 20, 7, 3);
    // The slot number is taken while the canvas lives, because after destruction the handle no
    // longer leads to it and the emptied slot must be looked up by number.
    const int32_t i = myCanvasIndex(c);
    ASSERT_GE(i, 0);
    const CanvasSlot& slot = myWindowTables().canvases[static_cast<size_t>(i)];
    EXPECT_EQ(slot.kind, 7);
    EXPECT_EQ(slot.flags, 3);
    ASSERT_NE(slot.dc, nullptr);
    EXPECT_EQ(DCSurface(slot.dc)->width, 30);
    EXPECT_EQ(DCSurface(slot.dc)->height, 20);
    destroyWindow(c);
    EXPECT_EQ(myCanvasIndex(c), -1);
    EXPECT_EQ(myWindowTables().canvases[static_cast<size_t>(i)].handle, nullptr);
    EXPECT_EQ(myWindowTables().canvases[static_cast<size_t>(i)].dc, nullptr);

    // Without a back buffer the canvas still gets its slot, just no DC. The switch takes no window
    // and so applies to canvases made later too; it is set back to 0 at the end.
    mySetCanvasNoBackBuffer(1);
    Hwnd bare = canvas(30, 20);
    EXPECT_GE(myCanvasIndex(bare), 0);
    EXPECT_EQ(myCanvasDC(bare), nullptr);
    mySetCanvasNoBackBuffer(0);
}

TEST_F(CanvasLife, AFullTableLeavesTheCanvasWithoutSlotOrBackBuffer) {
    // Made-up handles occupy the whole table, so the real canvas below finds no free slot. Its
    // window must still be created, painted and destroyed without failing.
    for (int i = 0; i < kTableSlots; ++i) ASSERT_EQ(myAddCanvas(hwndFromValue(0x7000000 + i)), 0);
    Hwnd c = canvas(10, 10);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(myCanvasIndex(c), -1);
    EXPECT_EQ(myCanvasDC(c), nullptr);
    invalidateRect(c, nullptr, false);
    EXPECT_TRUE(updateWindow(c));  // paints nothing and does not fail
    destroyWindow(c);
}

TEST_F(CanvasLife, PanelsPaintOnlyThePaintedRectangleFromTheirBackBuffer) {
    Hwnd p = panel(40, 20);
    ASSERT_NE(myControlDC(p), nullptr);
    const int32_t red[3] = {255, 0, 0};
    myFillRectRgb(p, 0, 0, 40, 20, red);
    updateWindow(p);
    const Surface* screen = windowSurface(p);
    const Point o = clientOrigin(p);
    EXPECT_EQ(screen->at(o.x + 39, o.y + 19) & 0xFFFFFF, 0xFF0000u);
    // Only the invalidated part is copied again.
    HDC dc = myControlDC(p);
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 40, 20};
    // Drawn straight into the back buffer's DC, which invalidates nothing: buffer and screen now
    // differ until some part is invalidated.
    FillRect(dc, &all, b);
    DeleteObject(b);
    Rect part{0, 0, 10, 5};
    invalidateRect(p, &part, false);
    updateWindow(p);
    // (9, 4) is the last pixel inside the 10 x 5 part and shows the new blue; (10, 5) is just
    // outside and keeps the old red.
    EXPECT_EQ(screen->at(o.x + 9, o.y + 4) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(screen->at(o.x + 10, o.y + 5) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(CanvasLife, StaticControlsGetTheMainFrameBackground) {
    Hwnd c = canvas(10, 10);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    myMainRefs().staticBackColor = RGB(1, 2, 3);
    myMainRefs().staticBackBrush = brush;
    HDC dc = CreateCompatibleDC(nullptr);
    // The reply to WM_CTLCOLORSTATIC is the brush for the control's ground, while the colour
    // behind its text is set on the DC passed in. Both have to agree, or the text would stand in a
    // box of another colour.
    EXPECT_EQ(sendMessage(c, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(dc), 0), reinterpret_cast<LResult>(brush));
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    DeleteDC(dc);
    DeleteObject(brush);
}

}  // namespace
}  // namespace wbtest
