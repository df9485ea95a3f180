// The schedule tool commands of the program "CKCOMD": the popup commands of
// the schedule window on tasks, rows and schedules, the current time, the
// scale and the fit modes.
#include "schedule/ckcomd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "db/dbhelpers.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "schedule/api.h"
#include "schedule/chart.h"
#include "schedule/dialogs.h"
#include "schedule/input.h"
#include "schedule/paint.h"
#include "schedule/pending.h"
#include "schedule/taskdialog.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "inputcore.h"
#include "state.h"
#include "window/events.h"
#include "window/modal.h"

using kv::schedule::ModuleState;
using kv::schedule::related;
using kv::schedule::state;

namespace {

// Runs the schedule window's popup commands as a program: CKCOMD pushes the program, then reads
// numbered commands with their arguments and hands each to command() until the program ends or a
// command asks to stop. The commands work on shared module state, namely the view, the selection
// and the cell where the popup was opened, and mostly pass the work to the task, dialog and window
// functions. Changes to records are bracketed by undo_begin and either undo_end_plain or
// undo_abort.
void report(int32_t number, int32_t value) { b1Report("CKCOMD", number, value); }

// Commands take whole numbers: a float or double loses its fraction toward 0, so -1.7 becomes -1.
// A null address or another kind gives 0.
int32_t argument(void* address, int32_t kind)
{
    if (!address) return 0;
    switch (kind) {
    case 1: return *static_cast<const int32_t*>(address);
    case 2: return static_cast<int32_t>(*static_cast<const float*>(address));
    case 3: return static_cast<int32_t>(*static_cast<const double*>(address));
    default: return 0;
    }
}

// Scroll positions, selection and record mode as a fresh schedule starts.
void resetView()
{
    ModuleState& st = state();
    st.view.firstGeneral = st.view.firstSpecial = st.view.firstColumn = 0;
    st.selection.kind = st.selection.count = 0;
    st.recordMode = 0;
}

void showSchedule()
{
    // The fit is left first, so that the window is then opened and painted at the plain scale.
    ckFitView(0);
    ckOpenWindow();
    ckRefresh();
}

// A new schedule, first in the root's list so the drawing opens with it.
void newSchedule()
{
    const int32_t root = ckFindRoot(1);
    char name[64];
    int32_t length = 0;
    ckNewScheduleName(root, name, sizeof name, &length);
    undo_begin("工程表新規生成");
    int32_t schedule = 0;
    // The undo step is already open here, so a failure has to close it with undo_abort before
    // returning.
    if (root == 0 || length == 0 || m_a4ck(&schedule) != 0 || schedule == 0) {
        undo_abort();
        return;
    }
    ckPutName(schedule, name, length);
    m_a4l(root, kCkRelChildren, schedule, kCkRelParent);
    m_a4psof2(schedule, kCkRelChildren);
    std::vector<int32_t> children = related(root, kCkRelChildren);
    const int32_t list = m_a4gds(root, kCkRelChildren);
    // The order is rewritten only when the stored list has exactly as many words as there are
    // children, as it is overwritten in place. Children 7 and 9 with the new 12 become 12, 7, 9.
    // Otherwise the order stays as linking left it.
    if (children.size() > 1 && children.size() <= 256 && list > 0 && m_a4gcc(list) == 4 &&
        m_a4gdsz(list) == static_cast<int32_t>(children.size())) {
        std::vector<int32_t> order{schedule};
        for (const int32_t c : children)
            if (c != schedule) order.push_back(c);
        m_a4pdn(list, 1, static_cast<int32_t>(order.size()), order.data());
    }
    m_a4psof2(root, kCkRelChildren);
    ckSetCurrentSchedule(schedule);
    resetView();
    showSchedule();
    undo_end_plain();
}

void deleteSchedule()
{
    static constexpr char kAsk[] = "現在編集中の内容は全て削除されます。よろしいですか？";
    int32_t answer = 0;
    myMessageBox(kAsk, static_cast<int32_t>(sizeof kAsk - 1), 3, 4, 2, &answer);
    // Any answer but 1 leaves before the undo step is opened, with nothing changed.
    if (answer != 1) return;
    const int32_t schedule = ckCurrentSchedule();
    // The next name is taken while the deleted one still counts: "工程表<n+1>".
    const int32_t root = ckFindRoot(0);
    char name[64];
    int32_t length = 0;
    ckNewScheduleName(root, name, sizeof name, &length);
    undo_begin("工程表削除");
    // The rows are copied out before deleting, because the deletion changes the relation they are
    // read from.
    const std::vector<int32_t> rows = related(schedule, kCkRelChildren);
    if (!rows.empty()) ckDeleteRecords(rows.data(), static_cast<int32_t>(rows.size()));
    if (schedule > 0) b4DeleteOne(schedule);
    const int32_t next = root != 0 ? m_a4sf1(root, kCkRelChildren) : 0;
    if (next != 0) {
        ckSetCurrentSchedule(next);
        resetView();
        showSchedule();
        undo_end_plain();
        return;
    }
    // The last one went: a fresh schedule inside the same step.
    int32_t fresh = 0;
    // Deleting and creating share one undo step, so a single undo brings the old schedule back and
    // takes the new one away. If no record can be made, fresh stays 0 and 0 becomes the current
    // schedule.
    if (root != 0 && length > 0 && m_a4ck(&fresh) == 0 && fresh != 0) {
        ckPutName(fresh, name, length);
        m_a4l(root, kCkRelChildren, fresh, kCkRelParent);
        m_a4psof2(root, kCkRelChildren);
        m_a4psof2(fresh, kCkRelChildren);
    }
    ckSetCurrentSchedule(fresh);
    resetView();
    showSchedule();
    undo_end_plain();
}

// Runs the command with its caption as one undoable operation.
template <typename F>
void step(const char* caption, F run)
{
    // run returns true on success; on false the step is aborted, so a failed command leaves no
    // entry to undo.
    undo_begin(caption);
    if (run()) undo_end_plain();
    else undo_abort();
}

// Next goes on with the program's next command; Return0 makes CKCOMD end with 0.
enum class After { Next, Return0 };

After command(int32_t number, const int32_t* a, int32_t count)
{
    ModuleState& st = state();
    ckViewState& v = st.view;
    ckSelectionState& sel = st.selection;
    const ckPopupCellState& popup = st.popup;
    switch (number) {
    case 1:
        if (sel.count > 0) {
            // The rows and ids are needed for the inversion, so the selection is cleared only
            // after it.
            ckInvertSelection(sel.kind, sel.rows, sel.ids, sel.count);
            sel.kind = sel.count = 0;
        }
        break;
    case 2: {
        // Scrolls so that the slot after the last row is visible: with 30 rows and 10 shown, last
        // is 21 and slot 30, still empty, is the bottom one.
        const int32_t last = v.generalCount - v.generalShown + 1;
        if (v.firstGeneral < last) {
            v.firstGeneral = std::max(last, 0);
            ckPaint();
        }
        step("工程表タスク生成（行）", [&] { return ckCreateRow(popup.field, popup.cellRow) == 0; });
        break;
    }
    case 3:
        // Kinds 1 and 3 belong to this command, 2 and 4 to command 6; with another kind or an
        // empty selection nothing happens and no undo step is opened.
        if ((sel.kind == 1 || sel.kind == 3) && sel.count > 0)
            step("工程表タスク削除", [] { return ckDeleteSelection() == 0; });
        break;
    case 4: {
        if (sel.kind != 1 || sel.count != 1) break;
        const int32_t row = sel.rows[0];
        // The row must be on screen to be edited in place, so a hidden one is scrolled to the top
        // first.
        if (row - v.firstGeneral < 0 || row - v.firstGeneral >= v.generalShown) {
            v.firstGeneral = row;
            ckPaint();
        }
        undo_begin("工程表タスク名変更");
        bool renamed = false;
        // renameRow takes the shown row counted from 1: row 12 with firstGeneral 10 is 3. Its
        // result and the renamed flag are separate, so a finished rename is kept even when the
        // program has to stop.
        const int32_t r = kv::schedule::input::renameRow(row - v.firstGeneral + 1, &renamed);
        if (renamed) undo_end_plain();
        else undo_abort();
        if (r != 0) return After::Return0;
        break;
    }
    case 5: {
        int32_t task = 0;
        step("工程表タスク生成", [&] { return ckCreateTask(popup.field, popup.cellRow, popup.x, &task) == 0; });
        break;
    }
    case 6:
        if ((sel.kind == 2 || sel.kind == 4) && sel.count > 0)
            step("工程表タスク削除", [] { return ckDeleteSelection() == 0; });
        break;
    case 7: {
        if ((sel.kind != 2 && sel.kind != 4) || sel.count != 1) break;
        int32_t window = 0, event = 0;
        // A 1 means that the dialog left an event behind, which is passed on to the window's
        // handler so that the user's click is not lost.
        if (ckTaskPropertiesOf(popup.field, sel.ids[0], &window, &event) == 1) {
            int32_t source = window, code = event;
            kv::schedule::api().ckhopn(&source, &code);
        }
        break;
    }
    case 8: {
        int32_t t = 0;
        ckXToTime(kCkWindow, 1, popup.field, popup.x, &t);
        ckSetC(t);
        break;
    }
    case 9: ckSetC(-1); break;
    case 10: {
        int32_t window = 0, event = 0;
        if (kv::schedule::input::scaleDialogAt(popup.x, popup.y, &window, &event) != 0) break;
        // A scale set by hand ends the fit mode, which needs the window opened again; the refresh
        // is due in both cases.
        if (v.fitMode != 0) {
            ckFitView(0);
            ckOpenWindow();
        }
        ckRefresh();
        break;
    }
    case 14: newSchedule(); break;
    case 15: deleteSchedule(); break;
    case 16: {
        int32_t window = 0, event = 0;
        // A click into the schedule window that ended the dialog acts there.
        if (ckkopn(ckCurrentSchedule(), &window, &event) == 0 && window == kCkWindow && event != 999 &&
            event != kEvNone)
            kv::schedule::api().ckhopn(&window, &event);
        break;
    }
    case 17:
        // A command without an argument counts as mode 0 and leaves the fit.
        ckFitView(count >= 1 ? a[0] : 0);
        ckOpenWindow();
        ckRefresh();
        break;
    default: break;
    }
    return After::Next;
}

}  // namespace

