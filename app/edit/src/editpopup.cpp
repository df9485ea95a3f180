// The edit command's helpers: the popups of its modes with the enabling of
// their entries, the auxiliary selection (attached elements) with its on/off
// window 300, the filter of attached elements on shown layers, the layer
// table's jump to the selection and the memo dispatch.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "attributes/api.h"
#include "edit/editcmd.h"
#include "edit/inputhooks.h"
#include "edit/redraw.h"
#include "edit/refmaint.h"
#include "edit/services.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/services.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "schedule/api.h"
#include "shell/undo.h"
#include "view/table.h"

namespace {

// Indexed by mode, so b0EditPopup checks 0 to 3 first. It passes a name length of 5, which each
// name here must keep.
constexpr const char* kPopups[4] = {"POPE1", "POPE2", "POPE3", "POPE4"};
constexpr int32_t kMemoRoom = 20;

// The window number is the key. Item and record are kept because a later event brings only the
// window, and b0mci needs both to call the attribute routines.
struct MemoWindow {
    int32_t window, item, record;
};
// Only the first gMemoCount entries count; what lies behind them may be left over from earlier
// windows.
MemoWindow gMemos[kMemoRoom] = {};
int32_t gMemoCount = 0;

// Every item of the menu bound to name greyed (1) or enabled (0); false
// when the menu has none.
bool setEntry(int32_t menu, const char* name, bool greyed)
{
    int32_t ids[16] = {}, n = 0, more = 0;
    bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), ids, 16, &n, &more);
    for (int32_t i = 0; i < n; ++i) bnSetItemDisabled(menu, ids[i], greyed ? 1 : 0);
    return n > 0;
}

// Answers 0 when nothing is related, so callers test for a value above 0 before using it as a
// record.
int32_t firstRelated(int32_t record, int32_t relation)
{
    int32_t ids[2] = {}, n = 0, cursor = 0;
    m_a4sf(record, relation, ids, 2, &n, &cursor);
    return n > 0 ? ids[0] : 0;
}

// The element key of a number: itself for an element record, else walked up.
int32_t elementKey(int32_t number)
{
    // Zero, negative and unsuitable numbers all end as key 0, which the callers take as "no
    // element".
    if (number <= 0 || m_a4vc(number) != 1) return 0;
    return m_a4gokk(number);
}

void drawAuxCells()
{
    const bool on = AuxSelectSwitch != 0;
    const char* texts[2] = {" する ", "しない"};
    for (int32_t column = 1; column <= 2; ++column) {
        // Column 1 stands for on and column 2 for off. With the switch at 0, column 1 gives true
        // == false, so it is plain, and column 2 gives false == false, so it is drawn pressed.
        const bool pressed = (column == 1) == on;
        const char* t = texts[column - 1];
        if (pressed)
            bxCellTextBoxedSwapped(300, 1, 1, 1, column, 3, t, static_cast<int32_t>(std::strlen(t)), 1, 15, 8, 0);
        else
            bxCellTextBoxed(300, 1, 1, 1, column, 0, t, static_cast<int32_t>(std::strlen(t)), 1, 15, 8, 0);
    }
}

}  // namespace

