// The structure table window.
#include "transform/table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/altsets.h"
#include "db/kindtables.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "transform/classwalk.h"
#include "transform/state.h"
#include "window/tables.h"

// Draws the class table as an indented tree with a heading, and turns clicks, scrolling and
// resizing of its window into changes of the scroll state, the folds or the chosen entry. A Tree
// view over the level and code columns decides which entries are shown; the row helpers map those
// to screen rows and back. bqcDrawTable leaves lastRow, rowCount and depth in the state, and the
// later hit tests, marks and scroll records rely on them, so a draw has to come first. Folding is
// kept in the sign of the code column itself.
struct BqTableState bqTableState = {0, 0, 0, 1, 0};

namespace {

constexpr int32_t kPush = 137;
constexpr int32_t kPull = 138;
constexpr int32_t kSelectedColour = 5;
constexpr int32_t kTextColour = 1;
constexpr int32_t kEntries = kClassTableEntries;

// The columns the drawing reads, one view for every routine of a call.
struct Tree {
    const int32_t* levels;
    const int32_t* codes;
    int32_t count;

    // Levels and codes are compared by magnitude, so a sign on either column never changes the
    // depth or the kind of an entry.
    int32_t level(int32_t e) const { return std::abs(levels[e]); }
    int32_t code(int32_t e) const { return std::abs(codes[e]); }
    bool hasChildren(int32_t e) const { return e + 1 < count && level(e + 1) > level(e); }
    // The sign of the code is the fold: negative or zero is expanded, positive is collapsed. A
    // code of 5 is a collapsed entry of kind 5, and -5 the same entry expanded.
    bool expanded(int32_t e) const { return codes[e] <= 0; }
    // A later entry at level, not an attribute pull, before one of a lower level.
    bool continuesAt(int32_t e, int32_t lv) const
    {
        for (int32_t j = e + 1; j < count; ++j) {
            if (level(j) < lv) return false;
            if (level(j) == lv && code(j) != kPull) return true;
        }
        return false;
    }
    // An entry is shown when each ancestor found is expanded. The walk goes up one level at a
    // time, taking the nearest earlier entry of that level and searching on from there; a level
    // with no earlier entry is passed over. With levels 1, 2, 3 and codes -5, 6, -7 the third
    // entry is hidden, because its parent's 6 is positive. A pull that ends the table is hidden
    // too.
    bool shown(int32_t e) const
    {
        if (e == count - 1 && code(e) == kPull) return false;
        int32_t from = e;
        for (int32_t lv = level(e) - 1; lv >= 1; --lv) {
            int32_t j = from - 1;
            while (j >= 0 && level(j) != lv) --j;
            if (j < 0) continue;
            if (!expanded(j)) return false;
            from = j;
        }
        return true;
    }
    // Shown entries before e.
    int32_t shownBefore(int32_t e) const
    {
        int32_t n = 0;
        for (int32_t j = 0; j < e && j < count; ++j) n += shown(j) ? 1 : 0;
        return n;
    }
    // The entry that is the k-th shown one (0-based); -1 none.
    int32_t nthShown(int32_t k) const
    {
        // k is counted down only on shown entries, since the second test is not reached for a
        // hidden one.
        for (int32_t j = 0; j < count; ++j)
            if (shown(j) && k-- == 0) return j;
        return -1;
    }
};

Tree modeTree() { return Tree{bqClassTable.levels, bqClassTable.kinds, bqClassTable.count}; }

bool open(int32_t window)
{
    int32_t state = 0;
    bxWindowOpenState(window, &state);
    return state != 0;
}

bool selected(int32_t e)
{
    // The magnitude of selectedCount is the number of entries, cut to the array's size so that the
    // loop stays inside it.
    const int32_t n = std::min(std::abs(selectedCount), kEntries);
    for (int32_t i = 0; i < n; ++i)
        if (selectedEntries[i] == e) return true;
    return false;
}

std::string kindText(int32_t code)
{
    if (code == kPush) return "材質";
    if (code == kPull) return "材質終了";
    // The slot is 1-based, and a code with no slot gives an empty text. Names are read with a
    // length limit and their padding blanks are dropped.
    const int32_t slot = a7CodeIndex(code);
    if (slot <= 0) return std::string();
    const char* name = a7KindTables()->kindNames[slot - 1];
    size_t n = strnlen(name, kA7KindNameBytes);
    while (n > 0 && name[n - 1] == ' ') --n;
    return std::string(name, n);
}

// The figure's name: its shared record's first name from the third byte,
// a lead byte cut off at the end dropped.
std::string headingText(int32_t editedRecord)
{
    std::string name;
    int32_t shared = 0;
    // The lookups for the heading may set azerr; it is put back below, so drawing a title never
    // changes the error state the caller sees.
    const int32_t saved = azerr;
    const int32_t figure = editedRecord > 0 ? m_a4gokk(editedRecord) : 0;
    if (figure > 0 && b4SharedRecord(figure, &shared) == 0 && shared > 0) {
        char buffer[41] = {};
        int32_t length = 0;
        m_a5inqs(shared, buffer, 40, &length);
        length = std::clamp(length, 0, 40);
        if (length > 2) {
            // A lead byte of a double-byte character at the end was cut off.
            int32_t i = 2;
            // The scan steps over whole characters, so a second byte is not mistaken for a lead
            // byte. With length 7, two double-byte characters at 2 to 5 and a lead byte at 6, it
            // stops at 6 and keeps four bytes.
            while (i < length) {
                const auto c = static_cast<unsigned char>(buffer[i]);
                const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
                if (lead && i + 1 >= length) break;
                i += lead ? 2 : 1;
            }
            name.assign(buffer + 2, static_cast<size_t>(i - 2));
        }
    }
    azerr = saved;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) name = "*****";
    return name + "図形";
}

