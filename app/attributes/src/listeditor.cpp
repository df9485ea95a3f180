// The definition editor of a list table: a working copy of the table's
// columns edited through the settings dialog (41), a table window defined
// at run time that shows the table as it will look, and the item list that
// gives the columns; the column format dialog (42, 43).
//
// Invariants
//  - The table window's number is taken once per run and its definition
//    is deleted on every way out, failures included.
//  - The working copy holds at most 20 columns, headings of at most 40
//    bytes, widths 0-40 and decimals 0-39.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/itemlist.h"
#include "attributes/items.h"
#include "attributes/listcommand.h"
#include "attributes/listtables.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "shell/undo.h"
#include "state.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

constexpr int32_t kDialog = 41, kItemList = 10, kEnd = 999;
// Pixels: the width of one byte of text, the height of the heading pane and the height of a data
// row. positions, drawColumn and build must share them for the text to fit its cells.
constexpr int32_t kCharW = 6, kHead = 18, kRowH = 15;
constexpr int32_t kMostWidth = 40, kMostDecimals = 39;
constexpr int32_t kCount = -1;  // the count column's item and type
constexpr char kCountHeading[] = "個数";

// Types that have a width to set. All the types of takesDecimals are among them; columns of the
// remaining types get a fixed mark instead of sample digits.
bool formattable(int32_t type)
{
    return type == -1 || (type >= 1 && type <= 4) || type == 15 || type == 16 || (type >= 18 && type <= 20);
}
bool takesDecimals(int32_t type) { return type == 2 || type == 3 || type == 15 || (type >= 18 && type <= 20); }

bool shown(int32_t n)
{
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state > 0;
}

// At most `most` bytes of a Shift-JIS text, cut before a split character.
std::string cut(const char* text, int32_t length, int32_t most)
{
    int32_t i = 0;
    while (i < length) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int32_t step = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc) ? 2 : 1;
        // With most 3 and two double-byte characters, the second would reach byte 4, so the result
        // has 2 bytes. A lone lead byte at the end is dropped too.
        if (i + step > std::min(length, most)) break;
        i += step;
    }
    return std::string(text, size_t(i));
}

// A whole number of digits (blanks around allowed) in lo..hi.
bool wholeNumber(const std::string& text, int32_t lo, int32_t hi, int32_t* value)
{
    // Blanks only, or no text at all, fail here. On every failure the caller's value stays
    // unchanged.
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    const std::string digits = text.substr(a, b - a + 1);
    // Nine digits always fit an int32_t, so stoi below cannot overflow. A sign or a decimal point
    // is refused as well.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int32_t v = std::stoi(digits);
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
}

std::string controlText(int32_t n, int32_t p)
{
    char buffer[256] = {};
    int32_t length = 0;
    bxGetControlText(n, p, 1, buffer, int32_t(sizeof buffer), &length);
    // The reported length is held to the buffer less one byte, so a longer or negative length does
    // no harm.
    return std::string(buffer, size_t(std::clamp(length, 0, int32_t(sizeof buffer) - 1)));
}

void setText(int32_t n, int32_t p, const std::string& text, int32_t limit)
{
    bxSetFieldText(n, p, 1, text.data(), int32_t(text.size()), limit);
}

// One column of the working copy. Heading and width are both counted in bytes; the width is that
// of the value and includes the decimal point.
struct Column {
    int32_t item = 0, type = 0;
    std::string heading;
    int32_t width = 0, decimals = 0;
    // The cell must hold both heading and value, so the wider one counts: a heading of 4 bytes and
    // a width of 8 give 8.
    int32_t display() const { return std::max(int32_t(heading.size()), width); }
};

