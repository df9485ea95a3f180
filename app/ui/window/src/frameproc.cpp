// Window procedures of the frames and of the desktop overlay, and the rules
// they share with the event pump.
//
// Invariants
//  - Size events of the main frame and MDI children are kept over later
//    events of one dispatch; activation never replaces another event.
//  - A frame's slot and strip back buffer are taken in WM_CREATE and given
//    back in WM_DESTROY; a frame that found the table full is treated as
//    unknown (default processing, nothing painted from a back buffer).
//  - The main frame's WM_CREATE makes the shared windows (MDI client, tool
//    tips, overlay); its WM_DESTROY frees them and clears their handles.
//  - After a size change of the main frame the status bar (sub-window 152)
//    spans its client area's width at its bottom, and the floating frames
//    have moved by as much as the main frame's edges nearest to them.
#include <algorithm>
#include <cstdlib>

#include "hlwaz/log.h"
#include "kvui/gdi_window.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"
#include "window/winops.h"
#include "layerstate.h"

using kv::window::layerState;

using namespace kvui;

namespace {

// Answers the window messages of the main frame, the MDI children, the secondary frames and
// palettes, and the overlay. Most messages become an event record through the raise functions,
// which the event pump hands on; the rest go to the default procedure that suits the window. The
// procedures share the frame table, the main window's references and the event state. WM_CREATE
// takes a slot in the table, and without one a window gets default processing only. A size change
// of the main frame runs through the dock layout, the status bar and the floating frames in that
// order.
constexpr uint32_t kTtmSetTipBkColor = WM_USER + 19;
constexpr uint32_t kTtmSetTipTextColor = WM_USER + 20;
constexpr uint32_t kTtsAlwaysTip = 0x01, kTtsBalloon = 0x40;
constexpr int kMinTrackWidth = 480, kMinTrackHeight = 360;

// The notification records the main frame reads, in their customary layout:
// a tool bar's drop-down arrow (TBN_DROPDOWN) and the end of editing in an
// extended combo box (CBEN_ENDEDITA, with its reason).
struct NmHeader {
    Hwnd hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    int code = 0;
};
constexpr int kTbnDropDown = -710;
struct NmToolBar {
    // The header must stay the first member: mainNotify reads the pointer as a plain header and
    // takes it for this type only after checking the code.
    NmHeader hdr;
    int32_t item = 0;  // the button's command id
};
constexpr int kCbenEndEdit = -805;
constexpr int32_t kCbenfKillFocus = 1, kCbenfReturn = 2;
struct NmComboEndEdit {
    NmHeader hdr;
    int32_t changed = 0;
    int32_t newSelection = 0;
    // This array stands before the reason, so its size fixes where the reason is read from.
    char text[260] = {};
    int32_t why = 0;
};

// An unknown window gives 0. Kinds can be negative, so the size rules compare the absolute value.
int kindOf(Hwnd h) {
    int32_t i = myFrameIndex(h);
    return i < 0 ? 0 : myWindowTables().frames[i].kind;
}

int sizeCode(WParam type) {
    return type == SIZE_MAXIMIZED ? kEvMaximized : type == SIZE_MINIMIZED ? kEvMinimized : kEvResized;
}

void raiseSize(Hwnd h, WParam w, LParam l) { myRaiseWindowEvent(h, sizeCode(w), w, l, false); }

// Both forwards of secondary frames to the main frame.
bool forwardToMain(Hwnd h, uint32_t m, WParam w, LParam l) {
    // The two messages count as dealt with even when there is no main frame or the sender is the
    // main frame itself; the second test keeps it from sending to itself without end.
    Hwnd main = myMainFrame();
    if (m == WM_ACTIVATEAPP) {
        if (main && main != h) sendMessage(main, m, w, l);
        return true;
    }
    if (m == WM_SYSKEYDOWN) {
        if (main && main != h) {
            setActiveWindow(main);
            sendMessage(main, m, w, l);
        }
        return true;
    }
    return false;
}

// Called after a frame is created, to put the tip back above it without moving it or taking the
// activation.
void keepToolTipOnTop() {
    if (Hwnd tip = myMainRefs().toolTip)
        setWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

Point cursorIn(Hwnd h) {
    Point p;
    getCursorPos(&p);
    screenToClient(h, &p);
    return p;
}

void raiseCommandWithCursor(Hwnd h, WParam w, LParam l) {
    myRaiseWindowEvent(h, kEvCommand, w, l, true);
    Point p = cursorIn(h);
    // Written after the event is raised, so the cursor's place is what remains in the record. It
    // is packed with x in the low half: 20,10 becomes 10 * 65536 + 20 = 655380.
    myEventState().position = static_cast<int32_t>(makeLParam(p.x, p.y));
}

bool isComboKind(int kind) { return kind == 13 || kind == 25 || kind == 26 || kind == 30; }

void mainCreate(Hwnd h, const CreateStruct* cs) {
    MainWindowRefs& refs = myMainRefs();
    const WindowServices& sv = myWindowServices();
    // These values stand when no service reports a version. The number kept is major times ten
    // plus minor, so 6.1 is 61 and 10.0 is 100.
    int32_t major = 6, minor = 1;
    if (sv.windowsVersion) sv.windowsVersion(&major, &minor);
    refs.windowsVersion = major * 10 + minor;
    myAddFrame(h);
    // The overlay is made whatever the version: tool-palette outlines need a
    // surface to be drawn on.
    refs.overlay = createWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "MyDesktopFrame", "", WS_POPUP, 0, 0, 1, 1, h, 0,
                                  refs.instance, nullptr);
    refs.toolTip = createWindowEx(WS_EX_TOPMOST, "tooltips_class32", "", WS_POPUP | kTtsAlwaysTip | kTtsBalloon, 0, 0,
                                  0, 0, h, 0, refs.instance, nullptr);
    if (refs.toolTip) {
        sendMessage(refs.toolTip, kTtmSetTipTextColor, rgb(0, 0, 0), 0);
        sendMessage(refs.toolTip, kTtmSetTipBkColor, rgb(255, 255, 225), 0);
    }
    // Child windows of the MDI client get their identifiers from 2000 upwards, and no window menu
    // is attached.
    ClientCreateStruct ccs{0, 2000};
    Rect client{};
    getClientRect(h, &client);
    (void)cs;
    refs.mdiClient = createWindowEx(0, "MDICLIENT", "",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0,
                                    0, client.width(), client.height(), h, 0, refs.instance, &ccs);
    myCursorTableStart();
    if (sv.textFontStart) sv.textFontStart();
    myPanelPaletteStart();
    // White is the fallback; it stays when the palette has no handle. The palettes must have been
    // started by then, since the first entry of palette 1 gives the background colour and its
    // brush.
    PALETTEENTRY e{255, 255, 255, 0};
    if (HPALETTE pal = myPalettes()[1].handle) GetPaletteEntries(pal, 0, 1, &e);
    refs.staticBackColor = RGB(e.peRed, e.peGreen, e.peBlue);
    refs.staticBackBrush = CreateSolidBrush(refs.staticBackColor);
}

void mainDestroy(Hwnd h) {
    MainWindowRefs& refs = myMainRefs();
    const WindowServices& sv = myWindowServices();
    for (int n = 0; n < 3; ++n) myDeletePalette(n);
    if (sv.textFontStop) sv.textFontStop();
    myCursorTableStop();
    // The loop runs over pointers to the fields, so clearing a handle changes the shared
    // references and later code finds null instead of a dead window.
    for (Hwnd* w : {&refs.mdiClient, &refs.toolTip, &refs.overlay}) {
        if (*w) destroyWindow(*w);
        *w = nullptr;
    }
    myReleaseFrameSlot(h);
    if (refs.staticBackBrush) DeleteObject(refs.staticBackBrush);
    refs.staticBackBrush = nullptr;
    // The close event goes out only when a host is set. By then the frame's slot is already free,
    // so a table lookup for this window finds nothing.
    if (refs.host) {
        myRaiseWindowEvent(h, kEvClose, SC_CLOSE, 0, false);
        m_azLogOut("WM_DESTROY");
    }
}

// Where the main frame stood when the windows floating beside it were last
// moved along with it.
struct MainPlace {
    Hwnd main = nullptr;
    Rect rect;
};
// The one record that followMain measures against; it outlives a main frame, so WM_CREATE resets
// it.
MainPlace& mainPlace() {
    static MainPlace place;
    return place;
}

// The sub-windows floating beside the main window (the guidance line, the
// key-in window: undocked top-level frames of the toolkit, with a caption or
// without) keep their place relative to it: each moves with the edges of the
// main frame nearest to it, as the user set them out around it.
void followMain(Hwnd main) {
    // A minimised window reports a place off the screen; following it would drag the floating
    // frames away, so the last normal place is kept.
    if (main != myMainFrame() || isIconic(main)) return;
    Rect now;
    if (!getWindowRect(main, &now)) return;
    MainPlace& place = mainPlace();
    // This must be a copy, because the record behind the reference is overwritten two lines
    // further on.
    const Rect was = place.rect;
    const bool known = place.main == main;
    place = {main, now};
    // The first call for a main frame has nothing to compare with and only records the place.
    if (!known) return;
    const WindowServices& sv = myWindowServices();
    if (!sv.frameToWindow) return;
    for (const FrameSlot& s : myWindowTables().frames) {
        // Passed over are free slots, the main frame, docked frames, child windows, minimised
        // frames, and frames that the service does not map to a positive window number.
        if (!s.handle || s.handle == main || s.dockSide != 0 || (windowStyle(s.handle) & WS_CHILD) != 0 ||
            isIconic(s.handle) || sv.frameToWindow(s.handle) <= 0)
            continue;
        Rect r;
        if (!getWindowRect(s.handle, &r)) continue;
        // The frame's centre decides which edge it follows. With the main frame from 0 to 1000, a
        // frame from 900 to 1100 has its centre right of 500. If the main frame's right edge goes
        // to 1200, the frame moves by 200, while one on the left stays. When the main frame moves
        // without a size change, both edges shift alike and everything follows.
        const bool right = (r.left + r.right) / 2 > (was.left + was.right) / 2;
        const bool below = (r.top + r.bottom) / 2 > (was.top + was.bottom) / 2;
        const int dx = right ? now.right - was.right : now.left - was.left;
        const int dy = below ? now.bottom - was.bottom : now.top - was.top;
        if (dx == 0 && dy == 0) continue;
        setWindowPos(s.handle, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A window opened afresh (the key-in window, at each line) opens where it was taken.
        if (sv.frameMoved) sv.frameMoved(s.handle);
    }
}

// The status bar is laid out for the width of the client area and stands at
// its bottom: a change of either lays it out again.
void relayStatusBar() {
    const WindowServices& sv = myWindowServices();
    if (!sv.subWindowOpen || !sv.windowRect || sv.subWindowOpen(152) == 0) return;
    // A rebuild may itself cause size messages; this test keeps it from starting a second one
    // inside the first.
    if (sv.rebuildingStatusBar && sv.rebuildingStatusBar()) return;
    int32_t x = 0, y = 0, width = 0, height = 0, bx = 0, by = 0, bw = 0, bh = 0;
    myMainClientArea(&x, &y, &width, &height);
    if (width <= 0 || height <= 0 || sv.windowRect(152, &bx, &by, &bw, &bh) != 0) return;
    // Nothing is done when the bar already fits: for a client area at 0,30 of 800 by 570, a bar
    // 800 wide at y 580 and 20 high ends at 600, as the area does.
    if (bx == x && bw == width && by + bh == y + height) return;
    ajwRebuildStatusBar();
}

void mainSize(Hwnd h, WParam w, LParam l) {
    // The docks are laid out in here, before the status bar and the floating frames are adjusted.
    myMainSizeEvent(h, w, l);
    if (w != SIZE_MINIMIZED && h == myMainFrame()) {
        relayStatusBar();
        followMain(h);
    }
    MainWindowRefs& refs = myMainRefs();
    if ((w != SIZE_RESTORED && w != SIZE_MAXIMIZED) || !isWindowVisible(h)) return;
    for (const FrameSlot& s : myWindowTables().frames) {
        if (!s.handle || s.handle == h) continue;
        // A minimised frame is shown still minimised and without activation. Hidden frames come
        // back only while the show mode is not 1; the assignment after the loop ends that until
        // the mode changes again.
        if (isIconic(s.handle)) showWindow(s.handle, SW_SHOWMINNOACTIVE);
        else if (refs.showMode != 1 && !(windowStyle(s.handle) & WS_VISIBLE)) showWindow(s.handle, SW_SHOWNA);
    }
    refs.showMode = 1;
}

void mainNotify(Hwnd h, LParam l) {
    const auto* hdr = reinterpret_cast<const NmHeader*>(l);
    if (!hdr) return;
    if (hdr->code == kTbnDropDown) {
        const auto* tb = reinterpret_cast<const NmToolBar*>(l);
        // The event belongs to the window holding the tool bar, while the cursor below is measured
        // in the frame that got the message.
        Hwnd parent = getParent(hdr->hwndFrom);
        myRaiseWindowEvent(parent, kEvToolDropDown, static_cast<WParam>(tb->item), l, true);
        Point p = cursorIn(h);
        myEventState().position = static_cast<int32_t>(makeLParam(p.x, p.y));
    } else if (hdr->code == kCbenEndEdit) {
        const auto* ee = reinterpret_cast<const NmComboEndEdit*>(l);
        // Any other reason for the end of editing raises nothing.
        if (ee->why == kCbenfReturn) myRaiseControlEvent(hdr->hwndFrom, kEvEnter, 0, l);
        else if (ee->why == kCbenfKillFocus) myRaiseControlEvent(hdr->hwndFrom, kEvFocusLeft, 0, l);
    }
}

void mainCommand(Hwnd h, WParam w, LParam l) {
    Hwnd from = hwndFromValue(l);
    int32_t c = from ? myControlIndex(from) : -1;
    // Menu commands carry no control handle and controls outside the table have no index; both
    // become a plain command event. A known control that is no combo box raises nothing here.
    if (c < 0) {
        raiseCommandWithCursor(h, w, l);
        return;
    }
    if (!isComboKind(myWindowTables().controls[c].kind)) return;
    switch (hiWord(w)) {
    case 1: myRaiseControlEvent(from, kEvComboSelect, w, l); break;
    case 4:
    case 8: myRaiseControlEvent(from, kEvFocusLeft, w, l); break;
    case 5:
    case 6: myRaiseControlEvent(from, kEvControlKey, w, l); break;
    case 10: myRaiseControlEvent(from, kEvEnter, w, l); break;
    default: break;
    }
}

void stripCreate(Hwnd h, const CreateStruct* cs) {
    // Without a slot there is nowhere to keep the strip's drawing objects, so none are made.
    if (myAddFrame(h) != 0) return;
    FrameSlot& s = myWindowTables().frames[myFrameIndex(h)];
    HDC screen = GetDC(h);
    s.stripDC = CreateCompatibleDC(screen);
    // The bitmap is made from the window's device context, because a fresh memory context would
    // give a monochrome one. It is as wide as the window at creation.
    s.stripBitmap = CreateCompatibleBitmap(screen, cs ? cs->cx : 0, kStripHeight);
    ReleaseDC(h, screen);
    if (s.stripDC && s.stripBitmap) {
        SelectObject(s.stripDC, s.stripBitmap);
        // A new bitmap has undefined content, so it is filled with the context's brush before the
        // first paint copies it.
        PatBlt(s.stripDC, 0, 0, cs ? cs->cx : 0, kStripHeight, PATCOPY);
    }
    keepToolTipOnTop();
}

void stripDestroy(Hwnd h) {
    int32_t i = myFrameIndex(h);
    if (i < 0) return;
    // The slot is copied first because releasing it clears the handles needed below.
    FrameSlot s = myWindowTables().frames[i];
    myReleaseFrameSlot(h);
    // The context goes before the bitmap: a bitmap still selected into a context cannot be
    // deleted.
    if (s.stripDC) DeleteDC(s.stripDC);
    if (s.stripBitmap) DeleteObject(s.stripBitmap);
    // A docked frame leaves a gap. The layout is posted after the slot is free, so this frame no
    // longer counts in it.
    if (s.dockSide >= 1 && s.dockSide <= 4) myPostMainRelayout(false);
}

LResult hyoDefault(Hwnd h, uint32_t m, WParam w, LParam l) {
    int32_t i = myFrameIndex(h);
    if (i >= 0) {
        // Frames of kind 4, zero or below are treated as MDI children and need that default
        // procedure; the others are ordinary windows.
        int k = myWindowTables().frames[i].kind;
        if (k <= 0 || k == 4) return defMdiChildProc(h, m, w, l);
    }
    return defWindowProc(h, m, w, l);
}

// A frame that found the table full is treated as unknown: after its
// creation message everything goes to the default procedure.
bool unknownFrame(Hwnd h, uint32_t m) { return m != WM_CREATE && myFrameIndex(h) < 0; }

}  // namespace

void myMainSizeEvent(Hwnd window, WParam wParam, LParam lParam) {
    // The sign of the kind is dropped, so negative kinds follow the rule of their positive number.
    int n = std::abs(kindOf(window));
    if (wParam != SIZE_MINIMIZED && window == myMainFrame()) {
        if (n == 1) mySetMainShow(static_cast<int32_t>(wParam));
        myLayoutDocks();
    }
    const EventState& st = myEventState();
    if (mySizeEventPending()) {
        int pendingKind = std::abs(kindOf(st.window));
        // A waiting size event of kind 1 or 2 is kept and the new one dropped; one from any other
        // kind is replaced. The docks were already laid out above, so dropping the event does not
        // lose the layout.
        if (pendingKind == 1 || pendingKind == 2) return;
    }
    raiseSize(window, wParam, lParam);
}

void mySizeEvent(Hwnd window, WParam wParam, LParam lParam) {
    // Stricter than myMainSizeEvent: any waiting size event stops both the new event and the
    // layout. Here the event is raised before the docks are laid out.
    if (mySizeEventPending()) return;
    raiseSize(window, wParam, lParam);
    if (wParam != SIZE_MINIMIZED && window == myMainFrame()) myLayoutDocks();
}

void myMoveEvent(Hwnd window, WParam wParam, LParam lParam) {
    // A move never displaces a waiting size event, and a minimised window's place is not worth
    // reporting.
    if (isIconic(window) || mySizeEventPending()) return;
    myRaiseWindowEvent(window, kEvMoved, wParam, lParam, false);
}

bool myCloseCommand(Hwnd window, WParam wParam, LParam lParam) {
    // The system uses the low four bits of the command for itself, so they are masked off: 0xF063
    // counts as 0xF060, which is SC_CLOSE. The callers return at once on true, so the default
    // procedure does not close the window and the event alone reports the wish.
    if ((wParam & 0xFFF0) != SC_CLOSE) return false;
    myRaiseWindowEvent(window, kEvClose, wParam, lParam, false);
    return true;
}

void myReleaseFrameSlot(Hwnd window) {
    int32_t i = myFrameIndex(window);
    if (i < 0) return;
    // Only the record is cleared. Drawing objects named in it must be copied out first, as
    // stripDestroy does.
    myWindowTables().frames[i] = FrameSlot{};
    myResetFrameCache();
}

void myPostMainRelayout(bool dropPending) {
    Hwnd main = myMainFrame();
    if (!main) return;
    if (dropPending) {
        Msg m;
        // Takes one waiting size message out of the queue, so that it does not trigger a second
        // layout besides the one posted below.
        peekMessage(&m, main, WM_SIZE, WM_SIZE, PM_REMOVE);
    }
    Rect c;
    getClientRect(main, &c);
    // Repeats the current size as the system would report it, so the ordinary size handling does
    // the work. It is posted, not sent, so the caller finishes first.
    postMessage(main, WM_SIZE, isZoomed(main) ? SIZE_MAXIMIZED : SIZE_RESTORED, makeLParam(c.width(), c.height()));
}

extern "C" {

LResult myFrameWindowProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    // The default procedure for frames needs the MDI client's handle, which is null before
    // mainCreate has made that window.
    if (unknownFrame(h, m)) return defFrameProc(h, myMainRefs().mdiClient, m, w, l);
    switch (m) {
    case WM_CREATE:
        // A second frame of the main kind is a frame like any other: the
        // shared tables, cursors, fonts and the MDI client are the main one's.
        if (Hwnd main = myMainFrame(); main && main != h && isWindow(main)) {
            myAddFrame(h);
            return 0;
        }
        // Forgets the place of an earlier main frame, so the first move of this one is not
        // measured against it.
        mainPlace() = {};
        mainCreate(h, reinterpret_cast<const CreateStruct*>(l));
        return 0;
    case WM_DESTROY:
        // A second frame owns only its slot; running mainDestroy for it would tear down windows
        // still in use.
        if (h != myMainFrame()) {
            myReleaseFrameSlot(h);
            return 0;
        }
        mainDestroy(h);
        return 0;
    case WM_MOVE:
        myMoveEvent(h, w, l);
        followMain(h);
        return 0;
    case WM_SIZE: mainSize(h, w, l); return 0;
    case WM_CLOSE: myRaiseWindowEvent(h, kEvClose, w, l, false); return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MinMaxInfo*>(l);
        if (info) info->minTrackSize = {kMinTrackWidth, kMinTrackHeight};
        return 0;
    }
    case WM_NOTIFY: mainNotify(h, l); return 0;
    case WM_DISPLAYCHANGE: {
        // The new screen size comes packed, width in the low word: 1920 by 1080 arrives as
        // 0x04380780.
        mySetScreenPixels(loWord(static_cast<uintptr_t>(l)), hiWord(static_cast<uintptr_t>(l)));
        ScreenMetrics& sm = myScreenMetrics();
        sm.largestMm = std::max(sm.widthMm, sm.heightMm);
        return 0;
    }
    case WM_COMMAND: mainCommand(h, w, l); return 0;
    case WM_SYSCOMMAND:
        if (myCloseCommand(h, w, l)) return 0;
        break;
    case WM_MOUSEWHEEL: {
        // Without the wheel flag the message is swallowed, not passed to the default procedure.
        if (myEventState().wheel) {
            Msg msg{h, m, w, l, 0, {}};
            myFrameWheelEvent(msg);
        }
        return 0;
    }
    default:
        // Messages from this number up are handed on as registered ones. The main frame answers 1,
        // the other procedures 0.
        if (m >= kEvFirstPassThrough) {
            myRaiseRegistered(h, m, w, l);
            return 1;
        }
        break;
    }
    return defFrameProc(h, myMainRefs().mdiClient, m, w, l);
}

