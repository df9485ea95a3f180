// The toolbar contents editor (sub-window 65): the command tree on the left
// as an outline list, the toolbar's entries on the right as a plain list,
// the four arrow buttons between them and the two end buttons. The working
// state and its actions are StripEdit's; this file draws it and runs the
// editor's event loop.
//
// Invariants
//  - The outline list is released and sub-window 65 closed on every way out.
//  - contents and *length change only when a changed list is taken.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "forms/scrolling.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/window.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/outline.h"
#include "menus/stripedit.h"
#include "menus/strips.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "../state.h"

namespace kv::menus {
namespace {

// Lets the user copy commands from a tree into a toolbar's list, and reorder or remove the entries
// there. bndockh loads the window definition, fills the tree, fits the list field to its height,
// opens the window and then loops over events; arrow buttons and keys meet in its act function,
// which changes the StripEdit and redraws what is affected. The drawing helpers keep nothing
// themselves and read all from the Editor. That Editor lives on bndockh's stack and is reachable
// through menusState() only while the loop may run, which is how bndockhState reports on it.
// bndockhLayout recomputes the definitions when the window changes size.
constexpr int32_t kEditor = 65;
constexpr int32_t kButtons = 1, kArrows = 2, kContents = 3;  // fields of pane 1
constexpr int32_t kMainPane = 1, kTreePane = 3, kBarPane = 6;
// Rows of the arrow field that hold a button. The rows between them are gaps: a click on row 2,
// say, reaches act and changes nothing.
constexpr int32_t kAddRow = 1, kRemoveRow = 3, kUpRow = 5, kDownRow = 7;

using parts::Editor;

// The 4 extra units leave 2 above and 2 below the text, which drawList starts at top + 2.
int32_t lineHeight()
{
    int32_t w = 0, h = 0;
    bnGetCellSize(&w, &h);
    return h + 4;
}
int32_t cellWidth()
{
    int32_t w = 0, h = 0;
    bnGetCellSize(&w, &h);
    return w;
}

// The contents field redefined with as many lines as fit; the lines on view.
int32_t fitContents(Editor& e)
{
    // The font starts at 3 and falls back to 3 below if the definition gives none.
    int32_t x = 0, y = 0, w = 0, h = 0, rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 3;
    bxFieldGeometry(kEditor, kMainPane, kContents, &x, &y, &w, &h, &rows, &columns, &ix, &iy, &cw, &ch, &font);
    // At least one line, even in a very low field. With a height of 205 and a line height of 20
    // there are 10 lines of 20 each, and the last 5 units stay unused.
    const int32_t lines = std::max(h / lineHeight(), 1);
    e.font = font > 0 ? font : 3;
    // The field is redefined in place, with its position and size kept and the number of lines and
    // the cell height replaced. A refusal gives -1, on which the callers end the editor.
    if (bxDefineField(kEditor, kMainPane, kContents, x, y, w, h, lines, 1, 0, 0, w, std::max(h / lines, 1), e.font) !=
        0)
        return -1;
    return lines;
}

// The enabled flag changes the look alone. A click on a greyed arrow still reaches act, where the
// StripEdit decides whether anything happens.
void drawArrow(int32_t row, const char* text, bool enabled)
{
    bxCellTextBoxed(kEditor, kMainPane, kArrows, row, 1, enabled ? 0 : 3, text, static_cast<int32_t>(std::strlen(text)),
                    enabled ? 1 : 4, 4, 1, 3);
}

// The three arrows that work on the selected entry share one state, so they are redrawn together.
void drawEntryArrows(const Editor& e)
{
    const bool on = e.edit->entryArrowsEnabled();
    drawArrow(kRemoveRow, "←", on);
    drawArrow(kUpRow, "↑", on);
    drawArrow(kDownRow, "↓", on);
}

void setBar(const Editor& e)
{
    // The record holds the total, the number of lines on view and the first entry on view. The
    // total is one more than the number of entries: 12 entries give 13.
    const int32_t record[3] = {static_cast<int32_t>(e.edit->entries().size()) + 1, e.edit->onView(),
                               e.edit->first()};
    bxSetScrollBar(kEditor, kBarPane, 1, record);
}

void drawList(const Editor& e)
{
    // Filling first wipes the old texts and the inverted line, so the loop can leave unused lines
    // alone.
    bxFillField(kEditor, kMainPane, kContents, 3);
    const auto& entries = e.edit->entries();
    for (int32_t line = 0; line < e.edit->onView(); ++line) {
        const int32_t at = e.edit->first() + line;
        if (at >= static_cast<int32_t>(entries.size())) break;
        const int32_t row = entries[static_cast<size_t>(at)];
        // An entry is a zero-based index into pictures and texts. One outside the caller's tables
        // is left as an empty line, and it still counts as an entry.
        if (row < 0 || row >= e.rows) continue;
        Hwnd canvas = nullptr;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        kvui::HFONT font{};
        // Lines count from 0 here and field rows from 1, hence line + 1. A line whose cell cannot
        // be had is skipped and the rest are still drawn.
        if (bxCellRectChecked(kEditor, kMainPane, kContents, line + 1, 1, &canvas, &left, &top, &right, &bottom,
                              &font) != 0)
            continue;
        if (const char* name = e.pictures[row])
            bxdspc(kEditor, kMainPane, left + 2, top + 2, name, static_cast<int32_t>(std::strlen(name)));
        // The text starts one cell width and 4 units to the right, clear of the picture.
        if (const char* text = e.texts[row])
            bxPaneText(kEditor, kMainPane, left + cellWidth() + 4, top + 2, e.font, text,
                       static_cast<int32_t>(std::strlen(text)), 1);
        // Inverting comes last, so that it covers both picture and text.
        if (at == e.edit->selected()) bxInvertCell(kEditor, kMainPane, kContents, line + 1, 1);
    }
    // Changes to the list or its position all end in a redraw, so setting the bar here keeps it in
    // step with them.
    setBar(e);
}

void drawAll(const Editor& e)
{
    bxFrameCell(kEditor, kMainPane, kButtons, 1, 1, 4, 1, 3);
    bxFrameCell(kEditor, kMainPane, kButtons, 1, 2, 4, 1, 3);
    drawArrow(kAddRow, "→", StripEdit::addEnabled(e.treeSelected));
    drawEntryArrows(e);
    drawList(e);
}

// Collects the marked rows in batches of 100 until the cursor comes back as 0, so 250 marked rows
// can arrive as 100, 100 and 50. If a call fails, the rows gathered so far are returned.
std::vector<int32_t> selectedTreeRows(const Editor& e)
{
    std::vector<int32_t> rows;
    int32_t cursor = 0;
    int32_t batch[100];
    do {
        int32_t count = 0;
        if (olSelectedRows(e.slot, batch, 100, &count, &cursor) != 0) break;
        rows.insert(rows.end(), batch, batch + count);
    } while (cursor != 0);
    return rows;
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT void bxFillField(int32_t window, int32_t pane, int32_t field, int32_t colour)
{
    Hwnd canvas = nullptr;
    int32_t record = 0;
    bxFieldRecord(window, pane, field, &canvas, &record);
    // Without a canvas or a field record there is nothing to paint on, and the call ends quietly.
    if (!canvas || record == 0) return;
    int32_t x = 0, y = 0, w = 0, h = 0, rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
    bxFieldGeometryScrolled(window, pane, field, &x, &y, &w, &h, &rows, &columns, &ix, &iy, &cw, &ch, &font);
    if (w <= 0 || h <= 0) return;
    myFillRectPalette(canvas, x, y, w, h, colour);
}

// Refits the window definition to a new client size. The old geometry is read in full before
// anything is redefined, because each new place is worked out from the old ones. The position
// arguments are unused; the window keeps the position read from its definition.
KV_EXPORT int32_t bndockhLayout(int32_t window, int32_t, int32_t, int32_t width, int32_t height)
{
    int32_t wx = 0, wy = 0, ow = 0, oh = 0;
    bxWindowRect(window, &wx, &wy, &ow, &oh);
    auto pane = [window](int32_t p, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
        bxPaneFlags(window, p, nullptr, x, y, w, h);
    };
    int32_t t[4] = {}, p5[4] = {}, p6[4] = {}, p1[4] = {}, p2[4] = {};
    pane(kTreePane, &t[0], &t[1], &t[2], &t[3]);
    pane(5, &p5[0], &p5[1], &p5[2], &p5[3]);
    pane(kBarPane, &p6[0], &p6[1], &p6[2], &p6[3]);
    pane(kMainPane, &p1[0], &p1[1], &p1[2], &p1[3]);
    pane(2, &p2[0], &p2[1], &p2[2], &p2[3]);
    int32_t cx = 0, cy = 0, cw = 0, chh = 0;
    bxFieldRect(window, kMainPane, kContents, &cx, &cy, &cw, &chh);
    int32_t ax = 0, ay = 0, aw = 0, ah = 0;
    bxFieldRect(window, kMainPane, kArrows, &ax, &ay, &aw, &ah);
    int32_t bx = 0, by = 0, bw = 0, bh = 0;
    bxFieldRect(window, kMainPane, kButtons, &bx, &by, &bw, &bh);
    // Distances to the right and bottom edges, which stay the same at any size.
    const int32_t right = ow - p6[0], bottom = oh - p5[1];
    const int32_t span = p6[0] - cx;
    // The tree and the contents field share the width between cx and the scroll bar in the old
    // proportion. With cx 20, a bar at 560 in a window of 600 and a tree of 270, the span is 540;
    // at width 780 the tree gets 270 * 720 / 540 = 360 and the field the other 360. Without a
    // positive span the tree keeps its width.
    const int32_t tree =
        span > 0 ? static_cast<int32_t>(static_cast<double>(t[2]) * (width - right - cx) / span) : t[2];
    // One height serves the tree, the pane beside it, the scroll bar and the contents field, so
    // they end level.
    const int32_t common = height - t[1] - bottom;
    const int32_t fieldW = std::max(width - right - cx - tree, 1);
    int32_t rows = 0, columns = 0, ix = 0, iy = 0, cellW = 0, cellH = 0, font = 3;
    bxFieldGeometry(window, kMainPane, kContents, &cx, &cy, &cw, &chh, &rows, &columns, &ix, &iy, &cellW, &cellH,
                    &font);
    int32_t arows = 0, acols = 0, aix = 0, aiy = 0, acw = 0, ach = 0, afont = 3;
    bxFieldGeometry(window, kMainPane, kArrows, &ax, &ay, &aw, &ah, &arows, &acols, &aix, &aiy, &acw, &ach, &afont);
    int32_t brows = 0, bcols = 0, bix = 0, biy = 0, bcw = 0, bch = 0, bfont = 3;
    bxFieldGeometry(window, kMainPane, kButtons, &bx, &by, &bw, &bh, &brows, &bcols, &bix, &biy, &bcw, &bch, &bfont);
    const int32_t mainW = width - tree;
    // The gap between the buttons and the right edge of the main pane, kept below. If it is 10 and
    // the buttons are 100 wide, a pane of 420 puts them at 310.
    const int32_t buttonRight = p1[2] - (bx + bw);
    // The chain stops at the first refusal, with the definitions before it already changed, so
    // bndockh ends the editor on failure. The arrows are centred beside the list: in a height of
    // 400, arrows 160 high start 120 below its top. The contents field keeps its old number of
    // rows here; fitContents adapts that afterwards.
    const bool ok =
        bxDefineWindow(window, wx, wy, width, height) == 0 &&
        bxDefinePane(window, kMainPane, 1, tree, 0, mainW, height) == 0 &&
        bxDefinePane(window, 2, 1, p2[0], p2[1], tree, p2[3]) == 0 &&
        bxDefinePane(window, kTreePane, 1, t[0], t[1], tree, common) == 0 &&
        bxDefinePane(window, 4, 2, tree, t[1], 16, common) == 0 &&
        bxDefinePane(window, 5, 2, p5[0], height - bottom, tree, p5[3]) == 0 &&
        bxDefinePane(window, kBarPane, 2, width - right, p6[1], p6[2], common) == 0 &&
        bxDefineField(window, kMainPane, kContents, cx, cy, fieldW, common, std::max(rows, 1), 1, 0, 0, fieldW,
                      std::max(common / std::max(rows, 1), 1), font) == 0 &&
        bxDefineField(window, kMainPane, kArrows, ax, cy + std::max((common - ah) / 2, 0), aw, ah, arows, acols, 0, 0,
                      acw, ach, afont) == 0 &&
        bxDefineField(window, kMainPane, kButtons, mainW - buttonRight - bw, height - (p1[3] - by), bw, bh, brows,
                      bcols, 0, 0, bcw, bch, bfont) == 0 &&
        bxDefineControl(window, kBarPane, 1, 0, 0, p6[2], common, 11, 0) == 0;
    return ok ? 0 : kv::fail(1);
}

// Reports the running editor's state. With no editor it returns 0 entries, selection -1, first 0
// and slot 0.
KV_EXPORT int32_t bndockhState(int32_t* entries, int32_t capacity, int32_t* selected, int32_t* first, int32_t* slot)
{
    *selected = -1;
    *first = 0;
    *slot = menusState().dockh.editor ? menusState().dockh.editor->slot : 0;
    if (!menusState().dockh.editor || !menusState().dockh.editor->edit) return 0;
    const auto& list = menusState().dockh.editor->edit->entries();
    const int32_t n = static_cast<int32_t>(list.size());
    // Copies no more than capacity, yet the full number is returned: 12 entries with room for 10
    // copy 10 and return 12, so the caller can tell that some are left out.
    for (int32_t k = 0; k < std::min(n, capacity); ++k) entries[k] = list[static_cast<size_t>(k)];
    *selected = menusState().dockh.editor->edit->selected();
    *first = menusState().dockh.editor->edit->first();
    return n;
}

// Returns 0 when a changed list was taken, -1 when the editor was left without one, and -2 when
// waiting failed or event 999 came; other failures go through kv::fail. With -2 the last event
// stays in eventWindow and eventCode for the caller, while 0 and -1 set both to -1.
KV_EXPORT int32_t bndockh(int32_t* eventWindow, int32_t* eventCode, const int32_t* levels,
                          const char* const* pictures, const char* const* texts, int32_t rowCount, int32_t* contents,
                          int32_t capacity, int32_t* length)
{
    kv::WorkLevel level("bndockh");
    Editor e;
    e.pictures = pictures;
    e.texts = texts;
    e.rows = std::max(rowCount, 0);
    // Cleans up on every return, including those before the window is open. It is declared after e
    // and so destroyed before it, which keeps e.slot valid here; the shared pointer must be
    // cleared because e is about to vanish.
    struct Release {
        Editor& e;
        ~Release()
        {
            // The slot is still 0 if the outline list was never created.
            if (e.slot > 0) olDestroy(e.slot);
            bxCloseWindow(kEditor);
            menusState().dockh.editor = nullptr;
        }
    } release{e};
    auto finish = [&](int32_t result) {
        if (result == 0 || result == -1) {
            *eventWindow = -1;
            *eventCode = -1;
        }
        return result;
    };
    // If the failed call left azerr at 0, the 2 makes sure the caller still sees an error.
    if (bxLoadWindowDef(kEditor) != 0) return kv::fail(azerr != 0 ? azerr : 2);
    bxSetWindowFrame(kEditor, 3, 1, 1, 0, 0, 0, kFlagWheel);
    if (const int32_t r = olCreate(kEditor, kTreePane, 1, 0, &e.slot); r != 0) return kv::fail(r);
    // With no rows the outline list gets no rows or columns, is not shown and later receives no
    // events from the loop.
    if (e.rows > 0) {
        if (const int32_t r = olSetRows(e.slot, e.rows, levels); r != 0) return kv::fail(r);
        int32_t px = 0, py = 0, pw = 0, ph = 0;
        bxPaneFlags(kEditor, kMainPane, nullptr, &px, &py, &pw, &ph);
        if (const int32_t r = olAddColumn(e.slot, 2, pictures, cellWidth()); r != 0) return kv::fail(r);
        if (const int32_t r = olAddColumn(e.slot, 1, texts, std::max(pw - cellWidth(), 0)); r != 0) return kv::fail(r);
    }
    // Done before the window is opened, because it redefines a field; the resize branch keeps the
    // same order. The number of lines is also needed to construct the StripEdit.
    const int32_t lines = fitContents(e);
    if (lines < 0) return kv::fail(1);
    if (bxOpenWindow(kEditor) != 0) return kv::fail(azerr != 0 ? azerr : 1);
    if (e.rows > 0)
        if (const int32_t r = olShow(e.slot); r != 0) return kv::fail(r);
    e.edit = std::make_unique<StripEdit>(contents, *length, capacity, lines);
    // Published only now that edit exists, so that bndockhState finds a complete editor.
    menusState().dockh.editor = &e;
    drawAll(e);
    if (bxhdsp(kEditor) != 0) return kv::fail(azerr != 0 ? azerr : 1);

    // Carries out one arrow, whether clicked or chosen by key. It returns non-zero only when the
    // marked rows do not fit in the list; the callers then leave with -1, and the caller's
    // contents stay as they were.
    auto act = [&](int32_t row) -> int32_t {
        StripEdit& edit = *e.edit;
        // Noted before the change, so the three entry arrows are redrawn only if their state has
        // flipped.
        const bool had = edit.entryArrowsEnabled();
        if (row == kAddRow) {
            const StripEdit::Added added = edit.add(selectedTreeRows(e));
            if (added == StripEdit::Added::Nothing) return 0;
            if (added == StripEdit::Added::Overflow) return 1;
            // The added rows lose their marks, and the count must follow, since drawAll derives
            // the look of the add arrow from it.
            olClearMarks();
            e.treeSelected = 0;
            drawAll(e);
            return 0;
        }
        // A row that is none of the buttons falls through to false.
        const bool changed = row == kRemoveRow ? edit.remove() : row == kUpRow ? edit.up() : row == kDownRow && edit.down();
        if (!changed) return 0;
        if (had != edit.entryArrowsEnabled()) drawEntryArrows(e);
        drawList(e);
        return 0;
    };
    for (;;) {
        int32_t wn = 0, code = 0;
        if (waitEvent(&wn, &code) != 0) return finish(-2);
        *eventWindow = wn;
        *eventCode = code;
        if (code == 999) return -2;
        // Tested before the window is compared, so a right press in any window leaves the editor.
        if (code == kEvRightDown) return finish(-1);
        if (wn != kEditor) continue;
        if (code == kEvClose) return finish(-1);
        if (code == kEvResized || code == kEvMaximized) {
            Hwnd frame = nullptr;
            bxWindowHandle(kEditor, &frame);
            kvui::Rect client{};
            if (frame) kvui::getClientRect(frame, &client);
            int32_t x = 0, y = 0, w = 0, h = 0;
            bxWindowRect(kEditor, &x, &y, &w, &h);
            // A client area without width or height is not laid out; the old definitions then stay
            // in force and the window is just reopened.
            if (client.width() > 0 && client.height() > 0 &&
                bndockhLayout(kEditor, x, y, client.width(), client.height()) != 0)
                return kv::fail(azerr != 0 ? azerr : 1);
            // The window is closed while the tree and the contents field are fitted again, and
            // reopened afterwards. The tree then gets the event too, and the new line count must
            // reach the StripEdit before drawAll uses it.
            bxCloseWindow(kEditor);
            if (olLayoutSlot(e.slot) != 0) return kv::fail(azerr != 0 ? azerr : 1);
            const int32_t again = fitContents(e);
            if (again < 0 || bxOpenWindow(kEditor) != 0) return kv::fail(azerr != 0 ? azerr : 1);
            int32_t row = 0, column = 0, result = 9;
            olHandleEvent(e.slot, wn, code, &row, &column, &result);
            e.edit->setOnView(again);
            drawAll(e);
            if (bxhdsp(kEditor) != 0) return kv::fail(azerr != 0 ? azerr : 1);
            continue;
        }
        if (e.rows > 0) {
            int32_t row = 0, column = 0, result = 9;
            olHandleEvent(e.slot, wn, code, &row, &column, &result);
            // The result stays 9 when the event was not for the tree. Anything else is finished
            // here, so a key or click the tree has taken never reaches the handling below. The
            // marks may have changed, so they are counted again.
            if (result != 9) {
                e.treeSelected = static_cast<int32_t>(selectedTreeRows(e).size());
                drawArrow(kAddRow, "→", StripEdit::addEnabled(e.treeSelected));
                continue;
            }
        }
        if (code == kEvScroll) {
            int32_t sn = 0, p = 0, f = 0, scroll = 0;
            bxScrollEvent(&sn, &p, &f, &scroll);
            if (p != kBarPane || f != 1) continue;
            int32_t record[3] = {static_cast<int32_t>(e.edit->entries().size()) + 1, e.edit->onView(),
                                 e.edit->first()};
            // Updates the record, whose third value is the new first entry. The StripEdit holds
            // the real position, and drawList sets the bar from it again.
            bxApplyScroll(kEditor, p, f, scroll, record);
            e.edit->scrollTo(record[2]);
            drawList(e);
            continue;
        }
        if (code == kEvWheel) {
            Hwnd under = nullptr;
            int32_t rotation = 0, x = 0, y = 0, sn = 0, p = 0;
            myEventWheelPos(&under, &rotation, &x, &y);
            bxPaneRecord(under, &sn, &p);
            // The wheel counts for the pane under the pointer, and the list is redrawn only if it
            // really moved.
            if (p == kMainPane && e.edit->wheel(rotation)) drawList(e);
            continue;
        }
        if (code == kEvKey || code == kEvControlKey) {
            int32_t key = 0;
            bxEventValue(&key);
            // Keys map to the same rows as the buttons, so both go through act; 431 and 127 both
            // remove the entry. Other keys give 0 and are ignored.
            const int32_t row = key == 432 ? kUpRow : key == 434 ? kDownRow : key == 431 || key == 127 ? kRemoveRow
                              : key == 433                        ? kAddRow
                                                                  : 0;
            if (row != 0 && act(row) != 0) return finish(-1);
            continue;
        }
        // A double press counts as a press, so a quick second click on an arrow is not lost.
        if (code != kEvLeftDown && code != kEvLeftDouble) continue;
        int32_t sn = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sn, &p, &f, &row, &column);
        if (p != kMainPane) continue;
        if (f == kButtons) {
            if (column == 2) return finish(-1);
            if (column != 1) continue;
            // An empty list shows a message and the editor stays open. An unchanged one ends like
            // cancel with -1, so the caller sees 0 only when contents and length were rewritten.
            switch (e.edit->take(contents, length)) {
            case StripEdit::Take::Empty: azmShowError("メニュー", 0, 0); break;
            case StripEdit::Take::Unchanged: return finish(-1);
            case StripEdit::Take::Changed: return finish(0);
            }
        } else if (f == kArrows) {
            if (act(row) != 0) return finish(-1);
        } else if (f == kContents && row >= 1) {
            if (e.edit->click(row - 1)) drawEntryArrows(e);
            drawList(e);
        }
    }
}

}  // extern "C"