int32_t text(int32_t window, int32_t row, int32_t column, const std::string& s, int32_t colour)
{
    return bxCellTextFill(window, 1, 1, row, column, s.c_str(), static_cast<int32_t>(s.size()), colour);
}

const char* connector(bool children, bool expanded, bool sibling)
{
    // The first digit is the fold (0 no children, 1 expanded, 2 collapsed), the last one tells
    // whether the branch goes on below (2) or ends here (3).
    if (!children) return sibling ? "AYL02" : "AYL03";
    if (expanded) return sibling ? "AYL12" : "AYL13";
    return sibling ? "AYL22" : "AYL23";
}

// Returns 1 only when a drawing call fails; an entry scrolled out to the left or right counts as
// drawn. With firstLevel 2 an entry of level 4 has its guide lines in columns 1 and 2, its
// connector in column 3 and its text from column 5.
int32_t drawRow(int32_t window, const Tree& t, int32_t e, int32_t row, int32_t firstLevel, int32_t columns)
{
    const int32_t lv = t.level(e);
    if (lv < firstLevel) return 0;
    for (int32_t j = std::max(firstLevel, 1); j < lv; ++j) {
        const int32_t c = j - firstLevel + 1;
        if (c > columns) break;
        if (t.continuesAt(e, j) && bxdspbMask(window, 1, 1, row, c, "AYL011") != 0) return 1;
    }
    const int32_t k = lv - firstLevel + 1;
    if (k > columns) return 0;
    if (bxdspbMask(window, 1, 1, row, k, connector(t.hasChildren(e), t.expanded(e), t.continuesAt(e, lv))) != 0)
        return 1;
    if (k + 2 > columns) return 0;
    return text(window, row, k + 2, kindText(t.code(e)), selected(e) ? kSelectedColour : kTextColour) != 0 ? 1 : 0;
}

int32_t scrollPosition(const Tree& t, const BqTableState& s)
{
    // Position 0 is the heading. Otherwise it is one more than the shown entries above the first
    // one: with three shown before firstEntry the position is 4, and the scroll event finds the
    // entry again as nthShown(3).
    return s.firstEntry == 0 ? 0 : t.shownBefore(s.firstEntry) + 1;
}

