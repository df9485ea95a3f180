// The list table view (program "ARVOHH"): the table's grid window, its
// search window 39, rows selected into the views and found from a picked
// element, text cells edited in linked mode, the area filter drawn in a
// view, CSV export and a new item added as a column.
//
// Invariants
//  - The table window, the search window and the area outline are gone on
//    every way out, and the program is pulled exactly when it was pushed.
//  - The table record is written only by the edit-definition command, the
//    new-item command and a leave with changed settings, each one undo
//    step.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/legend.h"
#include "attributes/listtables.h"
#include "attributes/listview.h"
#include "attributes/panel.h"
#include "attributes/values.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/stream.h"
#include "edit/selection.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "input/driver.h"
#include "layers/model.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "shell/dialogs.h"
#include "shell/undo.h"
#include "state.h"
#include "view/boxquery.h"
#include "view/tempdisp.h"
#include "window/events.h"

namespace kv::attributes {
namespace {

constexpr int32_t kSearch = 39;
constexpr int32_t kEventEnd = 999, kEvPopup = 19;
constexpr int32_t kAreaPoints = 100;
// Serves twice: selectRowElements hands owners to the selection in batches of this size, and
// areaCommand takes it as the capacity of its key buffer.
constexpr int32_t kSelectBatch = 80000;

// Kept between calls so that the lookup runs once; it stays 0 after a failed lookup, and the next
// call of arvohh tries again.
int32_t gProgram = 0;

// The state of one run of arvohh, shared by the handlers below. window and event point at the
// caller's own variables, so what a handler leaves in them is what the caller finds on return. A
// nonzero link means linked mode, where text cells can be edited and row presses select nothing.
struct View {
    int32_t link = 0, tableId = 0;
    int32_t* window;
    int32_t* event;
    ListViewTable t;
    ListViewRows rows;
    int32_t w = 0;  // the table window
    // top and selected are data row indexes from 0, not window rows; selected is -1 when no row is
    // selected. picked is an element key, with 0 for none.
    int32_t top = 0, selected = -1, picked = 0;
    std::vector<int32_t> selection;  // records of the selected row
    int32_t mode = 0;                // search window: 0 closed, 1 items, 2 sort
    // changed asks for a save on leaving. pending says that *window and *event already hold an
    // event to dispatch before the next pick. rowElements says that this view filled the element
    // selection for a row and has to clear it again.
    bool changed = false, ended = false, pushed = false, pending = false, rowElements = false;
    int32_t result = 0;
    std::vector<double> area;  // polygon points
    std::vector<int32_t> filter;
    bool filtered = false;
    int32_t outline = 0;  // temporary display of the area
    double point[3] = {};
    int32_t keys[10] = {}, count = 0;

