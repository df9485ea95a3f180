// Window classes and the creation of frames, canvases, panels and dock bars.
//
// Invariants
//  - The instance handle is kept by the first start-up call only.
//  - A frame's slot values (style, resizable flag, signed kind, dock side,
//    event flags) are those finally applied, written right after creation;
//    a window that found its table full gets no slot and nothing is recorded.
//  - Creation uses the magnitude of the kind; only the table keeps the sign.
#include <cstdlib>

#include "kvui/gdi_window.h"
#include "materials/api.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"
#include "layerstate.h"

using kv::window::layerState;

using namespace kvui;


namespace {

struct ClassEntry {
    const char* name;
    WndProc proc;
    // A resource number, or 0 for a class without an icon.
    uintptr_t icon;
    // Stock indexes start at 0, which leaves -1 free as the marker.
    int stockBrush;   // stock brush index, or -1 for the button-face colour
    uint32_t style;
    int extraBytes;
};

constexpr uint32_t kRedrawDbl = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
constexpr uint32_t kRedraw = CS_HREDRAW | CS_VREDRAW;

uintptr_t backgroundOf(int stockBrush)
{
    // A class background may be a system colour number plus one instead of a brush; the one keeps
    // colour 0 apart from no background.
    if (stockBrush < 0) return static_cast<uintptr_t>(COLOR_BTNFACE + 1);
    return reinterpret_cast<uintptr_t>(GetStockObject(stockBrush));
}

bool registerOne(const ClassEntry& e)
{
    // The instance must already be in the shared references, as it is read from there. An entry
    // without a procedure gets the default one.
    WndClass c;
    c.className = e.name;
    c.wndProc = e.proc ? e.proc : defWindowProc;
    c.icon = e.icon;
    c.cursor = 0;
    c.background = backgroundOf(e.stockBrush);
    c.style = e.style;
    c.clsExtra = 0;
    c.wndExtra = e.extraBytes;
    c.instance = layerState().refs.instance;
    return registerClass(c) != 0;
}

// Takes the magnitude of the kind. Kinds such as 5, 6 and 10 have no class; the null makes
// myCreateFrame stop with a null handle.
const char* classOfKind(int k)
{
    switch (k) {
    case 1: return "DiZiruveFrame";
    case 2: return "MyWindowFrame";
    case 3: case 4: case 11: case 12: return "MyHyoFrame";
    case 7: return "MyMenuFrame";
    case 8: return "MyZumenFrame";
    case 9: return "MyWindowHyoFrame";
    default: return nullptr;
    }
}

}  // namespace

MainWindowRefs& myMainRefs() { return layerState().refs; }

void myResetMainRefs()
{
    // The assignment below clears the whole record, so the instance is carried across it. Windows
    // named there, such as dock bars and the MDI client, are forgotten, not destroyed.
    uintptr_t instance = layerState().refs.instance;
    layerState().refs = MainWindowRefs{};
    layerState().refs.instance = instance;
}

// The main frame is known by its position, slot 0 of the frame table; its kind is not checked.
// Dock bars and popup frames take it as their parent.
Hwnd myMainFrame()
{
    Hwnd h = myWindowTables().frames[0].handle;
    return h;
}

extern "C" {

int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                          int32_t showCommand, Hwnd host)
{
    // Stored before the loop below, because registerOne reads it. The other values are overwritten
    // by each call, and a null command line becomes an empty one.
    if (!layerState().refs.instance) layerState().refs.instance = instance;
    layerState().refs.previousInstance = previousInstance;
    layerState().refs.commandLine = commandLine ? commandLine : "";
    layerState().refs.showMode = showCommand;
    layerState().refs.host = host;

    startWindowSystem();
    InstallGdiBrushResolver();
    const ClassEntry classes[] = {
        {"DiZiruveFrame", myFrameWindowProc, 10001, BLACK_BRUSH, kRedrawDbl, 20},
        {"MyWindowFrame", myMdiWindowProc, 10002, WHITE_BRUSH, kRedrawDbl, 20},
        {"MyWindowHyoFrame", myWindowHyoFrameProc, 10002, WHITE_BRUSH, kRedrawDbl, 20},
        {"MyMenuFrame", myMenuFrameProc, 10004, WHITE_BRUSH, kRedrawDbl, 20},
        {"MyHyoFrame", myHyoFrameProc, 10003, WHITE_BRUSH, kRedrawDbl, 20},
        {"MyZumenFrame", myHyoFrameProc, 10005, WHITE_BRUSH, kRedrawDbl, 20},
        {"MyCanvas", myCanvasProc, 0, WHITE_BRUSH, kRedrawDbl, 20},
        {"MyPanel", myPanelProc, 0, -1, kRedraw, 20},
        {"MyDesktopFrame", myDesktopFrameProc, 0, WHITE_BRUSH, kRedraw, 0},
    };
    // The first failure ends start-up with 0; classes registered before it stay registered and the
    // screen size is not recorded.
    for (const ClassEntry& e : classes)
        if (!registerOne(e)) return 0;
    // The common controls are classes of the window system itself; nothing to start.
    mySetScreenPixels(getSystemMetrics(SM_CXSCREEN), getSystemMetrics(SM_CYSCREEN));
    return 1;
}

