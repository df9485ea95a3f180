// The relation-table tool: its command loop on program "AYHYO", the input
// loop over its table windows, the popup menu and the link dialog that
// links two chosen records through a named relation and its counterpart.
//
// Invariants
//  - Every way out of the tool closes its table windows and the dialog,
//    releases the relation list and pulls "AYHYO" when it was pushed.
//  - A choice never holds a named-set record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/relations.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/reltable.h"
#include "menus/services.h"
#include "reltable_rows.h"
#include "window/controls.h"
#include "window/events.h"
#include "state.h"

namespace kv::menus {
namespace {

// A run leaves its command loop when a command brings more than kMaxArgs arguments. An event with
// code kEndCode sends input() back to that loop without closing the tables. Relation names come in
// fixed slots of kRelNameBytes bytes, and at most kMostRelations of them are asked for.
constexpr int32_t kMaxArgs = 20, kEndCode = 999, kRelNameBytes = 12, kMostRelations = 100;
constexpr int32_t kDialogW = 180, kDialogH = 140;
const char kPick[] = "表から選択してください";
const char kRelationPrompt[] = "選択してください";

using Mode = parts::ToolMode;
using parts::Choice;
using parts::Tool;

// The sign test comes first, so 0, which stands for "no record" throughout the tool, is turned
// down without asking the record layer.
bool live(int32_t record) { return record > 0 && m_a4vc(record) == 1; }

// Fills relations and relationNames in step: entry k of one belongs to entry k of the other. The
// dialog's list is filled from the names and its chosen index is used on the numbers, so an entry
// must be added to both or to neither. Relations of kind kRelPairList are left out of both.
void loadRelations()
{
    std::vector<char> names(static_cast<size_t>(kMostRelations) * kRelNameBytes, '\0');
    std::vector<int32_t> numbers(kMostRelations);
    int32_t count = 0;
    b4RelNameList(names.data(), kRelNameBytes, numbers.data(), kMostRelations, &count);
    menusState().aytool.tool.relations.clear();
    menusState().aytool.tool.relationNames.clear();
    for (int32_t k = 0; k < std::clamp(count, 0, kMostRelations); ++k) {
        const int32_t r = numbers[static_cast<size_t>(k)];
        if (kv::db::relKind(r) == kv::db::kRelPairList) continue;
        const char* name = names.data() + static_cast<size_t>(k) * kRelNameBytes;
        menusState().aytool.tool.relations.push_back(r);
        // A name that fills its whole 12-byte slot has no terminator, so the length is bounded by
        // the slot.
        menusState().aytool.tool.relationNames.emplace_back(name, strnlen(name, kRelNameBytes));
    }
}

// Builds a type prefix and the record number: record 57 of type 2 gives "Ker", three blanks and
// "(57)" with a line end. A type that is not listed gets the number alone.
std::string choiceText(int32_t record)
{
    const int32_t type = m_a4gcc(record);
    const char* cls = type == 2 ? "Ker  " : type == 3 ? "eKer " : type == 10 ? "dpr  " : type == 11 ? "関係 " : "";
    char id[32];
    std::snprintf(id, sizeof id, " (%d)\n", record);
    return std::string(cls) + id;
}

void drawDialogCell(int32_t row, const std::string& text)
{
    bxCellText(menusState().aytool.tool.dialog, 1, 1, row, 1, 0, text.data(), static_cast<int32_t>(text.size()), 1);
}

void drawDialog()
{
    // Callers redraw after every change of a choice, with or without a dialog, so having none must
    // be harmless here.
    if (menusState().aytool.tool.dialog == 0) return;
    const int32_t n = menusState().aytool.tool.dialog;
    const Choice& a = menusState().aytool.tool.choices[0];
    const Choice& b = menusState().aytool.tool.choices[1];
    drawDialogCell(1, a.record ? choiceText(a.record) : kPick);
    drawDialogCell(2, "と");
    drawDialogCell(3, b.record ? choiceText(b.record) : kPick);
    drawDialogCell(4, "を");
    // Row 5 is left out because the relation list lies there: its pane starts at y 72, which is
    // four text rows of 18.
    drawDialogCell(6, "で「関係付け」をします");
    // The column of each button in field 2 is what dialogEvent() tests: 1 is OK, 2 is CANCEL.
    bxDrawButtonCell(n, 1, 2, 1, 1, 0, "  OK", 4, 0, 0, 1);
    bxDrawButtonCell(n, 1, 2, 1, 2, 0, "CANCEL", 6, 0, 0, 1);
}

// Turns the selection of the dialog's list into a relation number. Without a dialog or list
// control, or when the selection cannot be read, index 0 is used and the first relation counts as
// chosen. 0 comes back only when the index lies outside the list, as it does when no relations are
// loaded.
int32_t relationChoice()
{
    Hwnd combo = nullptr;
    int32_t index = 0;
    if (menusState().aytool.tool.dialog) bxControlHandle(menusState().aytool.tool.dialog, 2, 1, &combo);
    if (!combo || myComboGetSel(combo, &index) != 0) index = 0;
    if (index < 0 || static_cast<size_t>(index) >= menusState().aytool.tool.relations.size()) return 0;
    return menusState().aytool.tool.relations[static_cast<size_t>(index)];
}

// Rebuilds a table from its root and draws it; the current table is kept.
void rebuild(int32_t table)
{
    const int32_t current = ayCurrentTable();
    aySetCurrentTable(table);
    // A table that cannot be selected is passed over, since a choice may name a table that no
    // longer stands.
    if (aySelectTable() == 0) ayExpandRow(1);
    aySetCurrentTable(current);
    aySelectTable();
}

// Resets the current table to the root and builds its rows.
void resetTable(int32_t root)
{
    RelationTable* t = currentRelationTable();
    if (!t) return;
    t->rows.clear();
    t->columns = 1;
    // The view goes back to the first cell together with the rows; a scroll position kept from a
    // longer tree could lie beyond the new one.
    t->top = t->left = 1;
    if (root == 0) return;
    t->rows.push_back(RelationRow{root, 0, 2, std::string(), 0});
    ayExpandRow(1);
}

// The root from the variable "RDB ": the first id of the shell's root list.
int32_t rootFromVariable()
{
    const MenusServices& s = bnMenusServices();
    int32_t count = 0;
    if (!s.rootList) return 0;
    // The first call passes no buffer and only asks for the count, the second fetches the ids. The
    // count is tested again afterwards because the second call rewrites it.
    s.rootList(nullptr, 0, &count);
    if (count <= 0) return 0;
    std::vector<int32_t> ids(static_cast<size_t>(count));
    s.rootList(ids.data(), count, &count);
    return count > 0 ? ids[0] : 0;
}

// A new table window 20 pixels right and down of the last one shown.
bool openTable(int32_t root)
{
    int32_t x = menusState().aytool.tool.x, y = menusState().aytool.tool.y;
    for (int32_t w : relationTableWindows()) {
        int32_t state = 0, w0 = 0, h0 = 0;
        bxWindowOpenState(w, &state);
        // Only tables on view move the starting point, and the last one in the list wins: if it
        // stands at 50, 80 the new table opens at 70, 100. With none on view the tool's own x and
        // y are used unshifted.
        if (state != 1) continue;
        bxWindowRect(w, &x, &y, &w0, &h0);
        x += 20;
        y += 20;
    }
    int32_t n = 0;
    if (ayNewTable(&n) != 0) return false;
    if (ayResize(x, y, menusState().aytool.tool.width, menusState().aytool.tool.height) != 0) {
        // The table already exists at this point, so it is taken out again; otherwise it would
        // remain among the open tables without a usable window.
        ayCloseTable();
        return false;
    }
    bxSetWindowCaption(n, "Kernel-Projection MODEL");
    menusState().aytool.tool.cursorTable = n;
    menusState().aytool.tool.cursorRow = 1;
    resetTable(root != 0 ? root : rootFromVariable());
    return true;
}

// The record of the current table's cursor row: the record row a relation
// row belongs to, the root beyond the rows.
int32_t cursorRecord()
{
    // The cursor's table stays current after the call; callers that need another one must set it
    // themselves.
    aySetCurrentTable(menusState().aytool.tool.cursorTable);
    RelationTable* t = currentRelationTable();
    if (!t || t->rows.empty()) return 0;
    // Cursor rows count from 1. With row levels 1, 2, 3 and the cursor on row 2, the index starts
    // at 1, finds the even level of a relation row and steps back to 0, whose id is returned. The
    // walk stops at index 0 whatever its level.
    auto i = static_cast<size_t>(std::max(menusState().aytool.tool.cursorRow, 1) - 1);
    if (i >= t->rows.size()) return t->rows[0].id;
    while (i > 0 && t->rows[i].level % 2 == 0) --i;
    return t->rows[i].id;
}

void closeAllTables()
{
    for (int32_t n : relationTableWindows()) {
        // ayCloseTable() works on the current table, so each one is made current before its
        // window, its definition and its rows go.
        aySetCurrentTable(n);
        bxCloseWindow(n);
        bxDeleteWindowDef(n);
        ayCloseTable();
    }
}

void scrollTable(RelationTable& t, int32_t pane, int32_t code)
{
    const int32_t n = t.window;
    if (pane == 2) {
        // The scroll record holds the total, the page size and an offset from 0, while top and
        // left count from 1. A top of 5 goes in as 4, and an offset of 7 coming back makes top 8.
        // Pane 2 carries the vertical bar, pane 3 the horizontal one.
        int32_t record[3] = {static_cast<int32_t>(t.rows.size()), t.pageRows, t.top - 1};
        bxApplyScroll(n, 2, 1, code, record);
        // The upper bound is held at 1 or more, so an empty table keeps top at 1 and the clamp
        // never gets a bound below its lower one.
        t.top = std::clamp(record[2] + 1, 1, std::max(static_cast<int32_t>(t.rows.size()), 1));
    } else {
        int32_t record[3] = {t.columns, t.pageColumns, t.left - 1};
        bxApplyScroll(n, 3, 1, code, record);
        t.left = std::clamp(record[2] + 1, 1, std::max(t.columns, 1));
    }
    ayDrawRows(t.top);
}

// Continue waits for the next event, Commands goes back to the command loop with the tables left
// open, and End leaves the tool and closes them.
enum class Outcome { Continue, Commands, End };

// A click on cell (row, column) of the page of the current table.
Outcome tableClick(RelationTable& t, int32_t pageRow, int32_t pageColumn, bool twice)
{
    // Page cells become table cells: with top at 11, page row 3 is table row 13.
    const int32_t row = t.top + pageRow - 1, column = t.left + pageColumn - 1;
    if (row < 1 || row > static_cast<int32_t>(t.rows.size()) || column > t.columns) return Outcome::Continue;
    menusState().aytool.tool.cursorTable = t.window;
    menusState().aytool.tool.cursorRow = row;
    // The row is copied because resetTable() and ayExpandRow() change the row list, which would
    // leave a reference into it dangling.
    const RelationRow r = t.rows[static_cast<size_t>(row - 1)];
    // While the dialog is open, a click on a record row (odd level) fills the first choice if it
    // is empty and otherwise replaces the second. The click then goes on to its usual effect
    // below.
    if (menusState().aytool.tool.dialog && r.level % 2 == 1) {
        const int32_t which = menusState().aytool.tool.choices[0].record == 0 ? 0 : 1;
        ayShowChoice(which, r.id, t.window, row);
    }
    // The root in row 1 cannot be picked, and relation rows (even level) fall through, so the user
    // can still open branches on the way to a record.
    if (menusState().aytool.tool.mode == Mode::Pick && row >= 2) {
        if (r.level % 2 == 1) {
            menusState().aytool.tool.picked = r.id;
            return Outcome::End;
        }
    }
    // A double click on a record in its own column makes that record the root of this table. Row 1
    // is excluded as it is the root already.
    if (twice && column == r.level && column % 2 == 1 && row > 1) {
        resetTable(r.id);
        return Outcome::Continue;
    }
    // A row answers in its own column and the one before it: a row of level 3 expands on a click
    // in column 2 or 3, and other columns do nothing.
    if (r.level == column + 1 || r.level == column) ayExpandRow(row);
    return Outcome::Continue;
}

void closeTableWindow(int32_t n)
{
    aySetCurrentTable(n);
    if (aySelectTable() != 0) return;
    bxCloseWindow(n);
    bxDeleteWindowDef(n);
    ayCloseTable();
    ayCloseLinkDialog();
}

Outcome dialogEvent(int32_t code)
{
    if (code != kEvLeftDown && code != kEvLeftDouble) return Outcome::Continue;
    int32_t s = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&s, &p, &f, &row, &column);
    if (s != menusState().aytool.tool.dialog || p != 1 || f != 2 || row != 1) return Outcome::Continue;
    // Linking comes first: it reads both choices, which the next call clears, and the list
    // selection, which goes with the dialog. The choices are dropped and the dialog closed even
    // when the link was refused.
    if (column == 1) ayLinkChoices();
    ayShowChoice(-3, 0, 0, 0);
    ayCloseLinkDialog();
    return Outcome::Continue;
}

// The events of the tool's windows until the end code, the last table or a
// click elsewhere; *window and *event keep the last event.
Outcome input(int32_t* window, int32_t* event)
{
    for (;;) {
        int32_t n = 0, code = 0;
        if (waitEvent(&n, &code) != 0) return Outcome::End;
        *window = n;
        *event = code;
        if (code == kEndCode) return Outcome::Commands;
        // These events are consumed here so that they do not reach the branch below, where an
        // event of a foreign window ends the tool.
        if (code == kEvMouseMove || code == kEvLeftUp || code == kEvRightUp || code == kEvMiddleUp ||
            code == kEvTimer || code == kEvActivated || code == kEvMoved)
            continue;
        const int32_t before = ayCurrentTable();
        // Making the event's window current doubles as the test whether it is a table: with no
        // table found, the former current table is put back before the event is treated as one of
        // the dialog or of another window.
        aySetCurrentTable(n);
        RelationTable* t = currentRelationTable();
        if (!t) {
            aySetCurrentTable(before);
            if (menusState().aytool.tool.dialog != 0 && n == menusState().aytool.tool.dialog) {
                dialogEvent(code);
                continue;
            }
            // A right press outside the tool's windows closes the table the cursor is in instead
            // of ending the tool; only when that was the last table does the run end, with *event
            // set to -1.
            if (code == kEvRightDown && menusState().aytool.tool.cursorTable != 0) {
                closeTableWindow(menusState().aytool.tool.cursorTable);
                if (ayOpenTables() == 0) {
                    *event = -1;
                    return Outcome::End;
                }
                menusState().aytool.tool.cursorTable = ayCurrentTable();
                continue;
            }
            // Nothing picks figures in views: any other window ends.
            return Outcome::End;
        }
        menusState().aytool.tool.cursorTable = n;
        if (code == kEvResized || code == kEvMaximized) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            bxWindowRect(n, &x, &y, &w, &h);
            ayResize(x, y, w, h);
        } else if (code == kEvScroll) {
            int32_t sn = 0, p = 0, f = 0, c = 0;
            bxScrollEvent(&sn, &p, &f, &c);
            if (sn == n && (p == 2 || p == 3)) scrollTable(*t, p, c);
        } else if (code == kEvWheel) {
            Hwnd under = nullptr;
            int32_t rotation = 0, x = 0, y = 0;
            myEventWheelPos(&under, &rotation, &x, &y);
            // One notch is 120: a rotation of 120 takes top from 5 to 4, and -240 takes it to 7.
            // Less than a full notch divides to 0 and moves nothing.
            t->top = std::clamp(t->top - rotation / 120, 1, std::max(static_cast<int32_t>(t->rows.size()), 1));
            int32_t v[3] = {static_cast<int32_t>(t->rows.size()), t->pageRows, t->top - 1};
            bxSetScrollBar(n, 2, 1, v);
            ayDrawRows(t->top);
        } else if (code == kEvLeftDown || code == kEvLeftDouble) {
            int32_t s = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&s, &p, &f, &row, &column);
            if (s == n && p == 1 && f == 1 && tableClick(*t, row, column, code == kEvLeftDouble) == Outcome::End)
                return Outcome::End;
        } else if (code == kEvRightDown) {
            // The popup menu belongs to the normal mode; while a record is being picked or a tree
            // expanded, a right press in a table has no effect.
            if (menusState().aytool.tool.mode == Mode::Normal) {
                ayCloseLinkDialog();
                ayPopupMenu();
            }
        } else if (code == kEvClose) {
            closeTableWindow(n);
            if (ayOpenTables() == 0) {
                *event = -1;
                return Outcome::End;
            }
        }
    }
}