    int32_t columns() const { return std::min(t.displayed, t.n); }
    int32_t visibleRows() const { return std::max(t.rows, 1); }
    // The records of all rows lie one after another in rows.records, so a row starts at the sum of
    // the counts before it: with counts 2, 3, 1, row 2 starts at 5. The sum is taken anew on each
    // call.
    int32_t rowStart(int32_t r) const
    {
        int32_t at = 0;
        for (int32_t i = 0; i < r && i < rows.rows; ++i) at += rows.counts[size_t(i)];
        return at;
    }
    // Gives 0 for a row out of range or without records, so callers can pass an unchecked index.
    int32_t firstRecord(int32_t r) const
    {
        return r >= 0 && r < rows.rows && rows.counts[size_t(r)] > 0 ? rows.records[size_t(rowStart(r))] : 0;
    }
    // Only marks the end: the loop in arvohh stops once the running handler returns, and the
    // cleanup follows there. Status 0 still lets changed settings be saved; other values skip the
    // save.
    void end(int32_t status)
    {
        ended = true;
        result = status;
    }
    // The view ended by its own rules: nothing is left for the caller, whose
    // loop would otherwise take the Esc or close box for itself.
    void leave()
    {
        *event = -1;
        end(0);
    }
};

// The attribute record of an element, or of the element a displayed figure
// belongs to; 0 none (never made here).
int32_t attributeRecordOf(int32_t key)
{
    if (key <= 0 || m_a4vc(key) == 0) return 0;
    if (m_a4gcc(key) != 2) {
        const int32_t owner = m_a4gokk(key);
        if (owner <= 0 || m_a4vc(owner) == 0 || m_a4gcc(owner) != 2) return 0;
        key = owner;
    }
    return arAttrRecordOf(key);
}

bool shown(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state > 0;
}

// Redraws the headings first and inverts afterwards. Nothing here takes an old highlight off; the
// code counts on the redraw for that, so call this after a change of mode, search columns or sort
// column.
void drawHeadings(View& v)
{
    const std::vector<int32_t> x = listViewColumnX(v.t);
    for (int32_t c = 0; c < v.columns(); ++c) {
        const std::string h = v.t.heading(c);
        bxCellText(v.w, 1, c + 1, 1, 1, 0, " ", 1, 1);
        // Centred in the column: 6 pixels a character.
        const int32_t room = x[size_t(c) + 1] - x[size_t(c)] - 1, dx = std::max((room - int32_t(h.size()) * 6) / 2, 0);
        // With column edges 101 pixels apart and a heading of 4 bytes, room is 100 and dx is (100
        // - 24) / 2 = 38. A heading too long for its column starts at 0.
        if (!h.empty()) bxCellTextAligned(v.w, 1, c + 1, 1, 1, dx, 1, h.c_str(), int32_t(h.size()), 1, 0);
    }
    // The heading highlight of the search window's mode.
    for (int32_t c = 0; c < v.columns(); ++c) {
        bool lit = false;
        if (v.mode == 1)
            for (int32_t k = 0; k < v.t.e; ++k) lit = lit || v.t.search[k] == c;
        if (v.mode == 2) lit = v.t.sort == c;
        if (lit) bxInvertCell(v.w, 1, c + 1, 1, 1);
    }
}

// r counts window rows from 0, and top + r is the data row. Rows past the end of the data are
// blanked, so a list that became shorter leaves no old text behind.
void drawRow(View& v, int32_t r)
{
    const int32_t row = r + 1, data = v.top + r;
    for (int32_t c = 0; c < v.columns(); ++c) {
        const int32_t f = c + 1;
        if (data >= v.rows.rows) {
            bxCellText(v.w, 2, f, row, 1, 0, " ", 1, 1);
            continue;
        }
        // Item -1 is the column that shows how many records the row gathers. It has no stored
        // value and is padded on the left: a count of 12 with display width 4 gives two spaces and
        // 12.
        if (v.t.items[c] == -1) {
            std::string n = std::to_string(v.rows.counts[size_t(data)]);
            if (int32_t(n.size()) < v.t.display[c]) n.insert(0, size_t(v.t.display[c]) - n.size(), ' ');
            bxCellText(v.w, 2, f, row, 1, 0, n.c_str(), int32_t(n.size()), 1);
            continue;
        }
        const ListViewCell cell =
            listViewCell(v.firstRecord(data), v.t.items[c], v.t.types[c], v.t.display[c], v.t.decimals[c]);
        if (!cell.picture.empty()) {
            bxCellText(v.w, 2, f, row, 1, 0, " ", 1, 1);
            bxdspb(v.w, 2, f, row, 1, cell.picture.c_str());
        } else {
            // An empty value is written as one space, so the earlier contents of the cell are
            // overwritten.
            bxCellText(v.w, 2, f, row, 1, 0, cell.text.empty() ? " " : cell.text.c_str(),
                       cell.text.empty() ? 1 : int32_t(cell.text.size()), 1);
        }
    }
    // The inversion comes after all cells of the row are drawn and depends on v.selected, so
    // callers set or reset selected before they call drawRow.
    if (data == v.selected && data < v.rows.rows)
        for (int32_t c = 0; c < v.columns(); ++c) bxInvertCell(v.w, 2, c + 1, row, 1);
}

void drawRows(View& v)
{
    for (int32_t r = 0; r < v.visibleRows(); ++r) drawRow(v, r);
    // Total, page size and position, in the order tableEvent passes them to bxApplyScroll.
    const int32_t bar[3] = {v.rows.rows, v.visibleRows(), v.top};
    bxSetScrollBar(v.w, 3, 1, bar);
}

void setTitle(View& v)
{
    std::string title = v.t.name;
    if (v.rows.cut) title += "（先頭 80000 件）";
    bxSetWindowTitle(v.w, title.c_str());
}

// Drops the selected row and the elements selected for it. Elements put into the selection by
// other means stay, because rowElements is then false.
void clearRowSelection(View& v)
{
    if (v.rowElements) b0SelClear();
    v.rowElements = false;
    if (v.selected < 0) return;
    const int32_t r = v.selected - v.top;
    // Reset before the redraw, as drawRow would otherwise invert the row again.
    v.selected = -1;
    v.selection.clear();
    if (r >= 0 && r < v.visibleRows()) drawRow(v, r);
}

// Reads the rows again under the present settings, picked element and area filter, then draws
// them. Call it after a change to any of these. A failure ends the view with status 10 and leaves
// the window as it was drawn.
void rebuild(View& v)
{
    const int32_t first = v.selected >= 0 ? v.firstRecord(v.selected) : 0;
    // A null filter means no area is set. An area that caught nothing passes an empty list
    // instead, so the two cases stay distinct.
    if (listViewRebuild(v.t, v.link, v.picked, v.filtered ? &v.filter : nullptr, &v.rows) != 0) {
        v.end(10);
        return;
    }
    v.top = std::clamp(v.top, 0, std::max(v.rows.rows - 1, 0));
    // A row selected by record is found again by the first record it held.
    v.selected = -1;
    // Row numbers and grouping may differ after the rebuild, so all records of each row are
    // compared, not just its first one. If the record is gone, no row is selected.
    if (first != 0)
        for (int32_t r = 0; r < v.rows.rows && v.selected < 0; ++r) {
            const int32_t at = v.rowStart(r);
            for (int32_t k = 0; k < v.rows.counts[size_t(r)]; ++k)
                if (v.rows.records[size_t(at + k)] == first) v.selected = r;
        }
    setTitle(v);
    drawRows(v);
}

// Needs a valid data row, which cellPress checks beforehand. The earlier selection goes first,
// since clearRowSelection also empties v.selection and the element selection.
void selectRowElements(View& v, int32_t r)
{
    clearRowSelection(v);
    v.selected = r;
    const int32_t at = v.rowStart(r);
    v.selection.assign(v.rows.records.begin() + at, v.rows.records.begin() + at + v.rows.counts[size_t(r)]);
    std::vector<int32_t> owners;
    for (const int32_t record : v.selection) {
        const int32_t owner = m_a4gokk(record);
        if (owner > 0) owners.push_back(owner);
        // A full batch is handed over at once, which bounds the owner list for rows with very many
        // records; the rest follows after the loop.
        if (int32_t(owners.size()) == kSelectBatch) {
            b0SelAddNums(owners.data(), int32_t(owners.size()));
            owners.clear();
        }
    }
    if (!owners.empty()) b0SelAddNums(owners.data(), int32_t(owners.size()));
    v.rowElements = true;
    if (r - v.top >= 0 && r - v.top < v.visibleRows()) drawRow(v, r - v.top);
}

// Uses the window number again if there is one, so the new-item command rebuilds under the same
// number. The rows are not drawn here: callers follow a 0 result with rebuild.
int32_t buildWindow(View& v)
{
    if (v.w == 0) v.w = bxFreeWindowNumber();
    if (v.w <= 0 || listViewWindowBuild(v.t, v.w) != 0 || bxOpenWindow(v.w) != 0) return 1;
    setTitle(v);
    drawHeadings(v);
    bxhdsp(v.w);
    return 0;
}

// Resets the mode even when the window is not shown, but leaves the heading highlights alone;
// callers that go on with the view redraw the headings themselves.
void closeSearch(View& v)
{
    if (shown(kSearch)) bxCloseWindow(kSearch);
    v.mode = 0;
}

void drawSearch(View& v)
{
    auto button = [](int32_t f, int32_t column, const char* text, bool pressed, int32_t colour) {
        const int32_t n = int32_t(std::strlen(text));
        if (pressed) bxDrawButtonCellPressed(kSearch, 1, f, 1, column, 0, text, n, 0, 0, colour);
        else bxDrawButtonCell(kSearch, 1, f, 1, column, 0, text, n, 0, 0, colour);
    };
    button(1, 1, "検索  項目", v.mode == 1, 1);
    button(2, 1, "ソート項目", v.mode == 2, 1);
    // The or/and buttons belong to the item search, so in sort mode they are drawn in the other
    // colour and neither appears pressed.
    const int32_t colour = v.mode == 2 ? 2 : 1;
    button(3, 1, " or ", v.mode == 1 && v.t.combination == 0, colour);
    button(3, 2, "and ", v.mode == 1 && v.t.combination == 1, colour);
}

// The mode is set only after the window has opened; on a failure it stays 0 and presses in the
// table keep their normal meaning.
void openSearch(View& v)
{
    if (shown(kSearch)) return;
    if (bxOpenWindow(kSearch) != 0) return;
    v.mode = 1;
    drawSearch(v);
    bxhdsp(kSearch);
    drawHeadings(v);
}

void searchEvent(View& v, int32_t code)
{
    if (code == kEvClose) {
        closeSearch(v);
        drawHeadings(v);
        rebuild(v);
        return;
    }
    if (code != kEvLeftDown) return;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (p != 1) return;
    // A press on the button already in force matches no branch and returns, so the rows are not
    // read again for nothing. Button columns 1 and 2 map to combination 0 (or) and 1 (and).
    if (f == 1 && v.mode != 1) v.mode = 1;
    else if (f == 2 && v.mode != 2) v.mode = 2;
    else if (f == 3 && v.mode == 1 && (column == 1 || column == 2) && v.t.combination != column - 1) {
        v.t.combination = column - 1;
        v.changed = true;
    } else return;
    drawSearch(v);
    drawHeadings(v);
    rebuild(v);
}

// Writes the settings into the table record in one undo step.
void saveSettings(View& v, const char* caption)
{
    undo_begin(caption);
    // The writer receives a copy of the id, so v.tableId keeps its value whatever is stored there.
    int32_t id = v.tableId;
    arListTableWrite(&id, v.t.name.c_str(), v.t.n, v.t.items, v.t.x, v.t.y, v.t.displayed, v.t.rows, v.t.headingLengths,
                     v.t.headings.data(), v.t.widths, v.t.decimals, v.t.search, v.t.e, v.t.combination, v.t.sort);
    undo_end(caption);
}

void eraseOutline(View& v)
{
    // The handle is zeroed after deletion, so this can be called repeatedly: by a new area, by the
    // command that drops the filter and again on the way out.
    if (v.outline != 0) aodelp(&v.outline, 1);
    v.outline = 0;
}

void csvExport(View& v)
{
    char chosen[262] = {};
    int32_t length = 0;
    // Kind 9 offers the CSV filter; the folder is the drawings' own.
    if (saveFileDialogDefault(9, 0, "..\\db\\", "", chosen, 259, &length) != 0 || length <= 0) return;
    // The length reported by the dialog is clamped to the 259 bytes it was allowed, keeping the
    // copy inside the buffer.
    const std::string path(chosen, size_t(std::clamp(length, 0, 259)));
    int32_t types[20];
    std::copy(v.t.types, v.t.types + 20, types);
    // The writer says when the file cannot be made; the view goes on.
    arListCsvWrite(path.c_str(), v.t.n, v.t.items, types, v.t.headingLengths, v.t.headings.data(), v.t.decimals,
                   v.rows.records.data(), v.rows.counts.data(), v.rows.rows);
}

// Takes a polygon from the user and limits the rows to what it catches. The old outline and filter
// go first, so each early return other than the error leaves the table unfiltered.
void areaCommand(View& v)
{
    eraseOutline(v);
    v.filtered = false;
    v.filter.clear();
    std::vector<double> points(size_t(kAreaPoints) * 3);
    int32_t count = 0;
    const int32_t st = b0inpnn(v.window, v.event, points.data(), kAreaPoints, &count);
    if (st != 0) {
        v.end(4);
        return;
    }
    // The user turned to a command or another window instead of finishing the area. The event is
    // kept and goes through dispatch on the next turn of the loop.
    if (*v.event == kEventEnd || (*v.window > 0 && *v.window != v.w && *v.window != kSearch)) {
        v.pending = true;
        rebuild(v);
        return;
    }
    // Fewer than three points enclose nothing, and the rows are then rebuilt without a filter. The
    // header counts the words after itself: 4 points give a count of 12 in a stream of 13 words.
    if (count >= 3) {
        std::vector<double> s(1 + size_t(count) * 3);
        s[0] = kv::db::makeHeader(kv::db::EC::ClosedPolyline, count * 3);
        std::copy(points.begin(), points.begin() + count * 3, s.begin() + 1);
        // The filter is set only if its outline could be drawn, so the user is not left with a
        // shortened table and no visible reason.
        if (aoTempShowPreview(s.data(), int32_t(s.size()), &v.outline) != 0) {
            v.outline = 0;
        } else {
            std::vector<int32_t> keys(kSelectBatch);
            int32_t found = 0;
            // View windows arrive here as negative numbers; the query gets the magnitude.
            b0bnget(*v.window < 0 ? -*v.window : *v.window, points.data(), count, keys.data(), kSelectBatch, &found);
            v.filtered = true;
            // Figures of one element lead to the same record, so the filter may hold a record more
            // than once.
            for (int32_t i = 0; i < found; ++i)
                if (const int32_t r = attributeRecordOf(keys[size_t(i)]); r != 0) v.filter.push_back(r);
        }
    }
    *v.event = -1;
    rebuild(v);
}

// Defines an item and appends it as the last column. Returns true when the item was made; the
// caller then reads the table again and rebuilds the window, since the column layout has changed.
bool newItem(View& v)
{
    char name[260] = {};
    int32_t length = 0, type = 0;
    arItemNewDialog(500, 200, name, 256, &length, &type, v.window, v.event);
    if (length <= 0 || v.t.n >= arListTableMaxColumns) return false;
    // The item and the table that uses it are written between one begin and end, so a single undo
    // takes back both. undo_end also runs when the item could not be made.
    undo_begin("属性項目定義");
    int32_t id = 0;
    const bool made = artpvl(name, length, type, &id) == 0 && id != 0;
    if (made) {
        const int32_t c = v.t.n++;
        // The id may come back negative; the table stores its magnitude.
        v.t.items[c] = id < 0 ? -id : id;
        v.t.types[c] = type;
        v.t.headingLengths[c] = std::min(length, int32_t(arListTableMaxHeading));
        // Headings are kept back to back without separators and are split by headingLengths.
        // Appending is right because the new column is the last one, and it must add exactly the
        // recorded length.
        v.t.headings.append(name, size_t(v.t.headingLengths[c]));
        v.t.widths[c] = v.t.headingLengths[c];
        v.t.decimals[c] = 0;
        // The new column joins the search columns at once while there is room among the 20.
        if (v.t.e < 20) v.t.search[v.t.e++] = c;
        v.t.displayed = std::min(v.t.displayed + 1, 20);
        int32_t table = v.tableId;
        arListTableWrite(&table, v.t.name.c_str(), v.t.n, v.t.items, v.t.x, v.t.y, v.t.displayed, v.t.rows,
                         v.t.headingLengths, v.t.headings.data(), v.t.widths, v.t.decimals, v.t.search, v.t.e,
                         v.t.combination, v.t.sort);
    }
    undo_end("属性項目定義");
    return made;
}

void command(View& v, int32_t number);

// A right press while the search window is open closes that window and returns to normal mode; the
// menu comes with the next one. If the menu is not found or cannot be shown, the view leaves.
void popup(View& v)
{
    if (v.mode != 0) {
        closeSearch(v);
        drawHeadings(v);
        rebuild(v);
        return;
    }
    int32_t menu = 0;
    bnFindCommand("POPR1", 5, &menu);
    if (menu == 0 || bnPopupMenu(menu, 0) != 0) v.leave();
}

void rightPress(View& v)
{
    if (v.link != 0) {
        if (*v.window == v.w) {
            int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&n, &p, &f, &row, &column);
            // In linked mode a right press on a heading applies a waiting legend change and opens
            // no menu. The flag is reset before the call, so one change is applied once.
            if (p == 1 && row == 1 && f >= 1) {
                if (arLegendDirty != 0) {
                    arLegendDirty = 0;
                    arxrds();
                }
                return;
            }
        }
        // picked itself is kept, so the rows still belong to that element after its highlight is
        // gone.
        if (v.rowElements || v.picked != 0) b0SelClear();
        v.rowElements = false;
        popup(v);
        return;
    }
    // Outside linked mode the first right press only drops the selected row; the menu needs
    // another press.
    if (v.selected >= 0) {
        clearRowSelection(v);
        return;
    }
    popup(v);
}

// Edits the cell in place, starting from the value of the row's first record. The result is
// written to every record gathered in the row.
void editText(View& v, int32_t c, int32_t row)
{
    const int32_t data = v.top + row - 1;
    const int32_t first = v.firstRecord(data);
    std::vector<char> current(1024);
    int32_t length = 0;
    if (arListValueGet(first, v.t.items[c], 1, current.data(), int32_t(current.size()), &length) != 0) length = 0;
    int32_t cut = std::min(length, v.t.display[c]);
    m_aambcut(current.data(), length, cut, &cut);
    std::string initial(current.data(), size_t(std::max(cut, 0)));
    // The mark appears only if m_aambcut returned less than was asked for. With a value of 12
    // bytes and display width 8, a cut of 7 turns the seventh byte into the mark, while a cut of 8
    // adds none.
    if (cut < std::min(length, v.t.display[c]) && !initial.empty()) initial.back() = '~';
    char typed[257] = {};
    int32_t typedLength = 0, n = 0, code = 0;
    const int32_t st = bxKeyInCell(v.w, 2, c + 1, row, 1, initial.c_str(), int32_t(initial.size()), typed, 256,
                                   &typedLength, &n, &code);
    // Key-in ended without a value. The event that ended it is passed on through pending, except a
    // right press or -1, which just cancel; the old text is then drawn again.
    if (st != 0) {
        if (code != kEvRightDown && code != -1) {
            *v.window = n;
            *v.event = code;
            v.pending = true;
        }
        drawRow(v, row - 1);
        return;
    }
    const int32_t at = v.rowStart(data);
    for (int32_t k = 0; k < v.rows.counts[size_t(data)]; ++k)
        b0CellSetOp(v.rows.records[size_t(at + k)], v.t.items[c], 1, typed, std::clamp(typedLength, 0, 256));
    // Only this cell is redrawn. The rows are not rebuilt, so the row keeps its place even if the
    // new text would sort elsewhere.
    bxCellTextClip(v.w, 2, c + 1, row, 1, 0, typed, std::clamp(typedLength, 0, 256), 1);
}

// The meaning of a press depends on the state, tested in this order: linked mode, choice of search
// columns, choice of the sort column, and last the selection of a row's elements.
void cellPress(View& v, int32_t code)
{
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    const int32_t c = f - 1;
    if (c < 0 || c >= v.columns()) {
        clearRowSelection(v);
        return;
    }
    if (v.link != 0) {
        if (p == 1 && code == kEvLeftDown && v.t.items[c] != -1) {
            arxopn(v.t.items[c], v.window, v.event);
            // arxopn may return with an event of its own, which the loop dispatches before it
            // picks again.
            if (*v.event != -1) v.pending = true;
            return;
        }
        if (p == 2 && v.top + row - 1 < v.rows.rows && v.t.types[c] == 4) editText(v, c, row);
        return;
    }
    if (v.mode == 1) {
        if (v.t.items[c] == -1) return;
        int32_t at = -1;
        for (int32_t k = 0; k < v.t.e; ++k)
            if (v.t.search[k] == c) at = k;
        if (at >= 0) {
            if (v.t.e <= 1) return;  // the last search item stays
            // Closes the gap and keeps the order of the others: search columns 0, 2, 5 with the
            // press on 2 become 0, 5 and e drops from 3 to 2.
            std::copy(v.t.search + at + 1, v.t.search + v.t.e, v.t.search + at);
            --v.t.e;
            v.changed = true;
        } else if (v.t.e < 20) {
            v.t.search[v.t.e++] = c;
            v.changed = true;
        }
        drawHeadings(v);
        rebuild(v);
        return;
    }
    if (v.mode == 2) {
        if (v.t.items[c] == -1 || c == v.t.sort) return;
        v.t.sort = c;
        v.changed = true;
        drawHeadings(v);
        rebuild(v);
        return;
    }
    if (p == 2 && v.top + row - 1 < v.rows.rows) selectRowElements(v, v.top + row - 1);
}

void tableEvent(View& v, int32_t code)
{
    if (code == kEvClose) {
        v.leave();
        return;
    }
    // These must return here, or moving the pointer into the table would reach the last line and
    // drop the selected row.
    if (code == kEvEnter || code == kEvControlKey) return;
    if (code == kEvScroll) {
        int32_t n = 0, p = 0, f = 0, scroll = 0;
        bxScrollEvent(&n, &p, &f, &scroll);
        int32_t bar[3] = {v.rows.rows, v.visibleRows(), v.top};
        bxApplyScroll(v.w, 3, 1, scroll, bar);
        // The new position comes back in bar[2]. The clamp keeps at least one data row in sight
        // and gives 0 for an empty table.
        v.top = std::clamp(bar[2], 0, std::max(v.rows.rows - 1, 0));
        drawRows(v);
        return;
    }
    if (code == kEvLeftDown || code == kEvLeftDouble) {
        cellPress(v, code);
        return;
    }
    clearRowSelection(v);
}

// Follows a pick in a drawing view. In linked mode the table is rebuilt for the picked element;
// otherwise the row holding its record is looked up and marked.
void viewPress(View& v)
{
    if (v.count <= 0) return;
    int32_t element = v.keys[0];
    // A displayed figure is exchanged for the element it belongs to, since records are found
    // through elements.
    if (element > 0 && m_a4vc(element) != 0 && m_a4gcc(element) != 2) element = m_a4gokk(element);
    if (element <= 0) return;
    if (v.link != 0) {
        b0SelClear();
        b0SelAddNums(&element, 1);
        v.picked = element;
        rebuild(v);
        return;
    }
    clearRowSelection(v);
    const int32_t record = arAttrRecordOf(element);
    if (record == 0) return;
    for (int32_t r = 0; r < v.rows.rows; ++r) {
        const int32_t at = v.rowStart(r);
        for (int32_t k = 0; k < v.rows.counts[size_t(r)]; ++k)
            if (v.rows.records[size_t(at + k)] == record) {
                v.selected = r;
                v.selection.assign(v.rows.records.begin() + at, v.rows.records.begin() + at + v.rows.counts[size_t(r)]);
                b0SelClear();
                // Only the picked element is highlighted, though v.selection takes all records of
                // the row. The list is not scrolled: a row out of sight is marked without being
                // drawn.
                b0SelAddNums(&element, 1);
                v.rowElements = true;
                if (r - v.top >= 0 && r - v.top < v.visibleRows()) drawRow(v, r - v.top);
                return;
            }
    }
}

void command(View& v, int32_t number)
{
    switch (number) {
    case 2: openSearch(v); return;
    case 3:
        saveSettings(v, "属性一覧表変更");
        // Saved just now; clearing the flag keeps the settings from counting as unsaved on the way
        // out.
        v.changed = false;
        *v.event = -1;
        v.end(1);
        return;
    case 4: csvExport(v); return;
    case 5: areaCommand(v); return;
    case 6:
        eraseOutline(v);
        v.filtered = false;
        v.filter.clear();
        rebuild(v);
        return;
    case 7:
        if (!newItem(v)) return;
        closeSearch(v);
        // The window was laid out for the old columns, so it is closed, the table read back from
        // its record and the window built again before the rows are drawn.
        bxCloseWindow(v.w);
        if (v.picked != 0) b0SelAddNums(&v.picked, 1);
        if (listViewRead(v.tableId, &v.t) != 0 || buildWindow(v) != 0) {
            v.end(2);
            return;
        }
        rebuild(v);
        return;
    // Any other number leaves the view, and changed settings are then saved in arvohh.
    default: v.leave(); return;
    }
}

void pendingCommand(View& v)
{
    clearRowSelection(v);
    int32_t number = 0, count = 0, kinds[50] = {};
    void* addresses[50] = {};
    const int32_t st = nextCommand(&number, &count, addresses, kinds);
    // These two results bring no command to run, and the view goes on.
    if (st == 2 || st == 3) return;
    if (st != 0) {
        v.changed = false;  // a failed fetch leaves without saving
        v.leave();
        return;
    }
    command(v, number);
}

// Sends one event to its handler. Commands, keys and the popup are tested before the window number
// because they count wherever the pointer is; after them, events of foreign windows end the view.
void dispatch(View& v)
{
    const int32_t source = *v.window, code = *v.event;
    if (code == kEventEnd) {
        pendingCommand(v);
        return;
    }
    if (code == -1) return;
    if (code == kEvKey) {
        int32_t value = 0;
        bxEventValue(&value);
        if (value == kKeyEsc) v.leave();
        return;
    }
    if (code == kEvPopup) {
        bnPopupItemAtCursor();
        bnRefreshCycle();
        pendingCommand(v);
        return;
    }
    // A foreign window takes over: the settings are dropped unsaved, and window and event stay
    // untouched so that the caller can act on them.
    if (source > 0 && source != v.w && source != kSearch) {
        v.changed = false;
        v.end(0);
        return;
    }
    // A second right press soon after the first comes as a double click.
    if (code == kEvRightDown || code == kEvRightDouble) {
        rightPress(v);
        return;
    }
    if (source == kSearch) {
        searchEvent(v, code);
        return;
    }
    if (source == v.w) {
        tableEvent(v, code);
        return;
    }
    if (source <= 0 && code == kEvLeftDown) viewPress(v);
}

}  // namespace
}  // namespace kv::attributes