LResult myMdiWindowProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (unknownFrame(h, m)) return defMdiChildProc(h, m, w, l);
    switch (m) {
    case WM_CREATE: {
        const WindowServices& sv = myWindowServices();
        if (sv.variableAddress) {
            // If a variable of this name exists, it gets the version in the same form as the main
            // references, for example 61.
            if (int32_t* v = sv.variableAddress("WWWVER")) {
                int32_t major = 6, minor = 1;
                if (sv.windowsVersion) sv.windowsVersion(&major, &minor);
                *v = major * 10 + minor;
            }
        }
        myAddFrame(h);
        return 0;
    }
    // Destroy, move, size and activation go on to the MDI default procedure after their own
    // handling, because it keeps the MDI client's state in step.
    case WM_DESTROY: myReleaseFrameSlot(h); break;
    case WM_MOVE: myMoveEvent(h, w, l); break;
    case WM_SIZE: myMainSizeEvent(h, w, l); break;
    case WM_PAINT: {
        PaintStruct ps;
        // The begin and end calls are needed even when nothing is copied: they mark the area as
        // painted, or the message would come again and again.
        HDC dc = BeginPaint(h, &ps);
        const WindowServices& sv = myWindowServices();
        int32_t sub = 0, pane = 0;
        // Only pane 2 of sub-windows 401 to 500 is copied, and only the damaged rectangle. The
        // service gets numbers from 1 to 100, so 437 becomes 37.
        if (sv.paneRecord && sv.paneRecord(h, &sub, &pane) == 0 && pane == 2 && sub >= 401 && sub <= 500 && sv.swapRect)
            sv.swapRect(sub - 400, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.width(), ps.rcPaint.height());
        (void)dc;
        EndPaint(h, &ps);
        return 0;
    }
    // Answering 1 says the background is done, which avoids a flash before the painting.
    case WM_ERASEBKGND: return 1;
    case WM_ACTIVATEAPP:
    case WM_SYSKEYDOWN: forwardToMain(h, m, w, l); return 0;
    case WM_SYSCOMMAND:
        if (myCloseCommand(h, w, l)) return 0;
        break;
    case WM_MDIACTIVATE: myRaiseActivation(h, w, l); break;
    default:
        if (m >= kEvFirstPassThrough) {
            myRaiseRegistered(h, m, w, l);
            return 0;
        }
        break;
    }
    return defMdiChildProc(h, m, w, l);
}

