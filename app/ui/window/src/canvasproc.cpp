// Window procedures of canvases ("MyCanvas"), panels ("MyPanel") and dock
// bars ("MyDockBarFrame").
//
// Invariants
//  - A canvas or panel holds its table slot and back buffer from WM_CREATE to
//    WM_DESTROY; a window that found its table full has neither and paints
//    nothing from a back buffer.
//  - Painting copies only the painted rectangle from the back buffer, at the
//    same place.
//  - Control events name the control as event and control window.
#include <array>
#include <cstring>

#include "kvui/gdi_window.h"
#include "kvui/scrollbar.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/notify.h"
#include "window/services.h"
#include "window/tables.h"
#include "layerstate.h"

using namespace kvui;

namespace {

bool isButton(int32_t kind) { return kind == 3 || kind == 12 || kind == 16 || kind == 17 || kind == 24; }
bool isCombo(int32_t kind) { return kind == 13 || kind == 25 || kind == 26 || kind == 30; }
bool isListBox(int32_t kind) { return kind == 9 || kind == 31; }

// The kind of a control of the control table; -1 when it is in none.
int32_t controlKind(Hwnd control) {
    const int32_t i = myControlIndex(control);
    return i < 0 ? -1 : myWindowTables().controls[static_cast<size_t>(i)].kind;
}

// A memory DC compatible with the window holding a bitmap of the creation size.
void makeBackBuffer(Hwnd hwnd, const CreateStruct* cs, HDC* dc, HBITMAP* bitmap) {
    *dc = nullptr;
    *bitmap = nullptr;
    HDC windowDC = GetDC(hwnd);
    *dc = CreateCompatibleDC(windowDC);
    if (*dc && cs && cs->cx > 0 && cs->cy > 0) {
        *bitmap = CreateCompatibleBitmap(windowDC, cs->cx, cs->cy);
        if (*bitmap) SelectObject(*dc, *bitmap);
    }
    if (windowDC) ReleaseDC(hwnd, windowDC);
}

void freeBackBuffer(HDC& dc, HBITMAP& bitmap) {
    if (dc) DeleteDC(dc);  // selects the stock bitmap back, so the bitmap can go
    if (bitmap) DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
}

HPALETTE paletteHandle(int32_t number) {
    return number >= 0 && number <= 2 ? myPalettes()[static_cast<size_t>(number)].handle : nullptr;
}

// Selects and realises the palette into dc; returns the entries mapped.
unsigned realise(HDC dc, int32_t palette) {
    HPALETTE p = paletteHandle(palette);
    if (!dc || !p) return 0;
    SelectPalette(dc, p, 0);
    return RealizePalette(dc);
}

void paintFromBackBuffer(Hwnd hwnd, HDC back, int32_t palette, bool viewPane) {
    PaintStruct ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        realise(dc, palette);
        const Rect& r = ps.rcPaint;
        if (viewPane) myPaintCanvasRect(hwnd, r.left, r.top, r.width(), r.height());
        else if (back) BitBlt(dc, r.left, r.top, r.width(), r.height(), back, r.left, r.top, SRCCOPY);
    }
    EndPaint(hwnd, &ps);
}

// Pane 2 of a view window (sub-windows 401-500) and its GL canvas are presented by the view core.
bool isViewPane(Hwnd hwnd) { return kv::window::viewOfPane(hwnd) != 0; }

// WM_NOTIFY of calendars, date pickers and extended combo boxes (312, 313, 300, 311).
void notifyEvent(LParam lParam) {
    const auto* hdr = reinterpret_cast<const NmHdr*>(lParam);
    if (!hdr) return;
    const int32_t kind = controlKind(hdr->hwndFrom);
    if (kind == 20 && hdr->code == kvctl::MCN_SELECT) {
        myRaiseControlEvent(hdr->hwndFrom, kEvDatePicked, 0, lParam);
    } else if ((kind == 21 || kind == 22) && hdr->code == kvctl::DTN_DATETIMECHANGE) {
        myRaiseControlEvent(hdr->hwndFrom, kEvDateChanged, 0, lParam);
    } else if (kind == 30 && (hdr->code == kvctl::CBEN_ENDEDITA || hdr->code == kvctl::CBEN_ENDEDITW)) {
        const auto* end = reinterpret_cast<const kvctl::NmCbeEndEdit*>(lParam);
        if (end->why == kvctl::CBENF_RETURN) myRaiseControlEvent(hdr->hwndFrom, kEvEnter, 0, lParam);
        else if (end->why == kvctl::CBENF_KILLFOCUS) myRaiseControlEvent(hdr->hwndFrom, kEvFocusLeft, 0, lParam);
    }
}

