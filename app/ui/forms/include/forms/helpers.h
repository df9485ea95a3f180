// Small routines several command subsystems share: the choice of an import
// file of a given type, the program folder as a path prefix, a typed
// comparison for sorting attribute tables, the file of a drawing slot, the
// undo journal's extra data, light tasks that follow a moved light, the
// record a schedule time selects for an element, and the window whose image
// the schedule display captures.
//
// Invariants
//  - The guidance line is pushed and popped in pairs on every path of b1gfnm.
//  - Routines that switch the current database give the caller's back on
//    every path.
//  - Records read from the drawing are checked to exist before any word of
//    them is read; a link that names no record names nothing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// The schedule display's capture target (window 0: its own choice).
void ckCaptureTarget(int32_t* window, void** buffer);

extern "C" {
// Asks for an import file of the type (3, 16, 21, 25, 31, 32, 33) in the
// exchange folder until one of the type's extension is chosen. 0 chosen (path
// terminated, *length its bytes); 1 cancelled or an unknown type (path[0] 0).
KV_EXPORT int32_t b1gfnm(int32_t type, char* path, int32_t capacity, int32_t* length);
// The program folder with a trailing "/" (no terminator); *length the bytes
// written, or the folder's length when capacity is not greater than it.
KV_EXPORT void b1ProgramFolder(char* buffer, int32_t capacity, int32_t* length);
// -1, 0, 1: type 1 int32, 2 float, 3 and 15 double (NaN counts greater), else bytes.
KV_EXPORT int32_t bxCompareValues(int32_t type, const void* a, int32_t lengthA, const void* b, int32_t lengthB);
// The slot's file name terminated and its open file; otherwise one blank and file 0.
KV_EXPORT void b1SlotFile(int32_t slot, char* buffer, int32_t capacity, int32_t* file);
// The undo journal's database while recording, else 0.
KV_EXPORT int32_t b1UndoJournalDb(void);
// Appends count and the words to the current undo step's data record. 0; 1
// recording but no journal; 2 the data record cannot be made.
KV_EXPORT int32_t b1UndoAddData(const int32_t* words, int32_t count);
// Moves the light tasks of the light of record (or of the light of a light task).
KV_EXPORT void ckLightTaskFollow(int32_t record);
KV_EXPORT void cjShiftLightOptions(int32_t record);
// The record of figure kind 103 that the element's ranged set selects for
// time t (mode 0: the first); *record 0 and the times untouched when none.
KV_EXPORT void ckFigureAtTime(int32_t element, int32_t t, int32_t mode, int32_t* record, int32_t* fromTime,
                              int32_t* toTime);
KV_EXPORT void ckSetCaptureTarget(int32_t window, void* buffer);
}
