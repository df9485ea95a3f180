// The list table command: the drawing's directory of list tables shown ten
// names at a time in sub-window 40, a table made through the definition
// editor, deleted after a question, or opened in the table view.
#include "attributes/listcommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "attributes/items.h"
#include "attributes/listtables.h"
#include "db/delete.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "shell/undo.h"
#include "state.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

constexpr int32_t W = 40, kRows = 10, kEnd = 999;
constexpr char kNew[] = "新　　規";

// Unbound, a table opens as a view the user left at once.
int32_t leftAtOnce(int32_t, int32_t, int32_t*, int32_t* event)
{
    *event = kEvNone;
    return 0;
}
// The view's result steers the command: 0 returns to the list, 1 opens the definition editor, and
// anything else ends the command with that result.
ArListTableView gView = leftAtOnce;
// One wait serves the list, the definition editor and the format dialog, so replacing it redirects
// the input of all three.
kv::attributes::ListTableWait gWait = aqPoint;

// The visible part of the directory. Rows are 1-based on screen, so row r is ids[r - 1], and top
// is the 1-based place of the first visible name.
struct Directory {
    int32_t id = 0, top = 1, shown = 0;
    int32_t ids[kRows] = {};
    char names[kRows][81] = {};

    // A failed count comes back as zero tables.
    int32_t count() const { return std::max(m_a4gdsz(id), 0); }
    void read() { arListTableDirRows(id, top, kRows, ids, names, &shown); }
    // Fills range, page and 0-based position for the scroll bar, and returns the number of tables.
    int32_t bar(int32_t* record) const
    {
        const int32_t n = count();
        // From ten tables on, the range is padded so that even the last name can stand at the top.
        // With 12 tables the range is 21 and the page 10, which leaves positions 0 to 11.
        record[0] = n < kRows ? n : n + kRows - 1;
        record[1] = kRows;
        record[2] = top - 1;
        return n;
    }
};

int32_t len(const char* s) { return int32_t(std::strlen(s)); }

void drawButton(bool pressed)
{
    if (pressed) bxCellTextBoxedSwapped(W, 1, 1, 1, 1, 0, kNew, len(kNew), 1, 3, 4, 1);
    else bxCellTextBoxed(W, 1, 1, 1, 1, 0, kNew, len(kNew), 1, 3, 4, 1);
}

void drawName(const Directory& d, int32_t row, bool pressed)
{
    // A blank is drawn for rows past the last name, which wipes what an earlier draw left there.
    const char* name = row <= d.shown && d.names[row - 1][0] ? d.names[row - 1] : " ";
    if (pressed) bxCellTextBoxedSwapped(W, 1, 2, row, 1, 0, name, len(name), 1, 3, 4, 1);
    else bxCellText(W, 1, 2, row, 1, 0, name, len(name), 1);
}

void draw(Directory& d)
{
    // Read again at every draw, so the ids used by later clicks belong to the names on screen.
    d.read();
    bxFillPaneBackground(W, 1);
    bxPaintField(W, 1, 2);
    drawButton(false);
    for (int32_t r = 1; r <= kRows; ++r) drawName(d, r, false);
    int32_t bar[3] = {};
    d.bar(bar);
    bxSetScrollBar(W, 2, 1, bar);
}

// Called for scroll events and for a press in pane 2. It redraws only when the position really
// changed.
void scroll(Directory& d)
{
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    if (n != W) return;
    int32_t bar[3] = {};
    const int32_t count = d.bar(bar);
    bxApplyScroll(W, 2, 1, code, bar);
    // With few tables the range is smaller than the page, so the position is held to an existing
    // name, or to 0 in an empty directory.
    const int32_t position = std::clamp(bar[2], 0, std::max(count - 1, 0));
    if (position == d.top - 1) return;
    d.top = position + 1;
    draw(d);
}