void cleanUp(bool pushed)
{
    ayCloseLinkDialog();
    closeAllTables();
    menusState().aytool.tool.relations.clear();
    menusState().aytool.tool.relationNames.clear();
    // The choices are kept when the dialog closes, so they are emptied here, or the next run's
    // dialog would show records chosen in this one.
    menusState().aytool.tool.choices[0] = menusState().aytool.tool.choices[1] = Choice{};
    if (pushed) pullProgram();
}

int32_t runTool(Mode mode, int32_t root, int32_t* window, int32_t* event)
{
    // cleanUp() closes every table, not just those of its own run, so a pick or expand run started
    // over open tables would take them away. It is therefore not started at all.
    if (mode != Mode::Normal && ayOpenTables() > 0) return 0;
    int32_t index = 0;
    // The status is kept over the search and the push, so a missing "AYHYO" does not show up in
    // azerr; the run then simply ends with 0 before anything was opened.
    const int32_t saved = azerr;
    const bool pushed = findProgram("AYHYO   ", &index) == 0 && index != 0 && pushProgram(index) == 0;
    azerr = saved;
    if (!pushed) return 0;
    menusState().aytool.tool.mode = mode;
    menusState().aytool.tool.picked = 0;
    ayNamedSlotMode = m_a4qrmod() == 1 ? 1 : 0;
    // In named-slot mode a live root of type 10 is replaced by the record m_a4gokk() gives for it,
    // before any table is built.
    if (ayNamedSlotMode == 1 && live(root) && m_a4gcc(root) == 10) root = m_a4gokk(root);
    loadRelations();
    // Each round takes one command, carries it out and then stays in input() until the end code
    // asks for the next command. Once the program is pushed, ways out must be a break, not a
    // return, so that cleanUp() runs and the program is pulled.
    for (;;) {
        int32_t number = 0, count = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &count, at, kinds);
        if (count > kMaxArgs || status == 1) break;
        if (status == 5) continue;
        Outcome next = Outcome::Continue;
        // Statuses 1 and 5 are dealt with above. Any other failure shows its message, if it has
        // one, and still opens a table on the tool's root, so the user gets a window to work in.
        if (status != 0) {
            if (status == 2) azmShowError("AYHYO", 10018, 0);
            else if (status == 4) azmShowError("AYHYO", 10019, 0);
            else if (status > 5) azmShowError("AYHYO", 0, status);
            if (!openTable(root)) break;
        } else if (number == 1) {
            // Before any table the tool's own root stands for the cursor row.
            const int32_t record = cursorRecord();
            if (!openTable(record != 0 ? record : root)) break;
        } else if (number == 2) {
            // The record under the cursor is offered as the first choice, so only the second has
            // to be clicked. Without a table row the tool's root takes its place.
            const int32_t record = cursorRecord() != 0 ? cursorRecord() : root;
            ayOpenLinkDialog(0, 50, 100);
            if (record) ayShowChoice(0, record, menusState().aytool.tool.cursorTable, menusState().aytool.tool.cursorRow);
        }
        next = input(window, event);
        if (next == Outcome::End) break;
    }
    cleanUp(true);
    return 0;
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t AYHYO(int32_t root, int32_t* window, int32_t* event)
{
    runTool(Mode::Normal, root, window, event);
    return 0;
}

