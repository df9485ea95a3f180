// The "button" control (push buttons, bitmap buttons, check boxes, three-state
// boxes, radio buttons, group boxes) and the "static" control.
//
// Invariants
//  - check is 0, 1 or 2, and 2 only for three-state boxes.
//  - An automatic box or radio button changes its state before its parent
//    hears BN_CLICKED, so the parent reads the new state.
//  - Checking an automatic radio button unchecks every other radio button of
//    its group: the siblings between the WS_GROUP marks around it, in
//    creation order.
#include <algorithm>
#include <vector>

#include "controls/ctlcommon.h"

namespace kvui::controls {
namespace {

struct Button {
    int check = 0;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;
    bool spaceDown = false;
    HFONT font = nullptr;
    HBITMAP image = nullptr;
};

Records<Button>& buttons() {
    static Records<Button> r;
    return r;
}

uint32_t typeOf(Hwnd h) { return windowStyle(h) & BS_TYPEMASK; }
bool isCheckType(uint32_t t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool isRadioType(uint32_t t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// The siblings of h in creation order (the core keeps the newest on top).
std::vector<Hwnd> creationOrder(Hwnd h) {
    std::vector<Hwnd> kids = childWindows(getParent(h));
    std::reverse(kids.begin(), kids.end());
    return kids;
}

void uncheckGroup(Hwnd h) {
    const std::vector<Hwnd> kids = creationOrder(h);
    const auto at = std::find(kids.begin(), kids.end(), h);
    if (at == kids.end()) return;
    auto first = at;
    while (first != kids.begin() && !(windowStyle(*first) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != kids.end() && !(windowStyle(*last) & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it) {
        if (*it == h || className(*it) != kButtonClass || !isRadioType(typeOf(*it))) continue;
        if (sendMessage(*it, BM_GETCHECK, 0, 0) != BST_UNCHECKED) sendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void click(Hwnd h) {
    Button* b = buttons().get(h);
    if (!b) return;
    switch (typeOf(h)) {
    case BS_AUTOCHECKBOX: b->check = b->check ? 0 : 1; break;
    case BS_AUTO3STATE: b->check = (b->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
        b->check = 1;
        uncheckGroup(h);
        break;
    default: break;
    }
    invalidateRect(h, nullptr, true);
    notifyCommand(h, BN_CLICKED);
}

void drawBox(HDC dc, const RECT& box, const Button& b, bool radio, bool enabled) {
    if (radio) {
        SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
        HPEN pen = CreatePen(PS_SOLID, 1, getSysColor(COLOR_BTNSHADOW));
        HGDIOBJ old = SelectObject(dc, pen);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, old);
        DeleteObject(pen);
        if (b.check) {
            const int inset = (box.right - box.left) / 3;
            HBRUSH dot = CreateSolidBrush(getSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            HGDIOBJ ob = SelectObject(dc, dot);
            HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
            Ellipse(dc, box.left + inset, box.top + inset, box.right - inset + 1, box.bottom - inset + 1);
            SelectObject(dc, op);
            SelectObject(dc, ob);
            DeleteObject(dot);
        }
        return;
    }
    fillSys(dc, box, b.check == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
    bevel(dc, box, false);
    if (b.check) {
        const COLORREF c = getSysColor(b.check == 2 || !enabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
        const int x0 = box.left + 3, y0 = (box.top + box.bottom) / 2 - 1;
        for (int i = 0; i < 3; ++i) fillColour(dc, RECT{x0 + i, y0 + i, x0 + i + 1, y0 + i + 3}, c);
        for (int i = 0; i < 5; ++i) fillColour(dc, RECT{x0 + 3 + i, y0 + 1 - i, x0 + 4 + i, y0 + 4 - i}, c);
    }
}

void paint(Hwnd h, Button& b) {
    PaintDC p(h, b.font);
    HDC dc = p.dc();
    if (!dc) return;
    const RECT c = p.client();
    const uint32_t style = windowStyle(h), type = style & BS_TYPEMASK;
    const bool enabled = isWindowEnabled(h);
    const std::string text = windowText(h);
    SetTextColor(dc, getSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HBRUSH back = nullptr;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
        if (Hwnd parent = getParent(h))
            back = reinterpret_cast<HBRUSH>(sendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(dc),
                                                        reinterpret_cast<LParam>(h)));
    if (type == BS_GROUPBOX) {
        const int lh = lineHeight(b.font);
        RECT frame{c.left, c.top + lh / 2, c.right, c.bottom};
        frameColour(dc, frame, getSysColor(COLOR_BTNSHADOW));
        if (!text.empty()) {
            RECT label{c.left + 8, c.top, c.left + 8 + textWidth(b.font, text) + 4, c.top + lh};
            if (back) FillRect(dc, &label, back);
            else fillSys(dc, label, COLOR_BTNFACE);
            DrawTextA(dc, text.data(), static_cast<int>(text.size()), &label, DT_CENTER | DT_SINGLELINE);
        }
        return;
    }
    if (isCheckType(type) || isRadioType(type)) {
        if (back) FillRect(dc, &c, back);
        else fillSys(dc, c, COLOR_BTNFACE);
        const int size = 13, top = (c.top + c.bottom - size) / 2;
        drawBox(dc, RECT{c.left, top, c.left + size, top + size}, b, isRadioType(type), enabled);
        RECT label{c.left + size + 4, c.top, c.right, c.bottom};
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &label,
                  DT_LEFT | DT_VCENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE));
        if (b.focused) frameColour(dc, RECT{label.left - 1, c.top + 1, label.right, c.bottom - 1}, getSysColor(COLOR_BTNSHADOW));
        return;
    }
    fillSys(dc, c, COLOR_BTNFACE);
    bevel(dc, c, !b.pushed);
    const int shift = b.pushed ? 1 : 0;
    if ((style & BS_BITMAP) && b.image) {
        BITMAP bm;
        if (GetObject(b.image, sizeof bm, &bm)) {
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, b.image);
            const int x = (c.right - bm.bmWidth) / 2 + shift, y = (c.bottom - bm.bmHeight) / 2 + shift;
            BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else {
        RECT label{c.left + 3 + shift, c.top + 3 + shift, c.right - 3 + shift, c.bottom - 3 + shift};
        unsigned fmt = DT_CENTER;  // '&' marks the mnemonic, underlined
        if (style & BS_MULTILINE) {
            RECT calc = label;
            const int height = DrawTextA(dc, text.data(), static_cast<int>(text.size()), &calc, fmt | DT_WORDBREAK | DT_CALCRECT);
            label.top += std::max(0, (label.bottom - label.top - height) / 2);
            fmt |= DT_WORDBREAK;
        } else {
            fmt |= DT_VCENTER | DT_SINGLELINE;
        }
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &label, fmt);
    }
    if (b.focused) frameColour(dc, RECT{c.left + 3, c.top + 3, c.right - 3, c.bottom - 3}, getSysColor(COLOR_BTNSHADOW));
}

bool inside(Hwnd h, LParam l) {
    Rect r;
    getClientRect(h, &r);
    return r.contains({xFromLParam(l), yFromLParam(l)});
}

LResult buttonProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        buttons(), h, m, w, l,
        [&](Button& record) -> LResult {
            Button* bp = &record;
            Button& b = *bp;
            const uint32_t type = typeOf(h);
            switch (m) {
            case WM_NCHITTEST: return type == BS_GROUPBOX ? LResult{HTTRANSPARENT} : defWindowProc(h, m, w, l);
            case WM_PAINT: paint(h, b); return 0;
            case WM_ERASEBKGND: return 1;
            case WM_SETFONT:
                b.font = reinterpret_cast<HFONT>(w);
                if (l) invalidateRect(h, nullptr, true);
                return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(b.font);
            case WM_SETTEXT: {
                const LResult r = defWindowProc(h, m, w, l);
                invalidateRect(h, nullptr, true);
                return r;
            }
            case WM_ENABLE: invalidateRect(h, nullptr, true); return 0;
            case WM_GETDLGCODE:
                return isRadioType(type) ? 0x0100 | 0x0040 : (type == BS_DEFPUSHBUTTON ? 0x0010 : type == BS_GROUPBOX ? 0x0100 : 0x0020);
            case WM_SETFOCUS:
                b.focused = true;
                invalidateRect(h, nullptr, true);
                if (windowStyle(h) & BS_NOTIFY) notifyCommand(h, BN_SETFOCUS);
                return 0;
            case WM_KILLFOCUS:
                b.focused = false;
                b.spaceDown = false;
                if (b.tracking && getCapture() == h) releaseCapture();
                b.pushed = false;
                invalidateRect(h, nullptr, true);
                if (windowStyle(h) & BS_NOTIFY) notifyCommand(h, BN_KILLFOCUS);
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
                if (type == BS_GROUPBOX) return 0;
                if (getFocus() != h) setFocus(h);
                if (!(bp = buttons().get(h))) return 0;
                bp->tracking = bp->pushed = true;
                setCapture(h);
                invalidateRect(h, nullptr, true);
                return 0;
            case WM_MOUSEMOVE:
                if (b.tracking && b.pushed != inside(h, l)) {
                    b.pushed = !b.pushed;
                    invalidateRect(h, nullptr, true);
                }
                return 0;
            case WM_LBUTTONUP: {
                if (!b.tracking) return 0;
                b.tracking = b.pushed = false;
                if (getCapture() == h) releaseCapture();
                invalidateRect(h, nullptr, true);
                if (inside(h, l)) click(h);
                return 0;
            }
            case WM_CAPTURECHANGED:
                if (b.tracking) {
                    b.tracking = b.pushed = false;
                    invalidateRect(h, nullptr, true);
                }
                return 0;
            case WM_KEYDOWN:
                if (w == VK_SPACE && type != BS_GROUPBOX) {
                    if (!(l & (LParam{1} << 30))) {
                        b.spaceDown = b.pushed = true;
                        invalidateRect(h, nullptr, true);
                    }
                    return 0;
                }
                return defWindowProc(h, m, w, l);
            case WM_KEYUP:
                if (w == VK_SPACE && b.spaceDown) {
                    b.spaceDown = b.pushed = false;
                    invalidateRect(h, nullptr, true);
                    click(h);
                    return 0;
                }
                return defWindowProc(h, m, w, l);
            case BM_CLICK:
                if (type != BS_GROUPBOX && isWindowEnabled(h)) click(h);
                return 0;
            case BM_GETCHECK: return (isCheckType(type) || isRadioType(type)) ? b.check : 0;
            case BM_SETCHECK: {
                if (!isCheckType(type) && !isRadioType(type)) return 0;
                int v = static_cast<int>(w);
                if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
                b.check = std::clamp(v, 0, 2);
                invalidateRect(h, nullptr, true);
                return 0;
            }
            case BM_GETSTATE: return b.check | (b.pushed ? BST_PUSHED : 0) | (b.focused ? BST_FOCUS : 0);
            case BM_SETSTATE:
                b.pushed = w != 0;
                invalidateRect(h, nullptr, true);
                return 0;
            case BM_SETSTYLE:
                setWindowLongPtr(h, GWL_STYLE, static_cast<intptr_t>((windowStyle(h) & ~0xFFFFu) | (static_cast<uint32_t>(w) & 0xFFFF)));
                if (l) invalidateRect(h, nullptr, true);
                return 0;
            case BM_SETIMAGE: {
                if (w != IMAGE_BITMAP) return 0;
                HBITMAP old = b.image;
                b.image = reinterpret_cast<HBITMAP>(l);
                invalidateRect(h, nullptr, true);
                return reinterpret_cast<LResult>(old);
            }
            case BM_GETIMAGE: return w == IMAGE_BITMAP ? reinterpret_cast<LResult>(b.image) : 0;
            default: return defWindowProc(h, m, w, l);
            }
        });
}

// ---- static ---------------------------------------------------------------------------

struct Static {
    HFONT font = nullptr;
};
Records<Static>& statics() {
    static Records<Static> r;
    return r;
}

LResult staticProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        statics(), h, m, w, l,
        [&](Static& record) -> LResult {
            Static* s = &record;
            switch (m) {
            case WM_NCHITTEST: return (windowStyle(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
            case WM_SETFONT:
                s->font = reinterpret_cast<HFONT>(w);
                if (l) invalidateRect(h, nullptr, true);
                return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(s->font);
            case WM_SETTEXT: {
                const LResult r = defWindowProc(h, m, w, l);
                invalidateRect(h, nullptr, true);
                return r;
            }
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                PaintDC p(h, s->font);
                HDC dc = p.dc();
                if (!dc) return 0;
                RECT c = p.client();
                SetTextColor(dc, getSysColor(isWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                HBRUSH back = nullptr;
                if (Hwnd parent = getParent(h))
                    back = reinterpret_cast<HBRUSH>(
                        sendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WParam>(dc), reinterpret_cast<LParam>(h)));
                if (back) FillRect(dc, &c, back);
                else fillSys(dc, c, COLOR_BTNFACE);
                const std::string text = windowText(h);
                const uint32_t align = windowStyle(h) & 3;
                DrawTextA(dc, text.data(), static_cast<int>(text.size()), &c,
                          DT_WORDBREAK | DT_EXPANDTABS | (align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT));
                return 0;
            }
            default: return defWindowProc(h, m, w, l);
            }
        });
}

}  // namespace

void registerButtonClasses() {
    registerStandardClass({kButtonClass, buttonProc, CS_DBLCLKS, IDC_ARROW, [](Hwnd h) { buttons().drop(h); },
                           [] { buttons().clear(); }});
    registerStandardClass({kStaticClass, staticProc, 0, IDC_ARROW, [](Hwnd h) { statics().drop(h); },
                           [] { statics().clear(); }});
}

}  // namespace kvui::controls
