// The schedule records of a drawing: the root found through record 1's
// variable, schedules, rows and tasks in a tree of relations, their data
// records of two time words followed by tagged property entries, and the
// module's set-up, save and tear-down as a drawing opens, saves and closes.
//
// Everything here works on the current drawing database. Statuses are also
// stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// Relation numbers of the stored format (data-side relations +k).
enum {
    kCkRelFigure = 5,      // element record -> its figure version list, or its figure
    kCkRelData = 6,        // schedule, row, task -> its data record (data record side 0)
    kCkRelParent = 7,      // schedule, row, task -> its parent
    kCkRelChildren = 8,    // root, schedule, row -> its children (a list)
    kCkRelFollowers = 18,  // guide line's element record -> the elements following it
    kCkRelGuide = 19,      // element record -> the guide line it follows
    kCkRelTasks = 34,      // element record -> its tasks
    kCkRelElements = 35,   // task -> its element records
};

// Property entry kinds.
enum {
    kCkEntryViewpointFile = 1,
    kCkEntrySoundFile = 3,
    kCkEntryFrameEffects = 4,
    kCkEntrySettings = 5,
    kCkEntryViewpoints = 6,
};

enum { kCkNameCapacity = 64, kCkSettingsWords = 13 };

KV_BEGIN_C

// The kind of a task from the beginning of its name in a special row:
// 1 viewpoint, 2 AVI output, 3 sound, 4 light; a row's special kind when its
// name is exactly a kind name (ckSpecialRowKind), 0 otherwise.
KV_EXPORT int32_t ckTaskKind(const char* name, int32_t length);
KV_EXPORT int32_t ckSpecialRowKind(const char* name, int32_t length);
// The kind name of kind 1-4 and its length in bytes (nullptr otherwise).
KV_EXPORT const char* ckKindName(int32_t kind, int32_t* length);

// The first data record of record (through +6); 0 none. ckDataCount: how many.
KV_EXPORT int32_t ckTaskData(int32_t record);
KV_EXPORT int32_t ckDataCount(int32_t record);
// A record's name, cut to capacity bytes; *length its length.
KV_EXPORT int32_t ckGetName(int32_t record, char* buffer, int32_t capacity, int32_t* length);
// Stores a name cut to 64 bytes without splitting a double-byte character.
KV_EXPORT int32_t ckPutName(int32_t record, const char* name, int32_t length);

// The root of the current drawing's schedules: looked up (and created with
// create 1) once per database; the root id, 0 when there is none.
KV_EXPORT int32_t ckFindRoot(int32_t create);
// The next free schedule name: "工程表" and one more than the largest number
// after it among the root's children. *length 0 when capacity < 7.
KV_EXPORT void ckNewScheduleName(int32_t root, char* buffer, int32_t capacity, int32_t* length);

// The entry of kind in record's data record: min(L, capacity) bytes of it
// copied, *length that count; the result is the entry's word position, or
// the end of the list when absent (length 0), or 0 without a data record.
// A stored length that is negative or runs past the record ends the walk:
// *length 0, status 3, result -1.
KV_EXPORT int32_t ckGetEntry(int32_t record, int32_t kind, void* buffer, int32_t capacity, int32_t* length);
// Writes the entry of kind (length 0 deletes it), making the data record
// when missing. 0; 1 no record could be made or the record not extended;
// 3 the entry list is damaged (nothing written).
KV_EXPORT int32_t ckPutEntry(int32_t record, int32_t kind, const void* content, int32_t length);

// The same walk over n data words held in memory (word 1 at words[0]): 0
// with the entry's 1-based *position and *length, or the list's end and
// length -1 when absent; 3 a damaged length (nothing found).
KV_EXPORT int32_t ckFindEntryInWords(const int32_t* words, int32_t n, int32_t kind, int32_t* position, int32_t* length);

// The schedule settings: direction 1 saves the chart state as entry 5 of the
// schedule, 0 loads it. 0; 1 loading found no entry (nothing changes).
KV_EXPORT int32_t ckSettingsIO(int32_t schedule, int32_t direction);
// The set-up when a drawing becomes current (schedule 0: its first,
// created with the root as needed). 0; 1 no schedule could be made.
KV_EXPORT int32_t ckOpenSchedule(int32_t schedule);
// Before a save: the current schedule's settings written. Returns 0.
KV_EXPORT int32_t ckSaveSettings(void);
// The tear-down when the drawing closes.
KV_EXPORT void ckCloseSchedule(void);
// Viewpoint tasks of old drawings that name a viewpoint file: the file read
// into a viewpoint list in place of the name.
KV_EXPORT void CKCFTD(int32_t schedule);

// The schedule being shown; 0 between a close and the next set-up.
KV_EXPORT int32_t ckCurrentSchedule(void);
KV_EXPORT void ckSetCurrentSchedule(int32_t schedule);

KV_END_C

// The names the shell's callers use.
inline int32_t ckScheduleSetup(int32_t schedule) { return ckOpenSchedule(schedule); }
inline int32_t ckScheduleSave() { return ckSaveSettings(); }
inline void ckResetSchedule() { ckCloseSchedule(); }
