// Hands the undo journal to the subsystems that bracket their changes with
// it: the drawing database access and the screen toolkit.
#include "db/services.h"
#include "forms/services.h"
#include "shell/api.h"
#include "shell/undo.h"

// Copies the service tables of the drawing database, the shell and the screen toolkit, binds the
// undo functions into each copy and installs the copy again. Working on a copy of the current
// table keeps the entries not bound here.
void b1BindUndoServices()
{
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, undoEndMerge, [] { undo_end_merge(); });
    KV_BIND(figures, undoIsOpen, undo_operation_open);
    // No release function is passed, so discarding a step calls nothing for these entries.
    KV_BIND(figures, undoAddRestoreCallback, [](UndoRestoreCallback restore, int32_t, const int32_t* words, int32_t n) {
        undo_add_restore_callback(restore, nullptr, words, n);
    });
    kv::db::setFigureServices(&figures);

    ShellApi steps = kv::shell::api();
    KV_BIND(steps, undoBegin, undo_begin);
    KV_BIND(steps, undoEnd, undo_end_plain);
    KV_BIND(steps, undoAbort, undo_abort);
    kv::lateTable<ShellApi>().install(&steps);

    FormsServices forms = bxFormsServices();
    KV_BIND(forms, undoJournal, [](int32_t* database, int32_t* recording, int32_t* step) {
        // A negative position means that no step is left to undo, so it is reported as step 0.
        const kv::shell::UndoJournalState j = kv::shell::undoJournalState();
        *database = j.database;
        *recording = j.enable;
        *step = j.position > 0 ? j.position : 0;
    });
    bxSetFormsServices(&forms);
}
