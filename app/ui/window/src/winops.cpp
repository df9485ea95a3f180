// Small window services of the layer: frames, child placement, metrics,
// coordinates, the last event, keyboard and queue, sound, timers, progress
// bars, window texts and month calendars.
//
// Invariants
//  - Nothing happens for a null window (unless an operation says otherwise)
//    or for a window outside the table an operation expects.
//  - Copies into callers' buffers never pass capacity - 1 bytes (UTF-16:
//    units) and are always terminated.
#include <algorithm>
#include <map>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "kvui/gdi_window.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

using namespace kvui;

namespace {

// The pointer leads into the shared window table, so it shows later changes to the slot. A window
// with no frame index gives null, and callers use that as their test for an unknown frame.
const FrameSlot* frameSlotOf(Hwnd window) {
    const int32_t i = myFrameIndex(window);
    return i < 0 ? nullptr : &myWindowTables().frames[static_cast<size_t>(i)];
}

bool isMdiChildKind(int32_t kind) { return kind == 2 || kind == -2 || kind == 4 || kind == -4; }

// Points are pairs of x and y, and count is the number of pairs: a count of 2 reads four integers.
// Each pair is read whole before it is written, so out may be the same array as points. A count of
// 0 or less does nothing.
void convertPoints(Hwnd window, const int32_t* points, int32_t count, int32_t* out, bool toScreen) {
    if (!window || !points || !out) return;
    for (int32_t i = 0; i < count; ++i) {
        Point p{points[2 * i], points[2 * i + 1]};
        if (toScreen) clientToScreen(window, &p);
        else screenToClient(window, &p);
        out[2 * i] = p.x;
        out[2 * i + 1] = p.y;
    }
}

// Copies as much as fits and reports the bytes written without the terminator. "window" into a
// capacity of 5 becomes "wind" with a length of 4. With no buffer or no room the length is 0, not
// the size that would be needed.
void copyText(const std::string& text, char* buffer, int32_t capacity, int32_t* length) {
    int32_t n = 0;
    if (buffer && capacity > 0) {
        n = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(capacity - 1)));
        std::memcpy(buffer, text.data(), static_cast<size_t>(n));
        buffer[n] = '\0';
    }
    if (length) *length = n;
}

// Capacity and reported length are in bytes while the text is in 16-bit units. A capacity of 10 is
// 5 units, which holds 4 and the terminator, so the length is at most 8. An odd last byte is left
// unused.
void copyTextW(const std::u16string& text, char16_t* buffer, int32_t capacityBytes, int32_t* lengthBytes) {
    int32_t n = 0;
    const int32_t units = capacityBytes / 2;
    if (buffer && units > 0) {
        n = static_cast<int32_t>(std::min<size_t>(text.size(), static_cast<size_t>(units - 1)));
        std::memcpy(buffer, text.data(), static_cast<size_t>(n) * 2);
        buffer[n] = u'\0';
    }
    if (lengthBytes) *lengthBytes = 2 * n;
}

// ---- image lists ----------------------------------------------------------------------

struct ImageList {
    // Both are above 0 in a list made by ajwImageListCreate; ajwImageListAdd relies on that when
    // it divides by the width.
    int32_t width = 0, height = 0;
    uint32_t flags = 0;
    // The list owns these bitmaps. Whoever deletes them early also has to clear the vector, or the
    // destructor would delete them again.
    std::vector<HBITMAP> images;
    ~ImageList() {
        for (HBITMAP b : images) DeleteObject(b);
    }
};
struct ImageLists {
    std::map<ImageListHandle, std::unique_ptr<ImageList>> lists;
    // Handles start at 1 because 0 is what ajwImageListCreate reports for failure. The counter is
    // not set back when a list is destroyed.
    ImageListHandle next = 1;
};
ImageLists& imageLists() {
    static ImageLists l;
    return l;
}
ImageList* imageList(ImageListHandle h) {
    auto it = imageLists().lists.find(h);
    return it == imageLists().lists.end() ? nullptr : it->second.get();
}

}  // namespace