// The working copy together with the geometry of the window last built from it. Edits change the
// columns; build copies the new geometry into xs, builtColumns and builtRows, and refresh compares
// the two.
struct Editor {
    int32_t table = 0;
    std::string name = "一覧表";
    // The column and row counts and the place of a new table; load overwrites them for an existing
    // one.
    int32_t displayed = 5, rows = 5, x = 320, y = 352;
    std::vector<Column> columns;
    std::vector<int32_t> search;
    bool searchReset = false;
    int32_t combination = 0, sort = 0;
    int32_t win = 0;
    // Column boundaries in pixels, one more than the 20 columns allowed. Column i lies between
    // xs[i] and xs[i + 1].
    std::array<int32_t, 21> xs{};
    int32_t builtColumns = 0, builtRows = 0;
    bool everShown = false;

    int32_t n() const { return int32_t(columns.size()); }
    bool hasCount() const
    {
        return std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.item == kCount; });
    }
    // The search list holds column places, which shift when a column is added or removed. The old
    // list is dropped, and save then lists every column except the count.
    void resetSearch()
    {
        search.clear();
        searchReset = true;
    }
    // Works out the boundaries the present columns need, without touching the built ones. A column
    // shown 10 bytes wide takes 10 * 6 + 3 = 63 pixels, so the first two boundaries are 1 and 64.
    // Places with no column yet get 15.
    std::array<int32_t, 21> positions() const
    {
        std::array<int32_t, 21> p{};
        p[0] = 1;
        for (int32_t i = 0; i < displayed; ++i)
            p[size_t(i + 1)] = p[size_t(i)] + (i < n() ? columns[size_t(i)].display() * kCharW + 3 : 15);
        return p;
    }
};

// Draws the heading centred and a sample value in each row. It reads the built boundaries, so the
// window must have been built for the present geometry.
void drawColumn(const Editor& e, int32_t i)
{
    const int32_t f = i + 1;
    // One pixel goes to the rule: boundaries 1 and 64 leave a cell of 62. A heading of 4 bytes
    // then starts at (62 - 24) / 2 + 1 = 20.
    const int32_t cell = e.xs[size_t(f)] - e.xs[size_t(i)] - 1;
    const Column& c = e.columns[size_t(i)];
    const auto length = int32_t(c.heading.size());
    if (length > 0)
        bxCellTextAt(e.win, 1, f, 1, 1, std::max((cell - length * kCharW) / 2, 0) + 1, 1, c.heading.data(), length, 1);
    const int32_t t = c.type;
    std::string sample;
    bool right = true;
    if (t == -1 || t == 1 || t == 2 || t == 3 || t == 15 || (t >= 18 && t <= 20)) {
        sample.assign(size_t(std::max(c.width, 0)), '0');
        // Width 8 with 2 decimals gives place 6 and the sample "00000.00". If the decimals fill
        // the whole width, the place is 0 and no point is drawn.
        const int32_t at = c.width - c.decimals;  // 1-based place of the point
        if (takesDecimals(t) && c.decimals > 0 && at >= 1 && at <= c.width) sample[size_t(at - 1)] = '.';
    } else if (t == 4 || t == 16) {
        sample.assign(size_t(std::max(c.width, 0)), 'x');
        right = false;
    }
    const bool window = t == 5 || t == 6 || t == 7 || t == 8 || t == 9 || t == 17;
    for (int32_t r = 1; r <= e.rows; ++r) {
        if (!formattable(t)) {
            bxdspa(e.win, 2, f, r, 1, window ? "MWIN" : "※");
            continue;
        }
        if (sample.empty()) continue;
        const auto chars = int32_t(sample.size());
        // Numbers stand at the right with a pixel to spare: 8 digits in a cell of 62 start at 62 -
        // 48 - 1 + 1 = 14. Text samples start at 1.
        const int32_t dx = right ? std::max(cell - chars * kCharW - 1, 0) + 1 : 1;
        bxCellTextAt(e.win, 2, f, r, 1, dx, 1, sample.data(), chars, 1);
    }
}

