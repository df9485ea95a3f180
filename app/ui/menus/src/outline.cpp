// The outline list: slots, creation and layout on three panes, rows and
// columns, expansion, single and multiple selection, the page and its
// drawing with the tree pictures, events, and release.
//
// Invariants
//  - A slot's list carries its slot number; every operation checks it first
//    and makes that list the current one.
//  - shownCount is the number of rows whose shown flag is set; a hidden row
//    takes no line of the page.
//  - Per-row arrays (and every column's lengths) hold at least the row count;
//    a failed enlargement leaves the old ones in place.
//  - The selected count is the number of rows whose selected flag is set;
//    with none, first selected is row count + 1 and last 0.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "forms/scrolling.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "menus/outline.h"
#include "window/events.h"
#include "state.h"

namespace kv::menus {
namespace {

// A page column holds kUnits characters of text, so a text of 10 characters takes ceilDiv(10, 4) =
// 3 columns. Lengths and widths of rows are kept in characters, while levels, left and widest
// count page columns.
constexpr int32_t kCell = 24, kCellHeight = 20, kUnits = 4, kFont = 3;
// Per-row arrays grow by whole blocks of kGrowRows and the slot array by kGrowSlots, which keeps
// enlargements rare.
constexpr int32_t kGrowRows = 1000, kGrowSlots = 10;
constexpr int32_t kFill = 2, kHighlight = 15, kRowColour = 1;
// Bounds strnlen, so a longer text counts as 4096 characters.
constexpr size_t kTextCap = 4096;

using parts::Column;
using parts::List;

// Slot numbers are 1-based. A successful check also switches the current list, even when called
// from a plain query such as olRowState, and olLayout, olRowToLine and olLineToRow then work on
// that list. A failed check leaves the current list as it was.
List* check(int32_t slot)
{
    if (slot < 1 || slot > static_cast<int32_t>(menusState().outline.slots.size())) return nullptr;
    List* l = menusState().outline.slots[static_cast<size_t>(slot - 1)].get();
    if (!l || l->slot != slot) return nullptr;
    menusState().outline.current = l;
    return l;
}

// Rounds up: ceilDiv(50, 24) = 3. Zero and negative lengths give 0, which drawLine and
// recomputeWidest rely on for empty cells.
int32_t ceilDiv(int32_t a, int32_t b) { return a <= 0 ? 0 : (a + b - 1) / b; }

// Finds the last page column, counted from 0, that a shown row reaches: a row at level 2 with 10
// characters reaches 2 + 3 = 5. Hidden rows do not count, so this has to run again after rows are
// folded or unfolded and before setBars.
void recomputeWidest(List& l)
{
    l.widest = 0;
    for (int32_t r = 0; r < l.count; ++r)
        if (l.shown[static_cast<size_t>(r)] > 0)
            l.widest = std::max(l.widest, l.level(r) + ceilDiv(l.width[static_cast<size_t>(r)], kUnits));
    // Keeps a usable horizontal range when the rows have no text.
    l.widest = std::max(l.widest, 1);
}

// Derives the three selection figures from the flags. Code that writes flags through
// clearSelection or markSubtree has to call this afterwards, since those two leave the figures
// alone.
void recountSelection(List& l)
{
    l.selectedCount = 0;
    // The value past the end lets std::min below take the first selected row, and lets keyMove
    // start a backward search from the last row when nothing is selected.
    l.firstSelected = l.count + 1;
    l.lastSelected = 0;
    for (int32_t r = 0; r < l.count; ++r) {
        if (l.selected[static_cast<size_t>(r)] != 1) continue;
        ++l.selectedCount;
        l.firstSelected = std::min(l.firstSelected, r + 1);
        l.lastSelected = r + 1;
    }
}

// Total of the vertical range: the visible rows, one more when the last line
// is cut and they fill the page.
int32_t verticalTotal(const List& l)
{
    // With a cut last line and a page of 10 rows, 10 shown rows give 11, so the list can scroll
    // one line further and bring the last row fully into view. With 9 shown rows the total stays
    // 9.
    return l.shownCount + (menusState().outline.lastCut && l.shownCount >= l.pageRows ? 1 : 0);
}

// Gives each bar its total, page size and 0-based position. The vertical bar is in pane p + 1 and
// the horizontal one in p + 2. Call it after clampTop and recomputeWidest, or the bars show old
// figures.
void setBars(List& l)
{
    // top is 0 until the list is first shown, and the guard keeps the position from becoming -1.
    int32_t v[3] = {verticalTotal(l), l.pageRows, l.top > 0 ? l.top - 1 : 0};
    bxSetScrollBar(l.n, l.p + 1, 1, v);
    int32_t h[3] = {l.widest, l.pageColumns, l.left - 1};
    bxSetScrollBar(l.n, l.p + 2, 1, h);
}

// The visible ordinal (1-based) of a 0-based row; 0 when hidden.
int32_t ordinalOf(const List& l, int32_t r)
{
    // Hidden and out-of-range rows both give 0, which cannot be mistaken for an ordinal because
    // those start at 1.
    if (r < 0 || r >= l.count || l.shown[static_cast<size_t>(r)] <= 0) return 0;
    int32_t k = 0;
    for (int32_t j = 0; j <= r; ++j)
        if (l.shown[static_cast<size_t>(j)] > 0) ++k;
    return k;
}

// The 0-based row of a visible ordinal; -1 none.
int32_t rowOfOrdinal(const List& l, int32_t ordinal)
{
    if (ordinal < 1) return -1;
    int32_t k = 0;
    // Hidden rows do not advance k, because the shown test comes before the increment.
    for (int32_t j = 0; j < l.count; ++j)
        if (l.shown[static_cast<size_t>(j)] > 0 && ++k == ordinal) return j;
    return -1;
}

// Keeps the page filled: with a total of 20 and 10 page rows, top is at most 11. When the rows do
// not fill the page the subtraction can give 0 or less, and the last step brings top back to 1.
void clampTop(List& l)
{
    const int32_t total = verticalTotal(l);
    if (l.top + l.pageRows > total) l.top = total - l.pageRows + 1;
    l.top = std::max(l.top, 1);
}

// Whether a later row is at `level` before any later row is above it.
bool continuesAt(const List& l, int32_t r, int32_t level)
{
    // With levels 0, 1, 2, 1, row 1 continues at level 1 because row 3 is reached before anything
    // shallower, while row 3 has nothing after it. The tree pictures use this to tell a branch
    // that goes on from one that ends.
    for (int32_t j = r + 1; j < l.count; ++j) {
        if (l.level(j) < level) return false;
        if (l.level(j) == level) return true;
    }
    return false;
}

// Hides the shown rows under r and marks r as collapsed (state 2). The rows below keep their own
// states, so a later expand brings back the same inner folds.
void collapse(List& l, int32_t r)
{
    l.state[static_cast<size_t>(r)] = 2;
    int32_t hidden = 0;
    const int32_t end = l.subtreeEnd(r);
    for (int32_t j = r + 1; j < end; ++j)
        if (l.shown[static_cast<size_t>(j)] > 0) {
            // Counting just the rows that were still shown keeps shownCount right when an inner
            // branch was already collapsed.
            l.shown[static_cast<size_t>(j)] = 0;
            ++hidden;
        }
    l.shownCount -= hidden;
    if (l.current - 1 > r) l.ordinal -= hidden;
}

// Shows the rows under r, except those inside a branch that is itself collapsed, and returns how
// many became visible so that click can scroll to make room.
int32_t expand(List& l, int32_t r)
{
    l.state[static_cast<size_t>(r)] = 1;
    // skip holds the level of a collapsed row, and deeper rows are passed over. For levels 0, 1,
    // 2, 1 with row 1 collapsed, expanding row 0 shows rows 1 and 3, passes over row 2 and returns
    // 2.
    int32_t added = 0, skip = INT_MAX;
    const int32_t end = l.subtreeEnd(r);
    for (int32_t j = r + 1; j < end; ++j) {
        const int32_t lv = l.level(j);
        if (lv > skip) continue;
        skip = INT_MAX;
        // A row may already be shown when olSelectRow opens an inner ancestor before an outer one,
        // and it must not be counted twice.
        if (l.shown[static_cast<size_t>(j)] <= 0) {
            l.shown[static_cast<size_t>(j)] = 1;
            ++added;
        }
        if (l.state[static_cast<size_t>(j)] == 2) skip = lv;
    }
    l.shownCount += added;
    // Rows after r move down by the added lines, so the ordinal of a later current row moves with
    // them.
    if (l.current - 1 > r) l.ordinal += added;
    return added;
}

// Sets the flag on the rows below r, hidden ones included, but not on r itself. The selected
// figures stay as they were until recountSelection runs.
void markSubtree(List& l, int32_t r, int32_t value)
{
    const int32_t end = l.subtreeEnd(r);
    for (int32_t j = r + 1; j < end; ++j) l.selected[static_cast<size_t>(j)] = value;
}

void clearSelection(List& l)
{
    // The array is longer than the row count, so the fill stops at count.
    std::fill(l.selected.begin(), l.selected.begin() + l.count, 0);
}

// The selection after the current row changed.
void updateSelection(List& l, bool ctrl, bool shift, bool force, int32_t anchor)
{
    const int32_t c = l.current - 1;
    // Also covers an empty list, which keeps the bounds of the clamp further down in order.
    if (c < 0 || c >= l.count) return;
    if (!l.multi) {
        // In mode 3 just rows of level 1 can be selected singly; for other rows the flags stay
        // unchanged.
        if (l.mode != 3 || l.level(c) == 1) {
            clearSelection(l);
            l.selected[static_cast<size_t>(c)] = 1;
        }
    } else if (ctrl || force) {
        // force sets the mark, while ctrl alone toggles it; a branch passes its new value to all
        // rows below. The marks of other rows stay. Ctrl wins when shift is held too.
        const int32_t value = force ? 1 : (l.selected[static_cast<size_t>(c)] == 1 ? 0 : 1);
        l.selected[static_cast<size_t>(c)] = value;
        if (!l.leaf(c)) markSubtree(l, c, value);
    } else if (shift) {
        clearSelection(l);
        // The anchor is a 1-based row like current. With anchor 2 and current 5, rows 1 to 4
        // (0-based) are marked, and if the lower end is a branch its subtree is marked as well.
        const int32_t a = std::clamp(anchor - 1, 0, l.count - 1);
        const int32_t from = std::min(a, c), to = std::max(a, c);
        for (int32_t j = from; j <= to; ++j) l.selected[static_cast<size_t>(j)] = 1;
        if (!l.leaf(to)) markSubtree(l, to, 1);
    } else {
        clearSelection(l);
        l.selected[static_cast<size_t>(c)] = 1;
        if (!l.leaf(c)) markSubtree(l, c, 1);
    }
    recountSelection(l);
}

// One cell of the text part: the strip of a column.
void drawText(const List& l, int32_t line, int32_t column, const char* text, int32_t length, bool highlight,
              bool lastColumn, int32_t r)
{
    // In mode 3 the last column is highlighted just on rows of level 1; on other rows it keeps the
    // row's own colour even when the row is selected.
    if (highlight && !(lastColumn && l.mode == 3 && l.level(r) != 1)) {
        std::string strip(text, static_cast<size_t>(length));
        // Blanks carry the highlight past the end of the text towards the next column: 5
        // characters get 5 % 4 + 1 = 2 of them.
        if (!lastColumn) strip.append(static_cast<size_t>(length % kUnits + 1), ' ');
        bxCellText(l.n, l.p, l.field, line, column, kHighlight, strip.data(), static_cast<int32_t>(strip.size()),
                   kFill);
    } else {
        bxCellText(l.n, l.p, l.field, line, column, kFill, text, length, l.colour[static_cast<size_t>(r)]);
    }
}

// The tree picture of a row's own level column.
std::string connector(const List& l, int32_t r)
{
    // The first digit is the row's state, raised by 3 for the first row, which has pictures of its
    // own. The second is 2 when a sibling follows and 3 when none does. An expanded first row with
    // no later row of level 0 gives "AYL43".
    const int32_t state = l.state[static_cast<size_t>(r)] + (r == 0 ? 3 : 0);
    const int32_t last = continuesAt(l, r, l.level(r)) ? 2 : 3;
    return "AYL" + std::to_string(state) + std::to_string(last);
}

// Walks the page columns of one line: branch lines left of the row's level, the row's own picture
// at its level, then the text columns in one go. The line must have been blanked first, because
// cells with nothing to show are left alone.
void drawLine(const List& l, int32_t line, int32_t r)
{
    const int32_t level = l.level(r);
    for (int32_t d = 1; d <= l.pageColumns; ++d) {
        // Tree column under page column d, counted from 0; with left = 1 the first page column is
        // tree column 0.
        const int32_t col = l.left + d - 2;
        if (col > l.widest) return;
        if (col < level) {
            // An ancestor level gets a vertical line just when another row of that level still
            // follows in the same branch.
            if (continuesAt(l, r, col)) bxdspb(l.n, l.p, l.field, line, d, "AYL01");
            continue;
        }
        if (col == level) {
            bxdspb(l.n, l.p, l.field, line, d, connector(l, r).c_str());
            continue;
        }
        // Characters scrolled off to the left. At level 1 with left = 4, the first page column is
        // tree column 3, so pos = (3 - 1 - 1) * 4 = 4.
        int32_t pos = (col - level - 1) * kUnits;
        // Mode 1 highlights selected leaves but not selected branches; modes 0 and 3 highlight
        // either.
        const bool highlight =
            l.selected[static_cast<size_t>(r)] == 1 && (l.mode == 0 || l.mode == 3 || (l.mode == 1 && l.leaf(r)));
        int32_t page = d;
        for (size_t k = 0; k < l.columns.size() && page <= l.pageColumns; ++k) {
            const Column& c = l.columns[k];
            const int32_t len = c.lengths[static_cast<size_t>(r)] - pos;
            const char* text = c.texts ? c.texts[r] : nullptr;
            if (len > 0 && text) {
                if (c.kind == 1) {
                    drawText(l, line, page, text + pos, len, highlight, k + 1 == l.columns.size(), r);
                } else if (pos == 0 && text[0] != '\0') {
                    bxdspb(l.n, l.p, l.field, line, page, text);
                }
                // Advances by whole page columns, so the next column starts on a column boundary.
                // A null text does not advance, and the columns after it close up.
                page += ceilDiv(len, kUnits);
            }
            pos = std::max(0, pos - (c.kind == 1 ? kUnits : c.lengths[static_cast<size_t>(r)]));
        }
        // The loop above has already drawn the rest of the line, so the walk ends at the first
        // text column.
        return;
    }
}

int32_t drawRows(List& l, int32_t line, int32_t first, int32_t last)
{
    if (l.count == 0 || l.pageRows <= 0) return 0;
    int32_t r = 0;  // 0-based row before the next one drawn
    bool range = line == 0;
    if (last < 0 || last >= l.count) last = l.count - 1;
    if (!range) {
        const int32_t row = olLineToRow(line);
        // No row on this line: starting at count makes the loop blank the rest of the page.
        r = row > 0 ? row - 1 : l.count;
    } else {
        line = olRowToLine(first);
        // A hidden first row has no line, so nothing is drawn.
        if (line == 0) return 0;
        if (line < 0) {
            r = rowOfOrdinal(l, l.top);
            if (r < 0 || r > last) return 0;
            line = 1;
        } else {
            r = first;
        }
    }
    // The list keeps pointers to the caller's texts, which may have changed since the last
    // drawing, so lengths are taken again while measure is 1. The row width moves by the
    // difference: a text going from 6 to 9 characters adds 3. The last column is not measured
    // again.
    if (menusState().outline.measure == 1) {
        for (int32_t row = std::max(first, 0); row <= last; ++row) {
            for (size_t k = 0; k + 1 < l.columns.size(); ++k) {
                Column& c = l.columns[k];
                if (c.kind != 1 || !c.texts || !c.texts[row]) continue;
                const auto len = static_cast<int32_t>(strnlen(c.texts[row], kTextCap));
                l.width[static_cast<size_t>(row)] += len - c.lengths[static_cast<size_t>(row)];
                c.lengths[static_cast<size_t>(row)] = len;
            }
        }
    }
    for (; line <= l.pageRows; ++line) {
        // Old text or pictures would otherwise show through, since drawLine skips empty cells.
        for (int32_t d = 1; d <= l.pageColumns; ++d) bxCellText(l.n, l.p, l.field, line, d, kFill, "     ", 5, kFill);
        while (r < l.count && l.shown[static_cast<size_t>(r)] <= 0) ++r;
        if (r < l.count && (!range || r <= last)) {
            drawLine(l, line, r);
            ++r;
        } else {
            r = l.count;
        }
        // Redrawing a single row, as olSetRowColor does, ends here after one line and leaves the
        // lines below untouched.
        if (range && r > last) break;
    }
    return 0;
}

int32_t redrawPage(List& l)
{
    return drawRows(l, 1, 0, -1);
}

// A click on view row a, view column b of the page. *result as olHandleEvent.
void click(List& l, int32_t a, int32_t b, int32_t* rowOut, int32_t* colOut, int32_t* result)
{
    const int32_t col = l.left + b - 2;
    const int32_t row1 = olLineToRow(a);
    *colOut = col;
    // The click fell below the last shown row.
    if (row1 == 0) {
        *rowOut = -1;
        return;
    }
    const int32_t r = row1 - 1;
    *rowOut = r;
    bool ctrl = false, shift = false;
    const int32_t level = l.level(r);
    if (l.multi) {
        int32_t m = 0;
        myModifierState(&m);
        // Bit 1 stands for ctrl and bit 2 for shift; they are read just for lists with multiple
        // selection.
        ctrl = (m & 1) != 0;
        shift = (m & 2) != 0;
    } else if (col > level && l.current >= 1 && l.current <= l.count) {
        l.selected[static_cast<size_t>(l.current - 1)] = 0;
        recountSelection(l);
    }
    // Kept before makeCurrent overwrites them, because a shift range runs from the old current
    // row.
    const int32_t anchor = l.current, anchorOrdinal = l.ordinal;
    const int32_t topBefore = l.top;
    // Left of the row's own picture are just branch lines, so nothing changes and nothing is
    // redrawn.
    if (col < level) return;
    auto makeCurrent = [&] {
        l.current = r + 1;
        l.ordinal = l.top + a - 1;
    };
    if (col > level && l.leaf(r)) {
        makeCurrent();
        updateSelection(l, ctrl, shift, false, anchor);
        *result = 1;
        // The clicked row is on the cut last line, so the page moves by one to show it whole.
        if (menusState().outline.lastCut && l.ordinal - l.top + 1 >= l.pageRows) ++l.top;
    } else if (!l.leaf(r) || col > level) {
        const int32_t state = l.state[static_cast<size_t>(r)];
        if (col > level) *result = 2;
        if (state == 1 && col == level) {
            collapse(l, r);
            *result = 3;
            if (menusState().outline.lastCut && a == l.pageRows) ++l.top;
        } else if (state == 2) {
            if (col == level) *result = 4;
            const int32_t added = expand(l, r);
            const int32_t below = l.pageRows - a;
            if (added > below) l.top += std::min(added - below, a - 1);
        }
        recomputeWidest(l);
        if (l.selectable(r)) {
            makeCurrent();
            if (col > level) updateSelection(l, ctrl, shift, false, anchor);
        }
    }
    // The current row goes back to the anchor, so the next shift click extends from the same row.
    if (shift) {
        l.current = anchor;
        l.ordinal = anchorOrdinal;
    }
    // Folding may have shortened the list. top must be settled before the bars and the page are
    // drawn from it.
    clampTop(l);
    setBars(l);
    (void)topBefore;
    redrawPage(l);
}

// A list owns three panes in a row: p for the page, p + 1 and p + 2 for the bars.
bool paneOfList(const List& l, int32_t n, int32_t p) { return n == l.n && p >= l.p && p <= l.p + 2; }

// Looks for the nearest shown leaf before (key 432) or after the first selected row and selects
// it. Branches and hidden rows are passed over. When there is none, the selection stays and the
// result is 9.
int32_t keyMove(List& l, int32_t key, int32_t* row, int32_t* result)
{
    const int32_t from = std::min(l.firstSelected, l.count + 1) - 1;
    const int32_t step = key == 432 ? -1 : 1;
    for (int32_t j = from + step; j >= 0 && j < l.count; j += step) {
        if (l.shown[static_cast<size_t>(j)] <= 0 || !l.leaf(j)) continue;
        olSelectRow(l.slot, j);
        // olSelectRow updates the selection, scrolling and bars but does not draw the page.
        redrawPage(l);
        *row = j;
        *result = 1;
        return 0;
    }
    *row = 0;
    *result = 9;
    return 0;
}

int32_t growRows(List& l, int32_t count)
{
    if (count <= l.capacity) return 0;
    // Rounds the shortage up to whole blocks: from 1000 to 2500 rows gives 1000 + 2 * 1000 = 3000.
    const int32_t capacity = l.capacity + ceilDiv(count - l.capacity, kGrowRows) * kGrowRows;
    try {
        std::vector<std::vector<int32_t>*> arrays = {&l.width, &l.state, &l.shown, &l.selected, &l.colour};
        // Column lengths are indexed by the same row numbers, so they have to grow together with
        // the list's own arrays.
        for (Column& c : l.columns) arrays.push_back(&c.lengths);
        // Reserve everything first so that a failure changes nothing.
        std::vector<std::vector<int32_t>> grown;
        grown.reserve(arrays.size());
        for (auto* a : arrays) {
            std::vector<int32_t> g(static_cast<size_t>(capacity), 0);
            std::copy(a->begin(), a->end(), g.begin());
            grown.push_back(std::move(g));
        }
        // Swapping vectors allocates nothing, so from here on no step can fail halfway.
        for (size_t k = 0; k < arrays.size(); ++k) arrays[k]->swap(grown[k]);
    } catch (const std::bad_alloc&) {
        return 5;
    }
    l.capacity = capacity;
    return 0;
}

}  // namespace

void resetOutlines()
{
    menusState().outline.slots.clear();
    // Clearing the slots destroyed the lists, and current would otherwise point to one of them.
    menusState().outline.current = nullptr;
    menusState().outline.lastCut = 0;
    menusState().outline.measure = 1;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// Lists the pane numbers of a window in pieces. Start with cursor 0 and call again until it comes
// back as 0. With 12 panes and a capacity of 10, the first call gives 10 and sets cursor to the
// eleventh pane's number; the second gives 2.
KV_EXPORT int32_t bxgsno(int32_t n, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor)
{
    kv::WorkLevel level("bxgsno");
    *count = 0;
    if (n < 1 || n > kBxWindows) return kv::fail(2);
    // Trying pane numbers that are not in use must not leave a changed azerr behind, so the value
    // is put back on each successful return.
    const int32_t saved = azerr;
    if (bxLoadWindowDef(n) != 0) return kv::fail(3);
    azerr = saved;
    bxPoolTouch(n);
    constexpr int32_t kMostPanes = 100;
    for (int32_t p = std::max(*cursor, 1); p <= kMostPanes; ++p) {
        int32_t id = 0;
        if (bxPaneRecordId(n, p, &id) != 0 || id == 0) continue;
        // Tested just when another pane has been found, so an exactly full array with no pane left
        // still ends with cursor 0.
        if (*count == capacity) {
            *cursor = p;
            azerr = saved;
            return 0;
        }
        out[(*count)++] = p;
    }
    azerr = saved;
    *cursor = 0;
    return 0;
}

// Fits the page field and the two bars to the present pane sizes. The figures go into the current
// list, whichever panes are passed, so that list must be the one owning pane p.
KV_EXPORT int32_t olLayout(int32_t n, int32_t p)
{
    List* l = menusState().outline.current;
    if (!l) return kv::fail(1);
    int32_t flags = 0, x = 0, y = 0, w = 0, h = 0;
    bxPaneFlags(n, p, &flags, &x, &y, &w, &h);
    if (w <= 0 || h <= 0) return kv::fail(1);
    // A width that is no multiple of 24 gets cells of 25: a pane 250 wide gives ceilDiv(250, 25) =
    // 10 columns.
    l->cellWidth = kCell + (w % kCell != 0 ? 1 : 0);
    l->pageColumns = ceilDiv(w, l->cellWidth);
    // Rounded up, so the last line may be only partly visible.
    l->pageRows = ceilDiv(h, kCellHeight);
    if (bxDefineField(n, p, 1, 1, 1, w, h, l->pageRows, l->pageColumns, 0, 0, l->cellWidth, kCellHeight, kFont) != 0)
        return kv::fail(1);
    bxSetFieldTextOffset(n, p, 1, 0, 4);
    bxSetFieldColour(n, p, 1, kFill);
    // Each bar is a control that fills its own pane.
    for (int32_t k = 1; k <= 2; ++k) {
        int32_t fx = 0, fy = 0, fw = 0, fh = 0;
        bxPaneFlags(n, p + k, &flags, &fx, &fy, &fw, &fh);
        if (bxDefineControl(n, p + k, 1, 0, 0, fw, fh, k == 1 ? 11 : 10, 3) != 0) return kv::fail(1);
    }
    return 0;
}

// Makes a list on panes p to p + 2, which must all exist in the window's definition, and gives it
// the first free slot.
KV_EXPORT int32_t olCreate(int32_t n, int32_t p, int32_t mode, int32_t multi, int32_t* slot)
{
    *slot = 0;
    bool seen[3] = {};
    int32_t cursor = 0;
    // Reads the pane numbers ten at a time and stops as soon as all three are found.
    do {
        int32_t panes[10], count = 0;
        if (bxgsno(n, panes, 10, &count, &cursor) != 0) return kv::fail(1);
        for (int32_t k = 0; k < count; ++k)
            if (panes[k] >= p && panes[k] <= p + 2) seen[panes[k] - p] = true;
    } while (cursor != 0 && !(seen[0] && seen[1] && seen[2]));
    if (!(seen[0] && seen[1] && seen[2])) return kv::fail(1);
    try {
        size_t free = 0;
        while (free < menusState().outline.slots.size() && menusState().outline.slots[free]) ++free;
        // Slots hold owning pointers, so enlarging the array moves the pointers while the lists
        // stay where they are, and current remains valid.
        if (free == menusState().outline.slots.size()) menusState().outline.slots.resize(menusState().outline.slots.size() + kGrowSlots);
        auto list = std::make_unique<List>();
        list->n = n;
        list->p = p;
        list->mode = mode;
        list->multi = multi;
        list->slot = static_cast<int32_t>(free) + 1;
        for (auto* a : {&list->width, &list->state, &list->shown, &list->selected, &list->colour})
            a->assign(kGrowRows, 0);
        // The list enters its slot after its arrays are allocated, so running out of memory leaves
        // no half-built list behind.
        menusState().outline.slots[free] = std::move(list);
        menusState().outline.current = menusState().outline.slots[free].get();
        *slot = static_cast<int32_t>(free) + 1;
    } catch (const std::bad_alloc&) {
        return kv::fail(5);
    }
    // Needs current, which was set just above. By now slot is filled in too, and the list stays in
    // its slot until olDestroy.
    if (olLayout(n, p) != 0) return kv::fail(2);
    int32_t flags = 0, x = 0, y = 0, w = 0, h = 0, bx = 0, by = 0;
    bxPaneFlags(n, p, &flags, &x, &y, &w, &h);
    int32_t fx = 0, fy = 0, fw = 0, fh = 0;
    bxItemRect(n, p, 1, &fx, &fy, &fw, &fh);
    bxPaneFlags(n, p + 2, &flags, &bx, &by, &w, &h);
    // The last line is cut when the field's bottom edge lies below the top of pane p + 2: with y =
    // 10, fy = 0, fh = 200 and by = 200, 210 > 200 gives 1.
    menusState().outline.lastCut = y + fy + fh > by ? 1 : 0;
    return 0;
}

KV_EXPORT int32_t olLayoutSlot(int32_t slot)
{
    List* l = check(slot);
    if (!l) return kv::fail(1);
    return olLayout(l->n, l->p);
}

KV_EXPORT int32_t olDestroy(int32_t slot)
{
    if (!check(slot)) return kv::fail(1);
    menusState().outline.slots[static_cast<size_t>(slot - 1)].reset();
    // check made this list the current one, so the pointer has to go together with it.
    menusState().outline.current = nullptr;
    // When the last list is gone the slot array is released as well, and olSlotCapacity returns 0.
    if (std::none_of(menusState().outline.slots.begin(), menusState().outline.slots.end(), [](const auto& s) { return s != nullptr; })) {
        menusState().outline.slots.clear();
        menusState().outline.slots.shrink_to_fit();
    }
    return 0;
}

KV_EXPORT int32_t olSlotCapacity(void) { return static_cast<int32_t>(menusState().outline.slots.size()); }

// Replaces the rows and resets their folding, selection and colours. The list keeps the levels
// pointer, so the caller's array must stay valid and unchanged as long as the rows are in use.
KV_EXPORT int32_t olSetRows(int32_t slot, int32_t count, const int32_t* levels)
{
    List* l = check(slot);
    if (!l) return kv::fail(1);
    if (count <= 0 || !levels) return kv::fail(3);
    if (levels[0] != 0) return kv::fail(4);
    // A row may be at most one level deeper than the one before: 0, 1, 2, 1 is accepted and 0, 2
    // is refused. All checks come before the first change, so a refused call keeps the old rows.
    for (int32_t r = 1; r < count; ++r)
        if (levels[r] < 0 || levels[r] > levels[r - 1] + 1) return kv::fail(4);
    if (growRows(*l, count) != 0) return kv::fail(5);
    l->count = count;
    l->levels = levels;
    l->shownCount = 0;
    for (int32_t r = 0; r < count; ++r) {
        const auto i = static_cast<size_t>(r);
        // Just the rows of level 0 start out visible.
        l->shown[i] = levels[r] == 0 ? 1 : 0;
        l->shownCount += l->shown[i];
        // A row followed by a deeper one is a branch and starts collapsed (2); the others are
        // leaves (0).
        l->state[i] = r + 1 < count && levels[r + 1] > levels[r] ? 2 : 0;
        l->selected[i] = 0;
        l->width[i] = 0;
        l->colour[i] = kRowColour;
    }
    // Row widths were set to zero above, and drawRows adjusts them by the change in length, so the
    // lengths must start from zero with them.
    for (Column& c : l->columns) std::fill(c.lengths.begin(), c.lengths.end(), 0);
    if (l->state[0] == 2) l->state[0] = 1;
    l->widest = 1;
    l->current = l->ordinal = 1;
    recountSelection(*l);
    return 0;
}

// Adds a column and measures it for the rows the list has now, so olSetRows comes first. The texts
// pointer is kept and read again at each drawing; the caller must keep it valid.
KV_EXPORT int32_t olAddColumn(int32_t slot, int32_t kind, const char* const* texts, int32_t width)
{
    List* l = check(slot);
    if (!l) return kv::fail(1);
    Column c;
    c.kind = kind;
    c.texts = texts;
    c.width = width;
    try {
        c.lengths.assign(static_cast<size_t>(l->capacity), 0);
    } catch (const std::bad_alloc&) {
        return kv::fail(5);
    }
    for (int32_t r = 0; r < l->count; ++r) {
        int32_t len = 0;
        if (kind == 1) {
            len = texts && texts[r] ? static_cast<int32_t>(strnlen(texts[r], kTextCap)) : 0;
            // A width limits the text to whole cells: 100 / 24 = 4 cells, or 16 characters. A
            // width of 0 sets no limit.
            if (width > 0) len = std::min(len, width / kCell * kUnits);
        } else {
            // Other kinds take a fixed room whatever the row holds: a width of 50 gives 3 cells,
            // counted as 12 characters.
            len = ceilDiv(width, kCell) * kUnits;
        }
        c.lengths[static_cast<size_t>(r)] = len;
        l->width[static_cast<size_t>(r)] += len;
        l->longest = std::max(l->longest, len);
    }
    try {
        l->columns.push_back(std::move(c));
    } catch (const std::bad_alloc&) {
        // The failed allocation comes before the column is moved, so c.lengths is still whole and
        // the added widths can be taken back.
        for (int32_t r = 0; r < l->count; ++r) l->width[static_cast<size_t>(r)] -= c.lengths[static_cast<size_t>(r)];
        return kv::fail(5);
    }
    return 0;
}

KV_EXPORT int32_t olRowToLine(int32_t row)
{
    const List* l = menusState().outline.current;
    if (!l) return 0;
    const int32_t ordinal = ordinalOf(*l, row);
    if (ordinal == 0) return 0;
    const int32_t top = std::max(l->top, 1);
    return ordinal >= top ? ordinal - top + 1 : -(top - ordinal);
}

// Returns a 1-based row, unlike the 0-based argument of olRowToLine, so that 0 can mean no row.
KV_EXPORT int32_t olLineToRow(int32_t line)
{
    const List* l = menusState().outline.current;
    if (!l || line < 1) return 0;
    return rowOfOrdinal(*l, line + std::max(l->top, 1) - 1) + 1;
}

KV_EXPORT int32_t olDrawRows(int32_t slot, int32_t line, int32_t first, int32_t last)
{
    List* l = check(slot);
    if (!l) return kv::fail(1);
    return drawRows(*l, line, first, last);
}

KV_EXPORT int32_t olSetRowColor(int32_t slot, int32_t row, int32_t colour)
{
    List* l = check(slot);
    if (!l || row < 0 || row >= l->count) return kv::fail(1);
    l->colour[static_cast<size_t>(row)] = colour;
    return olDrawRows(slot, 0, row, row);
}

KV_EXPORT int32_t olShow(int32_t slot)
{
    List* l = check(slot);
    if (!l || l->count == 0) return kv::fail(1);
    // top 0 marks a list that has not been shown yet. It becomes 1 first, because click works from
    // the top row.
    if (l->top == 0) {
        l->top = 1;
        int32_t row = 0, column = 0, result = 0;
        click(*l, 1, 1, &row, &column, &result);
        if (row < 0) return kv::fail(1);
        // Leaves the rows under the first one unmarked after the opening click; the count has to
        // follow.
        markSubtree(*l, 0, 0);
        recountSelection(*l);
    }
    recomputeWidest(*l);
    setBars(*l);
    redrawPage(*l);
    return 0;
}

// Makes a row visible, current and selected, and scrolls to it; -1 just clears the selection. The
// page is not redrawn, which is left to the caller.
KV_EXPORT int32_t olSelectRow(int32_t slot, int32_t row)
{
    List* l = check(slot);
    if (!l || row < -1 || row >= l->count) return kv::fail(1);
    if (l->top == 0 && olShow(slot) != 0) return azerr;
    if (row == -1) {
        clearSelection(*l);
        recountSelection(*l);
        return 0;
    }
    // Open every collapsed ancestor so that the row is shown.
    for (int32_t want = l->level(row) - 1, j = row - 1; want >= 0 && j >= 0; --j) {
        if (l->level(j) != want) continue;
        if (l->state[static_cast<size_t>(j)] == 2 || l->shown[static_cast<size_t>(row)] <= 0) {
            if (l->state[static_cast<size_t>(j)] == 2) expand(*l, j);
        }
        --want;
    }
    l->current = row + 1;
    // Taken after the ancestors are open, because opening them changes the number of visible rows
    // before this one.
    l->ordinal = ordinalOf(*l, row);
    // With multiple selection the row is added to the marked ones; with single selection it
    // replaces the old one.
    if (l->multi) updateSelection(*l, false, false, true, l->current);
    else if (l->selectable(row) || l->leaf(row)) updateSelection(*l, false, false, false, l->current);
    recomputeWidest(*l);
    const int32_t room = l->pageRows - (menusState().outline.lastCut ? 1 : 0);
    if (l->ordinal < l->top) l->top = l->ordinal;
    else if (l->ordinal >= l->top + room) l->top = l->ordinal - room + 1;
    clampTop(*l);
    setBars(*l);
    return 0;
}

// Sorts an event into resize, wheel, key, scroll bar or click. The result is 9 when the event is
// not for this list; 5 and 6 are vertical and horizontal scrolling, 7 a resize and 8 the wheel.
KV_EXPORT int32_t olHandleEvent(int32_t slot, int32_t window, int32_t code, int32_t* row, int32_t* column,
                                int32_t* result)
{
    *result = 9;
    List* l = check(slot);
    if (!l) return kv::fail(2);
    *row = *column = 0;
    if (window != l->n) return 0;
    if (code == kEvResized || code == kEvMaximized) {
        for (int32_t k = 0; k < 3; ++k) bxscls(l->n, l->p + k);
        for (int32_t k = 0; k < 3; ++k)
            if (bxCreatePaneWindow(l->n, l->p + k) != 0) return kv::fail(3);
        // Page rows and columns come from the new pane sizes, so the layout precedes clampTop, the
        // bars and the drawing, which all use them.
        if (olLayout(l->n, l->p) != 0) return kv::fail(3);
        bxPaintField(l->n, l->p, 1);
        clampTop(*l);
        setBars(*l);
        redrawPage(*l);
        *result = 7;
        return 0;
    }
    if (code == kEvWheel) {
        Hwnd under = nullptr;
        int32_t rotation = 0, x = 0, y = 0, n = 0, p = 0, f = 0;
        myEventWheelPos(&under, &rotation, &x, &y);
        bxPaneRecord(under, &n, &p);
        // The window under the pointer may be a control, such as a scroll bar, instead of a pane.
        if (n == 0) bxFindControl(under, &n, &p, &f);
        if (!(l->top > 1 || l->shownCount >= l->pageRows) || !paneOfList(*l, n, p)) return 0;
        const int32_t before = l->top;
        // One wheel notch is 120, so a rotation of 240 moves up two lines; less than one notch
        // moves nothing.
        l->top -= rotation / 120;
        clampTop(*l);
        if (l->top != before) {
            setBars(*l);
            redrawPage(*l);
        }
        *result = 8;
        return 0;
    }
    if (code == kEvKey) {
        int32_t key = 0;
        bxEventValue(&key);
        if (key != 432 && key != 434) return 0;
        return keyMove(*l, key, row, result);
    }
    if (code == kEvScroll) {
        int32_t n = 0, p = 0, f = 0, scroll = 0;
        bxScrollEvent(&n, &p, &f, &scroll);
        if (n != l->n || (p != l->p + 1 && p != l->p + 2)) return 0;
        if (p == l->p + 1) {
            // Same order as in setBars: total, page size, 0-based position. bxApplyScroll works on
            // this record, and the new position is read back from its third entry.
            int32_t record[3] = {verticalTotal(*l), l->pageRows, l->top - 1};
            bxApplyScroll(n, p, f, scroll, record);
            l->top = std::clamp(record[2] + 1, 1, std::max(l->shownCount, 1));
            *result = 5;
        } else {
            int32_t record[3] = {l->widest, l->pageColumns, l->left - 1};
            bxApplyScroll(n, p, f, scroll, record);
            l->left = std::clamp(record[2] + 1, 1, std::max(l->widest, 1));
            *result = 6;
        }
        setBars(*l);
        redrawPage(*l);
        return 0;
    }
    int32_t n = 0, p = 0, f = 0, a = 0, b = 0;
    bxEventCell(&n, &p, &f, &a, &b);
    if (n != l->n || p != l->p || f != l->field || a < 1 || b < 1) return 0;
    *result = 0;
    // A click does not change the texts, so the redraw skips measuring the rows. The flag must go
    // back to 1 afterwards, since it is shared by all lists.
    menusState().outline.measure = 0;
    click(*l, a, b, row, column, result);
    menusState().outline.measure = 1;
    return 0;
}

KV_EXPORT int32_t olCurrentRow(int32_t slot, int32_t* row)
{
    const List* l = check(slot);
    if (!l) return kv::fail(2);
    *row = l->current - 1;
    return 0;
}

// Hands out the selected rows, 0-based, in pieces of at most capacity. Start with cursor 0 and
// repeat until it is 0 again; an empty list is refused with error 2.
KV_EXPORT int32_t olSelectedRows(int32_t slot, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    const List* l = check(slot);
    if (!l || capacity <= 0 || *cursor < 0 || *cursor >= l->count) return kv::fail(2);
    int32_t r = *cursor;
    for (; r < l->count; ++r) {
        if (l->selected[static_cast<size_t>(r)] != 1) continue;
        // Stops at a selected row that no longer fits, and the next call begins with it. At least
        // one row has been stored by then, so this cursor cannot be 0 and be taken for the end.
        if (*count == capacity) break;
        out[(*count)++] = r;
    }
    *cursor = r < l->count ? r : 0;
    return 0;
}

KV_EXPORT void olClearMarks(void)
{
    List* l = menusState().outline.current;
    if (!l) return;
    for (int32_t r = 0; r < l->count; ++r) {
        if (l->selected[static_cast<size_t>(r)] != 1) continue;
        l->selected[static_cast<size_t>(r)] = 0;
        // With single selection there is one mark at most, so the search can end here.
        if (!l->multi) break;
    }
    const int32_t line = l->multi ? 1 : std::max(1, olRowToLine(l->current - 1));
    drawRows(*l, line, 0, -1);
}

KV_EXPORT void olRedraw(int32_t line, int32_t row)
{
    List* l = menusState().outline.current;
    if (!l) return;
    // current is 1-based, so row is too, unlike the 0-based rows of olSelectRow and olSetRowColor.
    l->current = row;
    menusState().outline.measure = 0;
    // Mode 3 and multiple selection redraw the whole page; otherwise drawing starts at the given
    // line and runs to the bottom.
    drawRows(*l, l->mode == 3 || l->multi ? 1 : std::max(line, 1), 0, -1);
    menusState().outline.measure = 1;
}

// Returns 0 for a leaf, 1 for an expanded and 2 for a collapsed branch, and -1 for a bad slot or
// row.
KV_EXPORT int32_t olRowState(int32_t slot, int32_t row)
{
    const List* l = check(slot);
    return l && row >= 0 && row < l->count ? l->state[static_cast<size_t>(row)] : -1;
}

KV_EXPORT int32_t olRowShown(int32_t slot, int32_t row)
{
    const List* l = check(slot);
    return l && row >= 0 && row < l->count ? (l->shown[static_cast<size_t>(row)] > 0 ? 1 : 0) : -1;
}

KV_EXPORT int32_t olRowColour(int32_t slot, int32_t row)
{
    const List* l = check(slot);
    return l && row >= 0 && row < l->count ? l->colour[static_cast<size_t>(row)] : -1;
}

// The length is in characters; for a column of a kind other than 1 it is the fixed room in
// multiples of kUnits.
KV_EXPORT int32_t olRowLength(int32_t slot, int32_t column, int32_t row)
{
    const List* l = check(slot);
    if (!l || column < 0 || column >= static_cast<int32_t>(l->columns.size()) || row < 0 || row >= l->count)
        return -1;
    return l->columns[static_cast<size_t>(column)].lengths[static_cast<size_t>(row)];
}

// A bad slot gives zeros throughout; a valid list that has not been shown yet also has top 0.
KV_EXPORT void olPage(int32_t slot, int32_t* rows, int32_t* columns, int32_t* cellWidth, int32_t* top, int32_t* left)
{
    const List* l = check(slot);
    *rows = l ? l->pageRows : 0;
    *columns = l ? l->pageColumns : 0;
    *cellWidth = l ? l->cellWidth : 0;
    *top = l ? l->top : 0;
    *left = l ? l->left : 0;
}

}  // extern "C"
