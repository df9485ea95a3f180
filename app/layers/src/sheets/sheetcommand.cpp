// The sheet command CWMAIN: a command loop over the program "CWMAIN" of the
// command language. Opening a sheet's window, creating, deleting and editing
// a sheet are each one undoable operation with its caption, aborted whole
// when the step fails; the views and masks are handed to their routines,
// which keep their own operations.
//
// Invariants
//  - The redraw-suspend switch is set around each changing command and set
//    back to its value on entry afterwards.
//  - Every end closes the view chooser and pulls the program this routine
//    pushed, and nothing it did not push.
#include <array>
#include <cstdint>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "edit/api.h"
#include "forms/messages.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "sheetsinternal.h"
#include "layers/sheet.h"
#include "layers/sheetcommands.h"
#include "layers/viewedit.h"
#include "layers/viewmask.h"
#include "shell/shellhooks.h"
#include "shell/undo.h"
#include "view/resize.h"
#include "view/sheetbind.h"
#include "view/sheetmenu.h"
#include "view/winslots.h"
#include "window/modal.h"

using namespace kv::layers;

namespace {

constexpr char kRoutine[] = "CWMAIN";
constexpr int32_t kMaxArgs = 20;

// The values are the command numbers delivered by the program, so they must not be renumbered. 7
// is not assigned, and rowOf finds no row for it.
enum class Command : int32_t { OpenWindow = 1, Create = 2, Delete = 3, Edit = 4, Paste = 5, EditViews = 6,
                               DeleteViews = 8, NewMask = 9, DeleteMask = 10, EditMask = 11 };
struct CommandRow {
    Command command;
    const char* caption;  // null: the routine keeps its own operations
};
// carryOut takes the caption from here only for Delete; openWindow, create and edit spell out the
// same text themselves, so a changed caption has to be changed in both places.
constexpr std::array<CommandRow, 10> kCommands = {{{Command::OpenWindow, "シートウィンドウ生成"},
                                                   {Command::Create, "シート生成"},
                                                   {Command::Delete, "シート削除"},
                                                   {Command::Edit, "シート編集"},
                                                   {Command::Paste, nullptr},
                                                   {Command::EditViews, nullptr},
                                                   {Command::DeleteViews, nullptr},
                                                   {Command::NewMask, nullptr},
                                                   {Command::DeleteMask, nullptr},
                                                   {Command::EditMask, nullptr}}};

const CommandRow* rowOf(int32_t number)
{
    for (const CommandRow& r : kCommands)
        if (static_cast<int32_t>(r.command) == number) return &r;
    return nullptr;
}

// Program number found by the first run and reused by later ones until resetSheetCommand clears
// it. 0 means not found yet, so a failed lookup is tried again on the next run.
int32_t gProgram = 0;

// k counts from 1. Real arguments lose their fraction, so 3.9 gives 3; a missing argument, a null
// pointer or another kind gives 0, which run takes as no sheet.
int32_t integerArgument(int32_t count, void* const* at, const int32_t* kinds, int32_t k)
{
    if (k > count || !at[k - 1]) return 0;
    switch (kinds[k - 1]) {
    case 1: return *static_cast<const int32_t*>(at[k - 1]);
    case 2: return static_cast<int32_t>(*static_cast<const float*>(at[k - 1]));
    case 3: return static_cast<int32_t>(*static_cast<const double*>(at[k - 1]));
    default: return 0;
    }
}

class Loop {
public:
    // The suspend value is read once, before any command changes it, so each command can return to
    // the state in which the loop was entered.
    Loop(int32_t* window, int32_t* event) : window_(window), event_(event), saved_(services().b0GetRedrawSuspend()) {}
    int32_t run();

private:
    // One command; 0 goes on with the loop.
    void carryOut(const CommandRow& row, int32_t sheet);
    void openWindow(int32_t sheet);
    void create();
    void edit(int32_t sheet);
    // Must be paired with end or abort on every path; otherwise the operation stays open and
    // redraw stays suspended.
    void begin(const char* caption)
    {
        kv::edit::api().b0SetRedrawSuspend(1);
        undo_begin(caption);
    }
    void end()
    {
        // The operation is closed while redraw is still suspended, and only then is the switch set
        // back.
        undo_end_plain();
        kv::edit::api().b0SetRedrawSuspend(saved_);
    }
    // A refused or failed step: its operation is rolled back whole.
    void abort()
    {
        undo_abort();
        if (saved_ == 0) kv::edit::api().b0SetRedrawSuspend(-1);
    }