// The bitmap still belongs to the list, so callers must not delete it or keep it past
// ajwImageListRemoveAll or ajwImageListDestroy.
HBITMAP myImageListImage(ImageListHandle list, int32_t index) {
    ImageList* l = imageList(list);
    if (!l || index < 0 || index >= static_cast<int32_t>(l->images.size())) return nullptr;
    return l->images[static_cast<size_t>(index)];
}

// An unknown list gives -1, which sets it apart from an empty one with 0.
int32_t myImageListCount(ImageListHandle list) {
    ImageList* l = imageList(list);
    return l ? static_cast<int32_t>(l->images.size()) : -1;
}

extern "C" {

// Makes an empty list and stores its handle. The handle is 0 if either dimension is not positive.
KV_EXPORT void ajwImageListCreate(ImageListHandle* list, int32_t width, int32_t height, uint32_t flags) {
    if (!list) return;
    *list = 0;
    if (width <= 0 || height <= 0) return;
    ImageLists& all = imageLists();
    auto l = std::make_unique<ImageList>();
    l->width = width;
    l->height = height;
    l->flags = flags;
    *list = all.next++;
    all.lists.emplace(*list, std::move(l));
}

// Cuts a strip into images of the list's width and returns the index of the first one added, or -1
// if there was none. A strip 50 wide in a list of width 16 gives 3 images, and the last 2 columns
// are ignored. The caller keeps its own bitmap, since the list stores copies.
KV_EXPORT int32_t ajwImageListAdd(ImageListHandle list, HBITMAP bitmap) {
    ImageList* l = imageList(list);
    BITMAP info{};
    if (!l || !bitmap || !GetObject(bitmap, sizeof info, &info)) return -1;
    const int32_t count = info.bmWidth / l->width;
    if (count <= 0 || info.bmHeight < 1) return -1;
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    const int32_t first = static_cast<int32_t>(l->images.size());
    if (source && target) {
        // The strip has to be selected before the loop: a new memory DC holds a monochrome bitmap,
        // and CreateCompatibleBitmap would copy that depth.
        HGDIOBJ oldSource = SelectObject(source, bitmap);
        for (int32_t i = 0; i < count; ++i) {
            // Each image gets a bitmap of its own, of the list's size and the source's depth.
            HBITMAP image = CreateCompatibleBitmap(source, l->width, l->height);
            // Images made before a failure stay in the list, and the call still counts as a
            // success if there was at least one.
            if (!image) break;
            HGDIOBJ oldTarget = SelectObject(target, image);
            BitBlt(target, 0, 0, l->width, l->height, source, i * l->width, 0, SRCCOPY);
            // The image is taken out of the DC before it is stored, because a bitmap can be
            // selected into just one DC at a time.
            SelectObject(target, oldTarget);
            l->images.push_back(image);
        }
        SelectObject(source, oldSource);
    }
    if (source) DeleteDC(source);
    if (target) DeleteDC(target);
    return static_cast<int32_t>(l->images.size()) > first ? first : -1;
}

// Erasing the entry destroys the list, and its destructor deletes the images. An unknown handle
// gives 0.
KV_EXPORT int32_t ajwImageListDestroy(ImageListHandle list) {
    return imageLists().lists.erase(list) ? 1 : 0;
}

// Empties the list but keeps its handle and image size, so the next image added gets index 0
// again.
KV_EXPORT int32_t ajwImageListRemoveAll(ImageListHandle list) {
    ImageList* l = imageList(list);
    if (!l) return 0;
    for (HBITMAP b : l->images) DeleteObject(b);
    l->images.clear();
    return 1;
}

KV_EXPORT void ajwActivateFrame(Hwnd window) {
    const FrameSlot* slot = frameSlotOf(window);
    if (!slot) return;
    // Slots of kind 2 are activated through the MDI client, which keeps track of its active child.
    // Other kinds, or kind 2 with no client, are activated directly.
    if (slot->kind == 2 && myMainRefs().mdiClient)
        sendMessage(myMainRefs().mdiClient, WM_MDIACTIVATE, reinterpret_cast<WParam>(window), 0);
    else
        setActiveWindow(window);
}

KV_EXPORT void ajwMaximizeMdi(Hwnd window, int32_t on) {
    const FrameSlot* slot = frameSlotOf(window);
    Hwnd client = myMainRefs().mdiClient;
    if (!slot || !isMdiChildKind(slot->kind) || !client) return;
    // Any value of on other than 1 restores the child.
    sendMessage(client, on == 1 ? WM_MDIMAXIMIZE : WM_MDIRESTORE, reinterpret_cast<WParam>(window), 0);
}

KV_EXPORT void ajwShowMaximized(Hwnd window, int32_t on) {
    if (!window) return;
    const int32_t mode = myMainRefs().showMode;
    // While the program's start mode is a minimised one, showing a window here would undo that. In
    // that case only the main frame with on equal to 1 is touched, and just its style bit.
    if (mode != SW_MINIMIZE && mode != SW_SHOWMINIMIZED && mode != SW_SHOWMINNOACTIVE) {
        showWindow(window, on == 1 ? SW_SHOWMAXIMIZED : SW_RESTORE);
    } else if (on == 1 && window == myMainFrame()) {
        // Started minimised: the main frame comes up maximised when restored.
        setWindowLong(window, GWL_STYLE, static_cast<int32_t>(windowStyle(window) | WS_MAXIMIZE));
    }
}

KV_EXPORT void ajwMinimizeNoActivate(Hwnd window, int32_t on) {
    if (window) showWindow(window, on == 1 ? SW_SHOWMINNOACTIVE : SW_RESTORE);
}

KV_EXPORT void ajwHideWindow(Hwnd window) {
    if (!window) return;
    showWindow(window, SW_HIDE);
    updateWindow(window);
}

KV_EXPORT void ajwRaiseWindow(Hwnd window) {
    // The zeros are ignored because of the no-move and no-size flags: only the stacking order
    // changes, and the window is not activated.
    if (window) setWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

KV_EXPORT void ajwSendMove(Hwnd window) {
    if (window) sendMessage(window, WM_MOVE, 0, 0);
}

// Takes the sizing border and both boxes off and, when on is 1, puts back those that the window's
// own settings ask for. If there is no matching window number, no service, or the service fails,
// all three stay off.
KV_EXPORT void ajwSetFrameBoxesOf(Hwnd frame, int32_t on) {
    if (!frameSlotOf(frame)) return;
    const uint32_t boxes = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    uint32_t style = windowStyle(frame) & ~boxes;
    if (on == 1) {
        // The service may be absent; 0 then stands for no window and fails the test below.
        const int32_t sub = myWindowServices().frameToWindow ? myWindowServices().frameToWindow(frame) : 0;
        int32_t resizable = 0, minimizeBox = 0, maximizeBox = 0;
        const auto& sv = myStatusLineServices();
        if (sub > 0 && sv.windowStyle && sv.windowStyle(sub, &resizable, &minimizeBox, &maximizeBox) == 0) {
            if (resizable) style |= WS_THICKFRAME;
            if (minimizeBox) style |= WS_MINIMIZEBOX;
            if (maximizeBox) style |= WS_MAXIMIZEBOX;
        }
    }
    // Leaves early when nothing changes, which spares the frame a recalculation and a redraw.
    if (style == windowStyle(frame)) return;
    setWindowLong(frame, GWL_STYLE, static_cast<int32_t>(style));
    // The system keeps using the old frame after a style change until SWP_FRAMECHANGED makes it
    // work out the border again. The other flags keep position, size, order and activation.
    setWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

KV_EXPORT void ajwSetFrameBoxes(int32_t on) {
    // Slots without a handle are unused and are passed over.
    for (const FrameSlot& slot : myWindowTables().frames)
        if (slot.handle) ajwSetFrameBoxesOf(slot.handle, on);
}

KV_EXPORT void ajwSetFrameTitle(Hwnd window, const char* text) {
    if (frameSlotOf(window)) setWindowText(window, text ? text : "");
}

// Sets the window text and, for a frame of style 0 that has a strip DC, repaints the strip in the
// active caption colour with its close box. Other known frames get just the text.
KV_EXPORT void ajwSetFrameTitleStrip(Hwnd window, const char* text) {
    const FrameSlot* slot = frameSlotOf(window);
    if (!slot) return;
    setWindowText(window, text ? text : "");
    HDC dc = slot->stripDC;
    if (slot->style != 0 || !dc) return;
    Rect client;
    getClientRect(window, &client);
    const int width = client.width();
    const COLORREF caption = getSysColor(COLOR_ACTIVECAPTION);
    HBRUSH brush = CreateSolidBrush(caption);
    HPEN pen = CreatePen(PS_SOLID, 1, caption);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Pen and brush have the same colour, so the rectangle is solid. It covers rows 0 to 9 and
    // stops 10 pixels before the right edge, where the close box goes.
    Rectangle(dc, 0, 0, width - 10, 10);
    MoveToEx(dc, 0, 9, nullptr);
    LineTo(dc, width, 9);
    // The old objects go back first, because a pen or brush still selected into the DC must not be
    // deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    ajwDrawResourceBitmap(window, width - 10, 0, 10, 10, kCloseBoxBitmap, 1);
}

// Moves a child of a known frame and then fits its canvas buffer to the new size. A child whose
// parent is not in the frame table is left alone.
KV_EXPORT void ajwMoveChildWindow(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!window) return;
    const FrameSlot* parent = frameSlotOf(getParent(window));
    if (!parent) return;
    Rect r = myHeldRect(x, y, width, height);
    // A frame of style 0 carries the strip at its top, so child positions count from below it.
    if (parent->style == 0) r = offset(r, 0, kStripHeight);
    // The size is taken back from the rectangle so that the window and its canvas buffer get the
    // same numbers.
    width = r.width(), height = r.height();
    setWindowPos(window, nullptr, r.left, r.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ajwResizeCanvasBuffer(window, width, height);
}

// Replaces the drawing buffer of a canvas with one of the new size and keeps the old picture at
// the top left. Windows that are not canvases, canvases without a buffer and sizes of 0 or less
// are ignored.
KV_EXPORT void ajwResizeCanvasBuffer(Hwnd window, int32_t width, int32_t height) {
    if (!window) return;
    const int32_t i = myCanvasIndex(window);
    if (i < 0) return;
    CanvasSlot& c = myWindowTables().canvases[static_cast<size_t>(i)];
    if (!c.dc || width <= 0 || height <= 0) return;
    HDC windowDC = GetDC(window);
    HDC dc = CreateCompatibleDC(windowDC);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC, width, height);
    if (windowDC) ReleaseDC(window, windowDC);
    // The new pair is made in full before the old one is touched, so a failure here leaves the
    // canvas with its previous buffer.
    if (!dc || !bitmap) {
        if (dc) DeleteDC(dc);
        if (bitmap) DeleteObject(bitmap);
        return;
    }
    SelectObject(dc, bitmap);
    const int32_t palette = myCanvasPalette(window);
    if (palette >= 0) {
        // The palette has to be in the new DC before the fill below, because PALETTEINDEX picks an
        // entry of the DC's current logical palette.
        SelectPalette(dc, myPalettes()[static_cast<size_t>(palette)].handle, 0);
        RealizePalette(dc);
    }
    HBRUSH fill = CreateSolidBrush(PALETTEINDEX(125));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, fill);
    DeleteObject(fill);
    BITMAP old{};
    // Going from 200 by 100 to 300 by 80 keeps the top 80 rows of the old picture, and the 100 new
    // columns on the right keep the fill colour. Rows below the new height are cut off.
    if (c.bitmap && GetObject(c.bitmap, sizeof old, &old))
        BitBlt(dc, 0, 0, old.bmWidth, old.bmHeight, c.dc, 0, 0, SRCCOPY);
    // The DC goes first: a bitmap cannot be deleted while it is selected into one.
    DeleteDC(c.dc);
    if (c.bitmap) DeleteObject(c.bitmap);
    c.dc = dc;
    c.bitmap = bitmap;
    myRefreshWindow(window);
}

KV_EXPORT void ajwIsIconic(Hwnd window, int32_t* value) {
    if (window && value) *value = isIconic(window) ? 1 : 0;
}

KV_EXPORT void ajwIsZoomed(Hwnd window, int32_t* value) {
    if (window && value) *value = isZoomed(window) ? 1 : 0;
}

// Gives the window below this one in the stacking order, or null after the last. With a null
// window the output is not written.
KV_EXPORT void ajwNextWindow(Hwnd window, Hwnd* next) {
    if (window && next) *next = getWindow(window, GW_HWNDNEXT);
}

KV_EXPORT void ajwGetFocus(Hwnd* window) {
    if (window) *window = getFocus();
}

// The result is 0 in every case and does not tell whether the window was active before.
KV_EXPORT int32_t ajwFlashWindow(Hwnd window, int32_t invert) {
    if (window) flashWindow(window, invert != 0);
    return 0;
}

KV_EXPORT void ajwPostApp(Hwnd window) {
    if (window) postMessage(window, WM_APP, 0, 0);
}

KV_EXPORT void ajwArrangeMdi(int32_t kind) {
    Hwnd client = myMainRefs().mdiClient;
    if (!client) return;
    // Kinds 1, 2, 3 and 5 cascade, tile in two ways and arrange the icons. Any other number, 4
    // included, does nothing.
    switch (kind) {
    case 1: sendMessage(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0); break;
    case 2: sendMessage(client, WM_MDITILE, MDITILE_HORIZONTAL, 0); break;
    case 3: sendMessage(client, WM_MDITILE, MDITILE_VERTICAL, 0); break;
    case 5: sendMessage(client, WM_MDIICONARRANGE, 0, 0); break;
    default: break;
    }
}

KV_EXPORT void ajwActiveMdiChild(Hwnd* window) {
    Hwnd client = myMainRefs().mdiClient;
    // Without an MDI client the answer is null, so the output is written whenever the pointer is
    // given.
    if (window) *window = client ? reinterpret_cast<Hwnd>(sendMessage(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

KV_EXPORT void ajwShowToolBar(Hwnd toolBar, int32_t) {
    if (!toolBar) return;
    // The bar is fitted to its parent while still hidden, since the parent may have been resized
    // in the meantime.
    sendMessage(toolBar, TB_AUTOSIZE, 0, 0);
    showWindow(toolBar, SW_SHOW);
}

KV_EXPORT void ajwRebuildStatusBar(void) {
    if (auto rebuild = myStatusLineServices().rebuildStatusBar) rebuild();
}

// Starts from the system metrics and, if there is an MDI client, replaces all but the menu height
// with what adjustWindowRectEx adds around its client area. Output pointers may be null.
KV_EXPORT void ajwFrameMetrics(int32_t* captionHeight, int32_t* menuHeight, int32_t* frameWidth,
                               int32_t* frameHeight) {
    int32_t caption = getSystemMetrics(SM_CYCAPTION), menu = getSystemMetrics(SM_CYMENU);
    int32_t fw = getSystemMetrics(SM_CXFRAME), fh = getSystemMetrics(SM_CYFRAME);
    if (Hwnd client = myMainRefs().mdiClient) {
        Rect c;
        getClientRect(client, &c);
        Rect r = c;
        adjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, false, 0);
        fw = c.left - r.left;
        if (r.bottom - c.bottom > 0) fh = r.bottom - c.bottom;
        // The top margin holds both caption and border. If the rectangle grows by 8 at the left,
        // 31 at the top and 8 at the bottom, the results are a width of 8, a height of 8 and a
        // caption of 31 - 8 = 23.
        caption = (c.top - r.top) - fh;
    }
    if (captionHeight) *captionHeight = caption;
    if (menuHeight) *menuHeight = menu;
    if (frameWidth) *frameWidth = fw;
    if (frameHeight) *frameHeight = fh;
}

KV_EXPORT void ajwUsableArea(int32_t* width, int32_t* height) {
    int32_t caption = 0, menu = 0, fw = 0, fh = 0;
    ajwFrameMetrics(&caption, &menu, &fw, &fh);
    const Rect work = screenInfo().workArea;
    if (width) *width = work.width() - 2 * fw;
    // Takes the caption and two borders off the work area, but not the menu. A work area of 1920
    // by 1040 with borders of 8 and a caption of 23 leaves 1904 by 1001.
    if (height) *height = work.height() - caption - 2 * fh;
}

// Gives the client rectangle in its own coordinates. ajwMdiClientOrigin returns the same size but
// with the corner in screen coordinates. Both leave the outputs alone when the rectangle can't be
// read.
KV_EXPORT void ajwMdiClientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    Rect r;
    if (!getClientRect(myMainRefs().mdiClient, &r)) return;
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (width) *width = r.width();
    if (height) *height = r.height();
}

KV_EXPORT void ajwMdiClientOrigin(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    Hwnd client = myMainRefs().mdiClient;
    Rect r;
    if (!getClientRect(client, &r)) return;
    Point p{0, 0};
    clientToScreen(client, &p);
    if (x) *x = p.x;
    if (y) *y = p.y;
    if (width) *width = r.width();
    if (height) *height = r.height();
}

KV_EXPORT void ajwWindowArea(Hwnd window, int32_t* x, int32_t* y) {
    int32_t w = 0, h = 0;
    // The size is asked for along with the position and then dropped.
    myWindowArea(window, x, y, &w, &h);
}

KV_EXPORT void ajwScreenToClient(Hwnd window, const int32_t* points, int32_t count, int32_t* out) {
    convertPoints(window, points, count, out, false);
}

KV_EXPORT void ajwClientToScreen(Hwnd window, const int32_t* points, int32_t count, int32_t* out) {
    convertPoints(window, points, count, out, true);
}

KV_EXPORT void ajwMdiClientToScreen(const int32_t* points, int32_t count, int32_t* out) {
    convertPoints(myMainRefs().mdiClient, points, count, out, true);
}

KV_EXPORT void ajwSetCursorPos(Hwnd window, int32_t x, int32_t y) {
    Rect r;
    // The offset counts from the outer corner of the window, border and caption included, not from
    // its client area.
    if (window && getWindowRect(window, &r)) setCursorPos(r.left + x, r.top + y);
}

KV_EXPORT int32_t ajwDragFullWindows(void) {
    // Stays 0, meaning off, if the query does not fill it in.
    int32_t on = 0;
    systemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
    return on;
}

KV_EXPORT Hwnd ajwGetHostWindow(void) { return myMainRefs().host; }

KV_EXPORT void ajwGetStartShowMode(int32_t* mode) {
    if (mode) *mode = myMainRefs().showMode;
}

KV_EXPORT void ajwEventPos(Hwnd* window, int32_t* x, int32_t* y) {
    const EventState& s = myEventState();
    if (window) *window = s.window;
    // Each half is widened as a signed 16-bit number, because positions left of or above the
    // origin are negative: 0xFFFB has to become -5, not 65531.
    if (x) *x = static_cast<int16_t>(s.position & 0xFFFF);
    if (y) *y = static_cast<int16_t>((s.position >> 16) & 0xFFFF);
}

KV_EXPORT void ajwEventWParam(int32_t* value) {
    if (value) *value = static_cast<int32_t>(static_cast<uint32_t>(myEventState().wParam));
}

KV_EXPORT void ajwEventIsRepeat(int32_t* value) {
    // In a key message, bit 30 of lParam says whether the key was already down, so 1 means an
    // automatic repeat.
    if (value) *value = (static_cast<uint32_t>(myEventState().lParam) >> 30) & 1u;
}

KV_EXPORT void ajwSetEventValue(int32_t value) { myEventState().value = value; }

KV_EXPORT void ajwGetMotionSwitch(int32_t* value) {
    if (value) *value = myEventState().motion;
}

KV_EXPORT void ajwSetWheelEvents(int32_t on) { myEventState().wheel = on; }

KV_EXPORT void ajwGetKeyRepeat(int32_t* value) {
    if (value) *value = myEventState().keyRepeat;
}

KV_EXPORT void ajwSetKeyRepeat(int32_t value) { myEventState().keyRepeat = value; }

KV_EXPORT void ajwArrowKeyDown(int32_t code, int32_t* down) {
    int vk = 0;
    switch (code) {
    case kKeyLeft: vk = VK_LEFT; break;
    case kKeyUp: vk = VK_UP; break;
    case kKeyRight: vk = VK_RIGHT; break;
    case kKeyDown: vk = VK_DOWN; break;
    // For codes other than the four arrows the output is not written, so callers can't read it as
    // "up".
    default: return;
    }
    // The top bit of the key state means the key is down now. The mask leaves out the low bit,
    // which can be set by an earlier press.
    if (down) *down = (getAsyncKeyState(vk) & 0xFF00) ? 1 : 0;
}

KV_EXPORT int32_t ajwLeftButtonPending(void) {
    Msg m;
    // PM_NOREMOVE leaves the message in the queue, so the press is still delivered normally. The
    // null window lets a press for any window of this thread count.
    return peekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) ? 1 : 0;
}

KV_EXPORT int32_t ajwMiddleButtonPending(void) {
    Msg m;
    return peekMessage(&m, nullptr, WM_MBUTTONDOWN, WM_MBUTTONDOWN, PM_NOREMOVE) ? 1 : 0;
}

KV_EXPORT int32_t ajwBeep(int32_t frequency, int32_t milliseconds) {
    // The frequency is brought into range instead of being refused: 20 becomes 37. A negative
    // duration becomes 0.
    const uint32_t f = static_cast<uint32_t>(std::clamp(frequency, 37, 32767));
    return beep(f, milliseconds < 0 ? 0u : static_cast<uint32_t>(milliseconds)) ? 1 : 0;
}

KV_EXPORT void ajwKillTimer(Hwnd window, int32_t id) {
    // The detour through uint32_t keeps a negative id from being widened with sign bits: -1
    // becomes 0xFFFFFFFF. The timer has to have been set with the id widened the same way.
    if (window) killTimer(window, static_cast<uintptr_t>(static_cast<uint32_t>(id)));
}

KV_EXPORT void ajwSleep(int32_t milliseconds) { kvui::sleep(milliseconds < 0 ? 0u : static_cast<uint32_t>(milliseconds)); }

KV_EXPORT void ajwProgressSetPos(Hwnd bar, int32_t position) {
    if (bar) sendMessage(bar, PBM_SETPOS, static_cast<WParam>(position), 0);
}

KV_EXPORT void ajwProgressSetRange(Hwnd bar, int32_t low, int32_t high) {
    if (bar) sendMessage(bar, PBM_SETRANGE32, static_cast<WParam>(low), static_cast<LParam>(high));
}

// Returns the number of bytes copied, without the terminator, which may be less than the whole
// text. A null window leaves an empty string in the buffer.
KV_EXPORT int32_t ajwGetWindowText(Hwnd window, char* text, int32_t capacity) {
    int32_t n = 0;
    if (window) copyText(windowText(window), text, capacity, &n);
    else if (text && capacity > 0) text[0] = '\0';
    return n;
}

KV_EXPORT int32_t ajwGetWindowTextLength(Hwnd window) { return window ? getWindowTextLength(window) : 0; }

KV_EXPORT void ajwSetWindowText(Hwnd window, const char* text) {
    if (window) setWindowText(window, text ? text : "");
}

// Like ajwGetWindowText, but the count goes through a pointer that may be null.
KV_EXPORT void ajwGetWindowTextN(Hwnd window, char* text, int32_t capacity, int32_t* length) {
    copyText(window ? windowText(window) : std::string(), text, capacity, length);
}

// Capacity and length are in bytes here, as copyTextW counts them.
KV_EXPORT void ajwGetWindowTextNW(Hwnd window, char16_t* text, int32_t capacity, int32_t* length) {
    copyTextW(window ? windowTextW(window) : std::u16string(), text, capacity, length);
}

// Reads the control recorded with the last event, not the one that has the focus at the moment of
// the call. If none is recorded, the window is null and the text empty.
KV_EXPORT void ajwFocusEditText(Hwnd* window, char* text, int32_t capacity, int32_t* length) {
    Hwnd control = myEventState().control;
    if (window) *window = control;
    ajwGetWindowTextN(control, text, capacity, length);
}

KV_EXPORT void ajwFocusEditTextW(Hwnd* window, char16_t* text, int32_t capacity, int32_t* length) {
    Hwnd control = myEventState().control;
    if (window) *window = control;
    ajwGetWindowTextNW(control, text, capacity, length);
}

// Length is in bytes, and a negative one means the text runs to its terminator. A null text
// empties the control.
KV_EXPORT void ajwSetEditTextW(Hwnd edit, const char16_t* text, int32_t length, int32_t, int32_t limit) {
    if (!edit) return;
    std::u16string t;
    if (text) {
        if (length < 0) {
            t = text;
        } else {
            // At most 2048 bytes, or 1024 units, are taken, and an odd byte is dropped: a length
            // of 7 gives 3 units. The scan below also stops at an earlier terminator.
            const size_t units = static_cast<size_t>(std::min(length, 2048)) / 2;
            size_t n = 0;
            while (n < units && text[n] != u'\0') ++n;
            t.assign(text, n);
        }
    }
    sendMessage(edit, EM_LIMITTEXT, static_cast<WParam>(limit), 0);
    setWindowTextW(edit, t);
    updateWindow(edit);
}

KV_EXPORT int32_t ajwCalendarGet(Hwnd calendar, CalendarDate* date) {
    if (!calendar || !date) return -1;
    SystemTime st;
    // A control that reports no selection gives -1, and the caller's date keeps its old values.
    if (sendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LParam>(&st)) == 0) return -1;
    date->year = static_cast<int16_t>(st.year);
    date->month = static_cast<int8_t>(st.month);
    date->day = static_cast<int8_t>(st.day);
    return 0;
}

KV_EXPORT int32_t ajwCalendarSet(Hwnd calendar, const CalendarDate* date) {
    if (!calendar || !date) return -1;
    SystemTime st;
    st.year = static_cast<uint16_t>(date->year);
    st.month = static_cast<uint16_t>(date->month);
    st.day = static_cast<uint16_t>(date->day);
    // The control answers 0 when it refuses the date, which becomes -1 here. Fields other than
    // year, month and day keep the defaults of SystemTime.
    return sendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LParam>(&st)) == 0 ? -1 : 0;
}

}  // extern "C"