void drawTable(const Editor& e)
{
    if (!shown(e.win)) return;
    for (int32_t p = 1; p <= 2; ++p) {
        bxPaintPaneAndFields(e.win, p);
        bxxdsp(e.win, p);
    }
    // Columns past the displayed count are kept in the working copy but have no field in the
    // window, so they are not drawn.
    for (int32_t i = 0; i < std::min(e.n(), e.displayed); ++i) drawColumn(e, i);
}

// The table window defined again from the working copy, opened and shown;
// false when a definition or the window failed.
bool build(Editor& e)
{
    // The place is taken from the open window before it closes, so the new one appears where the
    // user had moved it.
    if (shown(e.win)) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(e.win, &x, &y, &w, &h);
        e.x = x;
        e.y = y;
        bxCloseWindow(e.win);
    }
    e.xs = e.positions();
    // The outer size follows from the last boundary: one column ending at 64 gives width 65, and 5
    // rows give 5 * 15 + 2 = 77 for the data pane.
    const int32_t d = e.displayed, width = e.xs[size_t(d)] + 1, data = kRowH * e.rows + 2;
    const int32_t n = e.win;
    // The same window number is defined again each time, so the old definition must go first. A
    // failure further down can leave a partial definition, which finish in arvihf deletes.
    bxDeleteWindowDef(n);
    if (bxDefineWindow(n, e.x, e.y, width, data + kHead) != 0) return false;
    bxSetWindowTitleText(n, e.name.c_str());
    if (bxSetWindowStyle(n, 3, 0, 1, 0, 0) != 0) return false;
    if (bxDefinePane(n, 1, 1, 0, 0, width, kHead) != 0 || bxSetPanePalette(n, 1, "HYOCOL", 6) != 0 ||
        bxSetPaneColour(n, 1, 0) != 0)
        return false;
    if (bxDefinePane(n, 2, 1, 0, kHead, width, data) != 0 || bxSetPanePalette(n, 2, "HYOCOL", 6) != 0 ||
        bxSetPaneColour(n, 2, 0) != 0)
        return false;
    // Field i + 1 stands for column i in both panes. arvihf relies on this when it turns a clicked
    // field back into a column.
    for (int32_t i = 0; i < d; ++i) {
        const int32_t left = e.xs[size_t(i)], cell = e.xs[size_t(i + 1)] - left - 1;
        if (bxDefineField(n, 1, i + 1, left + 1, 2, cell, 14, 1, 1, 0, 0, cell, 14, 3) != 0 ||
            bxSetFieldTextOffset(n, 1, i + 1, 1, 1) != 0 ||
            bxDefineField(n, 2, i + 1, left + 1, 1, cell, kRowH * e.rows, e.rows, 1, 0, 0, cell, 14, 3) != 0)
            return false;
    }
    // The rules: the heading row boxed, every column boundary down both panes.
    bxAddPaneLine(n, 1, 0, 0, width - 1, 0, 1, 0, 1, 0, 0, 1);
    bxAddPaneLine(n, 1, 0, kHead - 1, width - 1, kHead - 1, 1, 0, 1, 0, 0, 1);
    bxAddPaneLine(n, 2, 0, data - 1, width - 1, data - 1, 1, 0, 1, 0, 0, 1);
    for (int32_t i = 0; i <= d; ++i) {
        const int32_t at = e.xs[size_t(i)];
        bxAddPaneLine(n, 1, at, 0, at, kHead - 1, 1, 0, 1, 0, 0, 1);
        bxAddPaneLine(n, 2, at, 0, at, data - 1, 1, 0, 1, 0, 0, 1);
    }
    if (bxOpenWindow(n) != 0 || bxhdsp(n) != 0) return false;
    e.everShown = true;
    // Recorded only once the window is open, so refresh compares against what is really on screen.
    e.builtColumns = d;
    e.builtRows = e.rows;
    drawTable(e);
    return true;
}

