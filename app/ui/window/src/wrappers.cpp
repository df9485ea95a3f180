// Menu, scroll-bar, clipboard, event and image-drawing wrappers.
//
// Invariants
//  - The clipboard is closed on every path that opened it.
//  - A DIB read from the clipboard is used only when its bytes hold its
//    header, colour table and rows.
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "kvui/clipboard.h"
#include "kvui/font.h"
#include "kvui/gdi_window.h"
#include "kvui/scrollbar.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

using namespace kvui;

namespace {

// Exposes a C interface through which a caller drives menus, scroll bars, windows, the clipboard
// and GDI drawing. Null handles and out-pointers are mostly filtered here, so a bad argument
// usually means nothing happens and outputs keep their old values. The scroll and wParam readers
// hold no state of their own: they look at the shared myEventState record and describe whatever
// event it holds at the call. Frame functions find their window through myFrameIndex and the
// window tables. The two clipboard functions each open the clipboard afresh, so its contents can
// change between asking for a size and pasting.
constexpr uint32_t EM_SETSEL = 0x00B1;

// The close box: a frame with a cross, one-bit rows padded to 16 bits.
constexpr uint16_t kCloseBoxRows[10] = {
    0xFFC0, 0x8040, 0xA140, 0x9240, 0x8C40, 0x8C40, 0x9240, 0xA140, 0x8040, 0xFFC0,
};

// Builds a new 10 by 10 one-bit bitmap on each call, and the caller owns it and must delete it.
// Only the low 16 bits of the id are compared; any other id gives null.
HBITMAP resourceBitmap(int32_t id) {
    if ((id & 0xFFFF) != kCloseBoxBitmap) return nullptr;
    uint8_t bytes[20];
    for (int i = 0; i < 10; ++i) {
        // Set bits are the black lines; the bitmap is white where they are clear.
        const uint16_t row = static_cast<uint16_t>(~kCloseBoxRows[i]);
        // GDI takes the leftmost pixel from the top bit of the first byte, so the high byte goes
        // first whatever the machine's byte order. The top row 0xFFC0 inverts to 0x003F and is
        // stored as 00 3F: ten clear bits for the line, then six padding bits outside the width.
        bytes[2 * i] = static_cast<uint8_t>(row >> 8);
        bytes[2 * i + 1] = static_cast<uint8_t>(row & 0xFF);
    }
    return CreateBitmap(10, 10, 1, 1, bytes);
}

// The clipboard's DIB when its bytes hold it whole; null otherwise.
const BITMAPINFOHEADER* clipboardDib(const std::vector<uint8_t>* bytes) {
    // The size test must come before the cast, since every later check reads header fields. The
    // result points into the clipboard's own bytes and is not a copy.
    if (!bytes || bytes->size() < sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(bytes->data());
    // INT32_MIN is refused because its negation does not fit in 32 bits, and callers negate
    // biHeight to get a row count. A negative height is otherwise valid and means the rows run
    // top-down.
    if (h->biSize < 40 || h->biSize > bytes->size() || h->biWidth <= 0 || h->biHeight == 0 ||
        h->biHeight == INT32_MIN || h->biCompression != BI_RGB)
        return nullptr;
    switch (h->biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return nullptr;  // no pixels to count, or none of a DIB's depths
    }
    const int64_t rows = h->biHeight < 0 ? -static_cast<int64_t>(h->biHeight) : h->biHeight;
    // Offset of the first pixel row: the header at its stated size, then four bytes for each
    // colour entry.
    const int64_t head = static_cast<int64_t>(h->biSize) + 4 * static_cast<int64_t>(myDibColourEntries(h->biBitCount));
    const int64_t row = DibRowBytes(h->biWidth, h->biBitCount);
    const int64_t size = static_cast<int64_t>(bytes->size());
    // Every row in the bytes, counted without a product that could overflow.
    return head <= size && rows <= (size - head) / row ? h : nullptr;
}

}  // namespace

// Ownership of the bitmap passes to the caller.
kvui::HBITMAP myLoadBitmapResource(int32_t id) { return resourceBitmap(id); }

extern "C" {

// ---- menus -------------------------------------------------------------------------

KV_EXPORT void ajwCreateMenu(Hmenu* menu) {
    if (menu) *menu = createMenu();
}

KV_EXPORT void ajwCreatePopupMenu(Hmenu* menu) {
    if (menu) *menu = createPopupMenu();
}

KV_EXPORT void ajwDestroyMenu(Hmenu menu) {
    if (menu) destroyMenu(menu);
}

KV_EXPORT void ajwGetMenu(Hwnd window, Hmenu* menu) {
    if (window && menu) *menu = getMenu(window);
}

KV_EXPORT void ajwSetMenu(Hwnd window, Hmenu menu) {
    // A null menu is ignored, so this cannot be used to take a window's menu away.
    if (window && menu) setMenu(window, menu);
}

KV_EXPORT void ajwDrawMenuBar(Hwnd window) {
    if (window) drawMenuBar(window);
}

KV_EXPORT void ajwTrackPopupMenu(Hmenu menu, int32_t x, int32_t y) {
    // The main frame is the owner, so the chosen command is delivered there whichever window was
    // clicked. The coordinates are screen coordinates.
    if (menu) trackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, myMainFrame());
}

// The flag works the opposite way to the name: nonzero greys the item and zero enables it.
KV_EXPORT void ajwEnableMenuItem(Hmenu menu, int32_t id, int32_t grey) {
    if (menu) enableMenuItem(menu, static_cast<uint32_t>(id), MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

KV_EXPORT void ajwCheckMenuItem(Hmenu menu, int32_t id, int32_t check) {
    if (menu) checkMenuItem(menu, static_cast<uint32_t>(id), MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

KV_EXPORT void ajwDeleteMenuItem(Hmenu menu, int32_t id) {
    if (menu) deleteMenu(menu, static_cast<uint32_t>(id), MF_BYCOMMAND);
}

KV_EXPORT void ajwModifyMenuItem(Hmenu menu, int32_t id, const char* text) {
    if (!menu) return;
    MenuItemInfo info;
    // With only the string bit in the mask, the item's id, state and submenu stay as they are.
    info.mask = MIIM_STRING;
    info.text = text ? text : "";
    setMenuItemInfo(menu, static_cast<uint32_t>(id), false, info);
}

// Inserts before the existing item whose command id is given. Type 1 is a submenu, with its handle
// in newIdOrSubmenu; type 2 is a text item, with its new id there; type 3 is a separator, for
// which that value and the text are dropped. Returns 0 on success and 2 for a null menu; an
// unknown type or a refused insertion goes through kv::fail(1).
KV_EXPORT int32_t ajwInsertMenu(Hmenu menu, int32_t id, int32_t type, uintptr_t newIdOrSubmenu, const char* text) {
    if (!menu) return 2;
    uint32_t flags = MF_BYCOMMAND;
    switch (type) {
    case 1: flags |= MF_POPUP | MF_STRING; break;
    case 2: flags |= MF_STRING; break;
    case 3: flags |= MF_SEPARATOR; break;
    default: return kv::fail(1);
    }
    if (!insertMenu(menu, static_cast<uint32_t>(id), flags, type == 3 ? 0 : newIdOrSubmenu, type == 3 ? nullptr : text))
        return kv::fail(1);
    return 0;
}

// Unlike ajwInsertMenu, this places the item by index, and that index also becomes the item's
// command id: an item inserted at position 3 gets id 3. Later calls that find items by command
// must use that number.
KV_EXPORT void ajwInsertMenuItem(Hmenu menu, int32_t type, int32_t position, Hmenu submenu, const char* text) {
    if (!menu || type < 1 || type > 3) return;
    MenuItemInfo info;
    info.mask = MIIM_ID | MIIM_FTYPE;
    info.id = static_cast<uint32_t>(position);
    if (type == 3) {
        info.type = MFT_SEPARATOR;
    } else {
        info.mask |= MIIM_STRING;
        info.type = MFT_STRING;
        info.text = text ? text : "";
        if (type == 1) {
            info.mask |= MIIM_SUBMENU;
            info.subMenu = submenu;
        }
    }
    insertMenuItem(menu, static_cast<uint32_t>(position), true, info);
}

// ---- scroll bars ---------------------------------------------------------------------

KV_EXPORT void ajwEnableScrollBar(Hwnd bar, int32_t enable) {
    if (!bar) return;
    enableScrollBar(bar, SB_CTL, enable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    invalidateRect(bar, nullptr, true);
}

KV_EXPORT void ajwScrollSetRange(Hwnd bar, int32_t minimum, int32_t maximum) {
    if (!bar) return;
    ScrollInfo info;
    info.mask = SIF_RANGE | SIF_DISABLENOSCROLL;
    info.min = minimum;
    info.max = maximum;
    // The bar is not redrawn here. ajwScrollSetPos does redraw, so setting the range first and the
    // position second shows both changes in one repaint.
    setScrollInfo(bar, SB_CTL, info, false);
}

KV_EXPORT void ajwScrollSetPos(Hwnd bar, int32_t position) {
    if (!bar) return;
    ScrollInfo info;
    info.mask = SIF_POS | SIF_DISABLENOSCROLL;
    info.pos = position;
    setScrollInfo(bar, SB_CTL, info, true);
}

// Translates the scroll request in the low word of the current event's wParam into the caller's
// code. For a request not listed, such as the end of scrolling, the output is left untouched, so
// the caller should set it beforehand.
KV_EXPORT void ajwScrollCode(int32_t* code) {
    if (!code) return;
    switch (static_cast<uint32_t>(loWord(myEventState().wParam))) {
    case SB_LINEUP: *code = 407; break;
    case SB_LINEDOWN: *code = 405; break;
    case SB_PAGEUP: *code = 406; break;
    case SB_PAGEDOWN: *code = 404; break;
    case SB_THUMBPOSITION: *code = 410; break;
    case SB_THUMBTRACK: *code = 411; break;
    case SB_TOP: *code = 408; break;
    case SB_BOTTOM: *code = 409; break;
    default: break;
    }
}

KV_EXPORT void ajwScrollEventPos(Hwnd* bar, int32_t* position) {
    Hwnd control = myEventState().control;
    if (bar) *bar = control;
    // With no control in the event, the bar output becomes null but the position keeps its old
    // value.
    if (position && control) *position = getScrollPos(control, SB_CTL);
}

// ---- events and windows -----------------------------------------------------------------

KV_EXPORT void ajwNextEvent(Hwnd* window, int32_t* code) {
    Hwnd w = nullptr;
    int32_t c = -1;
    do {
        myEventWait(&w, &c);
    } while (!w || (c >= 0xC000 && c <= 0xFFFF));
    if (window) *window = w;
    if (code) *code = c;
}

KV_EXPORT void ajwWindowAtCursor(Hwnd* window, int32_t* x, int32_t* y) {
    // This is where the cursor was for the last message retrieved, which can differ from where it
    // is now.
    Point p = getMessagePos();
    Hwnd under = windowFromPoint(p);
    // The outputs are client coordinates of the window found, but stay in screen coordinates when
    // there is none, so test the window before using them.
    if (under) screenToClient(under, &p);
    if (window) *window = under;
    if (x) *x = p.x;
    if (y) *y = p.y;
}

KV_EXPORT void ajwEventWParamInt(int32_t* value) {
    // Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF comes back as -1.
    if (value) *value = static_cast<int32_t>(static_cast<uint32_t>(myEventState().wParam));
}

KV_EXPORT void ajwDestroyFrame(Hwnd frame) {
    const int32_t i = myFrameIndex(frame);
    if (i < 0) return;
    const int32_t kind = myWindowTables().frames[static_cast<size_t>(i)].kind;
    Hwnd client = myMainRefs().mdiClient;
    // An MDI child has to be destroyed through its MDI client, which keeps track of its children
    // and the active one; destroying it directly would bypass that. Kinds 2 and -2 take this path,
    // and other frames, or any frame when no client exists, are destroyed directly.
    if ((kind == 2 || kind == -2) && client) sendMessage(client, WM_MDIDESTROY, reinterpret_cast<WParam>(frame), 0);
    else destroyWindow(frame);
}

KV_EXPORT void ajwDestroyWindow(Hwnd window) {
    if (window) destroyWindow(window);
}

KV_EXPORT void ajwRestoreMain(void) {
    Hwnd main = myMainFrame();
    // The iconic test matters because SW_RESTORE would also bring a maximised window back to its
    // normal size.
    if (main && isIconic(main)) showWindow(main, SW_RESTORE);
}

KV_EXPORT void ajwFocusEdit(Hwnd edit, int32_t mode) {
    if (!edit) return;
    setFocus(edit);
    if (mode == 1) {
        // From 0 to -1 selects the whole text.
        sendMessage(edit, EM_SETSEL, 0, -1);
    } else {
        const int32_t end = getWindowTextLength(edit);
        // Equal start and end select nothing and put the caret after the last character.
        sendMessage(edit, EM_SETSEL, static_cast<WParam>(end), end);
    }
}

KV_EXPORT void ajwLimitText(Hwnd edit, int32_t, int32_t limit) {
    if (edit) sendMessage(edit, EM_LIMITTEXT, static_cast<WParam>(limit), 0);
}

// Returns 1 only when window creation fails. An unknown frame returns 0 with the pane output null,
// so callers must look at the pane as well as the result.
KV_EXPORT int32_t ajwCreatePanelPane(Hwnd frame, Hwnd* pane, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (pane) *pane = nullptr;
    const int32_t i = myFrameIndex(frame);
    if (i < 0) return 0;
    const uint32_t style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    Rect r = myHeldRect(x, y, width, height);
    // In frames whose table style is 0 the pane moves down by kStripHeight, so the caller's y
    // counts from below the strip.
    if (myWindowTables().frames[static_cast<size_t>(i)].style == 0) r = offset(r, 0, kStripHeight);
    adjustWindowRectEx(&r, style, false, 0);
    Hwnd made = createWindowEx(0, "MyPanel", "", style, r.left, r.top, r.width(), r.height(), frame, 0,
                               myMainRefs().instance, nullptr);
    if (!made) return 1;
    if (pane) *pane = made;
    myRefreshWindow(made);
    return 0;
}

KV_EXPORT void ajwTextMetrics(int32_t* charWidth, int32_t* lineHeight) {
    for (const CanvasSlot& c : myWindowTables().canvases) {
        if (!c.handle) continue;
        TEXTMETRICA tm;
        // Only the first canvas in use is consulted. If it has no DC or its metrics cannot be
        // read, the outputs stay unchanged and later canvases are not tried.
        if (!c.dc || !GetTextMetricsA(c.dc, &tm)) return;
        if (charWidth) *charWidth = tm.tmMaxCharWidth;
        // The distance from one line to the next: a height of 16 with external leading of 2 gives
        // 18.
        if (lineHeight) *lineHeight = tm.tmHeight + tm.tmExternalLeading;
        return;
    }
}

// ---- clipboard bitmaps ----------------------------------------------------------------------

KV_EXPORT void ajwClipboardBitmapInfo(int32_t* width, int32_t* height, int32_t* bitsPerPixel) {
    const BITMAPINFOHEADER* h = nullptr;
    const bool open = openClipboard(myMainFrame());
    if (open) h = clipboardDib(getClipboardData(CF_DIB));
    // Width and height become 0 when there is no usable DIB, while bitsPerPixel is left alone. The
    // height is reported positive for either row order. These reads must precede closeClipboard,
    // because h points into the clipboard's data.
    if (width) *width = h ? h->biWidth : 0;
    if (height) *height = h ? (h->biHeight < 0 ? -h->biHeight : h->biHeight) : 0;
    if (h && bitsPerPixel) *bitsPerPixel = h->biBitCount;
    if (open) closeClipboard();
}

// Scales the clipboard's DIB to the requested size and writes a packed 32-bit DIB: a 40-byte
// header, then bottom-up rows of 4 * width bytes. A 100 by 50 request needs 40 + 20000 = 20040
// bytes. Returns 0 on success and 1 otherwise; after a failure the pixel area may already have
// been written to.
KV_EXPORT int32_t ajwPasteBitmap(int32_t width, int32_t height, void* buffer, int32_t capacity) {
    if (!buffer || width <= 0 || height <= 0) return 1;
    const int64_t need = 40 + 4 * static_cast<int64_t>(width) * height;
    if (capacity < need) return 1;
    if (!openClipboard(myMainFrame())) return 1;
    int32_t result = 1;
    if (const BITMAPINFOHEADER* h = clipboardDib(getClipboardData(CF_DIB))) {
        void* bits = nullptr;
        HBITMAP source = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS, &bits,
                                          nullptr, 0);
        HDC sourceDC = CreateCompatibleDC(nullptr);
        HDC targetDC = CreateCompatibleDC(nullptr);
        if (source && sourceDC && targetDC) {
            const int32_t rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
            // The section was created from the same header, so its row size and row order match
            // the clipboard's and the rows can be copied as one block.
            std::memcpy(bits, myDibPixels(h), static_cast<size_t>(DibRowBytes(h->biWidth, h->biBitCount)) * rows);
            HGDIOBJ oldSource = SelectObject(sourceDC, source);
            // The source must already be selected here. A fresh memory DC holds a one-pixel
            // monochrome bitmap, and a target made compatible with that would lose the colours.
            HBITMAP target = CreateCompatibleBitmap(sourceDC, width, height);
            if (target) {
                HGDIOBJ oldTarget = SelectObject(targetDC, target);
                SetStretchBltMode(targetDC, COLORONCOLOR);
                StretchBlt(targetDC, 0, 0, width, height, sourceDC, 0, 0, h->biWidth, rows, SRCCOPY);
                // GetDIBits requires that the bitmap not be selected into a DC, so the target is
                // taken out before its pixels are read.
                SelectObject(targetDC, oldTarget);
                BITMAPINFO info{};
                info.bmiHeader.biSize = 40;
                info.bmiHeader.biWidth = width;
                info.bmiHeader.biHeight = height;
                info.bmiHeader.biPlanes = 1;
                info.bmiHeader.biBitCount = 32;
                info.bmiHeader.biCompression = BI_RGB;
                auto* out = static_cast<uint8_t*>(buffer);
                if (GetDIBits(targetDC, target, 0, static_cast<unsigned>(height), out + 40, &info, DIB_RGB_COLORS) ==
                    height) {
                    // The header is written only once all rows have arrived.
                    std::memcpy(out, &info.bmiHeader, 40);
                    result = 0;
                }
                DeleteObject(target);
            }
            // A bitmap still selected into a DC cannot be deleted, so the old one goes back before
            // the clean-up below.
            SelectObject(sourceDC, oldSource);
        }
        if (sourceDC) DeleteDC(sourceDC);
        if (targetDC) DeleteDC(targetDC);
        if (source) DeleteObject(source);
    }
    closeClipboard();
    return result;
}

// ---- drawing helpers -------------------------------------------------------------------------

KV_EXPORT int32_t ajwDrawDibPart(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                                 int32_t height, const void* dib, int32_t rasterMode) {
    // The same width and height serve as source and destination size, so the part is drawn without
    // scaling.
    return myStretchDib(window, x, y, width, height, sx, sy, width, height, dib, rasterMode);
}

// Draws 8-bit pixels whose values index the canvas's own palette, with the first row at the top.
// GDI steps through 8-bit rows in multiples of four bytes, so an image 10 pixels wide must supply
// 12 bytes per row.
KV_EXPORT void ajwDrawPaletteImage(Hwnd canvas, int32_t x, int32_t y, int32_t width, int32_t lines,
                                   const uint8_t* pixels) {
    HDC dc = myCanvasDC(canvas);
    const int32_t palette = myCanvasPalette(canvas);
    if (!dc || palette < 0 || !pixels || width <= 0 || lines <= 0) return;
    const int entries = palette == 0 ? 128 : 16;
    // One block holds the header and the colour table directly after it, as GDI expects: 40 + 4 *
    // 128 = 552 bytes for palette 0, and 104 for the others.
    std::vector<uint8_t> block(40 + 4 * static_cast<size_t>(entries));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    // The minus sign marks the rows as top-down.
    h.biHeight = -lines;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<uint32_t>(width) * static_cast<uint32_t>(lines);
    // Without this count GDI would assume 256 colours for 8-bit pixels and read past the end of
    // the block.
    h.biClrUsed = static_cast<uint32_t>(entries);
    auto* colours = reinterpret_cast<RGBQUAD*>(block.data() + 40);
    for (int i = 0; i < entries; ++i) {
        COLORREF c = 0;
        myPaletteColour(palette, i, &c);
        // RGBQUAD stores blue first while COLORREF keeps red in its low byte, so the channels are
        // swapped: 0x00FF0000, pure blue, becomes FF 00 00 00.
        colours[i] = {static_cast<uint8_t>(GetBValue(c)), static_cast<uint8_t>(GetGValue(c)),
                      static_cast<uint8_t>(GetRValue(c)), 0};
    }
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(lines), 0, 0, 0,
                      static_cast<unsigned>(lines), pixels, info, DIB_RGB_COLORS);
    myRefreshWindow(canvas);
}

KV_EXPORT void ajwDrawResourceBitmap(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                                     int32_t resourceId, int32_t andFlag) {
    HDC dc = myCanvasDC(window);
    // A window that is not a canvas may be a frame, in which case its strip is drawn on.
    if (!dc) dc = myFrameStripDC(window);
    if (!dc) return;
    HBITMAP bitmap = resourceBitmap(resourceId);
    if (!bitmap) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // A one-bit picture maps its clear bits to the text colour: keep them black.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        // With andFlag set, white pixels leave the destination as it was and only the black lines
        // appear; otherwise the white background is copied too.
        BitBlt(dc, x, y, width, height, memory, 0, 0, andFlag ? SRCAND : SRCCOPY);
        // The DC outlives this call, so its colours are put back for later drawing.
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    // resourceBitmap made this bitmap for this call alone. It is released even when no memory DC
    // could be created, and after it has been deselected.
    DeleteObject(bitmap);
    myRefreshWindow(window);
}

KV_EXPORT void ajwDrawLineWindow(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                                 int32_t penStyle, int32_t paletteColour) {
    myDrawLinePalette(window, x1, y1, x2, y2, penWidth, penStyle, paletteColour, 0);
}

}  // extern "C"