KV_EXPORT int32_t ayPickRecord(int32_t root, int32_t* window, int32_t* event, int32_t* picked)
{
    runTool(Mode::Pick, root, window, event);
    *picked = menusState().aytool.tool.picked;
    return 0;
}

KV_EXPORT int32_t ayExpandTo(int32_t root, int32_t target, int32_t* window, int32_t* event)
{
    (void)target;
    // A root that is not live or not of type 2 is refused with status 2 before a window is opened
    // or the program is pushed.
    if (!live(root) || m_a4gcc(root) != 2) return kv::fail(2);
    runTool(Mode::Expand, root, window, event);
    return 0;
}

KV_EXPORT void aySetTableGeometry(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // 0 means "leave as it is" for each value, so a position of 0 cannot be set. The values are
    // used by the next table opened; tables already on view keep their place.
    if (x) menusState().aytool.tool.x = x;
    if (y) menusState().aytool.tool.y = y;
    if (width) menusState().aytool.tool.width = width;
    if (height) menusState().aytool.tool.height = height;
}

KV_EXPORT int32_t ayOpenLinkDialog(int32_t window, int32_t x, int32_t y)
{
    // There is a single dialog, so an open one goes first; its window number may be the very one
    // passed in or handed out again.
    ayCloseLinkDialog();
    // The list is loaded on demand because the dialog can be opened by a caller outside a run of
    // the tool.
    if (menusState().aytool.tool.relations.empty()) loadRelations();
    const int32_t n = window > 0 ? window : bxFreeWindowNumber();
    if (n <= 0) return kv::fail(1);
    // The steps stop at the first failure, and the definition made so far is deleted below. Field
    // 1 holds six rows of 18 (108 high) for the text, field 2 two cells of 80 for the buttons.
    bool ok = bxDefineWindow(n, x, y, kDialogW, kDialogH) == 0 && bxSetWindowStyle(n, 3, 0, 1, 0, 0) == 0 &&
              bxDefinePane(n, 1, 1, 0, 0, kDialogW, kDialogH) == 0 &&
              bxDefineField(n, 1, 1, 0, 0, kDialogW, 108, 6, 1, 0, 0, kDialogW, 18, 3) == 0 &&
              bxDefineField(n, 1, 2, 10, 110, 160, 24, 1, 2, 0, 0, 80, 24, 3) == 0 &&
              bxDefinePane(n, 2, 2, 10, 72, 160, 60) == 0 && bxDefineControl(n, 2, 1, 0, 0, 160, 60, 13, 3) == 0;
    if (!ok || bxOpenWindow(n) != 0) {
        bxDeleteWindowDef(n);
        return kv::fail(1);
    }
    // The number is recorded only once the window is open, so a failure leaves "no dialog" behind.
    // It must be set before drawDialog(), which does nothing while it is 0.
    menusState().aytool.tool.dialog = n;
    for (const std::string& name : menusState().aytool.tool.relationNames)
        bxSetFieldValue(n, 2, 1, name.data(), static_cast<int32_t>(name.size()));
    // With no relations the prompt is the only entry. Choosing it gives index 0, which lies
    // outside the empty relation list, so relationChoice() answers 0 and nothing can be linked.
    if (menusState().aytool.tool.relationNames.empty()) bxSetFieldValue(n, 2, 1, kRelationPrompt, -1);
    Hwnd combo = nullptr;
    bxControlHandle(n, 2, 1, &combo);
    if (combo) myComboSetSel(combo, 0);
    bxhdsp(n);
    drawDialog();
    return 0;
}