// After a heading or format change: a new geometry builds the window again.
bool refresh(Editor& e)
{
    // A longer heading that still fits the format width moves no boundary, so drawing again is
    // enough.
    if (e.positions() != e.xs || e.builtColumns != e.displayed || e.builtRows != e.rows) return build(e);
    drawTable(e);
    return true;
}

// Control 2 takes the name, 3 the displayed columns and 4 the rows; validate reads them back by
// the same numbers. The buttons are columns 1 and 2 of field 1.
void fillDialog(const Editor& e)
{
    setText(kDialog, 2, e.name, arListTableMaxName);
    setText(kDialog, 3, std::to_string(e.displayed), 2);
    setText(kDialog, 4, std::to_string(e.rows), 2);
    bxDrawButtonCell(kDialog, 1, 1, 1, 1, 0, " O  K ", 6, 46, 4, 1);
    bxDrawButtonCell(kDialog, 1, 1, 1, 2, 0, "CANCEL", 6, 46, 4, 1);
}

// The dialog's entries checked in order; false with the message given and
// the focus on the first bad one.
bool validate(Editor& e)
{
    const std::string name =
        cut(controlText(kDialog, 2).c_str(), int32_t(controlText(kDialog, 2).size()), arListTableMaxName);
    if (name.empty()) {
        azmShowError("arvihf", 3706, 0);
        bxFocusControl(kDialog, 2, 1, 0);
        return false;
    }
    int32_t columns = 0, rows = 0;
    if (!wholeNumber(controlText(kDialog, 3), 1, arListTableMaxColumns, &columns)) {
        azmShowError("arvihf", 4001, 0);
        bxFocusControl(kDialog, 3, 1, 0);
        return false;
    }
    if (!wholeNumber(controlText(kDialog, 4), 1, 99, &rows)) {
        azmShowError("arvihf", 4001, 0);
        bxFocusControl(kDialog, 4, 1, 0);
        return false;
    }
    // The working copy is changed only after all three entries have passed, so a refused entry
    // leaves it as it was.
    e.name = name;
    e.displayed = columns;
    e.rows = rows;
    return true;
}

// Puts a numbered message to the user as a question. If its text cannot be read, the box is still
// shown, with an empty text.
bool askOk(int32_t number)
{
    char text[512] = {};
    int32_t length = 0;
    if (azmerd2(number, text, int32_t(sizeof text) - 1, &length) != 0) length = 0;
    std::string shown(text, size_t(std::clamp(length, 0, int32_t(sizeof text) - 1)));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    int32_t answer = 0;
    myMessageBox(shown.c_str(), -1, 3, 2, 1, &answer);
    return answer == 1;
}

// Yes and Failed both close the editor; only Yes gives the caller a table number.
enum class Saved { No, Yes, Failed };

