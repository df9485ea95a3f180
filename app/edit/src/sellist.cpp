// The selected-figure list: sub-window 289 drawing the selection table as
// a tree, with kinds opened by their picture and elements marked by a click.
//
// Invariants
//  - The scroll position is never below 0 nor the first shown row past the
//    visible rows.
//  - n_out is 0 whenever the marked ids do not fit the caller's capacity.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/create.h"
#include "edit/inputhooks.h"
#include "edit/seltable.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "db/kindtables.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "view/table.h"
#include "window/tables.h"

namespace kv::edit {
// Has to count rows the same way as c7SelListDraw and c7SelListRowAt, since the scroll range is
// taken from it.
int32_t selListVisibleRows();
}

namespace {

constexpr int32_t W = kSelListWindow;
// kRow is both the height of a row and the indent of one tree level, in the units of the pane.
constexpr int32_t kRow = 20, kBar = 15, kFont = 3, kMinWidth = 200, kTextBytes = 256;
constexpr int32_t kPartSetSlot = 15, kPartSlot = 21;

SelectionTableState& T() { return SelectionTable; }

// The frame's area while the window has a frame (a drag of the border
// changes the frame, not the definition); false without one.
bool frameArea(int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(W, &frame);
    if (!frame) return false;
    myWindowArea(frame, x, y, w, h);
    return true;
}

bool shown()
{
    int32_t state = 0;
    kv::edit::inputHooks().windowOpenState(W, &state);
    return state > 0;
}

// The 20-byte kind name of a code (2D forms by their 3D kind), blanks cut.
std::string kindName(int32_t code)
{
    // The index counts from 1, and 0 or less means the code is unknown. The row then shows the
    // code number itself.
    const int32_t slot = a7CodeIndex(code > 10000 ? code - 10000 : code);
    if (slot <= 0) return std::to_string(code);
    const char* name = a7KindTables()->kindNames[slot - 1];
    // A name can fill its whole field without a terminating zero, so the search for its end is
    // bounded.
    size_t n = strnlen(name, kA7KindNameBytes);
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == 0)) --n;
    return std::string(name, n);
}

// The text cut to at most bytes without splitting a double-byte character.
std::string cut(std::string s, size_t bytes)
{
    if (s.size() <= bytes) return s;
    s.resize(static_cast<size_t>(kv::sjis::wholeCharacters(s, static_cast<int32_t>(bytes))));
    return s;
}