KV_EXPORT void ayCloseLinkDialog(void)
{
    // Called on many paths, often with no dialog open; the zero test makes repeated calls
    // harmless. The two choices are not touched.
    if (menusState().aytool.tool.dialog == 0) return;
    bxCloseWindow(menusState().aytool.tool.dialog);
    bxDeleteWindowDef(menusState().aytool.tool.dialog);
    menusState().aytool.tool.dialog = 0;
}

// which 0 or 1 sets the first or second choice, -1 clears the first, -2 the second and -3 both. A
// record that is not live gets type 0 and is turned down, leaving the earlier choice in place.
KV_EXPORT void ayShowChoice(int32_t which, int32_t record, int32_t table, int32_t row)
{
    if (which == 0 || which == 1) {
        const int32_t type = live(record) ? m_a4gcc(record) : 0;
        if (type == 0 || type == 10000002 || type == 10000010) return;  // named sets cannot be linked
        menusState().aytool.tool.choices[which] = Choice{record, table, row};
    } else {
        if (which == -1 || which == -3) menusState().aytool.tool.choices[0] = Choice{};
        if (which == -2 || which == -3) menusState().aytool.tool.choices[1] = Choice{};
    }
    drawDialog();
}

KV_EXPORT void ayChoice(int32_t which, int32_t* record, int32_t* table, int32_t* row)
{
    const Choice c = which == 1 ? menusState().aytool.tool.choices[1] : menusState().aytool.tool.choices[0];
    *record = c.record;
    *table = c.table;
    *row = c.row;
}