// The save of the working copy; No when the editor goes on.
Saved save(Editor& e)
{
    // The count column alone makes no table; at least one real item is needed.
    const bool onlyCount = e.n() == 1 && e.columns[0].item == kCount;
    if (e.n() == 0 || onlyCount) {
        azmShowError("arvihf", 3708, 0);
        return Saved::No;
    }
    // A table is stored with as many displayed columns as it has. The user is asked first, then
    // the dialog and the window are brought into line.
    if (e.displayed != e.n()) {
        if (!askOk(3709)) return Saved::No;
        e.displayed = e.n();
        setText(kDialog, 3, std::to_string(e.displayed), 2);
        if (!build(e)) return Saved::Failed;
    }
    const int32_t n = e.n();
    std::vector<int32_t> items, lengths, widths, decimals;
    std::string headings;
    for (const Column& c : e.columns) {
        items.push_back(c.item);
        lengths.push_back(int32_t(c.heading.size()));
        // Headings are joined without separators; the lengths alone tell where each ends, and load
        // takes them apart the same way.
        headings += c.heading;
        widths.push_back(c.width);
        decimals.push_back(c.decimals);
    }
    // Stores the place where the user left the window, not the one it was built at.
    if (shown(e.win)) {
        int32_t w = 0, h = 0;
        bxWindowRect(e.win, &e.x, &e.y, &w, &h);
    }
    // The search list names existing columns, never the count column.
    std::vector<int32_t> search;
    // After a column was added or removed, every column is listed. Otherwise the stored places are
    // kept as far as they still exist, and the first column stands in when none does.
    if (e.searchReset) {
        for (int32_t i = 0; i < n; ++i) search.push_back(i);
    } else {
        for (const int32_t s : e.search)
            if (s >= 0 && s < n) search.push_back(s);
        if (search.empty()) search.push_back(0);
    }
    // With three columns and the count in the middle, a reset list of 0, 1, 2 becomes 0, 2.
    search.erase(
        std::remove_if(search.begin(), search.end(), [&](int32_t s) { return e.columns[size_t(s)].item == kCount; }),
        search.end());
    int32_t sort = e.sort >= 0 && e.sort < n ? e.sort : 0;
    // The count column cannot be the sort column, so its neighbour is taken: 0 becomes 1 and 3
    // becomes 2. Column 1 exists, as a table of the count alone was refused above.
    if (e.columns[size_t(sort)].item == kCount) sort = sort == 0 ? 1 : sort - 1;
    undo_begin("属性一覧表生成");
    // The write works on a copy, so the editor keeps its old table number if the write fails and
    // is rolled back.
    int32_t table = e.table;
    if (arListTableWrite(&table, e.name.c_str(), n, items.data(), e.x, e.y, e.displayed, e.rows, lengths.data(),
                         headings.data(), widths.data(), decimals.data(), search.data(), int32_t(search.size()),
                         e.combination, sort) != 0) {
        undo_abort();
        azmShowError("arvihf", 3712, 0);
        return Saved::Failed;
    }
    undo_end_ex(0);
    e.table = table;
    return Saved::Yes;
}

// Reads an existing table into the working copy; false when it has no columns.
bool load(Editor& e)
{
    char name[81] = {};
    int32_t n = 0, items[20] = {}, lengths[20] = {}, widths[20] = {}, decimals[20] = {}, search[20] = {};
    int32_t entries = 0;
    // Room for 20 headings of 40 bytes each.
    char headings[800] = {};
    arListTableRead(e.table, name, 81, 20, &n, items, &e.x, &e.y, &e.displayed, &e.rows, lengths, headings,
                    int32_t(sizeof headings), widths, decimals, search, 20, &entries, &e.combination, &e.sort);
    if (n <= 0) return false;
    e.name = name;
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        Column c;
        c.item = items[i];
        // The type is not stored with the table but looked up from the item. The count column is
        // no item and keeps its own mark.
        c.type = items[i] == kCount ? kCount : kv::attributes::itemType(items[i]);
        c.heading = cut(headings + at, std::min(lengths[i], int32_t(sizeof headings) - at), arListTableMaxHeading);
        // Moves on by the stored length, not by that of the cut heading, or the headings after a
        // shortened one would be read from the wrong place.
        at += lengths[i];
        c.width = std::clamp(widths[i], 0, kMostWidth);
        c.decimals = std::clamp(decimals[i], 0, kMostDecimals);
        e.columns.push_back(c);
    }
    e.search.assign(search, search + entries);
    // Stored numbers are brought into the ranges validate demands, so the window and its boundary
    // array can be built from them.
    e.displayed = std::clamp<int32_t>(e.displayed, 1, arListTableMaxColumns);
    e.rows = std::clamp(e.rows, 1, 99);
    return true;
}

// The heading stays inverted while the question is up. The caller refreshes afterwards whatever
// the answer, which draws it normal again.
void removeColumnAsked(Editor& e, int32_t i)
{
    const Column& c = e.columns[size_t(i)];
    char text[200];
    std::snprintf(text, sizeof text, "項目「%s」を削除します。よろしいですか？", c.heading.c_str());
    bxInvertCell(e.win, 1, i + 1, 1, 1);
    int32_t answer = 0;
    myMessageBox(text, -1, 3, 4, 1, &answer);
    if (answer == 1) {
        e.columns.erase(e.columns.begin() + i);
        e.resetSearch();
    }
}

}  // namespace