// Deletes the table of a row after the question; 0, or 1 when the deletion
// failed (the drawing rolled back).
int32_t remove(Directory& d, int32_t row)
{
    const int32_t table = d.ids[row - 1];
    char text[200];
    std::snprintf(text, sizeof text, "表「%.79s」を削除します。よろしいですか？", d.names[row - 1]);
    bxInvertCell(W, 1, 2, row, 1);
    int32_t answer = 0;
    myMessageBox(text, -1, 3, 4, 1, &answer);
    drawName(d, row, false);
    // Every answer but 1 keeps the table. That counts as success, so the command goes on.
    if (answer != 1) return 0;
    undo_begin("属性一覧表削除");
    // The table and its directory entry go in one undo step. If either removal fails, the abort
    // brings both back.
    if (b4DeleteTree(&table, 1) != 0 || arListTableDirRemove(d.id, table) != 0) {
        undo_abort();
        return kv::fail(1);
    }
    undo_end_ex(0);
    // Deleting the first visible name moves the list back by one, so the name before it comes into
    // view: with 12 tables, top 5 and row 1, top becomes 4.
    if (row == 1 && d.top > 1) --d.top;
    // Fewer tables may remain than top points at; an emptied directory gives top 1.
    d.top = std::clamp(d.top, 1, std::max(d.count(), 1));
    draw(d);
    return 0;
}

}  // namespace

namespace kv::attributes {
void setListTableWait(ListTableWait wait) { gWait = wait ? wait : aqPoint; }
int32_t listTableWait(int32_t* window, int32_t* event, double* point) { return gWait(window, event, point); }
// Events the list, the editor and the format dialog all wait past. Button releases belong here
// because each follows a press that was already handled. The range test relies on the events from
// kEvResized to kEvMoved being numbered in a row.
bool listTablePassive(int32_t event)
{
    return event == kEvNone || event == kEvLeftUp || event == kEvMiddleUp || event == kEvRightUp ||
           event == kEvMouseMove || (event >= kEvResized && event <= kEvMoved) || event == kEvActivated ||
           event == kEvTimer;
}
}  // namespace kv::attributes

