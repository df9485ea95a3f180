// The "combobox" control: a selection field (an edit for CBS_DROPDOWN and
// CBS_SIMPLE, drawn text for CBS_DROPDOWNLIST) over a list that drops down
// (or always shows, CBS_SIMPLE). The entries live in the list; CB_ messages
// go on to it as LB_ messages.
//
// Invariants
//  - The list of a drop-down combo box is a hidden popup except while
//    dropped; while dropped it holds the mouse capture, so a press anywhere
//    else closes it.
//  - A pick in the dropped list notifies CBN_SELENDOK, CBN_CLOSEUP and then
//    CBN_SELCHANGE, also for the entry that was selected already; closing
//    with a key notifies CBN_SELCHANGE only when the selection changed;
//    closing without a pick notifies CBN_SELENDCANCEL and CBN_CLOSEUP and
//    restores the selection.
//  - CBN_SETFOCUS and CBN_KILLFOCUS come once as the focus enters and
//    leaves the combo box with its edit and list; focus moving between them
//    notifies nothing.
//  - The field shows the selected entry after every selection change.
#include <algorithm>
#include <cstring>

#include "controls/combo_internal.h"
#include "controls/ctlcommon.h"

namespace kvui::controls {
namespace {

// A selection no entry has: the parent is told of whatever is selected next.
constexpr int kNothingHeard = -2;

struct Combo {
    Hwnd list = nullptr;
    Hwnd edit = nullptr;
    bool dropped = false;
    bool focused = false;
    int selAtDrop = -1;
    int notified = -1;  // the selection the parent last heard of
    int dropHeight = 0;
    int fieldHeight = 0;
    HFONT font = nullptr;
};

Records<Combo>& combos() {
    static Records<Combo> r;
    return r;
}

uint32_t typeOf(Hwnd h) { return windowStyle(h) & 3; }
bool hasEdit(Hwnd h) { return typeOf(h) == CBS_DROPDOWN || typeOf(h) == CBS_SIMPLE; }
int buttonWidth() { return getSystemMetrics(SM_CXVSCROLL); }

int currentSel(const Combo& c) { return static_cast<int>(sendMessage(c.list, LB_GETCURSEL, 0, 0)); }

std::string entryText(const Combo& c, int i) {
    const auto n = sendMessage(c.list, LB_GETTEXTLEN, static_cast<WParam>(i), 0);
    if (n < 0) return {};
    std::string t(static_cast<size_t>(n) + 1, '\0');
    sendMessage(c.list, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(t.data()));
    t.resize(static_cast<size_t>(n));
    return t;
}

// The field shows the selected entry (the edit gets its text, selected).
void showSelection(Hwnd h, Combo& c) {
    const int sel = currentSel(c);
    const std::string t = sel >= 0 ? entryText(c, sel) : std::string();
    if (c.edit) {
        setWindowText(c.edit, t.c_str());
        sendMessage(c.edit, EM_SETSEL, 0, -1);
    }
    defWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(t.c_str()));
    invalidateRect(h, nullptr, true);
}

void layout(Hwnd h, Combo& c) {
    Rect r;
    getClientRect(h, &r);
    const int field = c.fieldHeight;
    if (c.edit) {
        const int w = typeOf(h) == CBS_SIMPLE ? r.width() : r.width() - buttonWidth() - 2;
        moveWindow(c.edit, 2, 2, std::max(1, w - 2), std::max(1, field - 4), true);
    }
    if (typeOf(h) == CBS_SIMPLE && c.list)
        moveWindow(c.list, 0, field, r.width(), std::max(1, r.height() - field), true);
}

void setFieldHeight(Hwnd h, Combo& c) {
    c.fieldHeight = lineHeight(c.font) + 8;
    if (typeOf(h) != CBS_SIMPLE) {
        Rect r;
        getWindowRect(h, &r);
        setWindowPos(h, nullptr, 0, 0, r.width(), c.fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    layout(h, c);
}

void notifySelChange(Hwnd h) {
    Combo* c = combos().get(h);
    if (!c) return;
    c->notified = currentSel(*c);
    notifyCommand(h, CBN_SELCHANGE);
}

void close(Hwnd h, bool ok) {
    Combo* c = combos().get(h);
    if (!c || !c->dropped) return;
    c->dropped = false;
    if (getCapture() == c->list) releaseCapture();
    showWindow(c->list, SW_HIDE);
    if (!ok) sendMessage(c->list, LB_SETCURSEL, static_cast<WParam>(c->selAtDrop), 0);
    showSelection(h, *c);
    notifyCommand(h, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!(c = combos().get(h))) return;
    notifyCommand(h, CBN_CLOSEUP);
    if (!(c = combos().get(h))) return;
    if (currentSel(*c) != c->notified) notifySelChange(h);
}

void drop(Hwnd h) {
    Combo* c = combos().get(h);
    if (!c || c->dropped || typeOf(h) == CBS_SIMPLE) return;
    notifyCommand(h, CBN_DROPDOWN);
    if (!(c = combos().get(h)) || !isWindow(c->list)) return;
    Rect r;
    getWindowRect(h, &r);
    // Inside an extended combo box the list spans its images as well.
    if (Rect outer; comboExOuterRect(h, &outer)) r.left = outer.left;
    const int ih = listItemHeight(c->list);
    const int n = std::max(1, static_cast<int>(sendMessage(c->list, LB_GETCOUNT, 0, 0)));
    const int room = std::max(ih, c->dropHeight - c->fieldHeight);
    const int height = std::min(room, n * ih) + 2;
    c->selAtDrop = currentSel(*c);
    setWindowPos(c->list, HWND_TOP, r.left, r.bottom, r.width(), height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (c->selAtDrop >= 0) sendMessage(c->list, LB_SETCURSEL, static_cast<WParam>(c->selAtDrop), 0);
    c->dropped = true;
    setCapture(c->list);
    invalidateRect(h, nullptr, true);
}

// Moves the selection by a key; true when the key was one of the moving keys.
bool moveSelection(Hwnd h, Combo& c, int vk) {
    const int n = static_cast<int>(sendMessage(c.list, LB_GETCOUNT, 0, 0));
    if (n == 0) return vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT;
    const int cur = currentSel(c);
    const int page = std::max(1, (c.dropHeight - c.fieldHeight) / std::max(1, listItemHeight(c.list)) - 1);
    int to = cur;
    switch (vk) {
    case VK_UP: to = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: to = cur + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_PRIOR: to = cur - page; break;
    case VK_NEXT: to = cur + page; break;
    default: return false;
    }
    to = std::clamp(to, 0, n - 1);
    if (to == cur) return true;
    sendMessage(c.list, LB_SETCURSEL, static_cast<WParam>(to), 0);
    showSelection(h, c);
    notifySelChange(h);
    return true;
}

// A key for the combo box (pressed on it or handed on by its edit); true when taken.
bool comboKey(Hwnd h, int vk, bool system) {
    Combo* c = combos().get(h);
    if (!c) return false;
    if ((system && (vk == VK_DOWN || vk == VK_UP)) || (!system && vk == VK_F1 + 3)) {
        if (c->dropped) close(h, true);
        else drop(h);
        return true;
    }
    if (system) return false;
    if (c->dropped && vk == VK_RETURN) {
        close(h, true);
        return true;
    }
    if (c->dropped && vk == VK_ESCAPE) {
        close(h, false);
        return true;
    }
    if (vk == VK_RETURN || vk == VK_ESCAPE) {
        // Inside an extended combo box Enter and Esc end the editing.
        Hwnd parent = getParent(h);
        return parent && className(parent) == kComboBoxExClass &&
               sendMessage(parent, WM_KV_COMBOKEY, static_cast<WParam>(vk), 0) == 1;
    }
    return moveSelection(h, *c, vk);
}

bool inside(Hwnd h, const Combo& c, Hwnd w) { return w && (w == h || w == c.edit || w == c.list || isChild(h, w)); }

void focusEntered(Hwnd h) {
    Combo* c = combos().get(h);
    if (!c || c->focused) return;
    c->focused = true;
    invalidateRect(h, nullptr, true);
    notifyCommand(h, CBN_SETFOCUS);
}

void focusLeft(Hwnd h) {
    Combo* c = combos().get(h);
    if (!c || !c->focused || inside(h, *c, getFocus())) return;
    if (c->dropped) close(h, false);
    if (!(c = combos().get(h))) return;
    c->focused = false;
    invalidateRect(h, nullptr, true);
    notifyCommand(h, CBN_KILLFOCUS);
}

void paint(Hwnd h, Combo& c) {
    PaintDC p(h, c.font);
    HDC dc = p.dc();
    if (!dc) return;
    const RECT r = p.client();
    if (typeOf(h) == CBS_SIMPLE) {
        fillSys(dc, RECT{r.left, r.top, r.right, c.fieldHeight}, COLOR_WINDOW);
        bevel(dc, RECT{r.left, r.top, r.right, c.fieldHeight}, false);
        return;
    }
    const bool enabled = isWindowEnabled(h);
    fillSys(dc, r, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    bevel(dc, r, false);
    RECT button{r.right - buttonWidth() - 2, r.top + 2, r.right - 2, r.bottom - 2};
    fillSys(dc, button, COLOR_BTNFACE);
    bevel(dc, button, !c.dropped);
    arrow(dc, button, Arrow::Down, getSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (typeOf(h) == CBS_DROPDOWNLIST) {
        RECT field{r.left + 2, r.top + 2, button.left, r.bottom - 2};
        const bool highlight = c.focused && !c.dropped && enabled;
        if (highlight) fillSys(dc, field, COLOR_HIGHLIGHT);
        SetTextColor(dc, getSysColor(highlight ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        const int sel = currentSel(c);
        const std::string t = sel >= 0 ? entryText(c, sel) : std::string();
        RECT tr{field.left + 2, field.top, field.right, field.bottom};
        DrawTextA(dc, t.data(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

LResult forward(const Combo& c, uint32_t lbMessage, WParam w, LParam l) { return sendMessage(c.list, lbMessage, w, l); }

LResult comboProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        combos(), h, m, w, l, [&](auto&, const CreateStruct*) { leaveScrollStylesToTheList(h); },
        [&](Combo& record) -> LResult {
            Combo* cp = &record;
            Combo& c = *cp;
            switch (m) {
            case WM_CREATE: {
                const auto* cs = reinterpret_cast<const CreateStruct*>(l);
                c.dropHeight = cs ? cs->cy : 100;
                c.list = createComboList(h, typeOf(h) == CBS_SIMPLE, c.font);
                if (!(cp = combos().get(h))) return -1;
                if (hasEdit(h)) {
                    uint32_t es = WS_CHILD | WS_VISIBLE | ((windowStyle(h) & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0u);
                    Hwnd e = createWindowEx(0, kEditClass, "", es, 0, 0, 10, 10, h, kComboEditId, 0, nullptr);
                    if (!(cp = combos().get(h))) return -1;
                    cp->edit = e;
                }
                setFieldHeight(h, *cp);
                return 0;
            }
            case WM_DESTROY:
                if (isWindow(c.list) && !(windowStyle(c.list) & WS_CHILD)) destroyWindow(c.list);
                return 0;
            case WM_PAINT: paint(h, c); return 0;
            case WM_ERASEBKGND: return 1;
            case WM_SIZE: layout(h, c); return 0;
            case WM_SETFONT:
                c.font = reinterpret_cast<HFONT>(w);
                if (c.edit) sendMessage(c.edit, WM_SETFONT, w, l);
                if (c.list) sendMessage(c.list, WM_SETFONT, w, 0);
                setFieldHeight(h, c);
                if (l) invalidateRect(h, nullptr, true);
                return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(c.font);
            case WM_ENABLE:
                if (c.edit) enableWindow(c.edit, w != 0);
                invalidateRect(h, nullptr, true);
                return 0;
            case WM_SETFOCUS:
                if (c.edit) {
                    setFocus(c.edit);
                    return 0;
                }
                focusEntered(h);
                return 0;
            case WM_KILLFOCUS: focusLeft(h); return 0;
            case WM_COMMAND:
                if (reinterpret_cast<Hwnd>(l) == c.edit && c.edit) {
                    switch (hiWord(w)) {
                    case EN_SETFOCUS: focusEntered(h); break;
                    case EN_KILLFOCUS: focusLeft(h); break;
                    case EN_UPDATE: notifyCommand(h, CBN_EDITUPDATE); break;
                    case EN_CHANGE:
                        defWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(windowText(c.edit).c_str()));
                        notifyCommand(h, CBN_EDITCHANGE);
                        break;
                    default: break;
                    }
                }
                return 0;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK: {
                const bool onButton = xFromLParam(l) >= [&] {
                    Rect r;
                    getClientRect(h, &r);
                    return r.right - buttonWidth() - 2;
                }();
                if (typeOf(h) == CBS_SIMPLE) return 0;
                if (typeOf(h) == CBS_DROPDOWN && !onButton) return 0;
                if (getFocus() != h && !(c.edit && getFocus() == c.edit)) setFocus(c.edit ? c.edit : h);
                if (!(cp = combos().get(h))) return 0;
                if (cp->dropped) close(h, false);
                else drop(h);
                return 0;
            }
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (comboKey(h, static_cast<int>(w), m == WM_SYSKEYDOWN)) return 0;
                return defWindowProc(h, m, w, l);
            case WM_CHAR: {
                if (hasEdit(h)) return 0;
                const char16_t ch = static_cast<char16_t>(w);
                if (ch < 0x20 || ch > 0x7E) return 0;
                const std::string prefix(1, static_cast<char>(ch));
                const auto at = sendMessage(c.list, LB_FINDSTRING, static_cast<WParam>(currentSel(c)),
                                            reinterpret_cast<LParam>(prefix.c_str()));
                if (at >= 0 && at != currentSel(c)) {
                    sendMessage(c.list, LB_SETCURSEL, static_cast<WParam>(at), 0);
                    showSelection(h, c);
                    if (!c.dropped) notifySelChange(h);
                }
                return 0;
            }
            case WM_KV_COMBOKEY: return comboKey(h, static_cast<int>(w), l != 0) ? 1 : 0;
            case WM_SETTEXT:
                if (c.edit) return setWindowText(c.edit, reinterpret_cast<const char*>(l)) ? 1 : 0;
                else {
                    const auto at = sendMessage(c.list, LB_FINDSTRINGEXACT, static_cast<WParam>(-1), l);
                    if (at < 0) return CB_ERR;
                    sendMessage(c.list, LB_SETCURSEL, static_cast<WParam>(at), 0);
                    showSelection(h, c);
                    return 1;
                }
            case WM_GETTEXT:
            case WM_GETTEXTLENGTH: {
                if (c.edit) return sendMessage(c.edit, m, w, l);
                const int sel = currentSel(c);
                const std::string t = sel >= 0 ? entryText(c, sel) : std::string();
                if (m == WM_GETTEXTLENGTH) return static_cast<LResult>(t.size());
                auto* buffer = reinterpret_cast<char*>(l);
                const int cap = static_cast<int>(w);
                if (!buffer || cap < 1) return 0;
                const int n = std::min(static_cast<int>(t.size()), cap - 1);
                std::memcpy(buffer, t.data(), static_cast<size_t>(n));
                buffer[n] = 0;
                return n;
            }
            case CB_ADDSTRING: return forward(c, LB_ADDSTRING, w, l);
            case CB_INSERTSTRING: return forward(c, LB_INSERTSTRING, w, l);
            case CB_DELETESTRING: {
                const bool wasSel = currentSel(c) == static_cast<int>(w);
                const LResult r = forward(c, LB_DELETESTRING, w, l);
                if (r >= 0 && wasSel && !c.edit) showSelection(h, c);
                return r;
            }
            case CB_RESETCONTENT:
                forward(c, LB_RESETCONTENT, 0, 0);
                c.notified = -1;
                if (c.edit) setWindowText(c.edit, "");
                defWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(""));
                invalidateRect(h, nullptr, true);
                return 0;
            case CB_GETCOUNT: return forward(c, LB_GETCOUNT, 0, 0);
            case CB_GETLBTEXT: return forward(c, LB_GETTEXT, w, l);
            case CB_GETLBTEXTLEN: return forward(c, LB_GETTEXTLEN, w, l);
            case CB_FINDSTRING: return forward(c, LB_FINDSTRING, w, l);
            case CB_FINDSTRINGEXACT: return forward(c, LB_FINDSTRINGEXACT, w, l);
            case CB_GETITEMDATA: return forward(c, LB_GETITEMDATA, w, l);
            case CB_SETITEMDATA: return forward(c, LB_SETITEMDATA, w, l);
            case CB_GETCURSEL: return currentSel(c);
            case CB_SETCURSEL: {
                const LResult r = forward(c, LB_SETCURSEL, w, 0);
                c.notified = currentSel(c);
                showSelection(h, c);
                return r;
            }
            case CB_SELECTSTRING: {
                const LResult r = forward(c, LB_SELECTSTRING, w, l);
                if (r >= 0) {
                    c.notified = currentSel(c);
                    showSelection(h, c);
                }
                return r;
            }
            case CB_SHOWDROPDOWN:
                if (w) drop(h);
                else close(h, true);
                return 1;
            case CB_GETDROPPEDSTATE: return c.dropped ? 1 : 0;
            case CB_GETDROPPEDCONTROLRECT:
                if (auto* r = reinterpret_cast<RECT*>(l)) {
                    Rect wr;
                    getWindowRect(h, &wr);
                    *r = RECT{wr.left, wr.top, wr.right, wr.top + std::max(c.dropHeight, c.fieldHeight)};
                }
                return 1;
            case CB_LIMITTEXT:
                if (!c.edit) return CB_ERR;
                sendMessage(c.edit, EM_SETLIMITTEXT, w, 0);
                return 1;
            case CB_GETEDITSEL:
                if (!c.edit) return CB_ERR;
                return sendMessage(c.edit, EM_GETSEL, w, l);
            case CB_SETEDITSEL:
                if (!c.edit) return CB_ERR;
                sendMessage(c.edit, EM_SETSEL,
                            static_cast<WParam>(static_cast<int16_t>(loWord(static_cast<uintptr_t>(l)))),
                            static_cast<int16_t>(hiWord(static_cast<uintptr_t>(l))));
                return 1;
            case CB_SETITEMHEIGHT:
                if (static_cast<intptr_t>(w) == -1) return CB_ERR;
                return forward(c, LB_SETITEMHEIGHT, 0, l);
            case CB_GETITEMHEIGHT: return listItemHeight(c.list);
            default: return defWindowProc(h, m, w, l);
            }
        });
}

}  // namespace

void registerComboClass() {
    registerStandardClass(
        {kComboBoxClass, comboProc, CS_DBLCLKS, IDC_ARROW, [](Hwnd h) { combos().drop(h); }, [] { combos().clear(); }});
}

void comboListPicked(Hwnd combo, int index) {
    Combo* c = combos().get(combo);
    if (!c) return;
    sendMessage(c->list, LB_SETCURSEL, static_cast<WParam>(index), 0);
    // The parent hears of every pick: taking the entry already selected is a
    // choice too, which a close-up alone would not tell from a cancel.
    c->notified = kNothingHeard;
    close(combo, true);
}

void comboListCancelled(Hwnd combo) { close(combo, false); }

void comboListSelected(Hwnd combo, int index) {
    Combo* c = combos().get(combo);
    if (!c) return;
    (void)index;
    showSelection(combo, *c);
    notifySelChange(combo);
}

bool parentIsCombo(Hwnd edit) { return combos().get(getParent(edit)) != nullptr; }

}  // namespace kvui::controls