// WM_HSCROLL / WM_VSCROLL from a scroll-bar control: the bar follows a
// tracked thumb at once; every action but the end of a scroll raises 306.
void scrollEvent(WParam wParam, LParam lParam) {
    Hwnd bar = reinterpret_cast<Hwnd>(lParam);
    if (!bar) return;
    const uint32_t action = static_cast<uint32_t>(loWord(wParam));
    if (action == SB_THUMBTRACK) setScrollPos(bar, SB_CTL, hiWord(wParam), true);
    if (action != SB_ENDSCROLL) myRaiseControlEvent(bar, kEvScroll, wParam, lParam);
}

LResult ctlColorStatic(WParam wParam) {
    const MainWindowRefs& refs = myMainRefs();
    SetBkColor(reinterpret_cast<HDC>(wParam), refs.staticBackColor);
    return reinterpret_cast<LResult>(refs.staticBackBrush);
}

void queryNewPalette(Hwnd hwnd, HDC back, int32_t palette) {
    if (realise(back, palette) > 0) invalidateRect(hwnd, nullptr, true);
}

int32_t cursorPositionIn(Hwnd hwnd) {
    Point p;
    getCursorPos(&p);
    screenToClient(hwnd, &p);
    return static_cast<int32_t>(makeLParam(p.x, p.y));
}

}  // namespace