    int32_t* window_;
    int32_t* event_;
    int32_t saved_;
};

void Loop::openWindow(int32_t sheet)
{
    kv::edit::api().b0SetRedrawSuspend(1);
    // A sheet that already has a window is only brought forward, and no undoable operation is
    // opened for that.
    if (const int32_t w = awFindViewSlot(sheet); w != 0) {
        awSwitchToWin(w);
    } else {
        int32_t cursor = 0;
        myGetCursorShape(&cursor);
        mySetCursorShape(1);
        undo_begin("シートウィンドウ生成");
        int32_t opened = 0;
        const int32_t r = awOpenSheetViewWin(sheet, &opened);
        // Set back before the result is looked at, so a failed opening does not leave the changed
        // cursor shape behind.
        mySetCursorShape(cursor);
        if (r != 0) abort();
        else undo_end_plain();
        kv::shell::shellFileMenuHooks().updateSheetEntries(4, 0, sheet, 1);
    }
    kv::edit::api().b0SetRedrawSuspend(saved_);
}

void Loop::create()
{
    // Comes before begin, so that ending a resize stays outside the operation that creates the
    // sheet.
    awEndSubViewResize();
    begin("シート生成");
    int32_t sheet = 0;
    if (cwNewSheetDialog(window_, event_, &sheet) != 0 || sheet == 0) {
        abort();
        return;
    }
    int32_t opened = 0;
    // The new sheet and its window belong to one operation: when the window does not open, the
    // abort takes back the sheet as well.
    if (awOpenSheetViewWin(sheet, &opened) != 0 || opened == 0) {
        abort();
        return;
    }
    kv::shell::shellFileMenuHooks().updateSheetEntries(1, opened, sheet, 1);
    awSetSheetWinTitle(opened);
    end();
}

void Loop::edit(int32_t sheet)
{
    begin("シート編集");
    const int32_t w = awFindViewSlot(sheet);
    if (w != 0) awSwitchToWin(w);
    // The dialog is the one create uses, entered with an existing sheet instead of 0. It gets a
    // copy, so the updates below still refer to the sheet that was asked for.
    int32_t edited = sheet;
    if (cwNewSheetDialog(window_, event_, &edited) != 0) {
        abort();
        return;
    }
    // The entries and the caption carry the name and the scale.
    kv::shell::shellFileMenuHooks().updateSheetEntries(3, w, sheet, 0);
    if (w != 0) awSetSheetWinTitle(w);
    end();
}

void Loop::carryOut(const CommandRow& row, int32_t sheet)
{
    switch (row.command) {
    case Command::OpenWindow: openWindow(sheet); return;
    case Command::Create: create(); return;
    case Command::Delete:
        begin(row.caption);
        // Any result other than 0 rolls the operation back, so a deletion that stops halfway
        // leaves no partial change.
        if (cwDeleteSheetAsk(sheet) != 0) abort();
        else end();
        return;
    case Command::Edit: edit(sheet); return;
    case Command::Paste: cwViewPaste(window_, event_); return;
    // The first argument selects the work: 0 edits the views, 1 deletes them.
    case Command::EditViews: CWSYED(0, *window_, window_, event_); return;
    case Command::DeleteViews: CWSYED(1, *window_, window_, event_); return;
    case Command::NewMask: cwSynMskCreate(window_, event_); return;
    case Command::DeleteMask: cwSynMskDelete(window_, event_); return;
    case Command::EditMask: cwSynMskEdit(window_, event_); return;
    }
}

int32_t Loop::run()
{
    if (gProgram == 0) {
        // The lookup may set the status; it is restored because a missing program is reported by
        // the test below with its own code.
        const int32_t before = azerr;
        findProgram(kRoutine, &gProgram);
        azerr = before;
    }
    // Nothing was pushed on this path, so it closes the chooser itself and does not use finish,
    // which would pull a program belonging to someone else.
    if (gProgram == 0 || pushProgram(gProgram) != 0) {
        cwViewChooserClose();
        return kv::fail(10023);
    }
    // Every exit after the push goes through here, which keeps push and pull balanced; a result of
    // 0 ends without setting an error.
    const auto finish = [](int32_t result) {
        cwViewChooserClose();
        pullProgram();
        return result != 0 ? kv::fail(result) : 0;
    };
    for (;;) {
        int32_t number = 0, count = 0;
        void* at[50] = {};
        int32_t kinds[50] = {};
        const int32_t status = nextCommand(&number, &count, at, kinds);
        // Checked before the status and before any argument is used: 20 arguments pass, 21 end the
        // loop with 9999.
        if (count > kMaxArgs) {
            // A faulty program must not end the session: the command is refused.
            azmShowError(kRoutine, 10024, count);
            m_azext3(kRoutine, 999);
            return finish(9999);
        }
        // Status 1 is the normal end, 2 and 4 end with an error, and 5 fetches the next command.
        // Status 3 goes on with number 0, which has no row, and so ends with 10025.
        if (status == 1) return finish(0);
        if (status == 2) return finish(10018);
        if (status == 4) return finish(10019);
        if (status == 5) continue;
        if (status == 3) number = 0;
        const CommandRow* row = rowOf(number);
        if (!row) return finish(10025);
        const int32_t sheet = integerArgument(count, at, kinds, 2);
        const bool onSheet = row->command == Command::OpenWindow || row->command == Command::Delete ||
                             row->command == Command::Edit;
        // The three commands that work on an existing sheet end the loop quietly when none is
        // given; the others do not use the number.
        if (onSheet && sheet == 0) return finish(0);
        carryOut(*row, sheet);
    }
}

}  // namespace

namespace kv::layers {
// Makes the next CWMAIN look its program up again instead of using the remembered number.
void resetSheetCommand() { gProgram = 0; }
}  // namespace kv::layers

extern "C" {

int32_t cwOpenSheetWindow(int32_t sheet, int32_t* window)
{
    *window = 0;
    if (const int32_t w = awFindViewSlot(sheet); w != 0) {
        awSwitchToWin(w);
        *window = w;
        return 0;
    }
    int32_t opened = 0;
    // Only status values 1 to 4 are passed on and the rest become 4: a status of 2 returns 2,
    // while 0 or 10023 returns 4. A reported success without a window also counts as failure.
    if (awOpenSheetViewWin(sheet, &opened) != 0 || opened == 0) return kv::fail(azerr >= 1 && azerr <= 4 ? azerr : 4);
    awSetSheetWinTitle(opened);
    *window = opened;
    return 0;
}

int32_t CWMAIN(int32_t* window, int32_t* event)
{
    // Locals take the place of null arguments, because Loop dereferences window_ without a test;
    // whatever is written to them is lost on return.
    int32_t w = window ? *window : 0, e = event ? *event : 0;
    Loop loop(window ? window : &w, event ? event : &e);
    return loop.run();
}

}  // extern "C"