KV_EXPORT int32_t ayLinkRelation(void) { return relationChoice(); }

KV_EXPORT int32_t ayLinkChoices(void)
{
    // Copies are taken since the stored choices are emptied at the end, and the tables to rebuild
    // are read from them.
    const Choice a = menusState().aytool.tool.choices[0], b = menusState().aytool.tool.choices[1];
    const int32_t r = relationChoice();
    // Returns 1 with nothing changed unless there are two different live records and a relation;
    // azerr is not set here.
    if (a.record == 0 || b.record == 0 || a.record == b.record || r == 0 || !live(a.record) || !live(b.record))
        return 1;
    // A relation without a counterpart is linked with 0 in its place.
    const int32_t partner = kv::db::relPartner(r);
    m_a4l(a.record, r, b.record, partner > 0 ? partner : 0);
    rebuild(a.table);
    // Both tables show the new link after a rebuild; when the two records were chosen in the same
    // table, one rebuild is enough.
    if (b.table != a.table) rebuild(b.table);
    menusState().aytool.tool.choices[0] = menusState().aytool.tool.choices[1] = Choice{};
    drawDialog();
    return 0;
}

KV_EXPORT int32_t ayPopupMenu(void)
{
    int32_t menu = 0;
    bnFindCommand("POPAY01", -1, &menu);
    // The menu number stays 0 when no menu of that name is found, and the call fails with status
    // 1.
    if (menu == 0) return kv::fail(1);
    bnPopupMenu(menu, 0);
    return 0;
}

}  // extern "C"