using namespace kv::attributes;

extern "C" {

int32_t arvohh(int32_t link, int32_t table, int32_t* window, int32_t* event)
{
    View v{};
    // A negative argument switches linked mode on: -57 gives link 57. Zero or a positive value
    // gives the plain view.
    v.link = link < 0 ? -link : 0;
    v.tableId = table;
    v.window = window;
    v.event = event;
    if (gProgram == 0) findProgram("ARVOHH", &gProgram);
    if (gProgram != 0) v.pushed = pushProgram(gProgram) == 0;
    ensureLoaded();
    // Failures here skip the loop but still run the cleanup below, which copes with a window or
    // outline that was never made.
    if (listViewRead(table, &v.t) != 0 || buildWindow(v) != 0) {
        v.end(2);
    } else {
        rebuild(v);
    }
    while (!v.ended) {
        if (v.pending) {
            v.pending = false;
            dispatch(v);
            continue;
        }
        azmGuideSet(v.mode == 1 ? 103 : v.mode == 2 ? 104 : v.selected < 0 ? 101 : 102);
        v.count = 0;
        const int32_t st = aqPick(window, event, v.point, v.keys, 10, &v.count);
        // An end event is dispatched even when the pick returns a nonzero status, because it
        // announces a waiting command; other failures end the view with 4.
        if (st != 0 && *event != kEventEnd) {
            v.end(4);
            break;
        }
        dispatch(v);
    }
    // Reached with changed still set after Esc, the close box or a command that leaves. An error,
    // the edit-definition command and a press in a foreign window do not save here.
    if (v.changed && v.result == 0) {
        saveSettings(v, "属性一覧表設定変更");
        *event = -1;
    }
    azmGuideClear();
    eraseOutline(v);
    if (v.rowElements) b0SelClear();
    if (v.w > 0) {
        bxCloseWindow(v.w);
        bxDeleteWindowDef(v.w);
    }
    closeSearch(v);
    if (v.pushed) pullProgram();
    // Set after all cleanup calls, so none of them can replace it. The 1 of the edit-definition
    // command is passed on the same way as an error.
    if (v.result != 0) azerr = v.result;
    return v.result;
}
}