// Must have run before myEnsureDockBar makes its first bar. It stands apart from the class table
// because its ground is a brush of a colour found at run time, fixed at registration.
int32_t myRegisterDockBarClass(void)
{
    int32_t r = 0, g = 0, b = 0;
    // The materials interface may lack this function; the inactive border colour is then used.
    if (const auto frame = kv::materials::api().bcGetFrameColour) {
        frame(&r, &g, &b);
    } else {
        // Red lies in the low byte: 0x00C8D0D4 gives red 212, green 208 and blue 200.
        uint32_t colour = getSysColor(COLOR_INACTIVEBORDER);
        r = colour & 0xFF;
        g = (colour >> 8) & 0xFF;
        b = (colour >> 16) & 0xFF;
    }
    InstallGdiBrushResolver();
    WndClass c;
    c.className = "MyDockBarFrame";
    c.wndProc = myDockBarProc;
    c.style = kRedraw;
    c.instance = layerState().refs.instance;
    c.background = reinterpret_cast<uintptr_t>(CreateSolidBrush(RGB(r, g, b)));
    return registerClass(c) != 0 ? 1 : 0;
}

// Runs in fixed steps: settle the options, derive the window styles, turn the client area into an
// outer rectangle, create by one of four routes, then record the settled values in the slot. Each
// step relies on the ones before it, so an option changed after the styles are built would leave
// window and table disagreeing.
void myCreateFrame(Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                   int32_t resizable, int32_t style, int32_t minimizeBox, int32_t maximizeBox, int32_t dockSide,
                   int32_t eventFlags)
{
    *handle = nullptr;
    // A side outside 0 to 4 counts as undocked, so 7 becomes 0.
    int d = (dockSide >= 0 && dockSide <= 4) ? dockSide : 0;
    bool docked = d != 0;
    int r = resizable, s = style, n = minimizeBox, m = maximizeBox;
    // A docked frame is held by its bar, so resizing, caption and boxes are dropped whatever the
    // caller asked.
    if (docked) r = 0, s = 2, n = 0, m = 0;
    int k = std::abs(kind);
    bool host = layerState().refs.host != nullptr;
    // Style 0 set here does not last: the next line turns it into 2 for kind 1, so a hosted main
    // frame ends as a plain child of the host.
    if (k == 1 && host) r = 0, n = 0, s = 0;
    // Style 0 is the popup with a strip on top. These kinds cannot have it and get 2; kinds 3, 7,
    // 8, 9 and 12 keep it when undocked.
    if (s == 0 && (k == 1 || k == 2 || k == 4 || k == 11 || docked)) s = 2;
    // From here on the style is 0, 1 or 2; a 5, for example, becomes 2.
    if (s != 0 && s != 1) s = 2;

    const char* cls = classOfKind(k);
    if (!cls) return;

    uint32_t ws = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    constexpr uint32_t kPopup = WS_POPUP | WS_BORDER | WS_SYSMENU;
    if (s == 0) {
        ws |= kPopup;
    } else if (s == 1) {
        if (k == 1)
            ws |= WS_OVERLAPPEDWINDOW;
        else if (k == 2)
            ws |= WS_CAPTION | WS_SYSMENU;
        else
            ws |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        if (n) ws |= WS_MINIMIZEBOX;
        if (m) ws |= WS_MAXIMIZEBOX;
    } else {
        // The child test comes first, so a docked frame of kind 2, 4 or 12 becomes a child too.
        // Undocked, those kinds add no bits.
        if ((k == 1 && host) || k == 11 || docked)
            ws |= WS_CHILD;
        else if (k == 2 || k == 4 || k == 12)
            ;
        else
            ws |= kPopup;
    }
    if (r) ws |= WS_THICKFRAME;

    uint32_t ex = 0;
    // An unhosted main frame takes dropped files regardless of its event flags; for other kinds
    // the flag decides.
    if (k == 1) {
        if (!host) ex |= WS_EX_ACCEPTFILES;
    } else if (eventFlags & kFlagDropFiles) {
        ex |= WS_EX_ACCEPTFILES;
    }
    if (docked && !layerState().refs.noDockEdge) ex |= WS_EX_CLIENTEDGE;

    // Negative positions of docked frames count from the right or bottom edge of the MDI client: x
    // -200 in a client 1000 wide becomes 800.
    if (docked) {
        Rect mdi;
        if (layerState().refs.mdiClient && getClientRect(layerState().refs.mdiClient, &mdi)) {
            if (x < 0) x += mdi.right;
            if (y < 0) y += mdi.bottom;
        }
    }
    Rect rc = myHeldRect(x, y, width, height);
    // The strip is added above the asked area, so that area keeps its full height. myCreateCanvas
    // moves its canvases down by the same amount.
    if (s == 0) rc.top -= kStripHeight;
    adjustWindowRectEx(&rc, ws, false, ex);
    // Done after the border is added, since that can push the edge outside: a left edge of -8
    // moves the whole frame 8 to the right, its width unchanged.
    if (rc.left < 0) rc = offset(rc, -rc.left, 0);
    if (rc.top < 0) rc = offset(rc, 0, -rc.top);
    if (k == 1) {
        int32_t wx, wy, ww, wh;
        myWorkArea(&wx, &wy, &ww, &wh);
        rc.right = std::min(rc.right, ww);
        rc.bottom = std::min(rc.bottom, wh);
    }

    // Read before creation, so it names the frame already in slot 0, not the one being made.
    Hwnd main = myMainFrame();
    Hwnd made = nullptr;
    if (k == 1) {
        made = createWindowEx(ex, cls, "", ws, rc.left, rc.top, rc.width(), rc.height(), layerState().refs.host, 0,
                              layerState().refs.instance, nullptr);
    } else if (k == 2 || (k == 4 && !docked)) {
        made = createMdiWindow(cls, "", ws, rc.left, rc.top, rc.width(), rc.height(), layerState().refs.mdiClient,
                               layerState().refs.instance, 0);
        if (made) {
            // The new MDI child is brought to the front, then the focus goes back to the main
            // frame.
            sendMessage(layerState().refs.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WParam>(made), 0);
            setFocus(main);
        }
    } else if (docked) {
        Hwnd bar = nullptr;
        // The right and bottom edges serve as the needed size because the frame's position is
        // measured within the bar. Without a bar nothing is created and the handle stays null.
        myEnsureDockBar(&bar, d, rc.right, rc.bottom);
        if (bar)
            made = createWindowEx(ex, cls, "", ws, rc.left, rc.top, rc.width(), rc.height(), bar, 0,
                                  layerState().refs.instance, nullptr);
    } else {
        made = createWindowEx(ex, cls, "", ws, rc.left, rc.top, rc.width(), rc.height(), main, 0,
                              layerState().refs.instance, nullptr);
    }
    *handle = made;
    if (!made) return;

    // These values reach the slot after creation has returned, so messages handled during creation
    // do not see them yet.
    int32_t i = myFrameIndex(made);
    if (i >= 0) {
        FrameSlot& slot = myWindowTables().frames[i];
        slot.style = s;
        slot.resizable = r;
        slot.kind = kind;
        slot.dockSide = d;
        slot.eventFlags = eventFlags;
    }
    // The new docked frame changes how the main frame's area is shared out, so a relayout is
    // requested.
    if (docked) myPostMainRelayout(true);
}

