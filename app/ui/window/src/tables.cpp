// Window handle tables, screen metrics and the main window's geometry.
//
// Invariants
//  - Look-ups by handle go through a one-entry cache per table; a cache
//    entry is only ever set from a slot that holds that handle, and the
//    destruction handlers reset it, so it never names a reused slot.
//  - The getters by number accept 1-199 (never 200); the look-ups report
//    1-200.
//  - myLayoutDocks moves a bar only when an inner edge differs, and places
//    docked frames again only after a bar moved.
#include "window/tables.h"

#include <algorithm>
#include <cstring>

#include "kvui/gdi_window.h"
#include "window/frames.h"
#include "window/services.h"
#include "layerstate.h"

namespace kv::window {

LayerState& layerState()
{
    static LayerState s;
    return s;
}

int32_t viewOfPane(Hwnd window)
{
    const WindowServices& sv = myWindowServices();
    if (!window || !sv.paneRecord) return 0;
    for (Hwnd w : {window, getParent(window)}) {
        int32_t sub = 0, pane = 0;
        if (w && sv.paneRecord(w, &sub, &pane) == 0 && pane == 2 && sub >= 401 && sub <= 500) return sub - 400;
    }
    return 0;
}

}  // namespace kv::window

using kv::window::layerState;

using namespace kvui;