ckPopupCellState& ckPopupCell() { return state().popup; }

KV_BEGIN_C

int32_t ckTaskPropertiesOf(int32_t field, int32_t task, int32_t* window, int32_t* event)
{
    *window = *event = 0;
    int32_t r = 1;
    // Field 6 has one dialog for its tasks; elsewhere the kind found from the task's name picks
    // it, and a kind outside 1 to 4 counts as 1.
    if (field == 6) {
        r = cktopn(task, 0, window, event);
    } else {
        char name[64];
        int32_t length = 0;
        ckGetName(task, name, sizeof name, &length);
        int32_t kind = ckTaskKind(name, length);
        if (kind < 1 || kind > 4) kind = 1;
        r = ckOSO(task, kind, window, event);
    }
    return r == 0 ? 1 : 0;
}

int32_t CKCOMD(void)
{
    ModuleState& st = state();
    // Input option 3 is 1 while the program runs. Every exit goes through finish, which puts the
    // old value back and sets azerr.
    const int32_t savedOption = aqGetInputOption(3);
    aqSetInputOption(3, 1);
    const auto finish = [&](int32_t result, bool pull) {
        if (pull) pullProgram();
        aqSetInputOption(3, savedOption);
        azerr = result;
        return result;
    };
    // The program found is kept in the module state for later calls. A failed search stores 0, so
    // the next call searches again.
    if (st.commandProgram == 0 && (findProgram("CKCOMD", &st.commandProgram) != 0 || st.commandProgram == 0))
        st.commandProgram = 0;
    // Nothing has been pushed on this path, so finish must not pull a program.
    if (st.commandProgram == 0 || pushProgram(st.commandProgram) != 0) return finish(10, false);
    for (;;) {
        int32_t number = 0, count = 0, kinds[64] = {};
        void* addresses[64] = {};
        const int32_t status = nextCommand(&number, &count, addresses, kinds);
        switch (status) {
        case 0: break;
        case 1: return finish(1, true);
        case 2: report(10018, 2); return finish(2, true);
        case 3: return finish(0, true);
        case 4: report(10019, 4); return finish(4, true);
        // Status 5 carries no command to run and simply reads on.
        case 5: continue;
        default: report(10025, status); return finish(0, true);
        }
        int32_t a[20] = {};
        // Arguments past the twentieth are dropped and absent ones stay 0, though command() still
        // gets the full count.
        for (int32_t i = 0; i < count && i < 20; ++i) a[i] = argument(addresses[i], kinds[i]);
        // The row tables follow the records (an undo may have changed them).
        ckhset();
        if (command(number, a, count) == After::Return0) return finish(0, true);
    }
}

KV_END_C
