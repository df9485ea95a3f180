// The extended combo box ("ComboBoxEx32"): a combo box inside a window of
// its own, with an image per entry from an image list and the end-of-edit
// notification CBEN_ENDEDITA for the editable style.
//
// Invariants
//  - items.size() equals the inner combo box's entry count; entry i's
//    images are items[i].
//  - The parent hears the inner combo box's notifications as the extended
//    combo box's own (its id, its window).
//  - An editable extended combo box sends CBEN_ENDEDITA when Enter is
//    pressed in its edit (CBENF_RETURN), on Esc (CBENF_ESCAPE) and when the
//    focus leaves it (CBENF_KILLFOCUS), before CBN_KILLFOCUS.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/combo_internal.h"
#include "controls/ctlcommon.h"

namespace kvui::controls {
namespace {

// Wraps an inner combo box in an outer window and keeps an ExItem per entry beside the inner box's
// own strings. Messages reach comboExProc, which works on the outer window's ComboEx record and
// either answers from it or passes the message to the inner box; the insert messages meet in
// insertItem, so string and ExItem are added together. The inner box's WM_COMMAND arrives at the
// same procedure and goes on to the parent under the outer window's id. Bitmaps come from
// gResolver; without it no image is drawn and no room is kept for one.
ImageListResolver gResolver = nullptr;

// What the record holds for an entry beyond its text, which stays in the inner combo box. An image
// of -1 means none was given.
struct ExItem {
    int image = -1;
    int selectedImage = -1;
    int indent = 0;
    LParam lParam = 0;
};

// State of one outer window. A pointer to it has to be fetched again with combos().get() after a
// call that can run other window code, because that code may destroy the window and drop the
// record.
struct ComboEx {
    Hwnd combo = nullptr;
    uintptr_t imageList = 0;
    std::vector<ExItem> items;
    HFONT font = nullptr;
};

// Keyed by the outer window; code that holds the inner combo box's handle has to go through
// getParent first.
Records<ComboEx>& combos() {
    static Records<ComboEx> r;
    return r;
}

// The low two style bits hold the combo box kind, so they are compared as a value, not tested as
// flags: CBS_SIMPLE and CBS_DROPDOWNLIST both fail here.
bool editable(Hwnd h) { return (windowStyle(h) & 3) == CBS_DROPDOWN; }

// Room kept to the left of the inner combo box, taken from image 0 for the whole list. A bitmap 16
// wide gives 20; no list, no resolver or no bitmap gives 0, and the inner box then starts at the
// left edge.
int imageWidth(const ComboEx& c) {
    if (!c.imageList || !gResolver) return 0;
    HBITMAP b = gResolver(c.imageList, 0);
    BITMAP bm;
    return b && GetObject(b, sizeof bm, &bm) ? bm.bmWidth + 4 : 0;
}

// Places the inner combo box beside the image room, then makes the outer window as tall as the
// inner one. With a client 200 wide and 20 for the image, the inner box gets left 20 and width
// 180.
void layout(Hwnd h, ComboEx& c) {
    if (!c.combo) return;
    Rect r;
    getClientRect(h, &r);
    const int left = imageWidth(c);
    Rect cr;
    getWindowRect(c.combo, &cr);
    // The inner box keeps its present height, or takes the client's while it has none. Its width
    // stays at least 1 even if the image room is wider than the client.
    moveWindow(c.combo, left, 0, std::max(1, r.width() - left), cr.height() > 0 ? cr.height() : r.height(), true);
    // Read back after the move, so the outer window follows the height the inner box really ended
    // up with.
    getWindowRect(c.combo, &cr);
    Rect self;
    getWindowRect(h, &self);
    if (self.height() != cr.height())
        setWindowPos(h, nullptr, 0, 0, self.width(), cr.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes selection and text from the inner combo box at the moment editing ends. The structure can
// live on the stack because notifyParent sends it and returns only after the parent has answered.
void endEdit(Hwnd h, int32_t why) {
    ComboEx* c = combos().get(h);
    if (!c) return;
    NmCbeEndEditA e;
    e.why = why;
    // This is -1 when no entry is selected, as can happen with text that was typed in.
    e.newSelection = static_cast<int32_t>(sendMessage(c->combo, CB_GETCURSEL, 0, 0));
    e.changed = 1;
    getWindowText(c->combo, e.text, sizeof e.text);
    notifyParent(h, &e.hdr, CBEN_ENDEDITA);
}

// Entry index's image left-aligned in the rectangle, centred in its height and
// cut to it; the width taken, 0 when there is none.
int drawImage(const ComboEx& c, int index, HDC dc, const RECT& r) {
    // An index of -1, which CB_GETCURSEL gives for no selection, ends here, so callers can pass it
    // on unchecked.
    if (!c.imageList || !gResolver || index < 0 || index >= static_cast<int>(c.items.size())) return 0;
    HBITMAP b = gResolver(c.imageList, c.items[static_cast<size_t>(index)].image);
    BITMAP bm;
    if (!b || !GetObject(b, sizeof bm, &bm)) return 0;
    const int h = std::min<int>(bm.bmHeight, r.bottom - r.top);
    const int w = std::min<int>(bm.bmWidth, r.right - r.left - 2);
    if (h <= 0 || w <= 0) return 0;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, b);
    BitBlt(dc, r.left + 2, r.top + (r.bottom - r.top - h) / 2, w, h, mem, 0, (bm.bmHeight - h) / 2, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is deleted. It is not deleted here, since
    // it was only borrowed from the resolver.
    SelectObject(mem, old);
    DeleteDC(mem);
    return bm.bmWidth + 4;
}

void paint(Hwnd h, ComboEx& c) {
    PaintDC p(h, c.font);
    HDC dc = p.dc();
    if (!dc) return;
    const RECT r = p.client();
    fillSys(dc, r, COLOR_WINDOW);
    RECT at = r;
    at.left = 0;
    drawImage(c, static_cast<int>(sendMessage(c.combo, CB_GETCURSEL, 0, 0)), dc, at);
}

LResult insertItem(ComboEx& c, const ComboBoxExItemA* item) {
    if (!item) return -1;
    const int n = static_cast<int>(c.items.size());
    // A negative or too large position appends. With 3 entries, -1 and 7 both become 3, while 1
    // stays 1.
    const int at = item->item < 0 || item->item > n ? n : static_cast<int>(item->item);
    const char* text = (item->mask & CBEIF_TEXT) && item->text ? item->text : "";
    const auto r = sendMessage(c.combo, CB_INSERTSTRING, static_cast<WParam>(at), reinterpret_cast<LParam>(text));
    // Leaving before c.items is touched keeps it in step with the inner combo box when that
    // refuses the string.
    if (r < 0) return -1;
    ExItem x;
    if (item->mask & CBEIF_IMAGE) x.image = item->image;
    if (item->mask & CBEIF_SELECTEDIMAGE) x.selectedImage = item->selectedImage;
    if (item->mask & CBEIF_INDENT) x.indent = item->indent;
    if (item->mask & CBEIF_LPARAM) x.lParam = item->lParam;
    // The position the inner combo box reports is used, not the one asked for, so the ExItem lands
    // at the index of its string.
    c.items.insert(c.items.begin() + r, x);
    return r;
}

LResult comboExProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        combos(), h, m, w, l, [&](auto&, const CreateStruct*) { leaveScrollStylesToTheList(h); },
        [&](ComboEx& record) -> LResult {
            ComboEx* cp = &record;
            ComboEx& c = *cp;
            switch (m) {
            case WM_CREATE: {
                const auto* cs = reinterpret_cast<const CreateStruct*>(l);
                // The inner box takes over the combo box kind from the outer window. WS_VSCROLL is
                // given outright, because the outer window's scroll styles are stripped by
                // leaveScrollStylesToTheList.
                const uint32_t style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | (windowStyle(h) & (3 | CBS_AUTOHSCROLL)) |
                                       (editable(h) ? CBS_AUTOHSCROLL : 0u);
                Hwnd inner = createWindowEx(0, kComboBoxClass, "", style, 0, 0, cs ? cs->cx : 100, cs ? cs->cy : 100, h,
                                            static_cast<uintptr_t>(controlId(h)), 0, nullptr);
                // Creating the inner window runs other window procedures, so the record is looked
                // up again before it is written to; if it is gone, creation fails.
                if (!(cp = combos().get(h))) return -1;
                cp->combo = inner;
                layout(h, *cp);
                return inner ? 0 : -1;
            }
            case WM_PAINT: paint(h, c); return 0;
            case WM_ERASEBKGND: return 1;
            case WM_SIZE: return 0;
            case WM_SETFOCUS: setFocus(c.combo); return 0;
            case WM_ENABLE: enableWindow(c.combo, w != 0); return 0;
            case WM_SETFONT:
                c.font = reinterpret_cast<HFONT>(w);
                sendMessage(c.combo, WM_SETFONT, w, l);
                // A new font can change the inner box's height, so the layout is done again, on a
                // record fetched after the send.
                if ((cp = combos().get(h))) layout(h, *cp);
                return 0;
            case WM_GETFONT: return reinterpret_cast<LResult>(c.font);
            case WM_COMMAND: {
                // Commands from other windows are swallowed; only the inner combo box's are passed
                // on.
                if (reinterpret_cast<Hwnd>(l) != c.combo) return 0;
                const int code = hiWord(w);
                // Has to come before notifyCommand below, so that the parent gets CBEN_ENDEDITA
                // ahead of CBN_KILLFOCUS.
                if (code == CBN_KILLFOCUS && editable(h)) endEdit(h, CBENF_KILLFOCUS);
                // The selected entry's image is painted by the outer window, which the inner box
                // does not repaint.
                if (code == CBN_SELCHANGE) invalidateRect(h, nullptr, true);
                notifyCommand(h, code);
                return 0;
            }
            case WM_KV_COMBOKEY:
                // The result is 1 when a notification was sent and 0 for another key or a style
                // that is not editable.
                if (!editable(h) || (w != VK_RETURN && w != VK_ESCAPE)) return 0;
                endEdit(h, w == VK_RETURN ? CBENF_RETURN : CBENF_ESCAPE);
                return 1;
            case WM_SETTEXT: return sendMessage(c.combo, m, w, l);
            case WM_GETTEXT:
            case WM_GETTEXTLENGTH: return sendMessage(c.combo, m, w, l);
            case CBEM_INSERTITEMA: {
                const LResult r = insertItem(c, reinterpret_cast<const ComboBoxExItemA*>(l));
                // The list may have been attached before its images: the room
                // for them is known only now.
                if ((cp = combos().get(h)) && cp->imageList && cp->combo) {
                    Rect self, inner;
                    getWindowRect(h, &self);
                    getWindowRect(cp->combo, &inner);
                    // Compares the inner box's actual offset with the room now needed. If it was
                    // placed at 0 and image 0 has since turned out 16 wide, 0 differs from 20 and
                    // the layout is redone.
                    if (inner.left - self.left != imageWidth(*cp)) layout(h, *cp);
                }
                return r;
            }
            case CBEM_SETITEMA: {
                const auto* item = reinterpret_cast<const ComboBoxExItemA*>(l);
                if (!item || item->item < 0 || item->item >= static_cast<intptr_t>(c.items.size())) return 0;
                ExItem& x = c.items[static_cast<size_t>(item->item)];
                if (item->mask & CBEIF_TEXT) {
                    // A combo box has no message to change an entry's text, so the string is
                    // deleted and inserted again at the same index. Deleting the selected entry
                    // loses the selection, hence the reading beforehand and CB_SETCURSEL
                    // afterwards. c.items needs no change, as the index stays the same.
                    const auto sel = sendMessage(c.combo, CB_GETCURSEL, 0, 0);
                    sendMessage(c.combo, CB_DELETESTRING, static_cast<WParam>(item->item), 0);
                    sendMessage(c.combo, CB_INSERTSTRING, static_cast<WParam>(item->item),
                                reinterpret_cast<LParam>(item->text ? item->text : ""));
                    if (sel == item->item) sendMessage(c.combo, CB_SETCURSEL, static_cast<WParam>(sel), 0);
                }
                if (item->mask & CBEIF_IMAGE) x.image = item->image;
                if (item->mask & CBEIF_SELECTEDIMAGE) x.selectedImage = item->selectedImage;
                if (item->mask & CBEIF_INDENT) x.indent = item->indent;
                if (item->mask & CBEIF_LPARAM) x.lParam = item->lParam;
                invalidateRect(h, nullptr, true);
                return 1;
            }
            case CBEM_GETITEMA: {
                auto* item = reinterpret_cast<ComboBoxExItemA*>(l);
                const int n = static_cast<int>(c.items.size());
                if (!item) return 0;
                // Position -1 asks for the selected entry; with none selected, the range check
                // below answers 0.
                const int at = item->item == -1 ? static_cast<int>(sendMessage(c.combo, CB_GETCURSEL, 0, 0))
                                                : static_cast<int>(item->item);
                if (at < 0 || at >= n) return 0;
                const ExItem& x = c.items[static_cast<size_t>(at)];
                if ((item->mask & CBEIF_TEXT) && item->text && item->textMax > 0) {
                    const auto len = sendMessage(c.combo, CB_GETLBTEXTLEN, static_cast<WParam>(at), 0);
                    // One byte more than the length, for the terminator CB_GETLBTEXT writes. A
                    // negative length counts as 0.
                    std::string t(static_cast<size_t>(std::max<LResult>(len, 0)) + 1, '\0');
                    sendMessage(c.combo, CB_GETLBTEXT, static_cast<WParam>(at), reinterpret_cast<LParam>(t.data()));
                    // Leaves room for the terminator: with 8 bytes of text and a textMax of 5, 4
                    // are copied and text[4] becomes 0.
                    const size_t k = std::min(static_cast<size_t>(std::max<LResult>(len, 0)),
                                              static_cast<size_t>(item->textMax - 1));
                    std::memcpy(item->text, t.data(), k);
                    item->text[k] = 0;
                }
                if (item->mask & CBEIF_IMAGE) item->image = x.image;
                if (item->mask & CBEIF_SELECTEDIMAGE) item->selectedImage = x.selectedImage;
                if (item->mask & CBEIF_INDENT) item->indent = x.indent;
                if (item->mask & CBEIF_LPARAM) item->lParam = x.lParam;
                return 1;
            }
            case CBEM_DELETEITEM: {
                const auto r = sendMessage(c.combo, CB_DELETESTRING, w, 0);
                // The ExItem goes only when the inner combo box has really deleted its string,
                // otherwise the later entries would show their neighbours' images.
                if (r >= 0 && w < c.items.size()) c.items.erase(c.items.begin() + static_cast<ptrdiff_t>(w));
                invalidateRect(h, nullptr, true);
                return r;
            }
            case CBEM_SETIMAGELIST: {
                const uintptr_t old = c.imageList;
                c.imageList = static_cast<uintptr_t>(l);
                // Another list can mean another image width, so the inner box is moved before the
                // repaint.
                layout(h, c);
                invalidateRect(h, nullptr, true);
                return static_cast<LResult>(old);
            }
            case CBEM_GETIMAGELIST: return static_cast<LResult>(c.imageList);
            case CBEM_GETCOMBOCONTROL: return reinterpret_cast<LResult>(c.combo);
            case CBEM_GETEDITCONTROL:
                return editable(h) ? reinterpret_cast<LResult>(getDlgItem(c.combo, kComboEditId)) : 0;
            // Plain strings also go through insertItem, so that they get an ExItem, with image -1,
            // and the indices still match.
            case CB_ADDSTRING: {
                ComboBoxExItemA item;
                item.mask = CBEIF_TEXT;
                item.item = -1;
                item.text = const_cast<char*>(reinterpret_cast<const char*>(l));
                return insertItem(c, &item);
            }
            case CB_INSERTSTRING: {
                ComboBoxExItemA item;
                item.mask = CBEIF_TEXT;
                item.item = static_cast<intptr_t>(w);
                item.text = const_cast<char*>(reinterpret_cast<const char*>(l));
                return insertItem(c, &item);
            }
            case CB_RESETCONTENT:
                c.items.clear();
                invalidateRect(h, nullptr, true);
                return sendMessage(c.combo, m, w, l);
            default:
                if (m >= CB_GETEDITSEL && m <= CB_FINDSTRINGEXACT) {
                    const LResult r = sendMessage(c.combo, m, w, l);
                    // A selection set by message changes the image the outer window shows.
                    if (m == CB_SETCURSEL) invalidateRect(h, nullptr, true);
                    return r;
                }
                return defWindowProc(h, m, w, l);
            }
        });
}

}  // namespace

// Takes the inner combo box's handle. The check against c->combo returns 0 for a combo box that
// merely has some other window as parent, so an ordinary one can be passed too.
int comboExDrawEntryImage(Hwnd combo, int index, HDC dc, const RECT& row) {
    const ComboEx* c = combo ? combos().get(getParent(combo)) : nullptr;
    return c && c->combo == combo ? drawImage(*c, index, dc, row) : 0;
}

// When combo is not the inner box of an extended one, returns false and leaves *r as it was.
bool comboExOuterRect(Hwnd combo, Rect* r) {
    Hwnd outer = combo ? getParent(combo) : nullptr;
    const ComboEx* c = outer ? combos().get(outer) : nullptr;
    if (!c || c->combo != combo || !r) return false;
    getWindowRect(outer, r);
    return true;
}

void registerComboExClass() {
    // The two callbacks tie the records to the shared bookkeeping: one drops a single window's
    // record, the other clears them all.
    registerStandardClass(
        {kComboBoxExClass, comboExProc, 0, IDC_ARROW, [](Hwnd h) { combos().drop(h); }, [] { combos().clear(); }});
}

}  // namespace kvui::controls

namespace kvui {
// Null switches images off. Windows that already exist are neither laid out again nor repainted by
// this call.
void setImageListResolver(ImageListResolver resolver) { controls::gResolver = resolver; }
}  // namespace kvui