void myCreateCanvas(Hwnd parent, Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t canvasKind, int32_t /*unused*/, int32_t canvasFlags)
{
    if (!parent) return;
    // Kind and flags travel through the shared references: myCanvasProc reads them in WM_CREATE,
    // which runs inside createWindowEx. They must be set before that call. A null parent leaves
    // *handle untouched.
    layerState().refs.pendingCanvasKind = std::abs(canvasKind);
    layerState().refs.pendingCanvasFlags = canvasFlags;
    int32_t i = myFrameIndex(parent);
    Rect r = myHeldRect(x, y, width, height);
    // A frame of style 0 has its strip at the top of the client area, so canvas coordinates start
    // below it.
    if (i >= 0 && myWindowTables().frames[i].style == 0) r = offset(r, 0, kStripHeight);
    *handle = createWindowEx(WS_EX_NOPARENTNOTIFY, "MyCanvas", "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             r.left, r.top, r.width(), r.height(), parent, 0, layerState().refs.instance, nullptr);
}

// Coordinates are taken as they are: no shift for a strip, unlike myCreateCanvas. The size given
// here is also that of the back buffer, which myPanelProc makes during creation. A null parent
// leaves *handle untouched.
void myCreatePanel(Hwnd parent, Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!parent) return;
    constexpr uint32_t ws = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    Rect rc{x, y, x + width, y + height};
    adjustWindowRectEx(&rc, ws, false, 0);
    *handle = createWindowEx(0, "MyPanel", "", ws, rc.left, rc.top, rc.width(), rc.height(), parent, 0,
                             layerState().refs.instance, nullptr);
}

