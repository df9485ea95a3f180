// The shortcut-key registration dialog: the menu tree of the function list
// on the left, the key list on the right, laid out at run time on a free
// sub-window number.
//
// Invariants
//  - The key-repeat and wheel switches are given back, and the window and
//    its tree list closed, on every way out.
//  - Nothing reaches the registered-key table until every entry passed the
//    checks (bnShortcutCheckSave).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menutree.h"
#include "menus/menuwin.h"
#include "menus/outline.h"
#include "menus/shortcuts.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kListPane = 8, kBarPane = 9, kButtonPane = 7, kRowHeight = 15;

using Layout = parts::KeyLayout;

int32_t entryCount() { return bnKeyListCount(); }

void drawButton(int32_t row, const char* text, bool enabled)
{
    bxCellTextBoxed(menusState().keydialog.layout.window, kButtonPane, 1, row, 1, enabled ? 0 : 3, text,
                    static_cast<int32_t>(std::strlen(text)), enabled ? 1 : 4, 1, 4, 0);
}

void setListBar()
{
    int32_t record[3] = {entryCount(), menusState().keydialog.layout.pageRows, menusState().keydialog.layout.first - 1};
    bxSetScrollBar(menusState().keydialog.layout.window, kBarPane, 1, record);
}

void clampFirst()
{
    const int32_t last = std::max(1, entryCount() - menusState().keydialog.layout.pageRows + 1);
    menusState().keydialog.layout.first = std::clamp(menusState().keydialog.layout.first, 1, last);
}

void scrollTo(int32_t position)
{
    if (position < menusState().keydialog.layout.first) menusState().keydialog.layout.first = position;
    else if (position >= menusState().keydialog.layout.first + menusState().keydialog.layout.pageRows) menusState().keydialog.layout.first = position - menusState().keydialog.layout.pageRows + 1;
    clampFirst();
}

}  // namespace
}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT void bnShortcutHeaders(void)
{
    static const char* const kTitles[] = {"キー", "機能"};
    const int32_t sort = bnKeyListSort();
    for (int32_t column = 0; column < 2; ++column) {
        std::string text = kTitles[column];
        if (entryCount() > 0 && std::abs(sort) == column + 1) text += sort > 0 ? " ▲" : " ▼";
        bxCellTextBoxed(menusState().keydialog.layout.window, kListPane, 1 + column, 1, 1, 0, text.data(),
                        static_cast<int32_t>(text.size()), 1, 1, 4, 0);
    }
}

KV_EXPORT int32_t bnShortcutRows(int32_t line)
{
    for (int32_t i = std::max(line, 1); i <= menusState().keydialog.layout.pageRows; ++i) {
        const int32_t position = menusState().keydialog.layout.first + i - 1;
        char key[2], name[kBnKeyName];
        int32_t row = 0;
        const bool selected = position == menusState().keydialog.layout.selected;
        if (bnKeyListAt(position, key, &row, name) == 0) {
            char text[16];
            int32_t length = 0;
            if (bnKeyName(key, text, sizeof text, &length) != 0) return kv::fail(1);
            bxCellText(menusState().keydialog.layout.window, kListPane, 3, i, 1, selected ? 15 : 2, text, length, 1);
            bxCellText(menusState().keydialog.layout.window, kListPane, 4, i, 1, selected ? 15 : 2, name, kBnKeyName, 1);
        } else {
            bxCellText(menusState().keydialog.layout.window, kListPane, 3, i, 1, 2, " ", 1, 1);
            bxCellText(menusState().keydialog.layout.window, kListPane, 4, i, 1, 2, " ", 1, 1);
        }
    }
    setListBar();
    return 0;
}