extern "C" {

// Edits the table numbered in *table, or a new one when it is 0, and writes the number back only
// after a successful save. Each round of the loop takes one event and sends it by window: the
// table window edits columns, the dialog sets name and size, and the item list adds columns. The
// result is 0 for a save, a cancel or an event for another window, and not 0 when setting up or
// rebuilding fails.
int32_t arvihf(int32_t* table, int32_t* window, int32_t* event)
{
    kv::attributes::ensureLoaded();
    Editor e;
    e.table = *table;
    e.win = bxFreeWindowNumber();
    // The one way out of the editor. It closes all three windows and deletes the run-time
    // definition, and sets azerr last so that the closing calls cannot overwrite the result.
    const auto finish = [&](int32_t result) {
        azmGuideClear();
        bxCloseWindow(kDialog);
        arItemListClose();
        if (e.win > 0) {
            bxCloseWindow(e.win);
            bxDeleteWindowDef(e.win);
        }
        if (result != 0) azerr = result;
        return result;
    };
    if (e.win <= 0) return finish(kv::fail(1));
    if (e.table != 0 && !load(e)) return finish(kv::fail(1));
    if (bxOpenWindow(kDialog) != 0) return finish(kv::fail(1));
    fillDialog(e);
    if (bxhdsp(kDialog) != 0) return finish(kv::fail(1));
    bxFocusWindow(kDialog);
    bxFocusControl(kDialog, 2, 1, 0);
    // The item list and the table window come last, when the dialog is already filled and on
    // screen.
    if (arItemListFill() != 0 || !build(e)) return finish(kv::fail(1));
    // Ends with an event chosen here, in contrast to plain finish(0), which leaves the last event
    // for the caller.
    const auto ended = [&](int32_t code) {
        *event = code;
        return finish(0);
    };
    // True means the editor is to close. After a failed write *table keeps the value it came with,
    // so a new table still reads as 0 and the list command enters nothing.
    const auto trySave = [&]() {
        const Saved s = save(e);
        if (s == Saved::No) return false;
        if (s == Saved::Yes) *table = e.table;
        return true;
    };

    // Set when heading entry or the format dialog was ended by an event that still has to be
    // handled.
    bool pending = false;
    for (;;) {
        if (!pending) {
            azmGuideSet(105);
            double point[3] = {};
            if (kv::attributes::listTableWait(window, event, point) != 0 && *event != kEnd) return ended(kEvNone);
        }
        pending = false;
        if (*event == kEnd) return finish(0);
        if (kv::attributes::listTablePassive(*event)) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0, value = 0;
        if (*window == e.win) {
            if (*event == kEvClose) return ended(kEvNone);
            if (*event != kEvLeftDown && *event != kEvRightDown) continue;
            bxEventCell(&n, &p, &f, &row, &column);
            if (n != e.win || (p != 1 && p != 2) || f < 1 || f > e.displayed) continue;
            const int32_t i = f - 1;
            // A press on a place without a column adds the count column, with either button. It
            // goes to the first free place, not to the one pressed.
            if (i >= e.n()) {
                // One count column is enough, and there can be no more than 20 columns in all.
                if (e.hasCount() || e.n() >= arListTableMaxColumns) continue;
                Column c;
                c.item = c.type = kCount;
                c.heading = kCountHeading;
                c.width = int32_t(c.heading.size());
                c.decimals = 1;
                e.columns.push_back(c);
                e.resetSearch();
                if (!refresh(e)) return finish(kv::fail(1));
                continue;
            }
            if (*event == kEvRightDown) {
                removeColumnAsked(e, i);
                // Needed after a refusal too, as the heading cell is still inverted.
                if (!refresh(e)) return finish(kv::fail(1));
                continue;
            }
            // The reference stays good because neither the heading entry, the format dialog nor
            // refresh adds or removes a column.
            Column& c = e.columns[size_t(i)];
            if (p == 1) {
                char typed[kMostWidth + 1] = {};
                int32_t got = 0, outN = 0, outCode = kEvNone;
                const int32_t st = bxKeyInCell(e.win, 1, f, 1, 1, c.heading.data(), int32_t(c.heading.size()), typed,
                                               arListTableMaxHeading, &got, &outN, &outCode);
                // An empty or broken-off entry keeps the old heading.
                if (st == 0 && got > 0) c.heading = cut(typed, std::min(got, kMostWidth), arListTableMaxHeading);
                if (!refresh(e)) return finish(kv::fail(1));
                *window = outN;
                *event = outCode;
                // The event that ended the typing is handled next, so a press on another column
                // takes effect without a second click.
                pending = true;
                continue;
            }
            // Columns without a format ignore presses in the data pane.
            if (!formattable(c.type) || row < 1) continue;
            bxInvertCell(e.win, 2, f, row, 1);
            int32_t width = c.width, decimals = c.decimals;
            if (ARVIL3(c.type, &width, &decimals, window, event) == 0) {
                // The dialog accepts widths up to 99, but a column holds at most 40, with 39
                // decimals: an entry of 60 and 50 becomes 40 and 39.
                c.width = std::min(width, kMostWidth);
                c.decimals = decimals >= kMostWidth ? kMostDecimals : decimals;
            }
            if (!refresh(e)) return finish(kv::fail(1));
            // After an accepted format the event is kEvNone, which the loop passes over. After a
            // press elsewhere it is that press, and it is handled now.
            pending = true;
            continue;
        }
        if (*window == kDialog) {
            if (*event == kEvRightDown) return ended(kEvNone);
            bxEventValue(&value);
            const bool enter = *event == kEvEnter || (*event == kEvControlKey && value == kKeyEnter);
            // Closing the dialog saves, unlike a right press or the second button, which leave
            // without saving.
            if (*event == kEvClose) {
                // The dialog must be on screen again before the checks, which may put the focus on
                // one of its entries and let the editor go on.
                if (!shown(kDialog)) bxhdsp(kDialog);
                if (validate(e) && trySave()) return ended(kEvNone);
                continue;
            }
            // Enter only takes over the entries and shows the table anew; nothing is stored yet.
            if (enter) {
                if (validate(e) && !build(e)) return finish(kv::fail(1));
                continue;
            }
            if (*event != kEvLeftDown) continue;
            bxEventCell(&n, &p, &f, &row, &column);
            if (n != kDialog || p != 1 || f != 1) continue;
            if (column == 2) return ended(kEvNone);
            if (column == 1 && validate(e)) {
                // The window is built before the save, so if the save is refused the editor goes
                // on with a table that matches the entries.
                if (!build(e)) return finish(kv::fail(1));
                if (trySave()) return ended(kEvNone);
            }
            continue;
        }
        if (*window == kItemList) {
            int32_t item = 0;
            // Zero means the list had no use for the event, which then falls through to the tests
            // below the window branches.
            if (AR2PNT(*window, *event, &item) != 0) {
                if (item == 0) continue;
                char name[256] = {};
                int32_t length = 0, type = 0;
                const int32_t saved = azerr;
                arItemName(item, name, int32_t(sizeof name) - 1, &length, &type);
                azerr = saved;
                // An item whose name cannot be read gives no heading and is not added.
                if (length <= 0) continue;
                if (e.n() >= arListTableMaxColumns) {
                    azmShowError("arvihf", 3707, 0);
                    continue;
                }
                Column c;
                c.item = item;
                c.type = kv::attributes::itemType(item);
                c.heading = cut(name, std::min(length, int32_t(sizeof name) - 1), arListTableMaxHeading);
                // The first width is that of the heading, with one decimal. Types without a format
                // keep zeros, so their heading alone sets the cell width.
                if (formattable(c.type)) {
                    c.width = int32_t(c.heading.size());
                    c.decimals = 1;
                }
                e.columns.push_back(c);
                e.resetSearch();
                if (!refresh(e)) return finish(kv::fail(1));
                continue;
            }
        }
        // An event in any other window, or one the item list did not take, closes the editor
        // without saving and stays in window and event for the caller.
        if (*window > 0) return finish(0);
        if (*event == kEvRightDown) return ended(kEvNone);
    }
}

// Asks for the width, and for types that take them the decimals. Returns 0 with the new values, or
// 1 with the old ones untouched. The event is kEvNone unless the dialog was left by kEnd or by an
// event in another window, which the caller must then handle.
int32_t ARVIL3(int32_t type, int32_t* width, int32_t* decimals, int32_t* window, int32_t* event)
{
    const bool small = type == -1 || type == 1 || type == 4 || type == 16;
    if (!small && !takesDecimals(type)) {
        *event = kEvNone;
        return 1;
    }
    // Window 42 has the width entry only; window 43 also has the decimals, in control 3.
    const int32_t d = small ? 42 : 43;
    int32_t en = 0, ep = 0, ex = 0, ey = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    bxEventPos(&en, &ep, &ex, &ey);
    bxWindowRect(en, &wx, &wy, &ww, &wh);
    // Moved before it opens, so it appears just right of and below the click: window corner plus
    // click position plus 10 and 30.
    bxMoveWindow(d, wx + ex + 10, wy + ey + 30);
    // Every way out without new values. A code of 0 keeps the event that was read.
    const auto leave = [&](int32_t code) {
        if (code != 0) *event = code;
        azmGuideClear();
        bxCloseWindow(d);
        return int32_t{1};
    };
    if (bxOpenWindow(d) != 0) return leave(kEvNone);
    setText(d, 2, std::to_string(*width), 2);
    if (!small) setText(d, 3, std::to_string(*decimals), 2);
    else bxCellText(d, 1, 1, 1, 1, 0, type == 4 || type == 16 ? " A B C D E..." : " ...1 2 3 4 5", 13, 1);
    bxhdsp(d);
    bxFocusControl(d, 2, 1, 0);
    for (;;) {
        double point[3] = {};
        if (kv::attributes::listTableWait(window, event, point) != 0 && *event != kEnd) return leave(kEvNone);
        if (*event == kEnd) return leave(0);
        if (kv::attributes::listTablePassive(*event)) continue;
        if (*event == kEvRightDown) return leave(kEvNone);
        // The user went on in another window, so the dialog closes and the event is passed on, not
        // swallowed.
        if (*window != d) return leave(0);
        if (*event == kEvClose) return leave(kEvNone);
        int32_t value = 0;
        bxEventValue(&value);
        // Enter is the only way to accept the entries; all other events in the dialog are ignored.
        if (*event != kEvEnter && !(*event == kEvControlKey && value == kKeyEnter)) continue;
        int32_t w = 0, k = 0;
        if (!wholeNumber(controlText(d, 2), 1, 99, &w)) {
            azmShowError("ARVIL3", 4001, 0);
            bxFocusControl(d, 2, 1, 0);
            continue;
        }
        // The decimals must stay below the width just entered: width 8 allows 0 to 7, and width 1
        // allows only 0. A refused entry leaves the dialog open with the focus on it.
        if (!small && !wholeNumber(controlText(d, 3), 0, w - 1, &k)) {
            azmShowError("ARVIL3", 4001, 0);
            bxFocusControl(d, 3, 1, 0);
            continue;
        }
        *width = w;
        // In the small dialog the caller's decimals stay as they were.
        if (!small) *decimals = k;
        *event = kEvNone;
        azmGuideClear();
        bxCloseWindow(d);
        return 0;
    }
}

}  // extern "C"