// The entry shown in screen row; -1 none (the heading, past lastRow).
int32_t entryInRow(const Tree& t, const BqTableState& s, int32_t row)
{
    if (row < 1 || row > s.lastRow) return -1;
    // With the heading in row 1 the entries begin in row 2; once it is scrolled away they begin in
    // row 1. rowOfEntry has to use the same rule.
    const int32_t first = s.firstEntry == 0 ? 2 : 1;
    if (row < first) return -1;
    int32_t r = first;
    for (int32_t e = s.firstEntry; e < t.count; ++e) {
        if (!t.shown(e)) continue;
        if (r == row) return e;
        ++r;
    }
    return -1;
}

// The screen row of entry e; 0 when hidden, above the first row or past lastRow.
int32_t rowOfEntry(const Tree& t, const BqTableState& s, int32_t e)
{
    if (e < s.firstEntry || e >= t.count || !t.shown(e)) return 0;
    int32_t r = s.firstEntry == 0 ? 2 : 1;
    for (int32_t j = s.firstEntry; j < e; ++j) r += t.shown(j) ? 1 : 0;
    return r <= s.lastRow ? r : 0;
}

// The record is range, page and position. Range 21, page 9 and position 15 gives 12, the last
// position that still fills the page. When the range is smaller than the page only the lower bound
// of 0 applies.
void clampPosition(int32_t* record)
{
    const int32_t range = record[0], page = record[1];
    if (range < page + record[2] && range >= page) record[2] = range - page;
    if (record[2] < 0) record[2] = 0;
}

}  // namespace

int32_t bqcDrawTable(int32_t window, int32_t editedRecord, BqTableState* state, const int32_t* levels, int32_t* codes,
                     int32_t count, int32_t firstRow, int32_t recount)
{
    if (!open(window)) return 0;
    const Tree t{levels, codes, std::clamp(count, 0, kEntries)};
    BqTableState& s = *state;
    int32_t rows = 0, columns = 0;
    bxFieldGrid(window, 1, 1, &rows, &columns);
    // Blanks the rows left by the previous draw, which is why lastRow must still hold the old
    // value here. Rows above firstRow are kept, as a fold changes only its own row and those
    // below.
    for (int32_t r = std::max(firstRow, 1); r <= s.lastRow && r <= rows; ++r)
        for (int32_t c = 1; c <= columns; ++c)
            if (text(window, r, c, " ", kTextColour) != 0) return kv::fail(1);
    const bool heading = s.firstEntry == 0;
    if (firstRow <= 1 && heading && rows >= 1 && text(window, 1, 1, headingText(editedRecord), kTextColour) != 0)
        return kv::fail(1);
    int32_t counted = 0, deepest = 0;
    int32_t row = heading ? 1 : 0;
    int32_t last = heading ? 1 : 0;
    // A recount starts at entry 0 and runs past the bottom of the window, because the scroll bars
    // need all shown entries and the deepest level among them. Without it the loop starts at
    // firstEntry and stops when the grid is full.
    for (int32_t e = recount != 0 ? 0 : s.firstEntry; e < t.count; ++e) {
        if (!t.shown(e)) continue;
        ++counted;
        deepest = std::max(deepest, t.level(e));
        if (e < s.firstEntry) continue;
        ++row;
        if (row > rows) {
            if (recount == 0) break;
            continue;
        }
        last = row;
        if (row >= firstRow && drawRow(window, t, e, row, s.firstLevel, columns) != 0) return kv::fail(1);
    }
    s.lastRow = std::min(last, rows);
    if (recount != 0) {
        s.rowCount = counted;
        s.depth = deepest;
        // The heading adds one to the vertical range.
        const int32_t vertical[3] = {s.rowCount + 1, rows - 1, scrollPosition(t, s)};
        bxSetScrollBar(window, 2, 2, vertical);
        const int32_t horizontal[3] = {s.depth + 6, columns, s.firstLevel - 1};
        bxSetScrollBar(window, 3, 3, horizontal);
    }
    return 0;
}