extern "C" {

void arListTableSetView(ArListTableView view) { gView = view ? view : leftAtOnce; }

// Runs the list until the user leaves it. A cancel in the list sets the event to kEvNone. kEnd and
// presses in another window are left in window and event for the caller to act on.
int32_t arListTableCommand(int32_t* window, int32_t* event)
{
    kv::attributes::ensureLoaded();
    Directory d;
    if (arListTableDir(1, &d.id) != 0) return kv::fail(1);
    const auto end = [&](int32_t result) {
        azmGuideClear();
        bxCloseWindow(W);
        // Set after the windows are closed, so the result is what azerr holds on return.
        if (result != 0) azerr = result;
        return result;
    };
    if (bxOpenWindow(W) != 0) return end(kv::fail(1));
    draw(d);
    if (bxhdsp(W) != 0) return end(kv::fail(1));

    // Opens a table in the view, back into the editor as often as the user
    // asks; false when the command ends with *result.
    const auto open = [&](int32_t table, int32_t row, int32_t* result) {
        for (;;) {
            // Row 0 means the table is not among the visible names, so no name is drawn pressed.
            if (row > 0) drawName(d, row, true);
            char name[81] = {};
            int32_t n = 0, item = 0, type = 0;
            int32_t columns[arListTableMaxColumns] = {}, v[8] = {}, lengths[arListTableMaxColumns] = {};
            int32_t widths[arListTableMaxColumns] = {}, decimals[arListTableMaxColumns] = {};
            int32_t search[arListTableMaxColumns] = {};
            char headings[1600];
            const int32_t saved = azerr;
            // Only the name is used from this read. It serves to find an item called like the
            // table, and azerr is restored because finding none is normal.
            arListTableRead(table, name, 81, arListTableMaxColumns, &n, columns, &v[0], &v[1], &v[2], &v[3], lengths,
                            headings, int32_t(sizeof headings), widths, decimals, search, arListTableMaxColumns, &v[4],
                            &v[5], &v[6]);
            if (name[0] && arFindItemByName(name, len(name), &item, &type) != 0) item = 0;
            azerr = saved;
            // The item goes to the view with its sign turned, or as 0 when no item has the table's
            // name.
            const int32_t r = gView(-std::max(item, 0), table, window, event);
            if (r == 0) {
                draw(d);
                return true;
            }
            if (r != 1) {
                *result = r;
                return false;
            }
            int32_t edited = table;
            // The existing table's number makes the editor load it instead of starting a new one.
            if (const int32_t e = arvihf(&edited, window, event); e != 0) {
                *result = e;
                return false;
            }
            draw(d);
            // kEvNone means the editor was closed by the user, so the view opens again. Any other
            // event is handed back to the main loop.
            if (*event != kEvNone) return true;
        }
    };

    // True when the view or the editor returned with an event of its own. The loop then handles
    // that event before waiting for another one.
    bool pending = false;
    for (;;) {
        if (!pending) {
            azmGuideSet(100);
            double point[3] = {};
            // A failed wait ends the command quietly, except for kEnd, which must reach the test
            // below unchanged.
            if (kv::attributes::listTableWait(window, event, point) != 0 && *event != kEnd) {
                *event = kEvNone;
                return end(0);
            }
            bxEscapeAsCancel(*window, event);
        }
        pending = false;
        if (*event == kEnd) return end(0);
        if (kv::attributes::listTablePassive(*event)) continue;
        // A press in another window ends the command with that event kept for the caller. One
        // outside every numbered window is ignored.
        if (*window != W) {
            if (*window > 0) return end(0);
            continue;
        }
        if (*event == kEvClose) {
            *event = kEvNone;
            return end(0);
        }
        if (*event == kEvScroll) {
            scroll(d);
            continue;
        }
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &p, &f, &row, &column);
        // Pane 1 holds the button as field 1 and the names as field 2; pane 2 holds the scroll
        // bar. Rows past the last name do not count as names.
        const bool onName = n == W && p == 1 && f == 2 && row >= 1 && row <= d.shown;
        if (*event == kEvRightDown) {
            // A right press on a name deletes it; elsewhere in the window it closes the list.
            if (!onName) {
                *event = kEvNone;
                return end(0);
            }
            if (d.ids[row - 1] != 0 && remove(d, row) != 0) return end(1);
            continue;
        }
        if (*event != kEvLeftDown) continue;
        if (n == W && p == 2) {
            scroll(d);
            continue;
        }
        if (n != W || p != 1 || (f != 1 && f != 2)) continue;
        if (onName) {
            if (d.ids[row - 1] == 0) continue;
            int32_t result = 0;
            if (!open(d.ids[row - 1], row, &result)) return end(result);
            pending = true;
            continue;
        }
        // An empty row of the name field works like the button and starts a new table.
        if (f == 2 && row < 1) continue;
        drawButton(true);
        // Zero asks the editor for a new table. It is still zero if nothing was saved.
        int32_t table = 0;
        const int32_t r = arvihf(&table, window, event);
        drawButton(false);
        if (r != 0) return end(r);
        // Nothing was saved. The event that closed the editor is handled next; if it is kEvNone,
        // the loop just waits again.
        if (table <= 0) {
            pending = true;
            continue;
        }
        undo_begin("属性一覧表生成");
        // The editor has already stored the table in an undo step of its own; this step only
        // enters it in the directory.
        if (arListTableDirAdd(d.id, table) != 0) {
            undo_abort();
            azmShowError("arListTableCommand", 3712, 0);
            draw(d);
            continue;
        }
        undo_end_ex(1);
        // Scrolls to the last ten names: 12 tables give top 3, and 4 tables give top 1.
        d.top = std::max(d.count() - (kRows - 1), 1);
        draw(d);
        int32_t shownAt = 0;
        // The row is looked up by number, and shownAt stays 0 if the table is not on this page.
        for (int32_t k = 0; k < d.shown; ++k)
            if (d.ids[k] == table) shownAt = k + 1;
        int32_t result = 0;
        if (!open(table, shownAt, &result)) return end(result);
        pending = true;
    }
}

}  // extern "C"
