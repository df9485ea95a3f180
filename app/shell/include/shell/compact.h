// Compact save: a fresh database holding only what the drawing's roots reach
// (the named sets, the named variables of record 1 and what hangs off them,
// the internal-file store), with the record ids kept as plain data repaired;
// command 112 compacts and reopens, command 113 writes a copy for older
// programs (data version 19, file format 0, cells of 16 words).
//
// Invariants
//  - Nothing is deleted before its replacement is complete: the new file is
//    written under a temporary name in the target's folder and renamed over
//    the target only after its database closed successfully; the drawing's
//    own file is replaced only after the drawing closed.
//  - On every failure the target name keeps what it held and no temporary
//    file of the attempt stays (except a compacted copy whose rename over
//    the drawing's own file failed: it is left beside it).
//  - The source drawing stays open and current throughout compactSaveDatabase.
//  - B1CSRES, b1CSCA and b1CSCATwin read in the source and write in the
//    target; each returns with the caller's current database.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Copies the current drawing into a new drawing file at path (length < 0:
// NUL-terminated). version 0 keeps the format; -1 writes the older format.
// 0; 1 target folder not writable, no key TEMPORARY, no work name, target
// not opened; 2 sheets refused or named sets not copied; 3 roots not
// entered; 4 record copy failed; 5 second copy pass failed; 6 named
// variables not re-created; 7 hook DB_CompSave refused; 10 target not closed.
KV_EXPORT int32_t compactSaveDatabase(int32_t version, const char* path, int32_t length);
// Creates every named set of source in target with its links (kind 2) or
// data words (kinds 3 and 10). 0; 1 no sets; 2 not listed; 3 a kind-2 set
// with a non-set relative, more than one, or data from word 10 on.
KV_EXPORT int32_t b1CopyNamedSets(int32_t source, int32_t target);
// Compact save with clean-up (options bit 1 unused coordinate systems,
// bits 2/4/8 the parts clean-up), close and reopen. 0; -1 no drawing or
// path; -2 no temporary name; -3 close failed; -4 file swap failed (the
// compacted copy stays beside the target); -5 reopen failed; -6 clean-up
// failed (undone); -7 sheet sub-view resize under way; or the compact result.
KV_EXPORT int32_t b1CompactDrawing(int32_t reopen, int32_t options, const char* path);
KV_EXPORT int32_t b1CompactReopen(int32_t options, const char* path);
// The dialog of command 112 (sub-window 107). 0 save with *options and the
// path; 1 cancelled; 2 window not opened; 4 not shown; 5 no key DBSERVER.
KV_EXPORT int32_t b1CompactDialog(int32_t* options, char* path, int32_t capacity, int32_t* length,
                                  int32_t* window, int32_t* event);
// Command 112. 0 done or cancelled; 1 no drawing or dialog failure; 2 compaction failed.
KV_EXPORT int32_t b1CompactCmd(void);
// A copy of the current drawing in the older format. 0; -7 resize under
// way; -1 no drawing, empty path or the drawing's own name; or the compact result.
KV_EXPORT int32_t b1SaveOldFormat(const char* path);
// Command 113. 0 done or cancelled; 1 no drawing or empty name; 2 failed or no DBSERVER.
KV_EXPORT int32_t b1SaveOldFormatCmd(void);
// The compact save in its mode 0 on a name (command files): no question asked.
KV_EXPORT int32_t b1CompactSaveByName(const char* name, int32_t length);

// ---- named roots ----
// Enters the roots of the current database into the record copy under way. 0; 1 user keys unreadable.
KV_EXPORT int32_t B1CSENT(void);
// Re-creates the named variables in target after the copy. 0, or step code
// (1000 kinds, 2000 parts, 3000 attributes, 4000 schedule, 5000 settings
// and CAD environment, 6000 user keys, sets, options, internal files) +
// the step's code (1 no copy, 2 no list record or repair failed, 9 key file).
KV_EXPORT int32_t B1CSRES(int32_t source, int32_t target);

// ---- record-id repairs ----
// The CAD environment in target. 0; 1 short index record; 2 no copy; 3000 + b1CSAL's code.
KV_EXPORT int32_t b1CSCA(int32_t environment, int32_t target);
// A sheet group's view data in target. 0; 1 no memory; 2 no copy; 3000 + b1CSAL's code.
KV_EXPORT int32_t b1CSCATwin(int32_t group, int32_t target);
}

// The options word of command 112 (kept for the session).
int32_t& b1CompactOptions();