extern "C" {

// Sets the grey state of the entries from the current window, undo state and selection, then shows
// the popup. It must run for each showing, because these states change between calls.
int32_t b0EditPopup(int32_t mode)
{
    if (mode < 0 || mode > 3) return azerr = 1;
    int32_t menu = 0;
    bnFindCommand(kPopups[mode], 5, &menu);
    if (menu == 0) return azerr = 1;
    // Without a current window kind stays 0, which greys the entries that need a higher window
    // kind.
    int32_t window = 0, kind = 0;
    awGetCurWin(&window);
    if (window > 0) awGetWinKind(window, &kind);
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    // The redo entry is touched only if the menu has an undo entry, since setEntry answers false
    // when it finds none.
    if (setEntry(menu, "アンドゥ", canUndo == 0)) setEntry(menu, "リドゥ", canRedo == 0);
    setEntry(menu, "任意作業面", kind < 3);
    if (mode == 0) {
        const int32_t n = EditSelection.count;
        setEntry(menu, "図形詳細", n == 0);
        // Enabled only for exactly one selected figure while the current kind is 3.
        setEntry(menu, "ｶﾚﾝﾄﾚｲﾔｰ変更", n != 1 || b0CurKind() != 3);
        setEntry(menu, "面の表裏反転", kind <= 2 || n != 1);
        setEntry(menu, "他ﾚｲﾔｰ非表示", n == 0);
        setEntry(menu, "部品化", kind == 2 || n == 0);
        // The count is tested first, so numbers[0] is not read from an empty selection.
        const bool task = n == 1 && kv::schedule::api().ckHasTask(elementKey(EditSelection.numbers[0])) != 0;
        setEntry(menu, "ﾀｽｸﾌﾟﾛﾊﾟﾃｨ", !task);
    }
    // A failed popup must not come back as 0: the hook's own azerr is passed on if set, otherwise
    // 1.
    if (kv::edit::commandHooks().popupMenu(menu) != 0) return azerr != 0 ? azerr : 1;
    return 0;
}

// Runs its own input loop until an event ends it. A cancel returns 0 with event -1; an event from
// another window returns 0 with window and event unchanged, so the caller can act on it.
int32_t b0AuxSelWindow(int32_t* window, int32_t* event)
{
    const kv::edit::CommandHooks& h = kv::edit::commandHooks();
    bxMoveWindow(300, 300, 90);
    // Errors carry the status times 1000 plus the step: 1 for opening or showing, 2 for input.
    // Status 3 on opening gives 3001.
    if (const int32_t st = bxOpenWindow(300); st != 0) return azerr = st * 1000 + 1;
    drawAuxCells();
    const char* title = "付属物の自動選択";
    bxPaneText(300, 1, 2, 5, 3, title, static_cast<int32_t>(std::strlen(title)), 1);
    // Opened, a sub-window stays hidden until it is shown.
    if (const int32_t st = bxhdsp(300); st != 0) {
        bxCloseWindow(300);
        return azerr = st * 1000 + 1;
    }
    double point[3] = {};
    int32_t result = 0;
    for (;;) {
        if (const int32_t st = h.aqPointSnap(window, event, point); st != 0) {
            result = st * 1000 + 2;
            break;
        }
        int32_t e = *event;
        // Key 27 is Escape and is handled like event 3. Only the copy is changed here, so the
        // caller's event stays intact if the loop ends for another reason.
        if (e == 30 && kv::edit::inputHooks().eventKey() == 27) e = 3;
        // Tested before the window, and left in the caller's event so that it can see the 999 too.
        if (e == 999) break;
        if (e == 3 || e == 15) {
            *event = -1;
            break;
        }
        if (*window != 300) break;
        if (e != 1) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        kv::edit::inputHooks().eventCell(&n, &p, &f, &row, &column);
        if (p != 1 || f != 1 || (column != 1 && column != 2)) continue;
        const int32_t value = column == 1 ? 1 : 0;
        // A click on the cell already pressed changes nothing, so nothing is drawn again.
        if (value == AuxSelectSwitch) continue;
        AuxSelectSwitch = value;
        drawAuxCells();
    }
    // Each way out of the loop ends by break and so passes here, which closes the window once.
    // azerr is set only for an input error.
    bxCloseWindow(300);
    if (result != 0) azerr = result;
    return result;
}

// Collects the element keys of the given numbers, adds the attached elements, then turns the keys
// into figure numbers. The count stays 0 on each error return: 1 for a bad kind, 2 for a number
// without an element, 3 for too little room, 10 for no work memory.
int32_t b0gked(int32_t kind, const int32_t* numbers, int32_t n, int32_t* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (kind < 1 || kind > 3) return azerr = 1;
    kv::WorkLevel level("b0gked");
    int32_t* keys = nullptr;
    // At least one entry is requested, but the room checks below use capacity itself, so with
    // capacity 0 the first key already returns 3.
    if (m_adgwbi(std::max(1, capacity), &keys) != 0) return azerr = 10;
    int32_t k = 0;
    // The given elements first, in order.
    for (int32_t i = 0; i < n; ++i) {
        // Repeated numbers are kept here, so that keys[i] belongs to numbers[i] for the first n
        // entries. The output loop relies on that.
        const int32_t key = elementKey(numbers[i]);
        if (key <= 0) return azerr = 2;
        if (k >= capacity) return azerr = 3;
        keys[k++] = key;
    }
    // Then the elements attached to them (both attachment pairs), each once.
    for (int32_t i = 0; i < k; ++i) {
        for (const int32_t relation : {8, 47}) {
            int32_t ids[64] = {}, got = 0, cursor = 0;
            do {
                // Reads up to 64 relatives at a time; the cursor carries the position to the next
                // call, and 0 ends the reading.
                m_a4sf(keys[i], relation, ids, 64, &got, &cursor);
                for (int32_t j = 0; j < got; ++j) {
                    const int32_t a = ids[j];
                    if (a <= 0 || m_a4gcc(a) != 2 || std::find(keys, keys + k, a) != keys + k) continue;
                    if (k >= capacity) return azerr = 3;
                    keys[k++] = a;
                }
            } while (cursor != 0 && got > 0);
        }
    }
    // Figure numbers; the first n stand for the given numbers.
    for (int32_t i = 0; i < k; ++i) {
        // With n = 2 and k = 5, entries 0 and 1 return the caller's own numbers and entries 2 to 4
        // are looked up through relation 5. An attached element without a figure is dropped, so
        // the count can be below k.
        if (i < n) {
            out[(*count)++] = numbers[i];
            continue;
        }
        if (const int32_t figure = firstRelated(keys[i], 5); figure > 0) out[(*count)++] = figure;
    }
    return 0;
}

// Packs the kept numbers to the front of the same array in their old order. kept cannot pass i, so
// no unread number is overwritten; entries from the new count on are meaningless.
void b0AuxFilter(int32_t window, int32_t* numbers, int32_t n, int32_t* count)
{
    int32_t kept = 0, lastCell = -1, lastState = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t key = elementKey(numbers[i]);
        // A number without an element or cell has no layer to judge by, so it is kept.
        const int32_t cell = key > 0 ? firstRelated(key, 1) : 0;
        if (cell > 0) {
            // Neighbouring numbers often share a cell, so the last answer is reused. The start
            // value -1 cannot match a real cell.
            if (cell != lastCell) {
                lastCell = cell;
                lastState = b0LayerServices().b0LayerStateOfFig(window, cell);
            }
            // States 2 and 5 are kept. Three numbers on layers in states 2, 1 and 5 leave the
            // first and third, with a count of 2.
            if (lastState != 2 && lastState != 5) continue;
        }
        numbers[kept++] = numbers[i];
    }
    *count = kept;
}

