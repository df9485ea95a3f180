// The host routine of the command program "CKMAIN": each numbered command
// runs as one undoable operation with its caption; a failed one is rolled
// back and the loop goes on.
#include "schedule/ckmain.h"

#include <array>
#include <string_view>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "schedule/api.h"
#include "schedule/ckcomd.h"
#include "schedule/pending.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "state.h"

using kv::schedule::ModuleState;
using kv::schedule::state;

namespace {

// End makes CKMAIN close the undo step with undo_end_plain, Abort makes it call undo_abort, so an
// operation reports failure by its return value and leaves the undo calls alone.
enum class Outcome { End, Abort };

using Operation = Outcome (*)(const int32_t* a);

void report(int32_t number, int32_t value) { b1Report("CKMAIN", number, value); }

// True when task is a task of the current schedule: a single-task row of it
// or a task of one of its rows.
bool scheduleTask(int32_t task)
{
    const int32_t schedule = state().schedule;
    if (task <= 0 || schedule == 0 || ckDataCount(task) != 1) return false;
    // There is room for two parents although one is wanted: a second one then shows in n, and a
    // task without exactly one parent is refused. The same holds for the row's own parent below.
    int32_t parents[2] = {}, n = 0, cursor = 0;
    m_a4sf(task, kCkRelParent, parents, 2, &n, &cursor);
    if (n != 1) return false;
    if (parents[0] == schedule) return true;
    int32_t grand[2] = {}, m = 0, c2 = 0;
    m_a4sf(parents[0], kCkRelParent, grand, 2, &m, &c2);
    return m == 1 && grand[0] == schedule;
}

// The task's new times written and followed by its figures and the chart.
void setTimes(int32_t task, int32_t start, int32_t end)
{
    // The first two data words are the start and end. They are written before the figures and the
    // chart are told, and start < end is not tested here: both callers, oneTask and changeTimes,
    // refuse other times first.
    const int32_t d = ckTaskData(task);
    const int32_t times[2] = {start, end};
    m_a4pdn(d, 1, 2, times);
    ckMoveFigureTimes(task, start, end);
    ckAfterTaskChange(task);
}

Outcome rows(int32_t field, int32_t row, bool copy)
{
    // The tasks come from the current selection, not from the command's arguments, which give just
    // the field and the target row.
    ckSelectionState& s = ckSelection();
    int32_t done = 0;
    if (copy) ckCopyTasks(field, s.rows, s.ids, s.count, &row, &done);
    else ckMoveTasks(field, s.rows, s.ids, s.count, &row, &done);
    // With done still 0 no task was moved or copied, so the step is aborted and the chart is not
    // refreshed.
    if (done == 0) return Outcome::Abort;
    kv::schedule::api().ckRefresh();
    return Outcome::End;
}

Outcome oneTask(const int32_t* a, bool copy)
{
    const int32_t field = a[0], task = a[2], start = a[4], end = a[5];
    // Typed command text can name any record: only a task of this schedule
    // with start before end is taken.
    if (!scheduleTask(task) || start >= end) return Outcome::Abort;
    // The locals stand in for one-element arrays, so the routines that serve a whole selection can
    // take a single task.
    int32_t rowIndex = a[1], id = task, row = a[3], done = 0;
    if (copy) ckCopyTasks(field, &rowIndex, &id, 1, &row, &done);
    else ckMoveTasks(field, &rowIndex, &id, 1, &row, &done);
    if (done == 0) return Outcome::Abort;
    // The times go to id as the call left it, not to task, so that a copy can receive them in
    // place of its source.
    setTimes(id, start, end);
    return Outcome::End;
}

Outcome moveRows(const int32_t* a) { return rows(a[0], a[1], false); }
Outcome copyRows(const int32_t* a) { return rows(a[0], a[1], true); }
Outcome createAndLink(const int32_t* a)
{
    // Creating and linking share one undo step: when the linking fails, Abort takes back the new
    // task as well.
    int32_t task = 0;
    if (ckCreateTask(a[0], a[1], a[2], &task) != 0 || task == 0) return Outcome::Abort;
    const ckPendingFiguresState& p = ckPendingFigures();
    return ckLinkFigures(task, p.ids, p.count) == 0 ? Outcome::End : Outcome::Abort;
}
Outcome link(const int32_t* a)
{
    const ckPendingFiguresState& p = ckPendingFigures();
    return ckLinkFigures(a[0], p.ids, p.count) == 0 ? Outcome::End : Outcome::Abort;
}
Outcome remove(const int32_t*)
{
    ckDeleteSelection();
    return Outcome::End;
}
Outcome createRow(const int32_t* a)
{
    ckCreateRow(a[0], a[1]);
    return Outcome::End;
}
Outcome createTask(const int32_t* a)
{
    int32_t task = 0;
    ckCreateTask(a[0], a[1], a[2], &task);
    return Outcome::End;
}
Outcome copyTask(const int32_t* a) { return oneTask(a, true); }
Outcome moveTask(const int32_t* a) { return oneTask(a, false); }
Outcome changeTimes(const int32_t* a)
{
    if (!scheduleTask(a[0]) || a[1] >= a[2]) return Outcome::Abort;
    setTimes(a[0], a[1], a[2]);
    return Outcome::End;
}

// One row of the command table: CKMAIN finds it by number, compares the argument count, opens the
// undo step under caption and calls run.
struct Op {
    int32_t number;
    std::string_view word;
    int32_t arguments;  // -1: not checked
    const char* caption;
    Operation run;
};

// The arguments column must cover the highest index its operation reads: oneTask reads a[5], so
// commands 8 and 9 ask for 6. A new row also needs the array size raised, and its count must stay
// within kMaxArguments.
constexpr std::array<Op, 10> kOps{{
    {1, "CKMVTL", 2, "工程表タスク移動（行）", moveRows},
    {2, "CKCPTL", 2, "工程表タスク複写（行）", copyRows},
    {3, "CKCLTZ", 3, "工程表タスク生成・図形関係付け", createAndLink},
    {4, "CKLTZ", 1, "工程表タスク図形関係付け", link},
    {5, "CKDT", -1, "工程表タスク削除", remove},
    {6, "CKCTL", 2, "工程表タスク生成（行）", createRow},
    {7, "CKCT", 3, "工程表タスク生成", createTask},
    {8, "CKCPT", 6, "工程表タスク複写", copyTask},
    {9, "CKMVT", 6, "工程表タスク移動", moveTask},
    {10, "CKCHT", 3, "工程表タスク時間変更", changeTimes},
}};

// Neither of these two numbers is in kOps: 101 hands control to CKCOMD without an undo step, and
// 999 is skipped.
constexpr int32_t kToolCommands = 101;
constexpr int32_t kNothing = 999;
constexpr int32_t kMaxArguments = 20;

// Each exit of CKMAIN after a successful pushProgram passes through here, which keeps the program
// stack balanced. A failed pull is reported, but the caller keeps its own return value.
int32_t pull()
{
    const int32_t r = pullProgram();
    if (r != 0) report(10023, r);
    return r;
}

// Turns an argument of any supported kind into an integer. Real values lose their fraction toward
// zero, so 2.9 gives 2 and -2.9 gives -2; a null address or another kind gives 0.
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

}  // namespace