// A negative entry is looked up from row, and a row of 0 is looked up from entry; when both are
// given they are used as they are. It reads the mode's own table and bqTableState, and an entry
// that is hidden or scrolled away returns 0 without drawing.
int32_t bqcMarkRow(int32_t window, int32_t entry, int32_t row, int32_t selectedSwitch)
{
    if (!open(window)) return 0;
    const Tree t = modeTree();
    const BqTableState& s = bqTableState;
    int32_t e = entry;
    if (e < 0) {
        e = entryInRow(t, s, row);
    } else if (row == 0) {
        row = rowOfEntry(t, s, e);
    }
    if (e < 0 || e >= t.count || row <= 0 || row > s.lastRow) return 0;
    int32_t rows = 0, columns = 0;
    bxFieldGrid(window, 1, 1, &rows, &columns);
    const int32_t k = t.level(e) - s.firstLevel + 1;
    if (t.level(e) < s.firstLevel || k + 2 > columns) return 0;
    const int32_t colour = selectedSwitch != 0 ? kSelectedColour : kTextColour;
    return text(window, row, k + 2, kindText(t.code(e)), colour) != 0 ? kv::fail(1) : 0;
}

int32_t bqcShowTable(int32_t window)
{
    const int32_t st = bqcDrawTable(window, bqEditState.editedRecord, &bqTableState, bqClassTable.levels,
                                    bqClassTable.kinds, bqClassTable.count, 1, 1);
    if (st != 0) return st;
    const int32_t n = std::min(std::abs(selectedCount), kEntries);
    for (int32_t i = 0; i < n; ++i) {
        // A selected entry that is not on screen also gives 0, so only a failed drawing call ends
        // the loop.
        const int32_t m = bqcMarkRow(window, selectedEntries[i], 0, 1);
        if (m != 0) return m;
    }
    return 0;
}

int32_t bqcFitWindow(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    int32_t fx = 0, fy = 0, fw = 0, fh = 0, rows = 0, columns = 0, insetX = 0, insetY = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometry(window, 1, 1, &fx, &fy, &fw, &fh, &rows, &columns, &insetX, &insetY, &cw, &ch, &font);
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    bxWindowRect(window, &wx, &wy, &ww, &wh);
    const int32_t bar = kBxScrollBarThickness;
    const auto failed = [&] {
        // The old position kept, the new size defined.
        bxDefineWindow(window, wx, wy, width, height);
        return kv::fail(1);
    };
    if (width <= bar || height <= bar || rows <= 0 || columns <= 0) return failed();
    // The cell size is taken from the present grid and kept; only the number of cells changes. The
    // minimum of 1 keeps the next divisions valid.
    const int32_t cellW = std::max(fw / columns, 1), cellH = std::max(fh / rows, 1);
    // One cell more than fits whole, so that a partly visible one fills the edge: 205 units at 10
    // per cell give 21 columns.
    const int32_t newColumns = (width - bar) / cellW + 1, newRows = (height - bar) / cellH + 1;
    int32_t kind1 = 0, kind2 = 0, kind3 = 0;
    // The present pane kinds are read first, because defining a pane again needs its kind; the low
    // byte is passed back.
    bxPaneFlags(window, 1, &kind1, nullptr, nullptr, nullptr, nullptr);
    bxPaneFlags(window, 2, &kind2, nullptr, nullptr, nullptr, nullptr);
    bxPaneFlags(window, 3, &kind3, nullptr, nullptr, nullptr, nullptr);
    if (bxDefinePane(window, 2, kind2 & 0xFF, width - bar, 0, bar, height) != 0 ||
        bxDefineControl(window, 2, 2, 0, 0, bar, height, 11, font) != 0 ||
        bxDefinePane(window, 3, kind3 & 0xFF, 0, height - bar, width - bar, bar) != 0 ||
        bxDefineControl(window, 3, 3, 0, 0, width - bar, bar, 10, font) != 0 ||
        bxDefinePane(window, 1, kind1 & 0xFF, 0, 0, width, height) != 0 ||
        bxDefineField(window, 1, 1, fx, fy, newColumns * cellW, newRows * cellH, newRows, newColumns, insetX, insetY,
                      cellW, cellH, font) != 0)
        return failed();
    if (bxDefineWindow(window, x, y, width, height) != 0) return failed();
    return 0;
}