KV_EXPORT int32_t bnShortcutLayout(int32_t* window, int32_t x, int32_t y, int32_t* width, int32_t* height,
                                   int32_t* slot)
{
    const bool fresh = *window == 0;
    int32_t tree = 0, listHeight = *height - 50;
    if (fresh) {
        *window = bxFreeWindowNumber();
        if (*window <= 0) return kv::fail(1);
        menusState().keydialog.layout.base = std::max(*width - 75, 1);
        tree = static_cast<int32_t>(menusState().keydialog.layout.base / 3.5);
        menusState().keydialog.layout.tree = tree;
    } else {
        *width = std::max(*width, 500);
        tree = static_cast<int32_t>(static_cast<double>(menusState().keydialog.layout.tree) * (*width - 75) / menusState().keydialog.layout.base);
        bxCloseWindow(*window);
        bxRedrawPane(*window, 1);
    }
    menusState().keydialog.layout.window = *window;
    menusState().keydialog.layout.pageRows = listHeight / kRowHeight;
    if (!fresh && menusState().keydialog.layout.pageRows < 10) {
        menusState().keydialog.layout.pageRows = 10;
        listHeight = 150;
        *height = 200;
    }
    const int32_t n = *window, w = *width, h = *height, t = tree, hl = listHeight, lw = w - 5 - t - 80;
    menusState().keydialog.layout.listWidth = lw;
    menusState().keydialog.layout.listHeight = hl;
    bool ok = bxDefineWindow(n, x, y, w, h) == 0 && bxSetWindowFrame(n, 3, 1, 1, 0, 0, 0, 4) == 0 &&
              bxSetWindowTitleText(n, "ショートカットキー") == 0;
    struct PaneDef {
        int32_t p, kind, x, y, w, h;
    };
    const PaneDef panes[] = {
        {1, 1, 5, 0, t, 30},       {2, 1, 5, 30, t, hl},      {3, 2, t + 5, 30, 15, hl + 1}, {4, 2, 5, hl + 30, t + 1, 15},
        {5, 1, 0, 0, 5, h},        {6, 1, 5, h - 5, t, 5},    {7, 1, t + 5, 0, 80, h},       {8, 1, t + 85, 0, lw, h},
        {9, 2, w - 20, 30, 15, hl + 17},
    };
    for (const PaneDef& p : panes) ok = ok && bxDefinePane(n, p.p, p.kind, p.x, p.y, p.w, p.h) == 0;
    auto field = [&](int32_t p, int32_t f, int32_t fx, int32_t fy, int32_t fw, int32_t fh, int32_t rows,
                     int32_t columns, int32_t cw, int32_t ch, int32_t ox, int32_t oy) {
        ok = ok && bxDefineField(n, p, f, fx, fy, fw, fh, rows, columns, 0, 0, cw, ch, 3) == 0 &&
             bxSetFieldTextOffset(n, p, f, ox, oy) == 0;
    };
    field(1, 1, 0, 15, t, 15, 1, 1, t, 15, 0, 0);
    field(7, 1, 25, hl / 2 + 3, 45, 54, 3, 1, 45, 18, 10, 3);
    field(8, 1, 0, 30, 100, 15, 1, 1, 100, 15, 3, 2);
    field(8, 2, 100, 30, lw - 120, 15, 1, 1, lw - 120, 15, 3, 2);
    field(8, 3, 1, 46, 99, hl + 1, menusState().keydialog.layout.pageRows, 1, 99, kRowHeight, 3, 3);
    field(8, 4, 101, 46, lw - 122, hl + 1, menusState().keydialog.layout.pageRows, 1, lw - 122, kRowHeight, 3, 3);
    field(8, 5, lw - 95, 5, 90, 18, 1, 2, 45, 18, 5, 3);
    field(8, 6, 0, 15, lw - 20, 15, 1, 1, lw - 20, 15, 0, 0);
    ok = ok && bxDefineControl(n, kBarPane, 1, 0, 0, 15, hl + 17, 11, 3) == 0;
    if (!ok) return kv::fail(1);
    bxSetFieldColour(n, 8, 3, 2);
    bxSetFieldColour(n, 8, 4, 2);
    if (fresh && olCreate(n, 2, 1, 0, slot) != 0) return kv::fail(1);
    if (!fresh) {
        int32_t rows = 0, columns = 0, cell = 0, top = 0, left = 0;
        olPage(*slot, &rows, &columns, &cell, &top, &left);
        if (olLayoutSlot(*slot) != 0) return kv::fail(1);
    }
    if (bxOpenWindow(n) != 0 || bxhdsp(n) != 0) return kv::fail(1);
    bxFocusWindow(n);  // typed keys are the keys given to the entries
    bxCellText(n, 1, 1, 1, 1, 0, "機能", 4, 1);
    drawButton(1, "追加", false);
    drawButton(3, "削除", false);
    bxCellTextBoxed(n, 8, 5, 1, 1, 0, "  OK", 4, 1, 1, 4, 0);
    bxCellTextBoxed(n, 8, 5, 1, 2, 0, "CANCEL", 6, 1, 1, 4, 0);
    bxCellText(n, 8, 6, 1, 1, 0, "ショートカットキー", 18, 1);
    return 0;
}