// Only the first selected number decides. Its cell leads to the layer, which gives the table row,
// and to the group, which gives the column.
int32_t b0LayerJumpToSel(void)
{
    if (EditSelection.count == 0) return azerr = 1;
    const int32_t key = elementKey(EditSelection.numbers[0]);
    const int32_t cell = key > 0 ? firstRelated(key, 1) : 0;
    if (cell <= 0) return azerr = 1;
    const int32_t group = firstRelated(cell, 7);
    int32_t layer = 0;
    m_a4ss(cell, &layer);
    const int32_t kind = b0CurKind();
    int32_t row = 0, column = 0;
    b0glsi(kind, layer, &row);
    b0ggki(kind, group, &column);
    // Both positions must be found before the current cell is set; redraw and change flag follow
    // only on success.
    if (row <= 0 || column <= 0 || b0SetCurrent(kind, row, column) != 0) return azerr = 1;
    b0RedrawDeferred();
    CurLayerChanged = 1;
    return 0;
}

// A window already recorded gets its new item and record in place, so it has one entry. When the
// table is full a new window is not recorded.
void b0MemoWinAdd(int32_t window, int32_t item, int32_t record)
{
    if (window <= 0) return;
    for (int32_t i = 0; i < gMemoCount; ++i)
        if (gMemos[i].window == window) {
            gMemos[i] = {window, item, record};
            return;
        }
    if (gMemoCount < kMemoRoom) gMemos[gMemoCount++] = {window, item, record};
}