namespace {

template <typename Slots>
int32_t scan(const Slots& slots, Hwnd handle)
{
    for (int i = 0; i < kTableSlots; ++i)
        if (slots[i].handle == handle) return i;
    return -1;
}

template <typename Slots>
int32_t cachedIndex(const Slots& slots, SlotCache& cache, Hwnd handle)
{
    if (!handle) return -1;
    if (cache.handle == handle && cache.index >= 0 && slots[cache.index].handle == handle) return cache.index;
    int32_t i = scan(slots, handle);
    if (i >= 0) cache = {handle, i};
    return i;
}

template <typename Slots>
int32_t fromSlot(const Slots& slots, MyWindowSlot slot, Hwnd* handle)
{
    if (slot < 1 || slot > kTableSlots - 1) {
        if (handle) *handle = nullptr;
        return 1;
    }
    if (handle) *handle = slots[slot - 1].handle;
    return 0;
}

template <typename Slots>
int32_t slotOf(const Slots& slots, Hwnd handle, MyWindowSlot* slot)
{
    int32_t i = handle ? scan(slots, handle) : -1;
    if (i < 0) return 1;
    if (slot) *slot = i + 1;
    return 0;
}

template <typename Slots>
int32_t addTo(Slots& slots, Hwnd handle, MyWindowSlot* slot)
{
    int32_t i = scan(slots, nullptr);
    if (i < 0) return 1;
    slots[i] = {};
    slots[i].handle = handle;
    if (slot) *slot = i + 1;
    return 0;
}

void recomputeMmPerPixel()
{
    if (layerState().metrics.widthPx > 0) layerState().metrics.mmPerPixelX = layerState().metrics.widthMm / layerState().metrics.widthPx;
    if (layerState().metrics.heightPx > 0) layerState().metrics.mmPerPixelY = layerState().metrics.heightMm / layerState().metrics.heightPx;
}

// A window's rectangle in the client coordinates of another window.
Rect rectIn(Hwnd window, Hwnd reference)
{
    Rect r;
    getWindowRect(window, &r);
    Point pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
    mapWindowPoints(nullptr, reference, pts, 2);
    return {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

}  // namespace

WindowTables& myWindowTables() { return layerState().tables; }
std::array<PaletteSlot, 3>& myPalettes() { return layerState().palettes; }
ScreenMetrics& myScreenMetrics() { return layerState().metrics; }

void myResetTables()
{
    layerState().tables = WindowTables{};
    layerState().palettes = {};
    layerState().metrics = ScreenMetrics{};
}
void myResetFrameCache() { layerState().tables.frameCache = {}; }
void myResetCanvasCache() { layerState().tables.canvasCache = {}; }
void myResetControlCache() { layerState().tables.controlCache = {}; }

extern "C" {

int32_t myFrameFromSlot(MyWindowSlot slot, Hwnd* handle) { return fromSlot(layerState().tables.frames, slot, handle); }
int32_t myCanvasFromSlot(MyWindowSlot slot, Hwnd* handle) { return fromSlot(layerState().tables.canvases, slot, handle); }
int32_t myControlFromSlot(MyWindowSlot slot, Hwnd* handle) { return fromSlot(layerState().tables.controls, slot, handle); }

int32_t myFrameSlot(Hwnd handle, MyWindowSlot* slot) { return slotOf(layerState().tables.frames, handle, slot); }
int32_t myCanvasSlot(Hwnd handle, MyWindowSlot* slot) { return slotOf(layerState().tables.canvases, handle, slot); }
int32_t myControlSlot(Hwnd handle, MyWindowSlot* slot) { return slotOf(layerState().tables.controls, handle, slot); }

int32_t myFrameIndex(Hwnd handle) { return cachedIndex(layerState().tables.frames, layerState().tables.frameCache, handle); }
int32_t myCanvasIndex(Hwnd handle) { return cachedIndex(layerState().tables.canvases, layerState().tables.canvasCache, handle); }
int32_t myControlIndex(Hwnd handle) { return cachedIndex(layerState().tables.controls, layerState().tables.controlCache, handle); }

int32_t myAddFrame(Hwnd handle) { return addTo(layerState().tables.frames, handle, nullptr); }
int32_t myAddFrameSlot(Hwnd handle, MyWindowSlot* slot) { return addTo(layerState().tables.frames, handle, slot); }
int32_t myAddCanvasSlot(Hwnd handle, MyWindowSlot* slot) { return addTo(layerState().tables.canvases, handle, slot); }
int32_t myAddControlSlot(Hwnd handle, MyWindowSlot* slot) { return addTo(layerState().tables.controls, handle, slot); }
int32_t myAddCanvas(Hwnd handle) { return addTo(layerState().tables.canvases, handle, nullptr); }
int32_t myAddControl(Hwnd handle) { return addTo(layerState().tables.controls, handle, nullptr); }

HDC myCanvasDC(Hwnd handle)
{
    int32_t i = myCanvasIndex(handle);
    return i < 0 ? nullptr : layerState().tables.canvases[i].dc;
}
HDC myControlDC(Hwnd handle)
{
    int32_t i = myControlIndex(handle);
    return i < 0 ? nullptr : layerState().tables.controls[i].dc;
}
HDC myFrameStripDC(Hwnd handle)
{
    int32_t i = myFrameIndex(handle);
    return i < 0 ? nullptr : layerState().tables.frames[i].stripDC;
}

void myCanvasDCAt(int32_t index, HDC* dc) { *dc = layerState().tables.canvases[index].dc; }
void myFrameAt(int32_t index, Hwnd* handle) { *handle = layerState().tables.frames[index].handle; }

void myAnyCanvasDC(HDC* dc)
{
    *dc = nullptr;
    for (const CanvasSlot& s : layerState().tables.canvases)
        if (s.handle && s.dc) {
            *dc = s.dc;
            return;
        }
}

void myFirstWindowDc(HDC* dc) { myAnyCanvasDC(dc); }

void myMdiClient(Hwnd* handle) { *handle = myMainRefs().mdiClient; }
void myStatusBar(Hwnd* handle) { *handle = myMainRefs().statusBar; }

void myPaletteAt(int32_t number, HPALETTE* handle)
{
    *handle = (number >= 0 && number < 3) ? layerState().palettes[number].handle : nullptr;
}

// ---- geometry ----------------------------------------------------------------

void myWindowArea(Hwnd frame, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    int32_t i = myFrameIndex(frame);
    if (i < 0) return;
    const FrameSlot& s = layerState().tables.frames[i];
    int strip = s.style == 0 ? kStripHeight : 0;
    Rect client;
    getClientRect(frame, &client);
    Point corner{0, 0};
    clientToScreen(frame, &corner);
    int h = client.height();
    if (s.kind == -1 && getMenu(frame)) {
        int menu = getSystemMetrics(SM_CYMENU);
        corner.y -= menu;
        h += menu;
    } else if (s.kind == 2 || s.kind == 4 || s.kind < 0) {
        screenToClient(myMainRefs().mdiClient, &corner);
    }
    *x = corner.x;
    *y = corner.y + strip;
    *width = client.width();
    *height = h - strip;
}

void myWindowAreaEx(int32_t plain, Hwnd window, int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    if (plain != 1) {
        myWindowArea(window, x, y, width, height);
        return;
    }
    Rect client;
    if (!getClientRect(window, &client)) return;
    Point corner{0, 0};
    clientToScreen(window, &corner);
    *x = corner.x;
    *y = corner.y;
    *width = client.width();
    *height = client.height();
}

void myPlaceFrame(Hwnd frame, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int32_t i = myFrameIndex(frame);
    if (i < 0) return;
    if (isZoomed(frame) || isIconic(frame)) showWindow(frame, SW_RESTORE);
    Rect r = myHeldRect(x, y, width, height);
    if (layerState().tables.frames[i].style == 0) r.top -= kStripHeight;
    adjustWindowRectEx(&r, windowStyle(frame), false, 0);
    setWindowPos(frame, nullptr, r.left, r.top, r.width(), r.height(),
                 SWP_NOZORDER | SWP_HIDEWINDOW | SWP_FRAMECHANGED);
    myRefreshWindow(frame);
}

void myMainClientArea(int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    const WindowServices& sv = myWindowServices();
    Hwnd frame = sv.mainSubWindowFrame ? sv.mainSubWindowFrame() : myMainFrame();
    Rect r;
    if (!getClientRect(frame, &r)) r = {};
    const MainWindowRefs& refs = myMainRefs();
    if (refs.toolBar && isWindow(refs.toolBar)) {
        Rect tb;
        getWindowRect(refs.toolBar, &tb);
        switch (refs.toolBarSide) {
        case 1: r.top += tb.height(); break;
        case 2: r.bottom -= tb.height(); break;
        case 3: r.left += tb.width(); break;
        case 4: r.right -= tb.width(); break;
        default: break;
        }
    }
    if (refs.statusBar && isWindow(refs.statusBar)) {
        Rect sb;
        getWindowRect(refs.statusBar, &sb);
        r.bottom -= sb.height();
    }
    *x = r.left;
    *y = r.top;
    *width = r.width();
    *height = r.height();
}

void myLayoutDocks(void)
{
    const WindowServices& sv = myWindowServices();
    if (sv.rebuildingStatusBar && sv.rebuildingStatusBar()) return;
    Hwnd main = myMainFrame();
    MainWindowRefs& refs = myMainRefs();
    if (!main) return;

    int32_t ax, ay, aw, ah;
    myMainClientArea(&ax, &ay, &aw, &ah);
    int left = ax, top = ay, right = ax + aw, bottom = ay + ah;

    // Needs by side: thickness asked by the docked frames of each bar.
    int need[5] = {};
    for (const FrameSlot& s : layerState().tables.frames) {
        if (!s.handle) continue;
        if (s.dockSide >= 1 && s.dockSide <= 4) {
            Hwnd bar = refs.dockBars[s.dockSide];
            if (!bar) continue;
            Rect r = rectIn(s.handle, bar);
            int edge = s.dockSide <= 2 ? r.bottom : r.right;
            need[s.dockSide] = std::max(need[s.dockSide], edge);
        } else if (std::abs(s.kind) == kKindChildTable) {
            int sub = sv.frameToWindow ? sv.frameToWindow(s.handle) : 0;
            int32_t dx = 0, dy = 0, dw = 0, dh = 0;
            if (sub && sv.windowRect && sv.windowRect(sub, &dx, &dy, &dw, &dh) == 0) {
                if (sub == 152)
                    bottom -= dh;
                else
                    top += dh;
            }
        }
    }

    Rect cur[5] = {};
    for (int side = 1; side <= 4; ++side) {
        if (refs.dockBars[side] && isWindow(refs.dockBars[side]))
            cur[side] = rectIn(refs.dockBars[side], main);
        else {
            refs.dockBars[side] = nullptr;
            need[side] = 0;
        }
    }
    enum { T = 1, B = 2, L = 3, R = 4 };
    Rect want[5];
    // Top and bottom bars span the width, pulled in by the side bars.
    want[T] = {left, top, right, top + need[T]};
    want[B] = {left, bottom - need[B], right, bottom};
    for (int side : {T, B}) {
        Rect& w = want[side];
        if (need[side] == 0) {
            w.left += need[L];
            w.right -= need[R];
            continue;
        }
        bool leftReaches = side == T ? cur[L].top <= cur[T].top : cur[L].bottom >= cur[B].bottom;
        bool rightReaches = side == T ? cur[R].top <= cur[T].top : cur[R].bottom >= cur[B].bottom;
        if (need[L] && leftReaches) w.left += need[L];
        if (need[R] && rightReaches) w.right -= need[R];
    }
    // Side bars span the height, pulled in by the top and bottom bars.
    want[L] = {left, top, left + need[L], bottom};
    want[R] = {right - need[R], top, right, bottom};
    for (int side : {L, R}) {
        Rect& w = want[side];
        if (need[side] == 0) {
            w.top += need[T];
            w.bottom -= need[B];
            continue;
        }
        bool topReaches = side == L ? cur[T].left <= cur[L].left : cur[T].right >= cur[R].right;
        bool bottomReaches = side == L ? cur[B].left <= cur[L].left : cur[B].right >= cur[R].right;
        if (need[T] && topReaches) w.top += need[T];
        if (need[B] && bottomReaches) w.bottom -= need[B];
    }

    bool anyMoved = false;
    for (int side = 1; side <= 4; ++side) {
        Hwnd bar = refs.dockBars[side];
        if (!bar) continue;
        const Rect& w = want[side];
        const Rect& c = cur[side];
        // The outer edge lies on the area's border and does not count.
        bool differs = side == T   ? (w.left != c.left || w.right != c.right || w.bottom != c.bottom)
                       : side == B ? (w.left != c.left || w.right != c.right || w.top != c.top)
                       : side == L ? (w.top != c.top || w.bottom != c.bottom || w.right != c.right)
                                   : (w.top != c.top || w.bottom != c.bottom || w.left != c.left);
        if (differs) {
            moveWindow(bar, w.left, w.top, w.width(), w.height(), true);
            anyMoved = true;
        }
    }

    if (refs.mdiClient && isWindow(refs.mdiClient)) {
        Rect m{left + need[L], top + need[T], right - need[R], bottom - need[B]};
        if (rectIn(refs.mdiClient, main) != m) moveWindow(refs.mdiClient, m.left, m.top, m.width(), m.height(), true);
    }

    if (!anyMoved || !sv.frameToWindow || !sv.windowRect) return;
    for (const FrameSlot& s : layerState().tables.frames) {
        if (!s.handle || s.dockSide < 1 || s.dockSide > 4) continue;
        int sub = sv.frameToWindow(s.handle);
        int32_t dx = 0, dy = 0, dw = 0, dh = 0;
        if (!sub || sv.windowRect(sub, &dx, &dy, &dw, &dh) != 0) continue;
        if (dx >= 0 && dy >= 0) continue;
        Rect bar;
        getClientRect(refs.dockBars[s.dockSide], &bar);
        int x = dx < 0 ? std::max(0, dx + bar.width()) : dx;
        int y = dy < 0 ? std::max(0, dy + bar.height()) : dy;
        myPlaceFrame(s.handle, x, y, dw, dh);
    }
}

void myPaintCanvasRect(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!window) return;
    const WindowServices& sv = myWindowServices();
    int32_t sub = 0, pane = 0;
    if (!sv.paneRecord || sv.paneRecord(window, &sub, &pane) != 0) {
        sub = sv.frameToWindow ? sv.frameToWindow(window) : 0;
        pane = 2;
    }
    // The view's GL canvas is a child of its drawing pane: it presents there too.
    if (const int32_t view = kv::window::viewOfPane(window); view != 0) {
        sub = 400 + view;
        pane = 2;
    }
    if (pane == 2 && sub >= 401 && sub <= 500) {
        if (sv.swapRect) sv.swapRect(sub - 400, x, y, width, height);
        return;
    }
    HDC back = myCanvasDC(window);
    if (!back) return;
    HDC dc = GetDC(window);
    BitBlt(dc, x, y, width, height, back, x, y, SRCCOPY);
    ReleaseDC(window, dc);
}

void myShowInvalidate(Hwnd window)
{
    if (!window || !isWindow(window)) return;
    const WindowServices& sv = myWindowServices();
    if (sv.opening && sv.opening()) return;
    int mode = myMainRefs().showMode;
    bool shown = (windowStyle(window) & WS_VISIBLE) != 0;
    if (mode != 2 && mode != 6 && mode != 7) {
        if (!shown) showWindow(window, SW_SHOWNA);
    } else if (window == myMainFrame()) {
        showWindow(window, SW_HIDE);
    } else if (myFrameIndex(window) < 0 && !shown) {
        showWindow(window, mode == 2 ? SW_SHOW : SW_SHOWNA);
    }
    invalidateRect(window, nullptr, false);
}

void myRefreshWindow(Hwnd window)
{
    if (!window) return;
    myShowInvalidate(window);
    updateWindow(window);
}

void myMinimizeWindow(Hwnd window)
{
    if (window) showWindow(window, SW_SHOWMINIMIZED);
}

Hwnd myFrameAncestor(Hwnd window)
{
    for (Hwnd w = window; w && isWindow(w); w = getAncestor(w, GA_PARENT))
        if (myFrameIndex(w) >= 0) return w;
    return nullptr;
}

void myNcPress(Hwnd window, int32_t x, int32_t y, int32_t part)
{
    if (!window) return;
    Point p{x, y};
    clientToScreen(window, &p);
    int hit = part == kNcMinimize ? HTMINBUTTON : part == kNcMaximize ? HTMAXBUTTON
                                              : part == kNcSysMenu   ? HTSYSMENU
                                                                     : HTCAPTION;
    sendMessage(window, WM_NCLBUTTONDOWN, static_cast<WParam>(hit), makeLParam(p.x, p.y));
}

void myGetCursorPos(Point* point) { getCursorPos(point); }

// ---- screen metrics ----------------------------------------------------------

void myScreenPixels(int32_t* width, int32_t* height)
{
    *width = layerState().metrics.widthPx;
    *height = layerState().metrics.heightPx;
}
void myPixelSize(double* x, double* y)
{
    *x = layerState().metrics.mmPerPixelX;
    *y = layerState().metrics.mmPerPixelY;
}
void myScreenSizeMm(double* width, double* height)
{
    *width = layerState().metrics.widthMm;
    *height = layerState().metrics.heightMm;
}
void myDeviceScreenSizeMm(double* width, double* height)
{
    ScreenInfo s = screenInfo();
    *width = s.widthMm;
    *height = s.heightMm;
}
void mySetScreenSizeMm(double width, double height)
{
    layerState().metrics.widthMm = width;
    layerState().metrics.heightMm = height;
    layerState().metrics.largestMm = std::max(width, height);
    recomputeMmPerPixel();
}
void mySetScreenPixels(int32_t width, int32_t height)
{
    layerState().metrics.widthPx = width;
    layerState().metrics.heightPx = height;
    layerState().metrics.largestPx = std::max(width, height);
    recomputeMmPerPixel();
}
void myScreenLargest(int32_t* pixels, double* millimetres)
{
    *pixels = layerState().metrics.largestPx;
    *millimetres = layerState().metrics.largestMm;
}
void mySetPixelSize(double x, double y)
{
    layerState().metrics.mmPerPixelX = x;
    layerState().metrics.mmPerPixelY = y;
}
void myWorkArea(int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    Rect r;
    systemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    *x = r.left;
    *y = r.top;
    *width = r.width();
    *height = r.height();
}

}  // extern "C"