// Returns the record's name without trailing blanks, or an empty string when there is no such
// record. elementText relies on this when a link leads nowhere.
std::string recordName(int32_t record)
{
    if (record <= 0 || m_a4vc(record) <= 0) return {};
    char name[128] = {};
    int32_t length = 0;
    // Reading a name while painting must not disturb the status that the caller sees, so azerr is
    // put back.
    const int32_t saved = azerr;
    m_a5gnam(record, name, sizeof name, &length);
    azerr = saved;
    std::string s(name, static_cast<size_t>(std::clamp(length, 0, 127)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string kindRowText(int32_t row)
{
    const int32_t key = T().value[row];
    const int32_t k = key > 10000 ? key - 10000 : key;
    char count[16];
    std::snprintf(count, sizeof count, " (%d)", T().count[row]);
    // Undoes the sum made in c7SelKindKey, which adds 1000 and the extension code to 149 or 10149.
    // For extension code 7 the keys are 1156 and 11156; both give k = 1156, and 1156 - 1149 = 7
    // names the second part.
    if (k >= 1000) return kindName(149) + "-" + kindName(k - 1149) + count;
    return kindName(key) + count;
}

// Window kinds other than 1 and 2, and the lack of a current window, all count as 3.
int32_t windowKind()
{
    int32_t n = 0, kind = 0;
    awGetCurWin(&n);
    if (n > 0) awGetWinKind(n, &kind);
    return kind == 1 || kind == 2 ? kind : 3;
}

void setScrollBar()
{
    if (T().scrollBar == 0) return;
    // The record holds the number of visible rows, the rows per page and the number of rows
    // scrolled past. The page is kept at 1 or more, as a very low window could make it 0 or
    // negative.
    const int32_t record[3] = {T().scroll[0], std::max(T().scroll[1], 1), T().scroll[2]};
    bxSetScrollBar(W, 3, 1, record);
}

void defineBar(int32_t width, int32_t height)
{
    if (T().scrollBar == 0) return;
    bxDefinePane(W, 3, 2, width, 0, kBar, height);
    bxDefineControl(W, 3, 1, 0, 0, kBar, height, 11, kFont);
}

void defineCanvas(int32_t width, int32_t height)
{
    bxDefinePane(W, 1, 1, 0, 0, width, height);
    const int32_t rows = std::max(T().rowsInWindow, 1);
    // The field starts 20 below the top of the pane, which leaves one row for the count that
    // c7SelListDraw writes there.
    bxDefineField(W, 1, 1, 10, 20, std::max(width - 10, kMinWidth), rows * kRow, rows, 10, 0, 0, kRow, kRow, kFont);
}

// One line of the list at window row v.
void drawLine(int32_t v, int32_t displayLevel, const std::string& text, bool marked, bool lastKind, bool,
              int32_t kindOpen)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(W, 1, &pane);
    const int32_t y0 = (v - 1) * kRow, x0 = (displayLevel - 1) * kRow;
    if (pane) {
        if (!lastKind) bxDrawLineRepeat(pane, 14, y0 + 25, 14, y0 + 45, 1, 2, 1, 0, 0, 0);
        if (v == 1 && displayLevel == 1) {
            bxDrawLineRepeat(pane, 20, y0 + 25, 25, y0 + 25, 1, 2, 1, 0, 0, 0);
        } else {
            bxDrawLineRepeat(pane, x0 + 14, y0 + 12, x0 + 14, y0 + 25, 1, 2, 1, 0, 0, 0);
            bxDrawLineRepeat(pane, x0 + 14, y0 + 25, x0 + 25, y0 + 25, 1, 2, 1, 0, 0, 0);
        }
    }
    const int32_t saved = azerr;
    // A closed kind (1) and an open kind (2) have different pictures. Element rows pass 0 and get
    // none. azerr is restored, so a picture that cannot be shown does not count as an error of the
    // list.
    if (kindOpen == 1) bxdspa(W, 1, 1, v, 1, "C701");
    if (kindOpen == 2) bxdspa(W, 1, 1, v, 1, "C702");
    azerr = saved;
    const std::string t = cut(text, kTextBytes);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxFieldRect(W, 1, 1, &x, &y, &w, &h);
    const int32_t tx = x + displayLevel * kRow + 2, ty = y + (v - 1) * kRow + 3;
    if (marked)
        bxPaneTextFill(W, 1, tx, ty, kFont, t.c_str(), static_cast<int32_t>(t.size()), 5);
    else
        bxPaneText(W, 1, tx, ty, kFont, t.c_str(), static_cast<int32_t>(t.size()), 1);
}

std::string elementText(int32_t id)
{
    char text[32];
    std::snprintf(text, sizeof text, "(ID=%d)", id);
    if (c7SelKindKey(id) != 100 && c7SelKindKey(id) != 10100) return text;
    // A placed part: its parts set and its name before the id.
    const int32_t owner = m_a4gokk(id);
    // Follows the links from the element's owner to the part and from there to its parts set. A
    // missing link gives 0, which recordName turns into an empty name.
    const int32_t part = owner > 0 ? m_a4sf1(owner, kPartSlot) : 0;
    const int32_t set = part > 0 ? m_a4sf1(part, kPartSetSlot) : 0;
    const std::string setName = recordName(set), partName = recordName(part);
    // One name is enough for the long form; with just the part name P1 the text is ":P1(ID=12)".
    if (setName.empty() && partName.empty()) return text;
    return setName + ":" + partName + text;
}

void collectMarked(int32_t* ids, int32_t capacity, int32_t* n, int32_t* result)
{
    *n = 0;
    // Counted before anything is written, so the caller's array is either filled completely or not
    // touched. Only element rows count; a marked kind row contributes through its elements.
    int32_t count = 0;
    for (int32_t r = 0; r < T().rows; ++r)
        if (T().level[r] == 4 && T().mark[r] != 0) ++count;
    if (count > capacity) {
        *result = kv::fail(1);
        return;
    }
    for (int32_t r = 0; r < T().rows; ++r)
        if (T().level[r] == 4 && T().mark[r] != 0) ids[(*n)++] = T().value[r];
}

}  // namespace

extern "C" {

// Defines the window anew each time, at the place and size of the existing frame if there is one.
// It starts scrolled to the top, with a scroll bar only if the kind rows do not fit.
int32_t c7SelListOpen(int32_t marking)
{
    SelectionTableState& t = T();
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!frameArea(&x, &y, &width, &height)) {
        // Without a frame the list fits its kinds, where it last stood.
        bxWindowRect(W, &x, &y, &width, &height);
        if (width <= 0 || height <= 0) x = 100, y = 80;
        width = height = 0;
    } else {
        // The frame holds the scroll bar beside the list.
        width = std::max(width - t.scrollBar, 0);
    }
    if (shown()) bxCloseWindow(W);
    bxDeletePane(W, 3);
    t.marking = marking != 0 ? 1 : 0;
    if (width == 0) width = 210;
    // One row per kind plus the row for the count. A new table has all its kinds closed, so no
    // element rows are added.
    const int32_t wanted = (t.kindRows + 1) * kRow;
    if (height == 0) height = wanted;
    t.rowsInWindow = 0;
    t.scroll[2] = 0;
    t.scroll[0] = t.kindRows;
    t.scrollBar = 0;
    if (height < wanted) {
        t.scroll[1] = height / kRow - 2;
        t.scrollBar = kBar;
    }
    // The row for the count is taken off: a height of 210 gives 210 / 20 - 1 = 9 list rows.
    t.rowsInWindow = height / kRow - 1;
    bxDeletePane(W, 1);
    bxDeletePane(W, 2);
    if (bxDefineWindow(W, x, y, width + t.scrollBar, height) != 0) return kv::fail(1);
    bxSetWindowTitleText(W, "選択図形一覧表");
    bxSetWindowStyle(W, 3, 1, 0, 0, 0);
    defineCanvas(width, height);
    defineBar(width, height);
    if (bxOpenWindow(W) != 0) return kv::fail(1);
    setScrollBar();
    bxhdsp(W);
    c7SelListDraw();
    return 0;
}

// Fits the panes to the frame's present size and decides again whether a scroll bar is needed. The
// list rows are not drawn here; c7SelListInput calls c7SelListDraw afterwards.
void c7SelListResize(void)
{
    SelectionTableState& t = T();
    if (!shown()) return;
    bxscls(W, 1);
    bxscls(W, 3);
    bxDeletePane(W, 3);
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!frameArea(&x, &y, &width, &height)) bxWindowRect(W, &x, &y, &width, &height);
    // A frame narrower than the list takes it back: made again at the width.
    if (width < kMinWidth) {
        width = kMinWidth;
        bxCloseWindow(W);
    }
    // Here scroll[0] counts all visible rows, including the elements of open kinds. Nine rows need
    // 200, so a height of 210 does without the bar and 190 does not.
    t.scrollBar = height < (t.scroll[0] + 1) * kRow ? kBar : 0;
    bxDefineWindow(W, x, y, width, height);
    t.rowsInWindow = height / kRow - 1;
    if (t.scrollBar != 0)
        t.scroll[1] = height / kRow - 1;
    else
        t.scroll[2] = 0;
    defineCanvas(width - t.scrollBar, height);
    defineBar(width - t.scrollBar, height);
    // True after the window was closed above for being too narrow.
    if (!shown()) bxOpenWindow(W);
    bxCreatePaneWindow(W, 1);
    bxRedrawPane(W, 1);
    if (t.scrollBar != 0) {
        bxCreatePaneWindow(W, 3);
        setScrollBar();
    }
    bxhdsp(W);
}