extern "C" {

KV_EXPORT LResult myCanvasProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_CREATE: {
        MyWindowSlot slot = 0;
        if (myAddCanvasSlot(hwnd, &slot) != 0) return 0;
        CanvasSlot& c = myWindowTables().canvases[static_cast<size_t>(slot - 1)];
        const MainWindowRefs& refs = myMainRefs();
        c.kind = refs.pendingCanvasKind;
        c.flags = refs.pendingCanvasFlags;
        if (!refs.noCanvasBackBuffer)
            makeBackBuffer(hwnd, reinterpret_cast<const CreateStruct*>(lParam), &c.dc, &c.bitmap);
        return 0;
    }
    case WM_DESTROY: {
        const int32_t i = myCanvasIndex(hwnd);
        if (i >= 0) {
            myResetCanvasCache();
            CanvasSlot& c = myWindowTables().canvases[static_cast<size_t>(i)];
            c.handle = nullptr;
            freeBackBuffer(c.dc, c.bitmap);
        }
        return 0;
    }
    case WM_PAINT:
        paintFromBackBuffer(hwnd, myCanvasDC(hwnd), myCanvasPalette(hwnd), isViewPane(hwnd));
        return 0;
    case WM_ERASEBKGND:
    case WM_MOUSEACTIVATE:
        return 1;
    case WM_NOTIFY:
        notifyEvent(lParam);
        return defWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND: {
        Hwnd from = reinterpret_cast<Hwnd>(lParam);
        const int32_t kind = from ? controlKind(from) : -1;
        const int notification = hiWord(wParam);
        if (kind < 0) {
            myRaiseWindowEvent(hwnd, kEvCommand, wParam, lParam, true);
            myEventState().position = cursorPositionIn(hwnd);
        } else if (isButton(kind) && notification == kvctl::BN_CLICKED) {
            myRaiseControlEvent(from, kEvButton, wParam, lParam);
        } else if (isCombo(kind) && notification == kvctl::CBN_SELCHANGE) {
            myRaiseControlEvent(from, kEvComboSelect, wParam, lParam);
        }
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollEvent(wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC:
        return ctlColorStatic(wParam);
    case WM_QUERYNEWPALETTE:
        queryNewPalette(hwnd, myCanvasDC(hwnd), myCanvasPalette(hwnd));
        return 0;
    case WM_PALETTECHANGED:
        // A true-colour back buffer keeps its colours; realising is all there is to do.
        if (reinterpret_cast<Hwnd>(wParam) != hwnd) realise(myCanvasDC(hwnd), myCanvasPalette(hwnd));
        return 0;
    default:
        if (message >= kEvFirstPassThrough) myRaiseRegistered(hwnd, message, wParam, lParam);
        return defWindowProc(hwnd, message, wParam, lParam);
    }
}

KV_EXPORT LResult myPanelProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_CREATE: {
        MyWindowSlot slot = 0;
        if (myAddControlSlot(hwnd, &slot) != 0) return 0;
        ControlSlot& c = myWindowTables().controls[static_cast<size_t>(slot - 1)];
        const auto* cs = reinterpret_cast<const CreateStruct*>(lParam);
        makeBackBuffer(hwnd, cs, &c.dc, &c.bitmap);
        // A panel stands on the button face, its class's ground, until it is drawn on.
        if (c.bitmap) {
            const RECT all{0, 0, cs->cx, cs->cy};
            FillRect(c.dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        }
        return 0;
    }
    case WM_DESTROY: {
        const int32_t i = myControlIndex(hwnd);
        if (i >= 0) {
            myResetControlCache();
            ControlSlot& c = myWindowTables().controls[static_cast<size_t>(i)];
            c.handle = nullptr;
            freeBackBuffer(c.dc, c.bitmap);
        }
        return 0;
    }
    case WM_PAINT:
        if (myControlIndex(hwnd) < 0) return defWindowProc(hwnd, message, wParam, lParam);
        paintFromBackBuffer(hwnd, myControlDC(hwnd), myControlPalette(hwnd), false);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_NOTIFY:
        notifyEvent(lParam);
        return defWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return defWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND: {
        Hwnd from = reinterpret_cast<Hwnd>(lParam);
        const int32_t kind = from ? controlKind(from) : -1;
        const int notification = hiWord(wParam);
        if (kind < 0) return 0;
        if (isButton(kind)) {
            if (notification == kvctl::BN_CLICKED) myRaiseControlEvent(from, kEvButton, wParam, lParam);
        } else if (isCombo(kind)) {
            if (notification == kvctl::CBN_SELCHANGE) {
                myRaiseControlEvent(from, kEvComboSelect, wParam, lParam);
            } else if (notification == kvctl::CBN_KILLFOCUS) {
                // A selection just made outranks the focus loss that follows it.
                if (myEventState().code != kEvComboSelect) myRaiseControlEvent(from, kEvFocusLeft, wParam, lParam);
            } else if (notification == kvctl::CBN_CLOSEUP) {
                myRaiseControlEvent(from, kEvFocusLeft, wParam, lParam);
            }
        } else if (isListBox(kind) && notification == kvctl::LBN_SELCHANGE) {
            myRaiseControlEvent(from, kEvListSelect, wParam, lParam);
        }
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollEvent(wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC:
        return ctlColorStatic(wParam);
    case WM_RBUTTONDOWN:
        myRaiseMouseEvent(hwnd, kEvRightDown, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
        return 0;
    case WM_QUERYNEWPALETTE:
        queryNewPalette(hwnd, myControlDC(hwnd), myControlPalette(hwnd));
        return 0;
    case WM_APP:
        return 0;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<Hwnd>(wParam) != hwnd) realise(myControlDC(hwnd), myControlPalette(hwnd));
        return 0;
    default:
        if (message >= kEvFirstPassThrough) myRaiseRegistered(hwnd, message, wParam, lParam);
        return defWindowProc(hwnd, message, wParam, lParam);
    }
}

KV_EXPORT LResult myDockBarProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        setCursor(myCursorOfShape(0));
        return 0;
    case WM_LBUTTONUP:
        myRaiseMouseEvent(hwnd, kEvLeftUp, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
        return 0;
    default:
        if (message >= kEvFirstPassThrough) myRaiseRegistered(hwnd, message, wParam, lParam);
        return defWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // extern "C"
