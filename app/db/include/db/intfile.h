// Internal files of a drawing: named, numbered blocks of 32-bit words that a
// drawing carries behind the last page of its master file. Their directory
// is the named set "%&内部file" (one member record per file: number, state,
// size, 0, stored position, scratch position) and the variable "内部file" of
// record 1 (directory set, file counter, stored length). While the drawing
// is open the data lives in a scratch file in the TEMPORARY folder, where
// new data is appended and replaced or removed data is only marked dead; a
// save writes the live blocks back behind the pages.
//
// Every block, stored or scratch: [file number][size n][live size][n words].
// Results are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- per-drawing store ----
// Selects the current database's store, creating it; 0; 1 no memory; 2 the
// "内部file" variable cannot be read.
KV_EXPORT int32_t b4IntFileSelect(void);
// Opens the selected store's scratch file unless open: kind 0 new, 1 seeded
// from the backup data file (master name + "T"). 0; 2 no master name;
// 3 the scratch file cannot be opened; 4 no temporary file name.
KV_EXPORT int32_t b4IntFileOpenWork(int32_t kind);
// After a drawing was opened: copies the stored data behind the pages into a
// new scratch file. Blocks that lie past the end of the master or carry a
// damaged header are reported and their files left without data. 0; 5 read
// or write error; 8 seek error.
KV_EXPORT int32_t b4IntFileAttach(int32_t master);
// After a drawing was opened from its work file: the scratch file is seeded
// from the backup data file and the checkpointed end of data taken. 0.
KV_EXPORT int32_t b4IntFileResume(int32_t master);
// Moves the store of database oldDb to newDb (compact save, rebuild). 0.
KV_EXPORT int32_t b4IntFileRekey(int32_t oldDb, int32_t newDb, int32_t master);

// ---- files ----
// Creates a file under name; *number 0 takes the next number. 0; 10 the
// name exists (*number = minus its number); 11 the given number is held by
// another file (*number = minus that number); 1 no directory or member.
KV_EXPORT int32_t b4IntFileCreate(const char* name, int32_t length, int32_t* number);
// The member record of a file number, 0 when none.
KV_EXPORT int32_t b4IntFileFind(int32_t number, int32_t* member);
// Number and member of the file named so; both 0 when none.
KV_EXPORT int32_t b4IntFileFindName(const char* name, int32_t length, int32_t* number, int32_t* member);
// Reads a file's data. 0; 1 buffer too small (*size still set); 2 no such
// file; 3 damaged member record; 4 seek error; 5 read error or short read.
KV_EXPORT int32_t b4IntFileRead(int32_t number, int32_t* buffer, int32_t capacity, int32_t* size);
// Replaces a file's data (size 0 removes it). 0; 2 no such file; 3 damaged
// member record; 4 seek error; 5 write error.
KV_EXPORT int32_t b4IntFileWrite(int32_t number, const int32_t* data, int32_t size);
// The restore callback of the undo records above. 0; 4 seek; 5 write.
KV_EXPORT int32_t b4IntFileUndo(const int32_t* words, int32_t count);
// Empties a file and deletes its member record. 0; 1 no such file or no
// data; 2 emptying failed.
KV_EXPORT int32_t b4IntFileDel(int32_t number);

// ---- save, close, backup ----
// Before the kernel's close, with the close's disposition ("OVER", "TO",
// "CANCEL", "WORK"; more letters may follow): lays out the live blocks and
// writes their stored positions into the member records, only once the
// layout has been made. 0; 2 unknown word or damaged member; 4 seek error
// or no temporary name; 7 the rebuilt data cannot be written.
KV_EXPORT int32_t b4IntFileFinish(const char* disposition);
// After the close: writes the live blocks behind the pages, flushes them,
// then deletes the scratch file and drops the store. After a failed Finish
// nothing is written; on a failure the scratch file and store stay, so that
// a second Commit can write them. 0; 5 read or write error; 8 seek error.
KV_EXPORT int32_t b4IntFileCommit(void);
// Writes the store's state into the database (work-file saves).
KV_EXPORT void b4IntFileCheckpoint(void);
// Copies the scratch data to target (the backup data file). 0; 2 target not
// created; 4 seek; 5 read or write.
KV_EXPORT int32_t b4IntFileExport(const char* target);

// ---- helpers ----
// End of data of the selected store, in words.
KV_EXPORT int64_t b4IntFileEnd(void);
// Releases every store's table (program end); scratch files are closed. 0.
KV_EXPORT int32_t b4IntFileFreeTables(void);

KV_END_C