// Walks the whole table and draws the rows inside the window. Group and layer rows get no line of
// their own; their names go in front of the elements that follow.
void c7SelListDraw(void)
{
    const SelectionTableState& t = T();
    bxRedrawPane(W, 1);
    const int32_t kind = windowKind();
    char header[32];
    std::snprintf(header, sizeof header, "選択数 %d", t.total);
    bxPaneText(W, 1, 2, 2, kFont, header, static_cast<int32_t>(std::strlen(header)), 1);
    int32_t k = 0, kinds = 0;
    const int32_t first = t.scroll[2], last = t.scroll[2] + t.rowsInWindow;
    std::string groupText, layerText;
    bool open = false;
    for (int32_t r = 0; r < t.rows; ++r) {
        const int32_t level = t.level[r];
        if (level == 1) {
            open = t.open[r] == 2;
            ++kinds;
            ++k;
            if (k > first && k <= last)
                drawLine(k - first, 1, kindRowText(r), t.mark[r] != 0, kinds >= t.kindRows, k - first == 1,
                         t.open[r]);
            continue;
        }
        // Everything below a closed kind is passed over without raising k, so k stays the number
        // of the visible row.
        if (!open) continue;
        if (level == 2) {
            char name[64] = {};
            int32_t length = 0;
            b0GroupName(kind, t.value[r], name, sizeof name, &length);
            // The clamp keeps the length inside the buffer, whatever length is reported. The name
            // is fetched even when this place is scrolled out of view, because elements further
            // down may need it.
            groupText.assign(name, static_cast<size_t>(std::clamp(length, 0, 63)));
            while (!groupText.empty() && groupText.back() == ' ') groupText.pop_back();
            groupText += "/";
        } else if (level == 3) {
            char name[64] = {};
            int32_t length = 0;
            b0LayerNameOf(kind, m_a4gsop(t.value[r]), name, sizeof name, &length);
            layerText.assign(name, static_cast<size_t>(std::clamp(length, 0, 63)));
            while (!layerText.empty() && layerText.back() == ' ') layerText.pop_back();
            layerText += "/";
        } else if (level == 4) {
            ++k;
            if (k > first && k <= last)
                drawLine(k - first, 2, cut(groupText, kTextBytes) + cut(layerText, kTextBytes) + elementText(t.value[r]),
                         t.mark[r] != 0, kinds >= t.kindRows, false, 0);
        }
    }
}

