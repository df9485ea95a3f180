// Two small lists of the sheet commands: the sheet list (sub-window 26),
// which offers the sheets no window shows, and the view chooser (sub-window
// 28), which offers the view functions a new view is built from and the
// open windows a view can be copied from.
//
// Invariants
//  - The sheet list closes sub-window 26 on every way out.
//  - Entries are read only inside their counts; a top entry always names
//    an entry (or 0 for an empty list).
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "input/api.h"
#include "internal.h"
#include "sheetsinternal.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "window/modal.h"

using namespace kv::layers;

extern "C" {
// Shared by the chooser functions below. top is the zero-based index of the entry in the first
// row, and markedField 0 means that no row is marked.
ViewChooserState ViewChooserList = {};
}

namespace {

constexpr int32_t kList = 26, kChooser = 28;
constexpr int32_t kListRows = 10, kChooserRows = 15;
constexpr int32_t kMaxSheets = 500, kMaxEntries = 100;
enum : int32_t { kPress = 1, kRightPress = 3, kClose = 15, kScroll = 306, kEnd = 999 };

// The names of the view functions 1-14.
constexpr std::array<const char*, 14> kFunctionNames = {"平面", "立面", "立面", "透視", "透視", "アクソメ", "立面",
                                                        "立面", "断面", "断面", "図面", "シート", "平面詳細",
                                                        "立面詳細"};
// What a new view starts from, then the separator.
constexpr std::array<int32_t, 8> kChooserStart = {-6, -5, -1, -13, -2, -14, -9, 0};

void box(const char* text)
{
    int32_t answer = 0;
    myMessageBox(text, -1, 1, 1, 1, &answer);
}

// Thousands are stripped before the lookup: 1003 becomes 3, which is index 2 of the table. A
// remainder outside 1 to 14 gives an empty name.
std::string functionName(int32_t f)
{
    f %= 1000;
    return f >= 1 && f <= 14 ? kFunctionNames[static_cast<size_t>(f - 1)] : "";
}

// The sheets no window shows, in the sheet kind's order.
std::vector<int32_t> sheetsNotShown()
{
    std::vector<int32_t> out;
    const LayerGroupBlock* b = block(1);
    // The cap is the smaller of the group count and 500, and 0 without a block. It applies before
    // shown sheets are taken out, so those count towards it too.
    const int32_t limit = std::min(b ? b->groupCount : 0, kMaxSheets);
    int32_t batch[100], got = 0, cursor = 0;
    std::vector<int32_t> all;
    do {
        b0GroupListNext(1, batch, 100, &got, &cursor);
        for (int32_t i = 0; i < std::clamp(got, 0, 100) && static_cast<int32_t>(all.size()) < limit; ++i)
            all.push_back(batch[i]);
    } while (cursor != 0 && got > 0 && static_cast<int32_t>(all.size()) < limit);
    for (int32_t s : all)
        if (typeOf(s) == 2 && awFindViewSlot(s) == 0) out.push_back(s);
    return out;
}

// Blanks all ten rows and sets the scroll bar. nameRows then writes just the rows that have a
// sheet, so rows past the end of the list stay blank.
void showRows(const std::vector<int32_t>& sheets, int32_t top)
{
    for (int32_t r = 1; r <= kListRows; ++r) bxCellTextFill(kList, 1, 2, r, 1, " ", 1, 0);
    const int32_t record[3] = {static_cast<int32_t>(sheets.size()), kListRows, top};
    bxSetScrollBar(kList, 2, 1, record);
}

void nameRows(const std::vector<int32_t>& sheets, int32_t top)
{
    for (int32_t r = 1; r <= kListRows; ++r) {
        // With top 10, row 3 shows index 12, the thirteenth sheet.
        const size_t i = static_cast<size_t>(top + r - 1);
        if (i >= sheets.size()) break;
        const std::string name = groupName(sheets[i]);
        bxCellTextFill(kList, 1, 2, r, 1, name.data(), static_cast<int32_t>(name.size()), 0);
    }
}

// Returns 1 when there is nothing to offer or the window fails, else 0. Leaving without a choice
// is also 0, with *sheet still 0. An event used up here is set to -1, while kEnd is left in place
// for the caller.
int32_t runSheetList(int32_t* window, int32_t* event, int32_t* sheet)
{
    *sheet = 0;
    kv::WorkLevel level("cwSheetListWindow");
    const LayerGroupBlock* b = block(1);
    if (!b || b->groupCount <= 0) {
        box("切り替え対象のシートがありません。");
        return 1;
    }
    const std::vector<int32_t> sheets = sheetsNotShown();
    if (sheets.empty()) {
        box("切り替え対象のシートが無いか、既にオープンされています。");
        return 1;
    }
    // Declared before the window is opened, so its destructor runs on each return from here on, a
    // failed open included.
    struct Close {
        ~Close() { bxCloseWindow(kList); }
    } close;
    if (bxOpenWindow(kList) != 0) return 1;
    const int32_t count = static_cast<int32_t>(sheets.size());
    int32_t top = 0;
    // Captures top by reference: the scroll branch changes top first and then calls this to draw
    // the rows from there.
    const auto rebuild = [&] {
        showRows(sheets, top);
        if (bxhdsp(kList) != 0) return false;
        nameRows(sheets, top);
        return true;
    };
    if (!rebuild()) return 1;
    for (;;) {
        double point[3] = {};
        const int32_t r = kv::input::api().aqPoint(window, event, point);
        if (r != 0 && r != 3) return 0;  // no more input: closed without a choice
        // May change the event, so the code is read after it.
        bxEscapeAsCancel(*window, event);
        const int32_t code = *event;
        if (code == kEnd) return 0;
        if (code == -1) continue;
        // Tested before the window number, so a right press in any window cancels; kClose counts
        // only when it comes from the list itself.
        if (code == kRightPress) {
            *event = -1;
            return 0;
        }
        if (*window != kList) continue;
        if (code == kClose) {
            *event = -1;
            return 0;
        }
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        // The cell is asked for after a press alone. For other events the zeros stay and the cell
        // tests below fail.
        if (code == kPress) bxEventCell(&n, &p, &f, &row, &column);
        if (code == kPress && n == kList && p == 1 && row > 0) {
            // With top 10, a press on row 4 picks index 13. A press on a blank row below the last
            // sheet is ignored.
            if (top + row - 1 < count) {
                *sheet = sheets[static_cast<size_t>(top + row - 1)];
                *event = -1;
                return 0;
            }
            continue;
        }
        if (code == kScroll || (code == kPress && n == kList && p == 2)) {
            int32_t sn = 0, sp = 0, sf = 0, sc = 0;
            bxScrollEvent(&sn, &sp, &sf, &sc);
            int32_t record[3] = {count, kListRows, top};
            // record goes in with the present top and comes back with the new one in its third
            // element, which is compared to see whether a redraw is needed.
            bxApplyScroll(kList, 2, 1, sc, record);
            if (record[2] != top) {
                // count is at least 1 here, since an empty list returned earlier, so top stays an
                // index of a real sheet.
                top = std::max(std::min(record[2], count - 1), 0);
                if (!rebuild()) return 1;
            }
        }
    }
}

void chooserRows()
{
    ViewChooserState& c = ViewChooserList;
    for (int32_t r = 1; r <= kChooserRows; ++r) {
        const int32_t i = c.top + r - 1;
        const std::string label = i >= 0 && i < c.count ? kv::layers::viewChooserLabel(c.entries[i]) : "";
        // An empty label is written as a single blank, so a row that held an entry before is
        // overwritten.
        bxCellTextFill(kChooser, 1, 1, r, 1, label.empty() ? " " : label.data(),
                       label.empty() ? 1 : static_cast<int32_t>(label.size()), 0);
    }
    const int32_t record[3] = {c.count, kChooserRows, c.top};
    bxSetScrollBar(kChooser, 2, 1, record);
}

}  // namespace

