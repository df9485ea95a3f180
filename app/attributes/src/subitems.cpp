// The sub-item panel (sub-window 59) of one structure entry: its rows from
// the structure's definition and the entry's value, the chooser of the
// pickers and the editor of the attribute command.
//
// Invariants
//  - numbers and offsets hold subCapacity entries, of which subCount are
//    used; value holds the structure's total size.
//  - A value whose stored length is not the definition's total is never
//    shown nor written (damaged).
#include "attributes/subitems.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "attributes/cache.h"
#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/memos.h"
#include "attributes/panel.h"
#include "attributes/valueeditors.h"
#include "edit/attrs.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "layers/model.h"
#include "state.h"
#include "window/events.h"
#include "window/tables.h"
#include "window/winops.h"

namespace {

using kv::attributes::kSubWindow;
constexpr int32_t W = kSubWindow;
// The lists grow by kGrow entries at a time. kPanelWidth is the width arSubOpen assumes when it
// keeps the panel inside the right edge of the screen.
constexpr int32_t kGrow = 50, kPanelWidth = 240;
// As an event this value ends the dialogue: addSubItem then creates nothing, and arSubEdit closes
// the panel and returns 0.
constexpr int32_t kEnd = 999;

// One set of lists serves the whole process, so one entry is held at a time. The counts, scroll
// and selection that go with it live in S(), and both must change together.
kv::attributes::SubPanelLists gLists;
// The size last given to a new text sub-item, offered again as the starting size of the next one.
int32_t gTextSize = 16;

kv::attributes::arPanelState& S() { return kv::attributes::panelState(); }

bool shown()
{
    int32_t state = 0;
    bxWindowOpenState(W, &state);
    return state > 0;
}

// Returns 0 when the field has no rows; every row check then fails, so nothing is inverted,
// selected or hit.
int32_t visibleRows()
{
    int32_t x = 0, y = 0, w = 0, h = 0, rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(W, 2, 1, &x, &y, &w, &h, &rows, &columns, &ix, &iy, &cw, &ch, &font);
    return std::max(rows, 0);
}

struct SubItem {
    std::string name;
    int32_t type = 0, size = 0;
};

// Reads one sub-item's definition and leaves azerr as it was, so that painting does not disturb a
// status the caller still has to report. Statuses 0 and 1 both count as found; a negative size
// does not, because sizes are added up into offsets.
bool subItem(int32_t number, SubItem* out)
{
    char name[260] = {};
    int32_t length = 0;
    const int32_t saved = azerr;
    const int32_t st = arSubItemGet(S().structItem, number, name, 256, &length, &out->type, &out->size);
    azerr = saved;
    if (st != 0 && st != 1) return false;
    out->name.assign(name, size_t(std::clamp(length, 0, 256)));
    return out->size >= 0;
}

// Takes a 0-based index and turns it into a 1-based row: index 7 with a scroll of 5 is row 3.
// Inverting the same row twice restores it, so calls must stay paired; a row scrolled out of view
// is skipped.
void invertRow(int32_t index)
{
    const int32_t row = index - S().subScroll + 1;
    if (row < 1 || row > visibleRows()) return;
    bxInvertCell(W, 2, 1, row, 1);
    bxInvertCell(W, 2, 2, row, 1);
}

// Inverts the row at the current scroll, so it has to run before the scroll changes unless a full
// draw follows.
void clearSelection()
{
    if (S().subSelection >= 0) invertRow(S().subSelection);
    S().subSelection = -1;
}

// An empty text is written as one blank, so the call gets at least one byte.
void cellText(int32_t f, int32_t row, const std::string& text, int32_t colour)
{
    bxCellText(W, 2, f, row, 1, 0, text.empty() ? " " : text.data(), text.empty() ? 1 : int32_t(text.size()), colour);
}

// A sub-value as the panel shows it: numbers in a field of 20 (2
// decimals), a text up to its end, at most 16 bytes.
std::string valueText(int32_t type, const unsigned char* p, int32_t size)
{
    char field[64] = {};
    int32_t n = 0;
    std::string s;
    if (type == 1 && size >= 4) {
        int32_t v = 0;
        // The bytes are copied out because sub-values are packed without padding: a number after a
        // text of 5 bytes starts at an odd offset.
        std::memcpy(&v, p, 4);
        m_aaitoa(v, 20, field, &n);
    } else if (type == 2 && size >= 4) {
        float v = 0;
        std::memcpy(&v, p, 4);
        m_aaftoa(v, 20, 2, field, &n);
    } else if (type == 3 && size >= 8) {
        double v = 0;
        std::memcpy(&v, p, 8);
        m_aaftoa(v, 20, 2, field, &n);
    } else if (type == 4) {
        // Without a zero byte the search stops at p + size, so the text never runs into the next
        // sub-value. The cut to 16 bytes then falls between characters, not inside a two-byte one.
        const auto* end = std::find(p, p + size, 0);
        s.assign(reinterpret_cast<const char*>(p), size_t(end - p));
        if (s.size() > 16) s.resize(size_t(kv::sjis::wholeCharacters(s, 16)));
        return s;
    }
    // A type or size not handled above leaves n at 0 and gives an empty text. Numbers come
    // right-aligned in their field, and the leading blanks are dropped below.
    s.assign(field, size_t(std::clamp(n, 0, 20)));
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// Repaints the whole panel from the lists in memory and reads no value from the drawing. A
// sub-item whose definition cannot be read leaves its row blank.
void draw()
{
    bxFillPaneBackground(W, 2);
    bxFillPaneBackground(W, 3);
    bxPaintField(W, 2, 1);
    bxPaintField(W, 2, 2);
    const int32_t v = visibleRows();
    const int32_t colour = gLists.style == 2 ? 2 : 1;
    int32_t at = 0;
    for (int32_t index = 0; index < S().subCount; ++index) {
        SubItem s;
        const bool known = subItem(gLists.numbers[size_t(index)], &s);
        const int32_t row = index - S().subScroll + 1;
        if (row >= 1 && row <= v && known) {
            cellText(1, row, s.name, colour);
            if (const char* picture = kv::attributes::arTypePicture(s.type)) {
                const int32_t saved = azerr;
                bxdspa(W, 3, 1, row, 1, picture);
                azerr = saved;
            }
            const int32_t offset = gLists.offsets[size_t(index)];
            // The sum is made in 64 bits so that a large offset and size cannot wrap past the
            // check. A damaged value still shows its names and type pictures, but no data.
            if (!gLists.damaged && offset >= 0 && int64_t{offset} + s.size <= int64_t(gLists.value.size()))
                cellText(2, row, valueText(s.type, gLists.value.data() + offset, s.size), colour);
        }
        at += known ? s.size : 0;
    }
    (void)at;
    // The repaint has wiped the earlier inversion, so the selected row is inverted once more,
    // after its cells are written.
    if (S().subSelection >= 0) invertRow(S().subSelection);
    // The range counts one row more than there are sub-items: the blank row on which a click adds
    // a new one. With 12 sub-items, 5 visible rows and a scroll of 3 the bar is 13, 5, 3.
    const int32_t bar[3] = {S().subCount + 1, std::max(v, 1), S().subScroll};
    bxSetScrollBar(W, 4, 1, bar);
    bxhdsp(W);
}

// Room for at least n sub-items, grown by 50 keeping every entry.
bool reserve(int32_t n)
{
    if (n <= S().subCapacity) return true;
    try {
        // From a capacity of 50, a need of 51 gives 100 and a need of 130 gives 130.
        const int32_t capacity = std::max(n, S().subCapacity + kGrow);
        gLists.numbers.resize(size_t(capacity));
        gLists.offsets.resize(size_t(capacity));
        // Set only after both lists have grown; if either resize throws, the old capacity still
        // holds for both.
        S().subCapacity = capacity;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The entry's whole value written back.
int32_t store()
{
    if (gLists.damaged) return kv::fail(4);
    // The owner's sign only marks the read-only style, so the record is its absolute value. The
    // entry is replaced as a whole, not sub-item by sub-item.
    if (b0CellSetOp(std::abs(S().structOwner), S().structItem, S().structOccurrence, gLists.value.data(),
                    int32_t(gLists.value.size())) != 0)
        return kv::fail(3);
    return 0;
}

// The value of the row's sub-item edited in its editor titled with the
// sub-item's name: numbers in the number window, a text in the text window
// within its size. True with the new bytes in place.
bool editValue(int32_t index, int32_t window, int32_t event, double* point, int32_t* keys, int32_t capacity)
{
    SubItem s;
    // False covers a cancelled editor as well as a sub-item that cannot be edited; in both cases
    // the value's bytes are unchanged.
    if (!subItem(gLists.numbers[size_t(index)], &s)) return false;
    const int32_t offset = gLists.offsets[size_t(index)];
    if (offset < 0 || int64_t{offset} + s.size > int64_t(gLists.value.size())) return false;
    unsigned char* p = gLists.value.data() + offset;
    double pointRoom[3] = {};
    int32_t keyRoom[1] = {};
    // The editors get usable buffers even when the caller passes null; the substitute key room is
    // passed with a capacity of 0.
    if (!point) point = pointRoom;
    if (!keys) keys = keyRoom, capacity = 0;
    int32_t n = 0;
    if (s.type == 4) {
        if (s.size < 1) return false;
        // The last byte of the size ends the text: n - 1 bytes, whole characters.
        std::string text(reinterpret_cast<const char*>(p), size_t(s.size));
        // If no zero byte is found, find gives the largest size_t and the minimum picks size - 1:
        // a full field of 8 bytes is edited as 7.
        text.resize(std::min(text.find('\0'), size_t(s.size - 1)));
        text.resize(size_t(kv::sjis::wholeCharacters(text, int32_t(text.size()))));
        std::string buffer(size_t(s.size) + 1, '\0');
        std::memcpy(buffer.data(), text.data(), text.size());
        int32_t length = int32_t(text.size());
        if (arTextEditWindow(s.name.c_str(), &window, &event, point, keys, capacity, &n, buffer.data(), s.size,
                             &length) != 0)
            return false;
        text.assign(buffer.data(), size_t(std::clamp(length, 0, s.size - 1)));
        text.resize(size_t(kv::sjis::wholeCharacters(text, int32_t(text.size()))));
        // The whole field is cleared first so that no tail of a longer old text stays behind: "xy"
        // over "abcdef" in 8 bytes leaves two letters and six zeros.
        std::memset(p, 0, size_t(s.size));
        std::memcpy(p, text.data(), text.size());
        return true;
    }
    if ((s.type == 1 || s.type == 2) && s.size < 4) return false;
    if (s.type == 3 && s.size < 8) return false;
    if (s.type < 1 || s.type > 3) return false;
    // The editor works on a copy, so the packed value changes only once the number is accepted.
    unsigned char number[8] = {};
    std::memcpy(number, p, s.type == 3 ? 8 : 4);
    if (ARMDBL(s.name.c_str(), &window, &event, point, keys, capacity, &n, s.type, number) != 0) return false;
    std::memcpy(p, number, s.type == 3 ? 8 : 4);
    return true;
}

// A new sub-item through the item dialog, types 1-4 only.
int32_t addSubItem(int32_t* window, int32_t* event)
{
    // The blank row after the last sub-item: with 12 sub-items and a scroll of 10 it is row 3. It
    // is marked while the dialog is open.
    const int32_t row = S().subCount - S().subScroll + 1;
    if (row >= 1 && row <= visibleRows()) {
        bxInvertCell(W, 2, 1, row, 1);
        bxInvertCell(W, 2, 2, row, 1);
    }
    // The offer table is shared with other users of the item dialog. It is narrowed for this one
    // call and put back before any return.
    std::array<uint8_t, 36>& offered = kv::attributes::itemOfferTable();
    const std::array<uint8_t, 36> saved = offered;
    offered.fill(0);
    for (int32_t t = 0; t < 4; ++t) offered[size_t(t)] = 1;
    Hwnd where = nullptr;
    int32_t x = 0, y = 0;
    ajwEventPos(&where, &x, &y);
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    bxWindowRectScreen(W, &wx, &wy, &ww, &wh);
    char name[260] = {};
    int32_t length = 0, type = 0;
    int32_t size = gTextSize;
    AR3SEL(1, wx + x + 10, wy + y + 10, name, 256, &length, &type, &size, window, event);
    offered = saved;
    // An ended dialog or an empty name creates nothing and is not an error.
    if (*event == kEnd || length <= 0) return 0;
    if (type == 4) gTextSize = size;
    // Room is made before the definition is changed, so running out of memory here leaves the
    // structure as it was.
    if (S().subCount >= S().subCapacity && !reserve(S().subCount + 1)) return kv::fail(1);
    const int32_t bytes = type == 1 || type == 2 ? 4 : type == 3 ? 8 : type == 4 ? size : 3;
    int32_t number = 0;
    if (arstpv(S().structItem, name, length, type, bytes, &number) != 0) return kv::fail(3);
    clearSelection();
    S().subSelection = S().subCount;
    ++S().subCount;
    // The definition's total has grown while the stored entry has not, so the refill reads the
    // entry again and gives the missing bytes zeros.
    return arSubFill(1);
}

}  // namespace

namespace kv::attributes {
const SubPanelLists& subPanelLists() { return gLists; }
int32_t& subTextSize() { return gTextSize; }
}  // namespace kv::attributes

extern "C" {

// Shows an entry in the panel, opening the window if needed. A negative owner selects the
// read-only style. Status 4 means the panel is open but its value is damaged, so callers must not
// treat it as a failure to open.
int32_t arSubOpen(int32_t mode, int32_t editable, int32_t owner, int32_t item, int32_t occurrence)
{
    gLists.style = owner < 0 ? 2 : 1;
    // A panel already open keeps its place and its editable flag; only the entry shown is changed.
    if (!shown()) {
        S().subEditable = editable;
        if (mode == 1) {
            int32_t x = 0, y = 0, n = 0, p = 0, sx = 0, sy = 0, sw = 0, sh = 0;
            bxEventPos(&n, &p, &x, &y);
            if (n > 0) bxWindowRectScreen(n, &sx, &sy, &sw, &sh);
            int32_t px = sx + x + 10;
            const int32_t py = sy + y + 10;
            int32_t screenW = 0, screenH = 0;
            myScreenPixels(&screenW, &screenH);
            // On a screen 1920 wide, a left edge of 1800 would end at 2040, so it is moved to
            // 1680. A width of 0 skips the adjustment.
            if (screenW > 0 && px + kPanelWidth > screenW) px = screenW - kPanelWidth;
            if (bxMoveWindow(W, std::max(px, 0), std::max(py, 0)) != 0) return kv::fail(3);
        }
        if (bxOpenWindow(W) != 0) return kv::fail(4);
        // The lengths are byte counts at two bytes per character, as in Shift-JIS: four characters
        // are 8, three are 6. They must follow any change of the titles.
        bxCellText(W, 1, 1, 1, 1, 0, "子項目名", 8, 1);
        bxCellText(W, 1, 1, 1, 2, 0, "データ", 6, 1);
        bxhdsp(W);
    }
    // These three name the entry that arSubFill, store and the event handling work on, so they are
    // set before the fill.
    S().structOwner = owner;
    S().structItem = item;
    S().structOccurrence = occurrence;
    return arSubFill(0);
}

// Mode 0 loads a new entry and resets scroll and selection; mode 1 reloads after the definition
// changed and keeps both; any other mode only repaints. A reload replaces the value in memory, so
// an edit has to be stored before it.
int32_t arSubFill(int32_t mode)
{
    kv::attributes::ensureLoaded();
    if (mode == 0 || mode == 1) {
        int32_t count = 0, total = 0;
        const int32_t saved = azerr;
        if (arStructInfo(S().structItem, &count, &total) != 0 || count < 0 || total < 0) {
            azerr = saved;
            return kv::fail(3);
        }
        if (mode == 0) {
            if (S().subCapacity == 0 && !reserve(count + kGrow)) return kv::fail(1);
            if (!reserve(count)) return kv::fail(1);
            S().subSelection = -1;
            S().subScroll = 0;
            int32_t n = 0, cursor = 0;
            if (count > 0 && (arSubItemList(S().structItem, gLists.numbers.data(), S().subCapacity, &n, &cursor) != 0 ||
                              n > S().subCapacity))
                return kv::fail(3);
            S().subCount = std::clamp(n, 0, S().subCapacity);
        } else {
            int32_t n = 0, cursor = 0;
            if (!reserve(count)) return kv::fail(1);
            if (count > 0 && arSubItemList(S().structItem, gLists.numbers.data(), S().subCapacity, &n, &cursor) != 0)
                return kv::fail(3);
            S().subCount = std::clamp(n, 0, S().subCapacity);
        }
        // Offsets are added up in ascending number order, so the sort must come first. Numbers 3,
        // 1, 2 with sizes 8, 4, 4 become 1, 2, 3 at offsets 0, 4, 8, for a total of 16.
        std::sort(gLists.numbers.begin(), gLists.numbers.begin() + S().subCount);
        try {
            gLists.value.assign(size_t(total), 0);
        } catch (const std::bad_alloc&) {
            return kv::fail(1);
        }
        gLists.damaged = false;
        if (total > 0) {
            int32_t length = 0;
            const int32_t st = arGetAttrValue(std::abs(S().structOwner), S().structItem, S().structOccurrence,
                                              gLists.value.data(), total, &length);
            // Only status 2 stops the fill; otherwise the returned length decides how much of the
            // value is kept.
            if (st == 2) return kv::fail(3);
            // A shorter value (sub-items added since) reads as zeros.
            if (length < total) std::fill(gLists.value.begin() + std::max(length, 0), gLists.value.end(), 0);
        }
        int32_t at = 0;
        for (int32_t i = 0; i < S().subCount; ++i) {
            gLists.offsets[size_t(i)] = at;
            SubItem s;
            if (subItem(gLists.numbers[size_t(i)], &s)) at += s.size;
        }
        // The sizes must add up to the definition's total, or the offsets cannot be relied on:
        // sizes 4 and 8 against a total of 16 mark the value damaged. A sub-item that cannot be
        // read adds nothing and so leads here too.
        if (at != total) gLists.damaged = true;
    }
    // Painting comes before the damaged status is returned, so the user still sees the names.
    if (shown()) draw();
    if (gLists.damaged) return kv::fail(4);
    return azerr = 0;
}

// Takes a 1-based number, as arSubEvent hands out in chosen. A number out of range or scrolled out
// of view just clears the selection.
void arSubSelect(int32_t number)
{
    if (!shown()) return;
    clearSelection();
    const int32_t row = number - S().subScroll;
    if (number >= 1 && number <= S().subCount && row >= 1 && row <= visibleRows()) {
        S().subSelection = number - 1;
        invertRow(S().subSelection);
    }
}

// Returns 0 when the event is dealt with and the panel stays, -1 when the panel is to close, -2
// when the event belongs to another window, and a positive status on failure. A chosen sub-item is
// reported from 1; 0 means none.
int32_t arSubEvent(int32_t window, int32_t event, double* point, int32_t* keys, int32_t capacity, int32_t* chosen)
{
    *chosen = 0;
    int32_t count = 0, total = 0;
    {
        const int32_t saved = azerr;
        if (arStructInfo(S().structItem, &count, &total) != 0) {
            azerr = saved;
            return kv::fail(3);
        }
    }
    // Tested before the window, so a right click anywhere counts: the first one drops a selection,
    // and one without a selection closes the panel.
    if (event == kEvRightDown) {
        if (S().subSelection >= 0) {
            clearSelection();
            return 0;
        }
        return -1;
    }
    if (window != W) return -2;
    if (event == kEvClose) return -1;
    const bool edit = S().subEditable != 0, readOnly = gLists.style == 2;
    if (event == kEvScroll) {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        int32_t bar[3] = {S().subCount + 1, std::max(visibleRows(), 1), S().subScroll};
        bxApplyScroll(W, 4, 1, code, bar);
        // At the largest scroll only the blank row for adding remains in view.
        S().subScroll = std::clamp(bar[2], 0, S().subCount);
        arSubFill(2);
        return 0;
    }
    if (event == kEvKey || event == kEvKey + 1) {
        int32_t key = 0;
        bxEventValue(&key);
        if (key == kKeyDelete && edit && !readOnly && S().subSelection >= 0 && S().subSelection < S().subCount) {
            if (gLists.damaged) return kv::fail(4);
            // Fetched before clearSelection, which sets the index to -1.
            const int32_t number = gLists.numbers[size_t(S().subSelection)];
            clearSelection();
            if (arStructSubDelete(S().structItem, number) != 0) return kv::fail(3);
            const int32_t st = arSubFill(1);
            // A damaged value is not passed on here, because arSubEdit would close the panel on
            // any non-zero answer.
            return st == 4 ? 0 : st;
        }
    }
    clearSelection();
    if (event != kEvLeftDown && event != kEvLeftDouble) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != W || p != 2 || row < 1 || row > visibleRows()) return 0;
    const int32_t index = row + S().subScroll - 1;
    if (index >= S().subCount) {
        if (!edit || readOnly) return 0;
        if (gLists.damaged) return kv::fail(4);
        // The dialog writes to copies, so ending it with kEnd does not reach the caller as the end
        // of the whole panel.
        int32_t w = window, e = event;
        return addSubItem(&w, &e);
    }
    if (readOnly) return 0;
    S().subSelection = index;
    invertRow(index);
    // Without editing the panel is a chooser: a single or double click reports the row and leaves
    // it marked.
    if (!edit) {
        *chosen = index + 1;
        return 0;
    }
    // When editing, a single click only selects, which is what the Delete key needs; a double
    // click goes on to the editor.
    if (event == kEvLeftDown) return 0;
    if (gLists.damaged) return kv::fail(4);
    if (!editValue(index, window, event, point, keys, capacity)) {
        arSubFill(2);
        return 0;
    }
    // After a failed store the new bytes are still in memory but not in the drawing; arSubEdit
    // closes the panel on this status and so discards them.
    if (store() != 0) return azerr;
    arSubFill(2);
    return 0;
}

void arSubClose(void)
{
    bxCloseWindow(W);
    gLists = kv::attributes::SubPanelLists{};
    // The lists are now empty, so the capacity must drop to 0 with them; otherwise reserve would
    // report room that no longer exists.
    S().subCapacity = S().subCount = 0;
    S().subSelection = -1;
}

int32_t arSubEdit(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t item,
                  int32_t occurrence, int32_t owner)
{
    if (owner == 0) {
        arSubClose();
        return kv::fail(2);
    }
    int32_t st = arSubOpen(1, 1, owner, item, occurrence);
    // A damaged entry stays open to be looked at; changing it is refused later with status 4.
    if (st != 0 && st != 4) {
        arSubClose();
        return st;
    }
    for (;;) {
        int32_t count = 0;
        if (aqPick(window, event, point, keys, capacity, &count) != 0) {
            // The status is taken before the panel is closed, since closing may change azerr.
            st = azerr;
            arSubClose();
            return st;
        }
        if (*event == kEnd) {
            arSubClose();
            return azerr = 0;
        }
        if (*event == kEvNone) continue;
        int32_t chosen = 0;
        st = arSubEvent(*window, *event, point, keys, capacity, &chosen);
        if (st == 0) continue;
        arSubClose();
        if (st > 0) return st;
        // The closing event has been used up and is turned into none. After -2 the event is left
        // as it is, so the caller can handle the click made in another window.
        if (st == -1) *event = kEvNone;
        return azerr = 0;
    }
}

}  // extern "C"