KV_BEGIN_C

int32_t CKMAIN(int32_t*, int32_t*)
{
    ModuleState& st = state();
    // The program number is looked up once and kept in the module state. A failed lookup resets it
    // to 0, so the next call searches again.
    if (st.program == 0 && (findProgram("CKMAIN", &st.program) != 0 || st.program == 0)) {
        st.program = 0;
        report(10018, 0);
        return kv::fail(200);
    }
    if (pushProgram(st.program) != 0) {
        report(10023, 0);
        return kv::fail(200);
    }
    for (;;) {
        int32_t number = 0, count = 0, kinds[64] = {};
        void* addresses[64] = {};
        const int32_t status = nextCommand(&number, &count, addresses, kinds);
        // Tested ahead of the status, so no later path can copy more than kMaxArguments values
        // into a.
        if (count > kMaxArguments) {
            // A typed line can carry them: reported, and the program goes on.
            report(10024, count);
            m_azext3("CKMAIN", 999);
            pull();
            return kv::fail(200);
        }
        // Statuses 1 and 3 are the normal ends and return 0; status 5 just asks for the next
        // command.
        if (status == 1 || status == 3) {
            pull();
            return 0;
        }
        if (status == 5) continue;
        // From here message stays 0 only for a known command. Status 2 gives 10018, any other
        // status left gives 10019, and a number not in kOps gives 10025.
        int32_t message = 0;
        if (status == 2) message = 10018;
        if (status == 4) message = 10019;
        if (status == 0 && number == kToolCommands) {
            if (const int32_t r = CKCOMD(); r != 0) {
                pull();
                return r;
            }
            continue;
        }
        if (status == 0 && number == kNothing) continue;
        const Op* op = nullptr;
        if (status == 0) {
            for (const Op& o : kOps)
                if (o.number == number) op = &o;
            if (!op) message = 10025;
        }
        if (message == 0 && status != 0) message = 10019;
        if (message != 0) {
            report(message, status);
            // The return value carries the status: status 2 gives 202, while an unknown number,
            // with status 0, gives 200.
            azerr = status + 200;
            pull();
            return status + 200;
        }
        // A wrong count drops the command before the undo step opens: command 8 with five
        // arguments changes nothing and leaves no entry to undo.
        if (op->arguments >= 0 && count != op->arguments) continue;
        int32_t a[kMaxArguments] = {};
        for (int32_t i = 0; i < count; ++i) a[i] = argument(addresses[i], kinds[i]);
        // The row tables follow the records (an undo may have changed them).
        ckhset();
        undo_begin(op->caption);
        // Both branches close the step opened above, so run must return normally for the undo
        // state to stay paired.
        if (op->run(a) == Outcome::End) undo_end_plain();
        else undo_abort();
    }
}

KV_END_C