void myEnsureDockBar(Hwnd* handle, int32_t side, int32_t neededWidth, int32_t neededHeight)
{
    *handle = nullptr;
    if (side < 1 || side > 4) return;
    // An existing bar is reused whatever size is asked. The isWindow test drops a handle whose
    // window is gone, and a new bar is then made.
    if (layerState().refs.dockBars[side] && isWindow(layerState().refs.dockBars[side])) {
        *handle = layerState().refs.dockBars[side];
        return;
    }
    Hwnd main = myMainFrame();
    Rect m{};
    if (layerState().refs.mdiClient && getClientRect(layerState().refs.mdiClient, &m)) {
        // The client area is measured in the MDI client's own coordinates, but the bar is a child
        // of the main frame, so both corners are mapped over.
        Point pts[2] = {{m.left, m.top}, {m.right, m.bottom}};
        mapWindowPoints(layerState().refs.mdiClient, main, pts, 2);
        m = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    }
    Rect r = m;
    // Sides 1 to 4 are top, bottom, left and right. Each case moves one edge: with the area's
    // bottom at 700 and a needed height of 100, side 2 starts at 600 and keeps the full width.
    switch (side) {
    case 1: r.bottom = m.top + neededHeight; break;
    case 2: r.top = m.bottom - neededHeight; break;
    case 3: r.right = m.left + neededWidth; break;
    case 4: r.left = m.right - neededWidth; break;
    }
    Hwnd bar = createWindowEx(0, "MyDockBarFrame", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                              r.left, r.top, r.width(), r.height(), main, 0, layerState().refs.instance, nullptr);
    // Stored before the layout call, so the new bar is on record when the docks are arranged.
    // After a failed creation the null stored here makes the next call try again.
    layerState().refs.dockBars[side] = bar;
    *handle = bar;
    if (bar) myLayoutDocks();
}

// Read when a frame of kind 1 is created; frames that exist already are not changed.
void mySetHostWindow(Hwnd window) { layerState().refs.host = window; }
void myGetMainShow(int32_t* value) { *value = layerState().refs.mainShow; }
void mySetMainShow(int32_t value) { layerState().refs.mainShow = value; }
// A non-zero value leaves the client edge off docked frames created afterwards.
void mySetNoDockEdge(int32_t value) { layerState().refs.noDockEdge = value; }
void myGetCanvasNoBackBuffer(int32_t* value) { *value = layerState().refs.noCanvasBackBuffer; }
// myCanvasProc reads this in WM_CREATE, so it must be set before the canvas is created; existing
// canvases keep their buffers. Fills and DIBs on an unbuffered canvas go straight to its window.
void mySetCanvasNoBackBuffer(int32_t value) { layerState().refs.noCanvasBackBuffer = value; }

}  // extern "C"
