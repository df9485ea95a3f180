// The view windows and the shell, neither linking the other: the window
// journal's undo steps, the drawing slot's alias, the window hooks and the
// views opened from records in the view core's table; the view core's
// windows, functions, draw modes and model points in the shell's.
#include "viewbind.h"

#include <algorithm>

#include "hlwaz/status.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "shell/viewrecord.h"
#include "view/checks.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/function.h"
#include "view/journal.h"
#include "view/movewin.h"
#include "view/projection.h"
#include "view/props.h"
#include "view/resize.h"
#include "view/services.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/winsettings.h"

namespace klvstart {
namespace {

using namespace kv::view;

// Kind 2 is written here with the function and sheet passed in as the old ones; any other kind
// goes to awJournal, which gets neither of those two values.
void journalWindow(int32_t kind, int32_t n, int32_t oldFunc, int32_t oldSheet)
{
    if (kind != 2) {
        awJournal(kind, n);
        return;
    }
    // While an undo is being replayed nothing is appended, so the replay does not journal its own
    // changes. The exists test has to come before the table lookup below, which indexes by n - 1.
    if (awUndoReplaying() || !exists(n)) return;
    // Window numbers count from 1 and the table from 0: window 3 takes styleByte[2], read as it
    // stands at this call.
    const int32_t words[4] = {n, oldFunc, oldSheet, table().styleByte[n - 1]};
    undo_window_journal_append(2, words, 4);
}

}  // namespace

void bindViewWindows()
{
    // The table is fetched, changed locally and handed back whole, so entries not bound here go
    // back with the values they had.
    ViewServices view = awViewServices();
    KV_BIND(view, journalWindow, journalWindow);
    // Yields 0 when there is no current slot or the slot is its own alias: slot 5 with alias 2
    // gives 2, with alias 5 gives 0.
    KV_BIND(view, currentSlotAlias, [] {
        const int32_t slot = b1CurrentSlot();
        const int32_t alias = slot > 0 ? b1SlotAlias(slot) : 0;
        return alias != slot ? alias : 0;
    });
    KV_BIND(view, closeHook, hook_Window_Close_Before);
    KV_BIND(view, openHook, [](int32_t n) { hook_Window_Open_After(n); });
    KV_BIND(view, undoJournalWindow, undo_window_journal_append);
    KV_BIND(view, openViewsFromRecords, b1OpenViewsFromRecords);
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, awundo, awundo);
    KV_BIND(shell, awGetParentWin, awGetParentWin);
    KV_BIND(shell, awWinFunc, awWinFunc);
    // Turns the out-parameter into a return value; kind starts at 0, so that is the answer if
    // awGetWinKind leaves it unset.
    KV_BIND(shell, awWinKind, [](int32_t n) {
        int32_t kind = 0;
        awGetWinKind(n, &kind);
        return kind;
    });
    KV_BIND(shell, awWinSheet, awGetSheetNo);
    KV_BIND(shell, awRefreshWinState, awRefreshWinState);
    KV_BIND(shell, awChangeWinFunc,
            [](int32_t n, int32_t f, int32_t sheet) { return awChangeWinFunction(n, f, sheet); });
    KV_BIND(shell, awWheelZoom, [](int32_t delta, int32_t x, int32_t y) {
        awWheelZoom(delta, x, y);
        return int32_t{0};
    });
    KV_BIND(shell, awEndSubViewResize, [] { awEndSubViewResize(); });
    KV_BIND(shell, awSetDrawModeAll14, awSetDrawModeAll14);
    KV_BIND(shell, awSetDrawModeAll15, awSetDrawModeAll15);
    KV_BIND(shell, awRedrawAllC, awRedrawAllC);
    // The window is checked before its frame is looked up; a missing one fails with 2 and leaves
    // out untouched.
    KV_BIND(shell, awModelToView, [](int32_t n, const double* model, double* out) {
        if (!exists(n)) return kv::fail(2);
        return awModelToView(table().viewFrameCs[n - 1], model, 1, n, out);
    });
    KV_BIND(shell, awgvlp, awgvlp);
    setShellServices(&shell);
}

}  // namespace klvstart