KV_EXPORT int32_t bnShortcutDialog(int32_t* window, int32_t* event)
{
    // The function tree; the list is built here when start-up has not built it.
    if (bnFunctionCount() == 0 && bnInitFunctionList() != 0) return kv::fail(1);
    std::vector<int32_t> menus;
    for (int32_t i = 0; i < bnFunctionCount(); ++i) menus.push_back(bnFunctionAt(i, nullptr, 0));
    FlatTree rows;
    rows.flatten(menus.data(), static_cast<int32_t>(menus.size()));
    if (rows.count == 0) return kv::fail(1);
    // The key list from the registered keys.
    char keys[2 * kBnKeyListMost];
    int32_t treeRows[kBnKeyListMost], count = 0;
    if (bnShortcutEntriesLoad(rows.count, rows.commands.data(), rows.items.data(), keys, treeRows, &count) != 0)
        return kv::fail(4);
    auto pathOf = [&](int32_t row, char* name, int32_t* length) {
        if (bnItemPath(row, rows.depths.data(), rows.references.data(), rows.lengths.data(), name, kBnKeyName,
                       length) != 0) {
            *length = std::min(rows.lengths[static_cast<size_t>(row)], int32_t{kBnKeyName});
            std::memcpy(name, rows.references[static_cast<size_t>(row)], static_cast<size_t>(*length));
        }
    };
    bnKeyListClear();
    for (int32_t e = 0; e < count; ++e) {
        char name[kBnKeyName];
        int32_t length = 0;
        pathOf(treeRows[e], name, &length);
        bnKeyListAdd(keys + 2 * e, treeRows[e], name, length);
    }
    bnKeyListSetSort(1);
    // The window.
    int32_t n = 0, width = 700, height = 400, slot = 0;
    menusState().keydialog.layout = Layout{};
    if (bnShortcutLayout(&n, 100, 100, &width, &height, &slot) != 0) return kv::fail(2);
    *window = n;
    int32_t repeat = 0;
    ajwGetKeyRepeat(&repeat);
    ajwSetKeyRepeat(1);
    struct Restore {
        int32_t n, slot, repeat;
        ~Restore()
        {
            ajwSetKeyRepeat(repeat);
            olDestroy(slot);
            bxCloseWindow(n);
        }
    } restore{n, slot, repeat};
    if (olSetRows(slot, rows.count, rows.depths.data()) != 0) return kv::fail(3);
    std::vector<std::string> texts(static_cast<size_t>(rows.count));
    std::vector<const char*> textPointers(static_cast<size_t>(rows.count));
    for (int32_t r = 0; r < rows.count; ++r) {
        texts[static_cast<size_t>(r)].assign(rows.references[static_cast<size_t>(r)],
                                             static_cast<size_t>(rows.lengths[static_cast<size_t>(r)]));
        textPointers[static_cast<size_t>(r)] = texts[static_cast<size_t>(r)].c_str();
    }
    if (olAddColumn(slot, 1, textPointers.data(), 0) != 0 || olShow(slot) != 0) return kv::fail(3);
    bnShortcutHeaders();
    if (bnShortcutRows(1) != 0) return kv::fail(5);
    int32_t chosen = -1;  // the tree row offered for "追加"
    auto redrawList = [&] {
        clampFirst();
        bnShortcutHeaders();
        bnShortcutRows(1);
        drawButton(3, "削除", menusState().keydialog.layout.selected > 0);
    };
    auto warn = [](const char* text) {
        int32_t answer = 0;
        myMessageBox(text, static_cast<int32_t>(std::strlen(text)), 1, 1, 1, &answer);
    };
    for (;;) {
        int32_t wn = 0, code = 0;
        if (waitEvent(&wn, &code) != 0) {
            *event = -1;
            return 0;
        }
        if (code == 999) continue;
        if (code == kEvRightDown || (wn == n && code == kEvClose)) {
            *event = -1;
            return 0;
        }
        if (wn != n) continue;
        *event = code;
        if (code == kEvKey || code == kEvControlKey) {
            int32_t key = 0, modifiers = 0;
            bxEventValue(&key);
            myModifierState(&modifiers);
            if (key == 27) return 0;  // Esc: leave without saving
            if (key == 127 && menusState().keydialog.layout.selected > 0) {
                bnKeyListRemove(menusState().keydialog.layout.selected);
                menusState().keydialog.layout.selected = 0;
                redrawList();
                continue;
            }
            if ((key == 432 || key == 434) && menusState().keydialog.layout.selected > 0) {
                menusState().keydialog.layout.selected = std::clamp(menusState().keydialog.layout.selected + (key == 432 ? -1 : 1), 1, entryCount());
                scrollTo(menusState().keydialog.layout.selected);
                redrawList();
                continue;
            }
            const bool usable = (key >= 1 && key <= 26 && key != 8 && key != 9 && key != 13) ||
                                (key >= 65 && key <= 90) || (key >= 97 && key <= 122) ||
                                (key >= 401 && key <= 424) || key == 441 || key == 442;
            char code2[2];
            if (usable && menusState().keydialog.layout.selected > 0 && bnShortcutCode(key, modifiers, code2) == 0) {
                bnKeyListSetKey(menusState().keydialog.layout.selected, code2);
                redrawList();
            }
            continue;
        }
        int32_t sn = 0, p = 0, f = 0, row = 0, column = 0;
        if (code == kEvWheel) {
            Hwnd under = nullptr;
            int32_t rotation = 0, x = 0, y = 0;
            myEventWheelPos(&under, &rotation, &x, &y);
            bxPaneRecord(under, &sn, &p);
            if (p == kListPane || p == kBarPane) {
                menusState().keydialog.layout.first -= rotation / 120;
                redrawList();
                continue;
            }
        }
        if (code == kEvScroll) {
            bxScrollEvent(&sn, &p, &f, &row);
            if (p == kBarPane) {
                int32_t record[3] = {entryCount(), menusState().keydialog.layout.pageRows, menusState().keydialog.layout.first - 1};
                bxApplyScroll(sn, p, f, row, record);
                menusState().keydialog.layout.first = record[2] + 1;
                redrawList();
                continue;
            }
        }
        if (code == kEvLeftDown || code == kEvLeftDouble) bxEventCell(&sn, &p, &f, &row, &column);
        if (p >= 2 && p <= 4 && code != kEvLeftDown && code != kEvLeftDouble) p = 0;
        if ((p >= 2 && p <= 4) || code == kEvWheel || code == kEvScroll || code == kEvKey) {
            int32_t treeRow = 0, treeColumn = 0, result = 9;
            olHandleEvent(slot, wn, code, &treeRow, &treeColumn, &result);
            if (result == 1 && treeRow > 0) {
                chosen = treeRow;
                drawButton(1, "追加", true);
                if (code != kEvLeftDouble) continue;
            } else {
                continue;
            }
        }
        const bool add = (p >= 2 && p <= 4 && code == kEvLeftDouble) || (p == kButtonPane && f == 1 && row == 1);
        if (add && chosen > 0 && entryCount() < kBnKeyListMost) {
            char name[kBnKeyName];
            int32_t length = 0;
            pathOf(chosen, name, &length);
            bnKeyListAdd("  ", chosen, name, length);
            menusState().keydialog.layout.selected = entryCount();
            scrollTo(menusState().keydialog.layout.selected);
            redrawList();
            continue;
        }
        if (p == kButtonPane && f == 1 && row == 3 && menusState().keydialog.layout.selected > 0) {
            bnKeyListRemove(menusState().keydialog.layout.selected);
            menusState().keydialog.layout.selected = 0;
            redrawList();
            continue;
        }
        if (p != kListPane || code != kEvLeftDown) continue;
        if (f == 1 || f == 2) {
            const int32_t sort = bnKeyListSort();
            bnKeyListSetSort(std::abs(sort) == f ? -sort : f);
            redrawList();
        } else if ((f == 3 || f == 4) && row >= 1) {
            const int32_t position = menusState().keydialog.layout.first + row - 1;
            if (position <= entryCount()) {
                menusState().keydialog.layout.selected = position;
                redrawList();
            }
        } else if (f == 5 && column == 2) {
            return 0;
        } else if (f == 5 && column == 1) {
            int32_t position = 0;
            const int32_t r =
                bnShortcutCheckSave(rows.commands.data(), rows.items.data(), &position);
            if (r == 0) return 0;
            warn(r == 1   ? "ショートカットキーが未入力の機能があります"
                 : r == 2 ? "ショートカットキーが重複しています"
                          : "ショートカットキーの登録処理が失敗しました");
            if (position > 0) {
                menusState().keydialog.layout.selected = position;
                scrollTo(position);
            }
            redrawList();
        }
    }
}

KV_EXPORT void bnShortcutDialogState(int32_t* first, int32_t* selected, int32_t* pageRows)
{
    *first = menusState().keydialog.layout.first;
    *selected = menusState().keydialog.layout.selected;
    *pageRows = menusState().keydialog.layout.pageRows;
}

}  // extern "C"
