// Reading QVF record streams into the current drawing: the record importer,
// its handlers, the reference repair after a read and the file command.
// Statuses are returned and left in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Re-points the information-id values noted in work list 5 to the new
// records (an id the read did not translate becomes 0). 0; 2 no work memory.
KV_EXPORT int32_t ceimnt(void);
// The objects the read created or reused (at most capacity into ids) and
// the removal of layer names it created that received nothing. 0; 1 more
// objects than capacity; 2 no work memory.
KV_EXPORT int32_t cekget(int32_t* ids, int32_t capacity, int32_t* count);

KV_END_C

KV_BEGIN_C

// ---- handlers of the structure records, in the import's current kind ----
// The group (a sheet in kind 1) from its name, value, coordinate system
// (origin and three axes) and integers. 0 made; 10 it existed (made
// current); else the maker's status.
KV_EXPORT int32_t ceigrc(const char* name, int32_t length, double value, const double* system, const int32_t* ints,
                         int32_t intCount, int32_t* group);
// 0 and the group of that name is current; 1 none.
KV_EXPORT int32_t ceigrs(const char* name, int32_t length);
// The layer name made (0) or found (10), then current; else the maker's status.
KV_EXPORT int32_t ceiskc(const char* name, int32_t length, int32_t* layer);
// 0 and the layer of that name is current; 1 none.
KV_EXPORT int32_t ceisks(const char* name, int32_t length);
// The cell of the current layer and group: 0 found (not made current) or
// made (current, with the attribute words as its attributes); 10 it existed
// when made; 2 no current layer or group; 3 as ceSetImportCell.
KV_EXPORT int32_t ceilyc(const int32_t* words, int32_t count, int32_t* cell);
// Makes the cell current (below 1: none) with the frame of the current
// group; 3 the group has not exactly one coordinate-system record.
KV_EXPORT int32_t ceSetImportCell(int32_t cell);
// A new object under the current cell with a figure of the element words
// (none for count 0). 0; 2 no cell; a ceidat status.
KV_EXPORT int32_t ceImportObject(const double* words, int32_t count, int32_t* object, int32_t* figure);
// A new figure of the element words, stored relative to the current group,
// member references translated. 0; 3 a member absent from the read; 4 a set
// member cannot be resolved; status x 10000 + 1 a damaged stream or a failed
// write.
KV_EXPORT int32_t ceidat(const double* words, int32_t count, int32_t* figure);
// Replaces the object's opening figure by the element. 0; status x 10000 + 1.
KV_EXPORT int32_t ceikai(int32_t object, const double* element, int32_t count);

KV_END_C

KV_BEGIN_C

// ---- the record importer ----
// Reads records (words 8-byte words) into the current drawing. Mode 1: a
// whole stream that must hold a version record; other modes: records as
// they come, the version read before. 0 done (records that could not be
// used are counted, see ceImportFailures); 4 no valid version record; -1
// the user declined the drawing-name question.
KV_EXPORT int32_t ceImportRecords(int32_t mode, const double* records, int32_t words);
// ceImportRecords in mode 1 for a block in memory.
KV_EXPORT int32_t ceImportBlock(const double* records, int32_t words);
// The records refused, failed or skipped for an unknown id since the last
// ceImportFailuresReset (ceImportBlock resets at its start).
KV_EXPORT int32_t ceImportFailures(void);
KV_EXPORT void ceImportFailuresReset(void);
// The block adapter of the paste and the sheet settings: 2 when any record
// could not be used, so that the caller undoes the read whole.
KV_EXPORT int32_t ceImportBlockStrict(const double* records, int32_t words);
// The drawing's number of the internal file a stream carried under number,
// taken out of the read's file map (the texture that uses it). 0; 1 the
// stream brought no such file (*file 0). *file is 0 when the file could
// not be made.
KV_EXPORT int32_t ceInternalFileTake(int32_t number, int32_t* file);
// The entries of that map.
KV_EXPORT int32_t ceInternalFileCount(void);

KV_END_C

KV_BEGIN_C

// ---- the file command ----
// Asks for an exchange file (.qvb or .qvt) into buffer (capacity bytes),
// *length its length. 0; 1 cancelled (empty path).
KV_EXPORT int32_t cefget(char* buffer, int32_t capacity, int32_t* length);
// Reads the named exchange file (length 0: asked for; below 0: up to the
// NUL) into the current drawing as one undo step. 0 read, cancelled or a
// path over 255 bytes; 1 no room for a record or the repair failed; 2 not a
// .qvb or .qvt path; status x 1000 + 3 the file cannot be opened or read;
// status x 1000 + 4 a record cut short; 5 a record refused; 6 no version
// record or a version outside 1 to 5. The drawing is rolled back on every
// failure.
KV_EXPORT int32_t ceifil(const char* name, int32_t length);

KV_END_C