int32_t b0MemoWinCount(void) { return gMemoCount; }

// Forgets the windows without closing them, unlike b0MemoWinCloseAll.
void b0MemoWinReset(void) { gMemoCount = 0; }

void b0MemoWinCloseAll(void)
{
    kv::attributes::api().arLoadItems();
    for (int32_t i = 0; i < gMemoCount; ++i) {
        // The window is closed before its definition is deleted.
        bxCloseWindow(gMemos[i].window);
        bxDeleteWindowDef(gMemos[i].window);
    }
    gMemoCount = 0;
}

// Works in two ways: a positive window is looked up among the recorded memo windows, otherwise
// number is a picked figure whose layer name must mark it as a memo. -1 means the event is not for
// a memo.
int32_t b0mci(int32_t* window, int32_t* event, const double* point, int32_t number)
{
    kv::attributes::api().arLoadItems();
    int32_t item = 0, record = 0;
    if (*window > 0) {
        const MemoWindow* m = std::find_if(gMemos, gMemos + gMemoCount, [&](const MemoWindow& w) {
            return w.window == *window;
        });
        if (m == gMemos + gMemoCount) return -1;
        item = m->item;
        record = m->record;
    } else {
        if (number <= 0) return -1;
        const int32_t key = elementKey(number);
        const int32_t cell = key > 0 ? firstRelated(key, 1) : 0;
        int32_t layer = 0;
        if (cell > 0) m_a4ss(cell, &layer);
        char name[48] = {};
        int32_t got = 0;
        // The layer name is only a probe, so its effect on azerr is undone.
        const int32_t saved = azerr;
        if (layer > 0) m_a5gnamx(layer, 1, name, 41, &got);
        azerr = saved;
        const auto starts = [&](const char* prefix) {
            const size_t len = std::strlen(prefix);
            // The length is tested first, so a name shorter than the prefix is not compared.
            return got >= static_cast<int32_t>(len) && std::memcmp(name, prefix, len) == 0;
        };
        // The memo layer itself, or its entry set.
        const std::string_view whole(name, static_cast<size_t>(std::clamp(got, 0, 41)));
        // The plain names must match whole, the "@@" names only at their start: "メモ1" is refused,
        // "@@メモ1" is accepted.
        if (whole != "メモ" && whole != "STメモ" && !starts("@@メモ") && !starts("@@STメモ")) return -1;
        // In this branch window is 0 or negative, so the negated value passed on is 0 or positive.
        if (kv::attributes::api().argdid(number, -*window, point, &item, &record) != 0 || item == 0) return -1;
    }
    int32_t type = 0;
    arItemTypeGet(item, &type);
    int32_t opened = 0, r = -1;
    // The item type picks the routine and, for ARMFILE, its first argument; type 17, for example,
    // goes there with 4. Other types are not handled.
    switch (type) {
    case 6:
    case 7: r = kv::attributes::api().ARHBMPI(window, event, item, 1, record, &opened); break;
    case 5:
    case 17: r = kv::attributes::api().ARMFILE(4, window, event, item, record, &opened); break;
    case 8:
    case 9: r = kv::attributes::api().ARMFILE(1, window, event, item, record, &opened); break;
    case 10: r = kv::attributes::api().ARMFILE(3, window, event, item, record, &opened); break;
    case 11: r = kv::attributes::api().ARMFILE(2, window, event, item, record, &opened); break;
    default: return -1;
    }
    // opened stays 0 unless the routine reports a window; recording it lets later events in it
    // find item and record.
    if (opened > 0) b0MemoWinAdd(opened, item, record);
    if (r == -10) kv::edit::commandHooks().showError("b0mci", 10131, r);
    return r;
}

}  // extern "C"