void c7SelListClose(void) { bxCloseWindow(W); }

// Handles one event of the list window. Closing by event 3 or 15 fails with 2, and a foreign
// window or event 999 with -1. Marked ids are delivered only for event 1 on a row while marking is
// on; for other events *n is 0, which does not mean that nothing is marked.
int32_t c7SelListInput(int32_t oneKind, int32_t window, int32_t event, int32_t* ids, int32_t capacity, int32_t* n)
{
    SelectionTableState& t = T();
    if (n) *n = 0;
    if (window != W || event == 999) return kv::fail(-1);
    switch (event) {
    case -1: return 0;
    case 3:
    case 15:
        c7SelListClose();
        return kv::fail(2);
    case 11:
        c7SelListResize();
        c7SelListDraw();
        return 0;
    case 306: {
        int32_t sn = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&sn, &p, &f, &code);
        int32_t record[3] = {t.scroll[0], std::max(t.scroll[1], 1), t.scroll[2]};
        bxApplyScroll(W, 3, 1, code, record);
        // The scroll record is a copy, so only the position is taken back, never below 0.
        t.scroll[2] = std::max(record[2], 0);
        c7SelListDraw();
        return 0;
    }
    case 1: break;
    default: return 0;
    }
    int32_t cn = 0, p = 0, f = 0, row = 0, column = 0;
    kv::edit::inputHooks().eventCell(&cn, &p, &f, &row, &column);
    if (f <= 0 || row <= 0) return 0;
    int32_t expander = 0;
    const int32_t hit = c7SelListRowAt(row, column, &expander);
    int32_t result = 0;
    // Only a kind row opens or closes. The expander column of an element row neither toggles nor
    // marks.
    if (hit >= 0 && expander && t.level[hit] == 1) {
        const int32_t before = kv::edit::selListVisibleRows();
        t.open[hit] = t.open[hit] == 2 ? 1 : 2;
        const int32_t after = kv::edit::selListVisibleRows();
        if (after != before) {
            t.scroll[0] = after;
            // Closing a kind can leave the position beyond the end: with 5 rows left, a position
            // of 9 becomes 4. This must precede the resize, which picks the bar from the new row
            // count.
            t.scroll[2] = std::clamp(t.scroll[2], 0, std::max(after - 1, 0));
            c7SelListResize();
            setScrollBar();
        }
    }
    if (hit >= 0 && t.marking != 0) {
        if (!expander) c7SelListMark(oneKind, hit);
        // Done after a click on the expander too, so the caller still receives the current marks
        // and not an empty result.
        if (ids && n) collectMarked(ids, capacity, n, &result);
    }
    c7SelListDraw();
    return result;
}

int32_t c7SelListEvent(int32_t window, int32_t event, int32_t* ids, int32_t capacity, int32_t* n)
{
    return c7SelListInput(0, window, event, ids, capacity, n);
}

}  // extern "C"
