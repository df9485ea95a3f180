// Set search and set copy over the set store, the second set store of a
// parts database beside the drawing's, the sheet-group set and small set
// helpers. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The sets that hold any of the ids (kind 0, climbing to the sets that
// hold those), or only sets made of them (kind 1: others dropped; kind 2:
// others are an error). 0; 1 the output is full; -1 (kind 2) a set holds a
// record outside the list, (kinds 1, 2) a found set holds a set not found.
KV_EXPORT int32_t b5fid(int32_t kind, const int32_t* ids, int32_t n, int32_t* sets, int32_t size, int32_t* count);
// Makes again, in the target store, the sets made of the copied records,
// with the copies (minus prefix word 4) as members. source and target 0:
// the current store. 0; 2 the stores do not belong to the databases; 3 a
// set holds a set that is not copied; -1 from b5fid; b5NewSet's status.
KV_EXPORT int32_t b5copy(int32_t source, const int32_t* ids, int32_t n, int32_t target);
// 0 when every set that holds a listed record holds only listed records.
KV_EXPORT int32_t b5fidAll(const int32_t* ids, int32_t n);

// The sets of the current database as the second store, made live. 0; 1
// one is open; 2 the current database is the primary store's; 3 they could
// not be loaded (the primary store is live again).
KV_EXPORT int32_t b5OpenSecond(void);
// Writes and frees the second store (b5term's mode) in its database, which
// stays current; the primary store is live again. 0; 1 none is open.
KV_EXPORT int32_t b5CloseSecond(int32_t mode);
// Makes the primary (0) or second (1) store live.
KV_EXPORT void b5SwapStore(int32_t which);
KV_EXPORT void b5RekeyDb(int32_t oldDb, int32_t newDb);
// The set bracket of another database's sets, as the parts routines name
// it: b5OpenSecond; b5CloseSecond with disposition bit 1 writing the sets
// back (2 only frees them); mode 1 the bracket's sets live, 2 the
// drawing's (nothing when no bracket is open).
KV_EXPORT int32_t b5SessionBegin(void);
KV_EXPORT int32_t b5SessionEnd(int32_t disposition);
KV_EXPORT void b5SessionSetMode(int32_t mode);
KV_EXPORT int32_t b5SetCount(void);

// The sheet-group set "%&SheetGr" of the current drawing (mode 1 makes it
// when missing); *set 0 when absent.
KV_EXPORT void b4SheetGroupName(int32_t mode, int32_t* db, int32_t* set);
KV_EXPORT void b4SheetGroupGet(int32_t* db, int32_t* set);
// Adds a sheet group. 0; 10 the name exists (*record that member); 2 no
// set or no record.
KV_EXPORT int32_t b4SheetGroupAdd(const char* name, int32_t length, int32_t* record);
// The sheet group of exactly that name, 0 when none.
KV_EXPORT void b5sgid(const char* name, int32_t length, int32_t* record);
KV_EXPORT int32_t b4StubGetMode(void);
KV_EXPORT void b4StubSetMode(int32_t value);

KV_END_C