namespace kv::layers {
void resetSheetLists() { ViewChooserList = {}; }

// The sign of an entry tells its kind: negative is a view function, 0 the separator, positive an
// open window. Entry -13 gives the name of function 13; window 5 with function 2 gives that
// function's name followed by " 4".
std::string viewChooserLabel(int32_t entry)
{
    if (entry < 0) return functionName(-entry);
    if (entry == 0) return "―――――";
    // The number a window's title shows.
    char number[16];
    std::snprintf(number, sizeof number, "%2d", entry - 1);
    return (functionName(awGetWinFunc(entry)) + number).substr(0, 256);
}
}  // namespace kv::layers

extern "C" {

int32_t cwSheetListWindow(int32_t* window, int32_t* event, int32_t* sheet)
{
    const int32_t r = runSheetList(window, event, sheet);
    return r != 0 ? kv::fail(r) : 0;
}

int32_t cwSheetListWindowA(int32_t* window, int32_t* event, int32_t* result)
{
    int32_t sheet = 0;
    *result = cwSheetListWindow(window, event, &sheet);
    return *result;
}

// Builds the entries anew and draws them. The marks are not touched, so a caller that moves the
// rows clears them itself.
void cwViewChooserFill(void)
{
    ViewChooserState& c = ViewChooserList;
    c.count = 0;
    // The eight fixed entries come first, which leaves room for 92 windows under kMaxEntries.
    for (int32_t e : kChooserStart) c.entries[c.count++] = e;
    int32_t batch[100], got = 0, cursor = 0;
    do {
        awEnumWins13(batch, 100, &got, &cursor);
        for (int32_t i = 0; i < std::clamp(got, 0, 100) && c.count < kMaxEntries; ++i) {
            const int32_t w = batch[i];
            const int32_t f = awGetWinFunc(w);
            int32_t kind = 0;
            awFuncKind(f % 1000, &kind);
            // Windows with a function above 1000, without a positive function or of kind 1 are not
            // offered: function 1003 is skipped although its kind is looked up as 3.
            if (f > 1000 || f <= 0 || kind == 1) continue;
            c.entries[c.count++] = w;
        }
    } while (cursor != 0 && got > 0 && c.count < kMaxEntries);
    // The list may have become shorter since the last fill: with 12 entries a top of 20 becomes
    // 11.
    c.top = std::clamp(c.top, 0, std::max(c.count - 1, 0));
    azmGuideSetShow(5201);
    bxMoveWindow(kChooser, 330, 100);
    chooserRows();
}

void cwViewChooserOpen(void)
{
    // Cleared before opening, so that a later unmark does not invert a cell marked in an earlier
    // showing.
    ViewChooserList.markedField = ViewChooserList.markedRow = 0;
    if (bxOpenWindow(kChooser) != 0) return;
    cwViewChooserFill();
    bxhdsp(kChooser);
    chooserRows();
}

void cwViewChooserUnmark(void)
{
    ViewChooserState& c = ViewChooserList;
    if (c.markedField == 0) return;
    // Repeats the call that marked the row, which turns the inversion back. The mark is then
    // cleared, so a second unmark does nothing.
    bxInvertCell(kChooser, 1, c.markedField, c.markedRow, 1);
    c.markedField = c.markedRow = 0;
}

// Returns 1 once the chooser has been closed and 0 while it stays open. *entry is nonzero only
// after a press on a row that can be chosen.
int32_t cwViewChooserEvent(int32_t window, int32_t event, int32_t* entry)
{
    *entry = 0;
    ViewChooserState& c = ViewChooserList;
    if (event == kRightPress || event == kClose || event == kEnd) {
        cwViewChooserClose();
        return 1;
    }
    if (event == kPress) {
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        if (n != kChooser || p != 1 || f != 1 || row <= 0) return 0;
        const int32_t i = c.top + row - 1;
        // Blank rows and the separator, whose entry is 0, cannot be chosen; an earlier mark stays
        // as it is.
        if (i < 0 || i >= c.count || c.entries[i] == 0) return 0;
        // The old mark goes first. In the other order, a press on the row already marked would end
        // with it unmarked.
        cwViewChooserUnmark();
        *entry = c.entries[i];
        bxInvertCell(kChooser, 1, 1, row, 1);
        c.markedField = 1;
        c.markedRow = row;
        return 0;
    }
    if (event == kScroll && window == kChooser) {
        int32_t sn = 0, sp = 0, sf = 0, sc = 0;
        bxScrollEvent(&sn, &sp, &sf, &sc);
        int32_t record[3] = {c.count, kChooserRows, c.top};
        bxApplyScroll(kChooser, 2, 1, sc, record);
        if (record[2] != c.top) {
            // Only the lower end is limited here; cwViewChooserFill limits the upper end against
            // the new count.
            c.top = std::max(record[2], 0);
            // markedRow is a row on the screen, so after scrolling it would stand beside a
            // different entry.
            c.markedField = c.markedRow = 0;
            cwViewChooserFill();
        }
    }
    return 0;
}

void cwViewChooserClose(void)
{
    ViewChooserList.markedField = ViewChooserList.markedRow = 0;
    bxCloseWindow(kChooser);
}

}  // extern "C"
