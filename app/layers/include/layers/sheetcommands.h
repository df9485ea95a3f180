// The sheet commands: the sheet command routine CWMAIN, the sheet parameter
// window (sub-window 27) with the drawing frames of the frame database, the
// sheet list (sub-window 26) and the view chooser (sub-window 28).
//
// Statuses as each line says; every routine leaves the current database,
// the work levels and the sub-windows it opened as it found them.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- the sheet command routine ----
// Runs the program "CWMAIN" and carries out its commands (1 open a sheet's
// window, 2 create, 3 delete, 4 edit a sheet, 5, 6 and 8-11 the views and
// masks); window and event are the caller's input pair. 0; 10018 and 10019
// for the interpreter's states 2 and 4; 10023 the program cannot be found
// or pushed; 10025 a command number outside the table (also the end of the
// queued text); 9999 more than 20 arguments (message 10024).
KV_EXPORT int32_t CWMAIN(int32_t* window, int32_t* event);
// A window on the sheet: the one showing it made current, else a new one
// with its views and caption. 0 with *window; 1 to 4 (also azerr) as the
// window's opening fails (no free window, no view record, the binding, the
// window).
KV_EXPORT int32_t cwOpenSheetWindow(int32_t sheet, int32_t* window);

// ---- the sheet parameter window ----
// *sheet 0 creates a sheet, s edits sheet s; *sheet the sheet made or
// edited. 0 done, 1 cancelled, 2 failed (also in azerr).
KV_EXPORT int32_t m_cwSheetListPramWindow(int32_t* window, int32_t* event, int32_t* sheet);
KV_EXPORT int32_t cwNewSheetDialog(int32_t* window, int32_t* event, int32_t* sheet);
// Switches to the sheet's window when one shows it, then edits the sheet;
// 0, or 1 when the dialog did not succeed.
KV_EXPORT int32_t cwEditSheet(int32_t* window, int32_t* event, int32_t sheet);

// The name slot 4 had before the frame database was opened in it (at most
// 259 bytes) and its length, negated when the slot held an open database.
struct FrameDbSlotSave {
    char name[260];
    int32_t length;
};
KV_EXPORT extern FrameDbSlotSave FrameDbSaved;
// Opens slot 4 on the file of configuration key "ZUWAKU": 0; 1 no key;
// 2 the file cannot be opened (slot 4 is given its old file again).
KV_EXPORT int32_t cwOpenFrameDb(void);
// Gives slot 4 back what cwOpenFrameDb found there.
KV_EXPORT void cwRestoreFrameDb(void);
// The parts of class "図面枠" in slot 4: their names NUL-terminated one after
// another in names (capacity bytes), a pointer to each and its id, at most
// max. 0 (n 0 when the class is missing); 1 more than max parts; 2 a name
// does not fit. The current database is given back.
KV_EXPORT int32_t cwListFrameParts(char* names, int32_t capacity, char** pointers, int32_t* ids, int32_t max,
                                   int32_t* n);
// The drawing's copy of frame part `id` of slot 4 (the one the drawing
// knows by that name, else a new copy): 0; 1 no frame class in slot 4;
// 2 the part cannot be copied.
KV_EXPORT int32_t cwFetchFramePart(const char* name, int32_t length, int32_t id, int32_t* part);

// ---- the sheet list ----
// Offers the sheets no window shows; *sheet the chosen one (0 none). 0 an
// orderly end; 1 nothing to choose or the list could not be shown.
KV_EXPORT int32_t cwSheetListWindow(int32_t* window, int32_t* event, int32_t* sheet);
KV_EXPORT int32_t cwSheetListWindowA(int32_t* window, int32_t* event, int32_t* result);

// ---- the view chooser ----
// Its entries: -f view function f, 0 the separator, n view window n.
struct ViewChooserState {
    int32_t entries[100];
    int32_t count;
    int32_t top;          // first entry shown, from 0
    int32_t markedField;  // the marked cell (0 none)
    int32_t markedRow;
};
KV_EXPORT extern ViewChooserState ViewChooserList;
KV_EXPORT void cwViewChooserOpen(void);
KV_EXPORT void cwViewChooserFill(void);
// One event of sub-window 28: *entry the picked entry (0 none); 1 when the
// chooser was closed (events 3, 15, 999), else 0.
KV_EXPORT int32_t cwViewChooserEvent(int32_t window, int32_t event, int32_t* entry);
KV_EXPORT void cwViewChooserUnmark(void);
KV_EXPORT void cwViewChooserClose(void);

KV_END_C

#include <string>

namespace kv::layers {
// The view chooser's text of an entry: a function's name, the separator, or
// a window's function name and its number as its title shows it.
std::string viewChooserLabel(int32_t entry);
}  // namespace kv::layers
