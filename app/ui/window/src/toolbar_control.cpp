// The tool-bar window class: buttons laid out in a row, drawn in the
// button-face colours with their images, pressed by the left button.
//
// Invariants
//  - The state of a bar lives from its WM_NCCREATE to its WM_NCDESTROY and
//    is found by its handle; messages to an unknown bar do nothing.
//  - pressed names a button only while the bar holds the capture.
#include <algorithm>
#include <map>
#include <vector>

#include "kvui/gdi_window.h"
#include "window/toolbar.h"
#include "window/winops.h"

using namespace kvui;

namespace {

// State of one bar. The destructor deletes the images, so a copy of this struct would delete the
// same bitmaps twice; it is built in place in the map and reached by pointer.
struct ToolBar {
    uint32_t structSize = sizeof(TbButton);
    uint32_t exStyle = 0;
    int buttonWidth = 24, buttonHeight = 22;
    int bitmapWidth = 16, bitmapHeight = 15;
    std::vector<HBITMAP> images;  // owned
    // Position in this vector is the button index used by layout, hitButton, pressed and the index
    // messages.
    std::vector<TbButton> buttons;
    Hwnd tips = nullptr;
    int pressed = -1;
    ~ToolBar() {
        for (HBITMAP b : images) DeleteObject(b);
    }
};

// A std::map keeps its elements at fixed addresses, so a pointer from barOf stays valid while
// other bars come and go, until its own entry is erased.
std::map<Hwnd, ToolBar>& bars() {
    static std::map<Hwnd, ToolBar> all;
    return all;
}
ToolBar* barOf(Hwnd h) {
    auto it = bars().find(h);
    return it == bars().end() ? nullptr : &it->second;
}

bool vertical(Hwnd h) { return (windowStyle(h) & CCS_VERT) != 0; }

// Both the button's style and the bar's extended style are needed. Layout, painting and the mouse
// code share this test, so the drawn arrow and the part that reacts to it agree.
bool hasArrow(const ToolBar& b, const TbButton& t) {
    return (t.style & BTNS_DROPDOWN) && (b.exStyle & TBSTYLE_EX_DRAWDDARROWS);
}

// Rectangles of every button in bar coordinates (hidden ones empty).
std::vector<Rect> layout(Hwnd h, const ToolBar& b) {
    // Every button gets an entry, hidden ones too, so an index into the result is also an index
    // into b.buttons. With the default 24 by 22 size, two plain buttons in a horizontal bar become
    // {0, 0, 24, 22} and {24, 0, 48, 22}. In a vertical bar the arrow adds no width.
    std::vector<Rect> out;
    const bool down = vertical(h);
    int at = 0;
    for (const TbButton& t : b.buttons) {
        int extent = 0;
        if (!(t.state & TBSTATE_HIDDEN))
            extent = (t.style & TBSTYLE_SEP) ? kSeparatorWidth
                                             : (down ? b.buttonHeight : b.buttonWidth + (hasArrow(b, t) ? kDropArrowWidth : 0));
        if (down) out.push_back({0, at, extent ? b.buttonWidth : 0, at + extent});
        else out.push_back({at, 0, at + extent, extent ? b.buttonHeight : 0});
        at += extent;
    }
    return out;
}

// Finds the first button with this command, or -1. Separators are passed over, so their command
// value can't match. The comparison uses the low 32 bits: a command of -1 widened to a 64-bit
// WParam still equals the stored 0xFFFFFFFF.
int indexOfCommand(const ToolBar& b, WParam command) {
    for (size_t i = 0; i < b.buttons.size(); ++i)
        if (!(b.buttons[i].style & TBSTYLE_SEP) && static_cast<WParam>(static_cast<uint32_t>(b.buttons[i].command)) ==
                                                        (command & 0xFFFFFFFFu))
            return static_cast<int>(i);
    return -1;
}

// Draws one line with a pen of its own. LineTo leaves out the end point, so callers pass an end
// one past the last pixel. The old pen goes back before the new one is deleted, because a selected
// pen must not be deleted.
void line(HDC dc, int x1, int y1, int x2, int y2, int sysColour) {
    HPEN pen = CreatePen(PS_SOLID, 1, getSysColor(sysColour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void paint(Hwnd h, ToolBar& b) {
    PaintStruct ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc) return;
    Rect client;
    getClientRect(h, &client);
    RECT all{client.left, client.top, client.right, client.bottom};
    // The whole client area is filled here because WM_ERASEBKGND reports the background as done
    // without drawing it.
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const std::vector<Rect> rects = layout(h, b);
    HDC mem = CreateCompatibleDC(dc);
    const uint32_t face = pixelFromColorRef(getSysColor(COLOR_BTNFACE));
    for (size_t i = 0; i < b.buttons.size(); ++i) {
        const TbButton& t = b.buttons[i];
        const Rect& r = rects[i];
        if (r.empty()) continue;
        if (t.style & TBSTYLE_SEP) {
            // A separator is a shadow line beside a highlight line at the middle of its rectangle,
            // running across the direction of the bar and stopping 2 pixels short of both edges.
            const int mid = vertical(h) ? (r.top + r.bottom) / 2 : (r.left + r.right) / 2;
            if (vertical(h)) {
                line(dc, r.left + 2, mid - 1, r.right - 2, mid - 1, COLOR_BTNSHADOW);
                line(dc, r.left + 2, mid, r.right - 2, mid, COLOR_BTNHIGHLIGHT);
            } else {
                line(dc, mid - 1, r.top + 2, mid - 1, r.bottom - 2, COLOR_BTNSHADOW);
                line(dc, mid, r.top + 2, mid, r.bottom - 2, COLOR_BTNHIGHLIGHT);
            }
            continue;
        }
        const bool arrow = hasArrow(b, t);
        // With an arrow, the picture is centred in the part left of the arrow rather than in the
        // whole button.
        const int imageRight = arrow ? r.right - kDropArrowWidth : r.right;
        // A button looks sunk when it is checked, carries the pressed state bit, or is the one
        // held by the mouse. The last is kept in the bar and not in the button's state, so
        // TB_GETSTATE does not report it.
        const bool sunk = (t.state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) != 0 || b.pressed == static_cast<int>(i);
        const int shift = sunk ? 1 : 0;
        // Buttons may carry -1 or an index with no image behind it; both are drawn without a
        // picture.
        if (t.bitmap >= 0 && static_cast<size_t>(t.bitmap) < b.images.size()) {
            HBITMAP image = b.images[static_cast<size_t>(t.bitmap)];
            BITMAP info{};
            GetObject(image, sizeof info, &info);
            // For a 24-wide button starting at 24 with a 16-wide image, this is 24 + (24 - 16) / 2
            // = 28, or 29 when sunk.
            const int ix = r.left + (imageRight - r.left - info.bmWidth) / 2 + shift;
            const int iy = r.top + (r.height() - info.bmHeight) / 2 + shift;
            HGDIOBJ old = SelectObject(mem, image);
            BitBlt(dc, ix, iy, info.bmWidth, info.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            if (!(t.state & TBSTATE_ENABLED)) {
                // Greyed: the image halfway to the face colour.
                if (Surface* s = DCSurface(dc)) {
                    // The pixels are written straight into the surface, so client coordinates need
                    // the client origin added. The loops limit themselves to the client area,
                    // because no GDI call does the clipping here.
                    const Point o = clientOrigin(h);
                    for (int y = std::max(0, iy); y < std::min(iy + info.bmHeight, client.bottom); ++y)
                        for (int x = std::max(0, ix); x < std::min(ix + info.bmWidth, client.right); ++x) {
                            uint32_t& p = s->row(o.y + y)[o.x + x];
                            // Clearing the lowest bit of each channel before the shift keeps it
                            // from falling into the neighbouring channel. A channel of 0x40 over a
                            // face of 0xC0 gives 0x20 + 0x60 = 0x80.
                            p = ((p & 0xFEFEFEu) >> 1) + ((face & 0xFEFEFEu) >> 1);
                        }
                }
            }
        }
        if (sunk) {
            line(dc, r.left, r.bottom - 1, r.left, r.top, COLOR_BTNSHADOW);
            LineTo(dc, r.right - 1, r.top);
            line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
            line(dc, r.right - 1, r.bottom - 1, r.left, r.bottom - 1, COLOR_BTNHIGHLIGHT);
        }
        if (arrow) {
            const int cx = imageRight + kDropArrowWidth / 2, cy = (r.top + r.bottom) / 2;
            line(dc, imageRight, r.top + 3, imageRight, r.bottom - 3, COLOR_BTNSHADOW);
            const int colour = (t.state & TBSTATE_ENABLED) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
            // Three rows of 5, 3 and 1 pixels make a triangle pointing down, since the end of each
            // line is not drawn.
            for (int k = 0; k < 3; ++k) line(dc, cx - 2 + k, cy - 1 + k, cx + 3 - k, cy - 1 + k, colour);
        }
    }
    DeleteDC(mem);
    EndPaint(h, &ps);
}

// Puts the bar along its edge of the parent's client area, one button thick. In an 800 by 600
// parent, a bottom bar with 22-high buttons goes to y 578 and is 800 wide. Without a parent
// nothing moves.
void autoSize(Hwnd h, ToolBar& b) {
    Hwnd parent = getParent(h);
    Rect pc;
    if (!parent || !getClientRect(parent, &pc)) return;
    const uint32_t style = windowStyle(h);
    // The right-hand style contains the same bits as the bottom one plus CCS_VERT, so one test
    // serves both directions.
    const bool far = (style & CCS_BOTTOM) == CCS_BOTTOM;  // bottom, or right when vertical
    if (style & CCS_VERT) {
        moveWindow(h, far ? pc.right - b.buttonWidth : 0, 0, b.buttonWidth, pc.height(), true);
    } else {
        moveWindow(h, 0, far ? pc.bottom - b.buttonHeight : 0, pc.width(), b.buttonHeight, true);
    }
}

// Returns the button under a point, or -1 for a gap or a separator. Hidden buttons have empty
// rectangles. Disabled buttons are still found, so the caller has to check the enabled bit.
int hitButton(Hwnd h, const ToolBar& b, Point p) {
    const std::vector<Rect> rects = layout(h, b);
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(p) && !(b.buttons[i].style & TBSTYLE_SEP)) return static_cast<int>(i);
    return -1;
}

LResult toolBarProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_NCCREATE) {
        // The subscript itself creates the entry with its default sizes; later messages find it
        // through barOf.
        bars()[h];
        return defWindowProc(h, m, w, l);
    }
    ToolBar* b = barOf(h);
    if (!b) return defWindowProc(h, m, w, l);
    switch (m) {
    case WM_NCDESTROY:
        // Erasing runs the destructor, which deletes the images. From here b points to nothing, so
        // the branch returns without using it.
        bars().erase(h);
        return defWindowProc(h, m, w, l);
    case WM_PAINT:
        paint(h, *b);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case TB_BUTTONSTRUCTSIZE:
        b->structSize = static_cast<uint32_t>(w);
        return 0;
    case TB_SETEXTENDEDSTYLE: {
        const uint32_t old = b->exStyle;
        b->exStyle = static_cast<uint32_t>(l);
        invalidateRect(h, nullptr, true);
        return old;
    }
    case TB_GETEXTENDEDSTYLE:
        return b->exStyle;
    case TB_SETBUTTONSIZE:
        // A zero word leaves that dimension as it was, so width or height can be set alone.
        if (loWord(static_cast<uintptr_t>(l)) > 0) b->buttonWidth = loWord(static_cast<uintptr_t>(l));
        if (hiWord(static_cast<uintptr_t>(l)) > 0) b->buttonHeight = hiWord(static_cast<uintptr_t>(l));
        invalidateRect(h, nullptr, true);
        return 1;
    case TB_SETBITMAPSIZE:
        b->bitmapWidth = loWord(static_cast<uintptr_t>(l));
        b->bitmapHeight = hiWord(static_cast<uintptr_t>(l));
        return 1;
    case TB_AUTOSIZE:
        autoSize(h, *b);
        return 0;
    case TB_ADDBITMAP: {
        const auto* add = reinterpret_cast<const TbAddBitmap*>(l);
        // Accepts just a bitmap handle passed with a null instance, not a resource. On success the
        // bar takes ownership; on -1 the sender keeps it.
        if (!add || add->instance != 0 || !add->id) return -1;
        b->images.push_back(reinterpret_cast<HBITMAP>(add->id));
        return static_cast<LResult>(b->images.size() - 1);
    }
    case TB_ADDBUTTONSA: {
        const auto* added = reinterpret_cast<const TbButton*>(l);
        // With another record size the array could not be stepped through as TbButton, so nothing
        // is added and 0 is returned.
        if (!added || b->structSize != sizeof(TbButton)) return 0;
        for (WParam i = 0; i < w; ++i) b->buttons.push_back(added[i]);
        invalidateRect(h, nullptr, true);
        return 1;
    }
    case TB_BUTTONCOUNT:
        return static_cast<LResult>(b->buttons.size());
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TbButton*>(l);
        if (!out || w >= b->buttons.size()) return 0;
        *out = b->buttons[w];
        return 1;
    }
    case TB_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(l);
        const std::vector<Rect> rects = layout(h, *b);
        // w is unsigned, so a negative index from a caller arrives as a huge number and fails this
        // same test.
        if (!out || w >= rects.size()) return 0;
        const Rect& r = rects[w];
        *out = {r.left, r.top, r.right, r.bottom};
        return 1;
    }
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON: {
        const int i = indexOfCommand(*b, w);
        if (i < 0) return 0;
        const uint8_t bit = m == TB_ENABLEBUTTON ? TBSTATE_ENABLED : TBSTATE_CHECKED;
        uint8_t& state = b->buttons[static_cast<size_t>(i)].state;
        // Only the low word of lParam is looked at: nonzero sets the bit and zero clears it. The
        // other state bits stay as they are.
        state = loWord(static_cast<uintptr_t>(l)) ? (state | bit) : (state & ~bit);
        invalidateRect(h, nullptr, true);
        return 1;
    }
    case TB_GETSTATE: {
        const int i = indexOfCommand(*b, w);
        // -1 means the command is unknown, which keeps it apart from a button whose state is 0.
        return i < 0 ? -1 : b->buttons[static_cast<size_t>(i)].state;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED: {
        const int i = indexOfCommand(*b, w);
        const uint8_t bit = m == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : TBSTATE_CHECKED;
        // An unknown command also gives 0, the same answer as a bit that is off.
        return i >= 0 && (b->buttons[static_cast<size_t>(i)].state & bit) ? 1 : 0;
    }
    case TB_CHANGEBITMAP: {
        const int i = indexOfCommand(*b, w);
        if (i < 0) return 0;
        b->buttons[static_cast<size_t>(i)].bitmap = static_cast<int32_t>(l);
        invalidateRect(h, nullptr, true);
        return 1;
    }
    case TB_GETBITMAP: {
        const int i = indexOfCommand(*b, w);
        return i < 0 ? -1 : b->buttons[static_cast<size_t>(i)].bitmap;
    }
    case TB_SETTOOLTIPS:
        b->tips = reinterpret_cast<Hwnd>(w);
        return 0;
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LResult>(b->tips);
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick presses arrives as this
    // message. Handling it as an ordinary press keeps fast clicking from losing every other click.
    case WM_LBUTTONDBLCLK: {
        const Point p{xFromLParam(l), yFromLParam(l)};
        const int i = hitButton(h, *b, p);
        if (i < 0 || !(b->buttons[static_cast<size_t>(i)].state & TBSTATE_ENABLED)) return 0;
        const TbButton& t = b->buttons[static_cast<size_t>(i)];
        const Rect r = layout(h, *b)[static_cast<size_t>(i)];
        // The boundary is the one paint uses for the arrow. A press on the arrow notifies the
        // parent at once and takes no capture, so no WM_COMMAND follows when the button is
        // released.
        if (hasArrow(*b, t) && p.x >= r.right - kDropArrowWidth) {
            NmToolBarDrop note;
            note.hdr = {h, static_cast<uintptr_t>(getWindowLongPtr(h, GWLP_ID)), TBN_DROPDOWN};
            note.item = t.command;
            sendMessage(getParent(h), WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LParam>(&note));
            return 0;
        }
        b->pressed = i;
        setCapture(h);
        invalidateRect(h, nullptr, true);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (b->pressed < 0) return 0;
        const int i = b->pressed;
        // The index is cleared before the capture is released, so a WM_CAPTURECHANGED arriving
        // during the release finds nothing to cancel. The local copy still names the button.
        b->pressed = -1;
        releaseCapture();
        invalidateRect(h, nullptr, true);
        // Letting go anywhere but on the button that was pressed cancels the click.
        if (hitButton(h, *b, {xFromLParam(l), yFromLParam(l)}) != i) return 0;
        TbButton& t = b->buttons[static_cast<size_t>(i)];
        // The check is flipped before the command goes out, so a parent that asks during
        // WM_COMMAND sees the new state.
        if (t.style & TBSTYLE_CHECK) t.state ^= TBSTATE_CHECKED;
        // The parent may destroy the bar while handling this, so nothing after the call touches b
        // or t.
        sendMessage(getParent(h), WM_COMMAND, makeWParam(t.command, 0), reinterpret_cast<LParam>(h));
        return 0;
    }
    // Losing the capture to something else drops the press without sending a command.
    case WM_CAPTURECHANGED:
        if (b->pressed >= 0) {
            b->pressed = -1;
            invalidateRect(h, nullptr, true);
        }
        return 0;
    default:
        return defWindowProc(h, m, w, l);
    }
}

}  // namespace

// May be called before each creation: a class that is already registered is reported as success
// and left alone.
bool myRegisterToolBarClass() {
    WndClass c;
    if (getClassInfo(kToolBarClassName, &c)) return true;
    c = WndClass{};
    c.className = kToolBarClassName;
    c.wndProc = toolBarProc;
    c.style = CS_DBLCLKS;
    c.cursor = loadCursor(0, IDC_ARROW);
    return registerClass(c) != 0;
}
