// Services the figure store and database access take from subsystems that
// are built later (annotation and text geometry, the expansion engine, the
// application shell and its undo steps, the edit commands, layers and
// sheets, the view windows). Their owners fill the entries at start-up; an
// empty entry answers as the callers' failure status says, and tests put
// doubles in.
#pragma once
#include <stdint.h>

extern "C" {

// A restore entry's callback: applies the entry's words (and registers the
// inverse on the step being replayed); 0, or a status.
typedef int32_t (*UndoRestoreCallback)(const int32_t* words, int32_t count);

struct FigureServices {
    // agmojnR: the four corners of a text element's frame in model
    // coordinates (12 doubles for a 3D element, 8 for a 2D one); 0 on
    // success. Missing: 1 (the text's extent cannot be computed).
    int32_t (*textCorners)(const double* textElement, double* corners);
    // agGetIntOption: integer expansion option 0-37 into *value; 0, or 1 for
    // a number outside that range. Missing: 1.
    int32_t (*intOption)(int32_t number, int32_t* value);

    // ---- application shell ----
    // undo_begin / undo_end_merge / undo_abort: open an undoable operation
    // with a caption, end it merged with the previous step of the same
    // caption, abort it. Missing: nothing happens (begin answers 1).
    int32_t (*undoBegin)(const char* caption);
    void (*undoEndMerge)(void);
    void (*undoAbort)(void);
    // undo_is_open: 1 while undo is on, not replaying and a step is open.
    // Missing: 0.
    int32_t (*undoIsOpen)(void);
    // undo_add_restore_callback: attaches the words to the open step; when
    // the step is undone or redone the callback runs with them, newest entry
    // first, and what it registers forms the opposite step. Missing: the
    // entry is dropped (the change cannot be undone).
    void (*undoAddRestoreCallback)(UndoRestoreCallback callback, int32_t flags, const int32_t* words,
                                   int32_t count);
    // SessionWorkDb: the session's scratch database, 0 while none is open.
    // Missing: 0.
    int32_t (*sessionWorkDb)(void);
    // system_file_path: the value of a configuration key copied without a
    // terminator; 0, non-zero when the key cannot be read. Missing: 1.
    int32_t (*systemFilePath)(const char* key, int32_t keyLength, char* buffer, int32_t capacity,
                              int32_t* length);
    // b1OpenDbEntry: entry n (1-based) of the session's open databases, 0
    // out of range. Missing: 0.
    int32_t (*openDbEntry)(int32_t n);
    // b1WorkListAppend: appends ids with a kind code to the work lists of
    // the scratch database; 0, 1 when they are not open. Missing: 1.
    int32_t (*workListAppend)(int32_t kind, const int32_t* ids, int32_t count);

    // ---- edit commands, sheets, view windows ----
    // b0ClearSavedSelection: empties the edit command's saved element list.
    // Missing: nothing.
    void (*clearSavedSelection)(void);
    // b0SheetDeleteNotice: drops deleted figures from the sheet views'
    // display lists. Missing: nothing.
    void (*sheetDeleteNotice)(const int32_t* ids, int32_t count);
    // awGetWinDbScope: the scope of view window n (0: the first open one),
    // up to two values and their count (0 when no window is open).
    // Missing: count 0.
    void (*winDbScope)(int32_t window, int32_t* values, int32_t* count);
};

}

namespace kv::db {

// Installs the entries (copied); nullptr empties them all.
void setFigureServices(const FigureServices* services);
const FigureServices& figureServices();
// Calls through the table with the neutral answers of empty entries.
int32_t serviceTextCorners(const double* textElement, double* corners);
int32_t serviceIntOption(int32_t number, int32_t* value);
int32_t serviceUndoBegin(const char* caption);
void serviceUndoEndMerge();
void serviceUndoAbort();
int32_t serviceUndoIsOpen();
void serviceUndoAddRestore(UndoRestoreCallback callback, const int32_t* words, int32_t count);
int32_t serviceSessionWorkDb();
int32_t serviceSystemFilePath(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length);
int32_t serviceOpenDbEntry(int32_t n);
int32_t serviceWorkListAppend(int32_t kind, const int32_t* ids, int32_t count);
void serviceClearSavedSelection();
void serviceSheetDeleteNotice(const int32_t* ids, int32_t count);
void serviceWinDbScope(int32_t window, int32_t* values, int32_t* count);
// Names of the entries still empty, for the start-up check and its test.
int32_t emptyFigureServices(const char** names, int32_t room);

}  // namespace kv::db
