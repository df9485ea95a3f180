// The "listbox" control and the list of a combo box ("ComboLBox"): entries
// of Shift-JIS text with a data word, single, multiple or extended
// selection, a caret entry, scrolling, and the notifications of LBS_NOTIFY.
//
// Invariants
//  - A single-selection list has at most one selected entry (cur, -1 none);
//    a multiple- or extended-selection list keeps a flag per entry.
//  - -1 <= cur < count; 0 <= top <= max(0, count - 1); caret and anchor are
//    entries or 0 for an empty list.
//  - A combo box's list notifies its combo box, never its parent.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/combo_internal.h"
#include "controls/ctlcommon.h"
#include "kvui/scrollbar.h"

namespace kvui::controls {
namespace {

// The selected flag is read only where multi() holds; in other lists the selection lives in
// List::cur, so setting the flag there has no visible effect.
struct Item {
    std::string text;
    LParam data = 0;
    bool selected = false;
};

// State of one list window, kept in lists() under its handle. cur, caret, anchor and top are plain
// indices into items, so code that inserts or removes entries has to correct them in the same
// step.
struct List {
    std::vector<Item> items;
    int cur = -1;
    int caret = 0;
    // The fixed end of a Shift range: plain picks and toggles move it, a Shift pick does not, so
    // successive Shift+clicks pivot on the same entry.
    int anchor = 0;
    int top = 0;
    int itemHeight = 0;  // 0: from the font
    HFONT font = nullptr;
    bool focused = false;
    // True from a left press in a list box or simple list until the release or loss of the
    // capture; it turns mouse moves into drag selection.
    bool tracking = false;
    Hwnd combo = nullptr;  // a combo box's list
    bool simple = false;   // shown always (CBS_SIMPLE)
};

// One store serves both window classes, since listProc looks up list boxes and combo lists alike
// here.
Records<List>& lists() {
    static Records<List> r;
    return r;
}

int count(const List& l) { return static_cast<int>(l.items.size()); }
// A combo box's list counts as single-selection whatever its style bits say, so code for it can
// rely on cur. extended() does not test for a combo and is therefore asked only once multi() is
// known to hold.
bool multi(Hwnd h, const List& l) { return !l.combo && (windowStyle(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool extended(Hwnd h) { return (windowStyle(h) & LBS_EXTENDEDSEL) != 0; }
bool notifies(Hwnd h, const List& l) { return !l.combo && (windowStyle(h) & LBS_NOTIFY) != 0; }

int heightOf(const List& l) { return l.itemHeight > 0 ? l.itemHeight : lineHeight(l.font); }
// Counts whole entries: a client height of 100 with entries of 16 gives 6, and the partly visible
// seventh is left out. The result is at least 1, so scrolling by a page or to an entry still works
// in a window lower than one entry.
int visibleCount(Hwnd h, const List& l) {
    Rect c;
    getClientRect(h, &c);
    return std::max(1, c.height() / std::max(1, heightOf(l)));
}

// The range covers entry indices and the page is the visible count. With 20 entries and 6 visible
// this is 0 to 19 with page 6, which matches the highest top of 14 that setTop allows.
void updateScroll(Hwnd h, const List& l) {
    if (!(windowStyle(h) & WS_VSCROLL)) return;
    ScrollInfo si;
    si.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.min = 0;
    si.max = std::max(0, count(l) - 1);
    si.page = static_cast<uint32_t>(visibleCount(h, l));
    si.pos = l.top;
    setScrollInfo(h, SB_VERT, si, true);
}

// Clamps so that the last page is full: 20 entries with 6 visible stop at top 14. Callers also
// pass the current top unchanged to bring it back into range after the entry count, the entry
// height or the window size has changed.
void setTop(Hwnd h, List& l, int top) {
    l.top = std::clamp(top, 0, std::max(0, count(l) - visibleCount(h, l)));
    updateScroll(h, l);
    invalidateRect(h, nullptr, true);
}

// Scrolls as little as possible. With 6 visible and top 0, entry 8 gives top 3, so it becomes the
// bottom line; an entry already in view moves nothing, and an index outside the list is ignored.
void show(Hwnd h, List& l, int index) {
    if (index < 0 || index >= count(l)) return;
    const int n = visibleCount(h, l);
    if (index < l.top) setTop(h, l, index);
    else if (index >= l.top + n) setTop(h, l, index - n + 1);
}

void notify(Hwnd h, const List& l, int code) {
    if (notifies(h, l)) notifyCommand(h, code);
}

// Maps a client y to an entry, or -1 above the client area or behind the last entry. With top 3
// and entries of 16, y 40 gives 3 + 2 = 5.
int indexAt(Hwnd h, const List& l, int y) {
    // Integer division rounds towards zero, so without this test a y just above the window would
    // count as the top entry.
    if (y < 0) return -1;
    const int i = l.top + y / std::max(1, heightOf(l));
    (void)h;
    // y is not checked against the lower edge, so a drag below the window can yield an entry out
    // of view, which userSelect then scrolls to. Drop-down lists test the client rectangle
    // themselves.
    return i < count(l) ? i : -1;
}

// Selects only `index` (single lists: the current entry); true when anything changed.
bool selectOnly(Hwnd h, List& l, int index) {
    bool changed = false;
    // An index of -1 matches no entry and so clears the selection in both kinds of list.
    if (multi(h, l)) {
        for (int i = 0; i < count(l); ++i) {
            const bool want = i == index;
            // The old flag has to be compared before it is overwritten; the result decides whether
            // LBN_SELCHANGE is sent.
            changed |= l.items[static_cast<size_t>(i)].selected != want;
            l.items[static_cast<size_t>(i)].selected = want;
        }
    } else {
        changed = l.cur != index;
        l.cur = index;
    }
    // Clearing the selection leaves the caret where it was, because the caret must stay an entry.
    // The anchor is left to the caller.
    if (index >= 0) l.caret = index;
    invalidateRect(h, nullptr, true);
    return changed;
}

// Both ends are included and may come in either order: anchor 5 and pick 2 select 2 to 5. With
// keepOthers entries outside the range keep their state, otherwise they are deselected.
bool selectRange(Hwnd h, List& l, int a, int b, bool keepOthers) {
    if (a > b) std::swap(a, b);
    bool changed = false;
    for (int i = 0; i < count(l); ++i) {
        const bool in = i >= a && i <= b;
        const bool want = in || (keepOthers && l.items[static_cast<size_t>(i)].selected);
        changed |= l.items[static_cast<size_t>(i)].selected != want;
        l.items[static_cast<size_t>(i)].selected = want;
    }
    invalidateRect(h, nullptr, true);
    return changed;
}

// The user picked entry i with the modifiers given.
void userSelect(Hwnd h, List& l, int i, bool shift, bool ctrl, bool toggle) {
    if (i < 0 || i >= count(l)) return;
    bool changed = false;
    // Four cases in order: a single list replaces its selection; a multiple-selection list flips
    // the entry whatever the modifiers, as an extended one does on toggle; Shift selects from the
    // anchor; a plain pick selects one entry and moves the anchor to it.
    if (!multi(h, l)) {
        changed = selectOnly(h, l, i);
    } else if (!extended(h) || toggle) {
        auto& s = l.items[static_cast<size_t>(i)].selected;
        s = !s;
        changed = true;
        l.anchor = l.caret = i;
        invalidateRect(h, nullptr, true);
    } else if (shift) {
        // The anchor stays put here. Ctrl together with Shift adds the range to what is already
        // selected.
        changed = selectRange(h, l, l.anchor, i, ctrl);
        l.caret = i;
    } else if (ctrl) {
        l.caret = l.anchor = i;
        invalidateRect(h, nullptr, true);
    } else {
        changed = selectOnly(h, l, i);
        l.anchor = i;
    }
    show(h, l, i);
    if (l.combo) {
        // A simple combo box hears of each change at once. A drop-down list changes silently here,
        // and its choice is reported on button release through comboListPicked.
        if (changed && l.simple) comboListSelected(l.combo, i);
        return;
    }
    // Notifying comes last, so nothing in this function touches l after the parent has had its
    // turn.
    if (changed) notify(h, l, LBN_SELCHANGE);
}

// Binary search for the place of the new text, which presumes that items are already in this
// order; LB_INSERTSTRING places entries by index and does not keep it. Returns the index of the
// new entry.
int insertSorted(List& l, std::string text) {
    auto less = [](const std::string& a, const std::string& b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            // Bytes are compared unsigned, so Shift-JIS lead bytes sort behind ASCII; as signed
            // chars they would be negative and come first.
            auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
            if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
            if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
            if (ca != cb) return ca < cb;
        }
        // When one text is the beginning of the other, the shorter goes first.
        return a.size() < b.size();
    };
    // upper_bound puts an entry behind those that compare equal, so "b" added after "B" follows it
    // and equal texts keep the order in which they were added.
    auto it = std::upper_bound(l.items.begin(), l.items.end(), text,
                               [&](const std::string& t, const Item& item) { return less(t, item.text); });
    // The index is taken before the insertion, which invalidates the iterator.
    const int at = static_cast<int>(it - l.items.begin());
    l.items.insert(it, Item{std::move(text), 0, false});
    return at;
}

// After an entry went in at `at`: indices at or behind it move on.
void shiftAfterInsert(List& l, int at) {
    // The selection stays with its entry: with cur 2, an insertion at 2 makes it 3. A cur of -1 is
    // below any insertion point and is left alone.
    if (l.cur >= at) ++l.cur;
    // The comparison is strict because the first entry of an empty list goes in at 0 while the
    // caret is 0; moving it would put it behind the only entry.
    if (l.caret > at) ++l.caret;
}

// Searches from the entry after start, wraps round and tries start itself last: with 5 entries and
// start 3 the order is 4, 0, 1, 2, 3. A start outside the list, such as -1, begins at entry 0.
int find(const List& l, int start, std::string_view text, bool exact) {
    const int n = count(l);
    if (n == 0) return LB_ERR;
    const int from = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        const std::string& t = l.items[static_cast<size_t>(i)].text;
        if (exact ? equalNoCase(t, text) : startsNoCase(t, text)) return i;
    }
    return LB_ERR;
}

void paint(Hwnd h, List& l) {
    PaintDC p(h, l.font);
    HDC dc = p.dc();
    if (!dc) return;
    const RECT c = p.client();
    // The whole client area is filled here, which is why WM_ERASEBKGND can answer 1 without
    // drawing.
    fillSys(dc, c, isWindowEnabled(h) ? COLOR_WINDOW : COLOR_BTNFACE);
    const int ih = heightOf(l);
    for (int i = l.top; i < count(l); ++i) {
        const int y = (i - l.top) * ih;
        // Stops at the first entry that begins below the window, so a partly visible last line is
        // still drawn.
        if (y >= c.bottom) break;
        RECT r{c.left, y, c.right, y + ih};
        const bool sel = multi(h, l) ? l.items[static_cast<size_t>(i)].selected : i == l.cur;
        if (sel) fillSys(dc, r, COLOR_HIGHLIGHT);
        SetTextColor(dc, getSysColor(sel                  ? COLOR_HIGHLIGHTTEXT
                                     : isWindowEnabled(h) ? COLOR_WINDOWTEXT
                                                          : COLOR_GRAYTEXT));
        const std::string& t = l.items[static_cast<size_t>(i)].text;
        // In a combo box's list the combo code may draw an image first; the value it returns
        // shifts the text to the right.
        const int image = l.combo ? comboExDrawEntryImage(l.combo, i, dc, r) : 0;
        RECT tr{r.left + 2 + image, r.top, r.right - 2, r.bottom};
        // The length is passed explicitly, and DT_NOPREFIX makes an ampersand in an entry appear
        // as itself.
        DrawTextA(dc, t.data(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // In a list with several selected entries the highlight does not show where the keyboard
        // is, so the caret gets a frame while the list has the focus.
        if (l.focused && multi(h, l) && i == l.caret) frameColour(dc, r, getSysColor(COLOR_WINDOWTEXT));
    }
}

// Works out a target entry from the key, then either moves just the caret or goes through
// userSelect, so that keys select, scroll and notify as the mouse does.
void keyDown(Hwnd h, List& l, int vk) {
    if (count(l) == 0) return;
    const bool shift = (getKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (getKeyState(VK_CONTROL) & 0x8000) != 0;
    const int page = visibleCount(h, l);
    // A single list moves from its selection and a multi list from its caret. With nothing
    // selected the start is entry 0.
    const int from = multi(h, l) ? l.caret : std::max(l.cur, 0);
    int to = from;
    switch (vk) {
    case VK_UP: to = from - 1; break;
    // With no selection the first Down picks entry 0; from + 1 would skip it.
    case VK_DOWN: to = l.cur < 0 && !multi(h, l) ? 0 : from + 1; break;
    // Paging keeps one line in common with the old page: with 6 visible, Page Down from entry 10
    // goes to 15.
    case VK_PRIOR: to = from - page + 1; break;
    case VK_NEXT: to = from + page - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count(l) - 1; break;
    case VK_SPACE:
        // Space toggles the caret entry in a multiple-selection list; an extended list wants Ctrl
        // held as well.
        if (multi(h, l) && (!extended(h) || ctrl)) userSelect(h, l, l.caret, false, false, true);
        return;
    default: return;
    }
    to = std::clamp(to, 0, count(l) - 1);
    // Here the keys move the caret without touching the selection, so that Space can then toggle
    // distant entries one by one.
    if (multi(h, l) && (ctrl || !extended(h))) {
        l.caret = to;
        show(h, l, to);
        invalidateRect(h, nullptr, true);
        return;
    }
    // A key pressed at the end of the list changes nothing and stops here. With cur -1 the clamped
    // target differs, so Up still selects entry 0.
    if (!multi(h, l) && to == l.cur) return;
    userSelect(h, l, to, shift, false, false);
}

// Serves LB_GETTEXT and, with a null buffer, LB_GETTEXTLEN. The length is in bytes without the
// final zero, and the buffer must hold one byte more than that, as no size is passed in.
LResult copyText(const List& l, int i, char* buffer) {
    if (i < 0 || i >= count(l)) return LB_ERR;
    const std::string& t = l.items[static_cast<size_t>(i)].text;
    if (buffer) {
        std::memcpy(buffer, t.data(), t.size());
        buffer[t.size()] = 0;
    }
    return static_cast<LResult>(t.size());
}

LResult listProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(lists(), h, m, w, l, [&](List& record) -> LResult {
        List* lp = &record;
        List& L = *lp;
        // Narrowing through a signed type lets a caller's -1 arrive as -1, which several messages
        // read as "none" or "at the end".
        const auto index = static_cast<int>(static_cast<intptr_t>(w));
        switch (m) {
        case WM_PAINT: paint(h, L); return 0;
        case WM_ERASEBKGND: return 1;
        // A taller window shows more entries, so the old top may now lie too far down and is
        // clamped again.
        case WM_SIZE: setTop(h, L, L.top); return 0;
        case WM_SETFONT:
            L.font = reinterpret_cast<HFONT>(w);
            // Without an explicit item height the font decides how many entries fit, and with that
            // the scroll page.
            updateScroll(h, L);
            if (l) invalidateRect(h, nullptr, true);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LResult>(L.font);
        // An open drop-down list must not take the activation from the window its combo box is in.
        case WM_MOUSEACTIVATE: return L.combo && !L.simple ? LResult{MA_NOACTIVATE} : defWindowProc(h, m, w, l);
        case WM_SETFOCUS:
            L.focused = true;
            invalidateRect(h, nullptr, true);
            notify(h, L, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            L.focused = false;
            invalidateRect(h, nullptr, true);
            notify(h, L, LBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN: {
            const Point pt{xFromLParam(l), yFromLParam(l)};
            // For a drop-down list a press outside cancels, while a press inside waits: the choice
            // is made on release in WM_LBUTTONUP.
            if (L.combo && !L.simple) {
                Rect c;
                getClientRect(h, &c);
                if (!c.contains(pt)) comboListCancelled(L.combo);
                return 0;
            }
            if (getFocus() != h && !L.combo) setFocus(h);
            // setFocus leads to WM_SETFOCUS and so to LBN_SETFOCUS, whose handler may destroy the
            // list. The record is therefore looked up again, as it is below after the selection
            // has been notified.
            if (!(lp = lists().get(h))) return 0;
            const int i = indexAt(h, *lp, pt.y);
            if (i >= 0) {
                const bool shift = (w & MK_SHIFT) != 0, ctrl = (w & MK_CONTROL) != 0;
                userSelect(h, *lp, i, shift, ctrl, ctrl && !shift);  // Ctrl+click toggles the entry
            }
            if ((lp = lists().get(h))) {
                lp->tracking = true;
                setCapture(h);
            }
            return 0;
        }
        case WM_MOUSEMOVE: {
            const int i = indexAt(h, L, yFromLParam(l));
            if (L.combo && !L.simple) {
                Rect c;
                getClientRect(h, &c);
                // Hovering moves the highlight by writing cur directly, and the combo box is not
                // told until the button is released.
                if (i >= 0 && c.contains({xFromLParam(l), yFromLParam(l)}) && i != L.cur) {
                    L.cur = i;
                    invalidateRect(h, nullptr, true);
                }
                return 0;
            }
            // A drag in an extended list passes Shift, so the range grows and shrinks from the
            // anchor. Multiple-selection lists are left out because each mouse move would toggle
            // the entry again. Moves within one entry change nothing and send nothing.
            if (L.tracking && i >= 0 && !(multi(h, L) && !extended(h))) userSelect(h, L, i, multi(h, L), false, false);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (L.combo && !L.simple) {
                Rect c;
                getClientRect(h, &c);
                const int i = indexAt(h, L, yFromLParam(l));
                if (c.contains({xFromLParam(l), yFromLParam(l)}) && i >= 0) comboListPicked(L.combo, i);
                return 0;
            }
            if (L.tracking) {
                // Cleared before the capture is released, since the release can bring
                // WM_CAPTURECHANGED back to this window.
                L.tracking = false;
                if (getCapture() == h) releaseCapture();
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            if (indexAt(h, L, yFromLParam(l)) >= 0) notify(h, L, LBN_DBLCLK);
            return 0;
        case WM_CAPTURECHANGED: L.tracking = false; return 0;
        case WM_KEYDOWN: keyDown(h, L, static_cast<int>(w)); return 0;
        case WM_CHAR: {
            const char16_t c = static_cast<char16_t>(w);
            if (c < 0x20 || c > 0x7E || count(L) == 0) return 0;
            const std::string prefix(1, static_cast<char>(c));
            // The search begins behind the current entry, so typing the same letter again steps
            // through the entries that start with it and then wraps round.
            const int at = find(L, multi(h, L) ? L.caret : L.cur, prefix, false);
            if (at >= 0) userSelect(h, L, at, false, false, false);
            return 0;
        }
        case WM_VSCROLL: {
            const int page = visibleCount(h, L);
            switch (loWord(w)) {
            case SB_LINEUP: setTop(h, L, L.top - 1); break;
            case SB_LINEDOWN: setTop(h, L, L.top + 1); break;
            case SB_PAGEUP: setTop(h, L, L.top - page); break;
            case SB_PAGEDOWN: setTop(h, L, L.top + page); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: setTop(h, L, static_cast<int16_t>(hiWord(w))); break;
            case SB_TOP: setTop(h, L, 0); break;
            // One past the last entry is deliberately too far; setTop clamps it to the last full
            // page.
            case SB_BOTTOM: setTop(h, L, count(L)); break;
            default: break;
            }
            return 0;
        }
        // Three lines for each message, whatever the size of the wheel movement; a positive value
        // scrolls up.
        case WM_MOUSEWHEEL: setTop(h, L, L.top + (static_cast<int16_t>(hiWord(w)) > 0 ? -3 : 3)); return 0;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            std::string text = l ? reinterpret_cast<const char*>(l) : "";
            int at;
            // Only LB_ADDSTRING sorts. A combo box's list is created without a sort style, so the
            // style of the combo box is asked instead.
            if (m == LB_ADDSTRING && ((windowStyle(h) & LBS_SORT) || (L.combo && (windowStyle(L.combo) & CBS_SORT)))) {
                at = insertSorted(L, std::move(text));
            } else {
                // LB_INSERTSTRING with a negative index appends. An index equal to the count is
                // allowed too and does the same.
                at = (m == LB_ADDSTRING || index < 0) ? count(L) : index;
                if (at > count(L)) return LB_ERR;
                L.items.insert(L.items.begin() + at, Item{std::move(text), 0, false});
            }
            shiftAfterInsert(L, at);
            updateScroll(h, L);
            invalidateRect(h, nullptr, true);
            return at;
        }
        case LB_DELETESTRING: {
            if (index < 0 || index >= count(L)) return LB_ERR;
            L.items.erase(L.items.begin() + index);
            // Deleting the selected entry leaves no selection; it does not pass to a neighbour.
            if (L.cur == index) L.cur = -1;
            else if (L.cur > index) --L.cur;
            // The caret follows its entry, or stays in place when that entry goes, and is clamped
            // for the end: of 5 entries with caret 3, deleting 1 gives 2; with caret 4, deleting 4
            // gives 3.
            L.caret = std::clamp(L.caret > index ? L.caret - 1 : L.caret, 0, std::max(0, count(L) - 1));
            L.anchor = std::clamp(L.anchor, 0, std::max(0, count(L) - 1));
            setTop(h, L, L.top);
            return count(L);
        }
        case LB_RESETCONTENT:
            L.items.clear();
            L.cur = -1;
            L.caret = L.anchor = L.top = 0;
            updateScroll(h, L);
            invalidateRect(h, nullptr, true);
            return 0;
        case LB_GETCOUNT: return count(L);
        case LB_GETTEXT: return copyText(L, index, reinterpret_cast<char*>(l));
        case LB_GETTEXTLEN: return copyText(L, index, nullptr);
        case LB_GETITEMDATA:
            return index >= 0 && index < count(L) ? L.items[static_cast<size_t>(index)].data : LResult{LB_ERR};
        case LB_SETITEMDATA:
            if (index < 0 || index >= count(L)) return LB_ERR;
            L.items[static_cast<size_t>(index)].data = l;
            return 0;
        // A multi list has no single selection and answers with its caret.
        case LB_GETCURSEL: return multi(h, L) ? (count(L) ? L.caret : LB_ERR) : L.cur;
        case LB_SETCURSEL:
            if (multi(h, L)) return LB_ERR;
            // An index of -1 is the way to clear the selection, and LB_ERR is the answer even
            // though the clearing was done.
            if (index < 0 || index >= count(L)) {
                L.cur = -1;
                invalidateRect(h, nullptr, true);
                return LB_ERR;
            }
            // Selections made by message use selectOnly rather than userSelect, so they send no
            // LBN_SELCHANGE.
            selectOnly(h, L, index);
            show(h, L, index);
            return index;
        case LB_GETSEL:
            if (index < 0 || index >= count(L)) return LB_ERR;
            return multi(h, L) ? (L.items[static_cast<size_t>(index)].selected ? 1 : 0) : (index == L.cur ? 1 : 0);
        case LB_SETSEL: {
            if (!multi(h, L)) return LB_ERR;
            // Here wParam is the new state and lParam the entry; -1 means all entries and leaves
            // the caret alone.
            const auto at = static_cast<int>(l);
            if (at == -1) {
                for (auto& it : L.items) it.selected = w != 0;
            } else {
                if (at < 0 || at >= count(L)) return LB_ERR;
                L.items[static_cast<size_t>(at)].selected = w != 0;
                L.caret = at;
            }
            invalidateRect(h, nullptr, true);
            return 0;
        }
        case LB_SELITEMRANGE: {
            if (!multi(h, L)) return LB_ERR;
            // The words of lParam are the first and last entry. Both are limited to the list, and
            // a first behind the last selects nothing.
            const int a = std::max(0, loWord(static_cast<uintptr_t>(l))),
                      b = std::min(count(L) - 1, hiWord(static_cast<uintptr_t>(l)));
            for (int i = a; i <= b; ++i) L.items[static_cast<size_t>(i)].selected = w != 0;
            invalidateRect(h, nullptr, true);
            return 0;
        }
        case LB_GETSELCOUNT: {
            if (!multi(h, L)) return LB_ERR;
            return std::count_if(L.items.begin(), L.items.end(), [](const Item& it) { return it.selected; });
        }
        case LB_GETSELITEMS: {
            if (!multi(h, L)) return LB_ERR;
            auto* out = reinterpret_cast<int*>(l);
            int n = 0;
            // wParam is the capacity of the caller's array, so at most that many indices are
            // written, in ascending order.
            for (int i = 0; i < count(L) && n < index; ++i)
                if (L.items[static_cast<size_t>(i)].selected) {
                    if (out) out[n] = i;
                    ++n;
                }
            return n;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return find(L, index, l ? reinterpret_cast<const char*>(l) : "", m == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            if (multi(h, L)) return LB_ERR;
            const int at = find(L, index, l ? reinterpret_cast<const char*>(l) : "", false);
            if (at >= 0) {
                selectOnly(h, L, at);
                show(h, L, at);
            }
            return at;
        }
        case LB_GETTOPINDEX: return L.top;
        case LB_SETTOPINDEX:
            // An empty list accepts any index from 0 up, and setTop then clamps it to 0.
            if (index < 0 || (index >= count(L) && count(L) > 0)) return LB_ERR;
            setTop(h, L, index);
            return 0;
        case LB_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(l);
            if (!r || index < 0 || index >= count(L)) return LB_ERR;
            Rect c;
            getClientRect(h, &c);
            // Entries scrolled out of view get rectangles outside the client area: with top 3 and
            // height 16, entry 1 starts at y -32.
            const int ih = heightOf(L);
            *r = RECT{c.left, (index - L.top) * ih, c.right, (index - L.top + 1) * ih};
            return 1;
        }
        case LB_SETITEMHEIGHT:
            if (l <= 0 || l > 255) return LB_ERR;
            L.itemHeight = static_cast<int>(l);
            setTop(h, L, L.top);
            return 0;
        case LB_GETITEMHEIGHT: return heightOf(L);
        case LB_GETCARETINDEX: return count(L) ? L.caret : LB_ERR;
        case LB_SETCARETINDEX:
            if (index < 0 || index >= count(L)) return LB_ERR;
            // Moves the caret alone; the selection and the anchor stay as they are.
            L.caret = index;
            show(h, L, index);
            invalidateRect(h, nullptr, true);
            return 0;
        case LB_GETANCHORINDEX: return L.anchor;
        case LB_SETANCHORINDEX:
            if (index < 0 || index >= count(L)) return LB_ERR;
            L.anchor = index;
            return 0;
        default: return defWindowProc(h, m, w, l);
        }
    });
}

}  // namespace

void registerListClasses() {
    registerStandardClass(
        {kListBoxClass, listProc, CS_DBLCLKS, IDC_ARROW, [](Hwnd h) { lists().drop(h); }, [] { lists().clear(); }});
    registerStandardClass({kComboListClass, listProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW, nullptr, nullptr});
}

// Creates the list for a combo box: a visible child for the simple style, otherwise a popup that
// starts hidden because WS_VISIBLE is missing.
Hwnd createComboList(Hwnd combo, bool simple, HFONT font) {
    const uint32_t style =
        simple ? (WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL) : (WS_POPUP | WS_BORDER | WS_VSCROLL);
    Rect r;
    getWindowRect(combo, &r);
    Hwnd list = createWindowEx(simple ? 0 : WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "", style, 0, 0,
                               std::max(10, r.width()), 100, combo, simple ? 1000 : 0, 0, nullptr);
    // The link to the combo box is set after creation, so messages handled during creation still
    // see a list without one. If no record is found, the handle is returned without it.
    if (List* l = lists().get(list)) {
        l->combo = combo;
        l->simple = simple;
        l->font = font;
    }
    return list;
}

// Answers 16 when the handle has no record, so a caller always gets a usable height.
int listItemHeight(Hwnd list) {
    const List* l = lists().get(list);
    return l ? heightOf(*l) : 16;
}

}  // namespace kvui::controls
