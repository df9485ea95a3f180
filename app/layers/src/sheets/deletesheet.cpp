// Deleting a sheet: shown to the user in its window and confirmed, then its
// menu entries, its window and the sheet group with everything filed under
// it go. The sheet command runs it inside its own undoable operation, whose
// restore callbacks bring the menu entries back when it is aborted.
//
// Invariants
//  - Nothing is deleted before the user confirms; a cancel leaves the
//    window opened for the question open.
//  - The redraw switch is given back on every path.
#include <cstdio>

#include "hlwaz/status.h"
#include "internal.h"
#include "layers/deletes.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "sheetsinternal.h"
#include "shell/shellhooks.h"
#include "view/function.h"
#include "view/journal.h"
#include "view/sheetbind.h"
#include "view/sheetmenu.h"
#include "view/winslots.h"
#include "window/modal.h"

using namespace kv::layers;

extern "C" {

int32_t cwCloseSheetWin(int32_t sheet)
{
    if (sheet == 0) return kv::fail(1);
    const int32_t w = awFindViewSlot(sheet);
    if (w == 0) return kv::fail(2);
    const int32_t saved = azerr;
    // A fixed window layout keeps its place: the window becomes a plan window.
    if (awLayoutCode != 0) awChangeWinFunction(w, 1, 0);
    else awwwdd(w);
    const int32_t cleared[7] = {};
    awBindSheetView(w, cleared, 0);
    azerr = saved;
    return 0;
}

int32_t cwReleaseSheetWin(int32_t sheet) { return cwCloseSheetWin(sheet); }

int32_t cwDeleteSheetGroup(int32_t sheet) { return b0dgkSheet(sheet); }

int32_t cwDeleteSheet(int32_t sheet)
{
    RedrawHold hold;
    kv::shell::shellFileMenuHooks().updateSheetEntries(2, 0, sheet, 0);
    if (awFindViewSlot(sheet) != 0)
        if (const int32_t r = cwCloseSheetWin(sheet); r != 0) return r;
    if (const int32_t r = cwDeleteSheetGroup(sheet); r != 0) return kv::fail(r);
    return 0;
}

int32_t cwDeleteSheetAsk(int32_t sheet)
{
    if (sheet == 0) return kv::fail(2);
    if (const int32_t w = awFindViewSlot(sheet); w != 0) {
        awSwitchToWin(w);
    } else {
        int32_t opened = 0;
        if (awOpenSheetViewWin(sheet, &opened) != 0) return kv::fail(3);
        kv::shell::shellFileMenuHooks().updateSheetEntries(4, 0, sheet, 1);
    }
    char text[300];
    const int32_t length = std::snprintf(text, sizeof text, "%s を削除します。", "シート及びシートウィンドウ");
    int32_t answer = 0;
    myMessageBox(text, length, 2, 2, 1, &answer);
    if (answer != 1) return kv::fail(1);
    return cwDeleteSheet(sheet);
}

}  // extern "C"