// The caller's codes may be changed by a click, and chosen is an entry index only when the click
// fell on an entry's text, otherwise -1.
int32_t bqcTableEvent(int32_t window, int32_t event, int32_t editedRecord, BqTableState* state, const int32_t* levels,
                      int32_t* codes, int32_t count, int32_t* chosen)
{
    *chosen = -1;
    BqTableState& s = *state;
    const Tree t{levels, codes, std::clamp(count, 0, kEntries)};
    const auto redraw = [&](int32_t from, int32_t recount) {
        return bqcDrawTable(window, editedRecord, state, levels, codes, count, from, recount);
    };
    switch (event) {
    case 1: {
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        if (n != window || p != 1 || f != 1) return 0;
        const int32_t e = entryInRow(t, s, row);
        if (e < 0) return 0;
        // k is the connector's column as drawRow places it, so the text starts at k + 2 and the
        // two cells before it work as the fold switch.
        const int32_t k = t.level(e) - s.firstLevel + 1;
        if (column >= k + 2) {
            *chosen = e;
            return 0;
        }
        if ((column == k || column == k + 1) && t.hasChildren(e)) {
            // Flipping the sign folds or unfolds. The number of shown entries changes with it, so
            // the redraw recounts and sets the scroll bars, starting at the clicked row.
            codes[e] = -codes[e];
            return redraw(row, 1);
        }
        return 0;
    }
    case 11:
    case 12: {
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(window, &frame);
        int32_t x = 0, y = 0, w = 0, h = 0;
        myWindowArea(frame, &x, &y, &w, &h);
        bqcFitWindow(window, x, y, w, h);
        bxCloseWindow(window);
        if (bxOpenWindow(window) != 0 || bxhdsp(window) != 0) return kv::fail(1);
        // The window has just been opened again, so there are no old rows to blank.
        s.lastRow = 0;
        return redraw(1, 1);
    }
    case 15: bxCloseWindow(window); return 0;
    case 306: {
        int32_t n = 0, p = 0, f = 0, code = 0;
        bxScrollEvent(&n, &p, &f, &code);
        if (n != window) return 0;
        int32_t rows = 0, columns = 0;
        bxFieldGrid(window, 1, 1, &rows, &columns);
        if (p == 2) {
            const int32_t old = scrollPosition(t, s);
            int32_t record[3] = {s.rowCount + 1, rows - 1, old};
            bxApplyScroll(window, p, f, code, record);
            clampPosition(record);
            if (record[2] == old) return 0;
            // The lower limit turns the -1 of nthShown, when no entry is found, into the top of
            // the table.
            s.firstEntry = record[2] == 0 ? 0 : std::max(t.nthShown(record[2] - 1), 0);
            bxSetScrollBar(window, p, f, record);
        } else if (p == 3) {
            const int32_t old = s.firstLevel - 1;
            int32_t record[3] = {s.depth + 6, columns, old};
            bxApplyScroll(window, p, f, code, record);
            clampPosition(record);
            if (record[2] == old) return 0;
            // Position 0 of the horizontal bar stands for level 1 in the first column.
            s.firstLevel = record[2] + 1;
            bxSetScrollBar(window, p, f, record);
        } else {
            return 0;
        }
        // Scrolling changes neither the row count nor the depth, so the draw can stop at the
        // bottom of the window.
        return redraw(1, 0);
    }
    case -1:
        s.firstEntry = 0;
        s.firstLevel = 1;
        return redraw(1, 1);
    default: return 0;
    }
}