LResult myWindowHyoFrameProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (unknownFrame(h, m)) return defWindowProc(h, m, w, l);
    switch (m) {
    case WM_CREATE:
        myAddFrame(h);
        keepToolTipOnTop();
        return 0;
    case WM_DESTROY: myReleaseFrameSlot(h); break;
    case WM_MOVE: myMoveEvent(h, w, l); return defMdiChildProc(h, m, w, l);
    case WM_SIZE: mySizeEvent(h, w, l); break;
    case WM_ACTIVATE:
        // Losing the activation raises no event; only the frame that gains it reports.
        if (loWord(w) == WA_INACTIVE) return 0;
        myRaiseActivation(h, w, l);
        break;
    case WM_ERASEBKGND: return 1;
    case WM_ACTIVATEAPP:
    case WM_SYSKEYDOWN: forwardToMain(h, m, w, l); return 0;
    case WM_SYSCOMMAND:
        if (myCloseCommand(h, w, l)) return 0;
        break;
    default:
        if (m >= kEvFirstPassThrough) {
            myRaiseRegistered(h, m, w, l);
            return 0;
        }
        break;
    }
    return defWindowProc(h, m, w, l);
}

// Shared by the table and drawing frames and the tool palettes.
static LResult stripFrameProc(Hwnd h, uint32_t m, WParam w, LParam l, bool palette) {
    MainWindowRefs& refs = myMainRefs();
    if (unknownFrame(h, m)) return defWindowProc(h, m, w, l);
    switch (m) {
    case WM_CREATE: stripCreate(h, reinterpret_cast<const CreateStruct*>(l)); return 0;
    case WM_DESTROY: stripDestroy(h); return 0;
    case WM_MOVE: myMoveEvent(h, w, l); return 0;
    case WM_SIZE: mySizeEvent(h, w, l); return 0;
    case WM_PAINT: myPaintDragStrip(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_ACTIVATEAPP:
    case WM_SYSKEYDOWN: forwardToMain(h, m, w, l); return 0;
    case WM_SYSCOMMAND:
        if (myCloseCommand(h, w, l)) return 0;
        break;
    case WM_ACTIVATE:
        // Palettes raise no activation event and leave the message to the default procedure.
        if (palette) break;
        if (loWord(w) != WA_INACTIVE) myRaiseActivation(h, w, l);
        return 0;
    case WM_NCLBUTTONDOWN:
        // The message that starts the drag carries no position, so the point of the press is kept
        // here for it.
        if (palette) getCursorPos(&refs.grabPoint);
        break;
    case WM_ENTERSIZEMOVE:
        if (!palette) break;
        if (refs.overlay) showWindow(refs.overlay, SW_SHOWNA);
        {
            const WindowServices& sv = myWindowServices();
            // The hook gets 1 at the start, 2 during the drag and 0 at the end, and answers 0 when
            // it takes the drag. The answer at the start is remembered, as it governs the moves
            // that follow.
            layerState().dragTaken = sv.stripDrag && sv.stripDrag(h, 1, refs.grabPoint.x, refs.grabPoint.y) == 0;
            if (layerState().dragTaken) getWindowRect(h, &refs.grabRect);
        }
        return 0;
    case WM_MOVING:
        if (!palette) break;
        {
            const WindowServices& sv = myWindowServices();
            Point p;
            getCursorPos(&p);
            // Only a palette the hook took at the start stays in place; any
            // other moves as the user drags it.
            if (!layerState().dragTaken) return 0;
            const bool taken = sv.stripDrag && sv.stripDrag(h, 2, p.x, p.y) == 0;
            // The system reads the rectangle back after this message, so writing the starting one
            // keeps the palette where it was.
            if (taken && l) *reinterpret_cast<Rect*>(l) = refs.grabRect;
        }
        return 0;
    case WM_EXITSIZEMOVE:
        if (!palette) break;
        {
            const WindowServices& sv = myWindowServices();
            Point p;
            getCursorPos(&p);
            // The event goes out only when the hook accepts the end. The overlay is hidden and the
            // flag cleared in either case, ready for the next drag.
            if (sv.stripDrag && sv.stripDrag(h, 0, p.x, p.y) == 0)
                myRaiseWindowEvent(h, kEvPaletteDragEnd, 0, 0, false);
            if (refs.overlay) showWindow(refs.overlay, SW_HIDE);
            layerState().dragTaken = false;
        }
        return 0;
    default:
        if (m >= kEvFirstPassThrough) {
            myRaiseRegistered(h, m, w, l);
            return 0;
        }
        break;
    }
    return palette ? defWindowProc(h, m, w, l) : hyoDefault(h, m, w, l);
}

LResult myHyoFrameProc(Hwnd h, uint32_t m, WParam w, LParam l) { return stripFrameProc(h, m, w, l, false); }
LResult myMenuFrameProc(Hwnd h, uint32_t m, WParam w, LParam l) { return stripFrameProc(h, m, w, l, true); }

LResult myDesktopFrameProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    switch (m) {
    case WM_CREATE:
    case WM_WININICHANGE:
    case WM_DISPLAYCHANGE: {
        // White is the transparent colour, so the overlay shows only what is drawn in other
        // colours.
        setLayeredWindowAttributes(h, rgb(255, 255, 255), 255, LWA_COLORKEY);
        // The origin can be negative: with a second screen of 1920 pixels left of the main one,
        // left is -1920 and a total width of 3840 gives right 1920.
        Rect v{getSystemMetrics(SM_XVIRTUALSCREEN), getSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        v.right = v.left + getSystemMetrics(SM_CXVIRTUALSCREEN);
        v.bottom = v.top + getSystemMetrics(SM_CYVIRTUALSCREEN);
        myMainRefs().virtualScreen = v;
        setWindowPos(h, nullptr, v.left, v.top, v.width(), v.height(), SWP_NOACTIVATE | SWP_NOZORDER);
        return 0;
    }
    case WM_PAINT: {
        PaintStruct ps;
        HDC dc = BeginPaint(h, &ps);
        HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        // Fills the connected area that shares the colour found at 1,1 with white, which makes it
        // transparent through the colour key.
        ExtFloodFill(dc, 1, 1, GetPixel(dc, 1, 1), FLOODFILLSURFACE);
        SelectObject(dc, old);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_RBUTTONDOWN: showWindow(h, SW_HIDE); return 0;
    default:
        if (m >= kEvFirstPassThrough) {
            myRaiseRegistered(h, m, w, l);
            return 0;
        }
        break;
    }
    return defWindowProc(h, m, w, l);
}

void myPaintDragStrip(Hwnd frame) {
    int32_t i = myFrameIndex(frame);
    if (i < 0) return;
    PaintStruct ps;
    HDC dc = BeginPaint(frame, &ps);
    Rect c;
    getClientRect(frame, &c);
    // Copies the prepared strip to the window. If no strip was made, the begin and end calls still
    // mark the area as painted.
    if (HDC strip = myWindowTables().frames[i].stripDC) BitBlt(dc, 0, 0, c.width(), c.height(), strip, 0, 0, SRCCOPY);
    EndPaint(frame, &ps);
}

void myDragStripClick(Hwnd frame, uint32_t /*message*/, WParam /*wParam*/, LParam lParam) {
    myEventState().lParam = lParam;
    Rect c;
    getClientRect(frame, &c);
    int x = xFromLParam(lParam);
    // The last stretch of the strip, as wide as the strip is high, acts as a close box. The
    // command comes back through the frame's procedure, where myCloseCommand turns it into a close
    // event. A press elsewhere is handled as one on the caption.
    if (x > c.width() - kStripHeight) sendMessage(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    else myNcPress(frame, x, yFromLParam(lParam), kNcCaption);
}

}  // extern "C"
