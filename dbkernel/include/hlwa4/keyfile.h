// Key files: key indexes (keyindex.h) that belong to a database, their control
// block stored in data words 1-16 of a type-8 record so that they survive
// closing and reopening the database. Open key files are named by a 1-based
// id; at most 50 control blocks are cached, the others wait in work records
// (type 11) of their own databases. Every call selects the key file's database
// and gives the caller's current database back before returning.
//
// An id out of range or not open is a program error: the routine reports its
// name with code 1 or 2 and stops the process (m_k4clos ignores an id that is
// not open; m_k4nchk returns the code). Put, get and delete statuses are those
// of keyindex.h. A block that cannot be loaded gives 99.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Frees every id and every cache cell.
KV_EXPORT void m_k4init(void);
// Opens a key file of the current database from its control-block record.
// 0; -1 the id table cannot grow; -2 no cache cell; 1-10 as m_k2init, also
// for stored words (IN, INOUT) that do not fit; 11 a stored root, count or
// tree that does not hold together. A refused file is not written back.
KV_EXPORT int32_t m_k4open(int32_t* id, int32_t record, int32_t reserveFlag, int32_t reserve1,
                           int32_t reserve2, const char* access, const char* mode,
                           int32_t keyLength, int32_t keyType, int32_t entryLength,
                           int32_t nodeSize);
// Writes the block back when changed and closes.
KV_EXPORT void m_k4clos(int32_t id);
KV_EXPORT int32_t m_k4fput(int32_t id, const void* key, int32_t count, int32_t* entry,
                           const char* disposition);
KV_EXPORT int32_t m_k4fget(int32_t id, const void* key, int32_t count, int32_t* entry);
// m_k2fill on a key file: an empty file filled with sorted entries at once.
KV_EXPORT int32_t m_k4fill(int32_t id, const int32_t* entries, int32_t count);
KV_EXPORT int32_t m_k4fdel(int32_t id, const void* key, int32_t count, int32_t* entry);
KV_EXPORT void m_k4adel(int32_t id);
// Rewrites the entry last read (the key must stay the same).
KV_EXPORT int32_t m_k4cput(int32_t id, const int32_t* entry);
KV_EXPORT int32_t m_k4spos(int32_t id);
KV_EXPORT void m_k4pos(int32_t id, int32_t n, int32_t* moved);
// Puts the cursor on the n-th (0-based) entry with the full key, unless stamp
// equals the access counter.
KV_EXPORT void m_k4kpos(int32_t id, const void* key, int32_t n, int32_t stamp);
KV_EXPORT int32_t m_k4qrn(int32_t id, int32_t* count);
// Key words, key type and entry length; result the entry length.
KV_EXPORT int32_t m_k4qsiz(int32_t id, int32_t* keyWords, int32_t* keyType, int32_t* entryLength);
// The access counter (raised by every use).
KV_EXPORT void m_k4qst(int32_t id, int32_t* counter);
KV_EXPORT int32_t m_k4sts(int32_t id);
KV_EXPORT int32_t m_k4qkcb(int32_t id, int32_t* database, int32_t* record);
// A stamp of the key file's entries: it moves on with every change of them
// (and with the open), never coming back to an earlier value; 0 when the id
// is not open. A copy kept beside the file holds while the stamp stays.
KV_EXPORT uint64_t m_k4qchg(int32_t id);
// The open id of (database, record); 0 in *id when none (result: ids handed out).
KV_EXPORT int32_t m_k4qkid(int32_t database, int32_t record, int32_t* id);
// Moves every key file of database a to database b; result: ids handed out.
KV_EXPORT int32_t m_k4cvcb(int32_t a, int32_t b);
KV_EXPORT int32_t m_k4kin(int32_t id, int32_t* cell);
KV_EXPORT int32_t m_k4kin0(int32_t id);
KV_EXPORT int32_t m_k4kout(int32_t* cell);
KV_EXPORT int32_t m_k4kchk(int32_t id);
KV_EXPORT int32_t m_k4nchk(int32_t id, int32_t fix);
// Releases without writing (database 0: all).
KV_EXPORT void m_k4free(int32_t database);
KV_EXPORT void m_k4free0(int32_t id);
KV_EXPORT void m_k4writ(int32_t database);
// Writes changed blocks back (database 0: all); free 1 also releases those written.
KV_EXPORT void m_k4writ2(int32_t database, int32_t free);
KV_EXPORT void m_k4term(int32_t database);

KV_END_C
