// Extended key files and name indexes.
//
// An extended key file handle (0-based) stands either for a key file of the
// current database (keyfile.h) or for a keyed list in memory (keylist.h), in
// an area of its own or in the caller's. A name index (0-based) keeps records
// by their first name: entries of a + 1 words, the name padded with blanks to
// 4a bytes and then the record id, in an extended key file held in memory or in
// a key file of the current database.
//
// Statuses: 1 no memory; 2 bad or unsuitable handle; 3 open failed (database)
// or a put, get or delete failed for another reason than its own statuses;
// 4 open failed (memory). Put statuses 6-8 and get and delete statuses 9-11
// of keyindex.h pass through.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// New handle with its key type, key length (in the key's units) and data words.
KV_EXPORT int32_t m_k4xinit(int32_t memory, int32_t keyType, int32_t keyLength,
                            int32_t dataLength, int32_t* handle);
// Before opening: the caller's chained area (memory handles) or an existing
// control-block record (database handles).
KV_EXPORT int32_t m_k4xsetA0adr(int32_t handle, int32_t* desc, int32_t* area);
KV_EXPORT int32_t m_k4xsetKcbinf(int32_t handle, int32_t record);
KV_EXPORT int32_t m_k4xopen(int32_t handle);
KV_EXPORT int32_t m_k4xfput(int32_t handle, const void* key, int32_t count, int32_t* entry,
                            const char* disposition);
KV_EXPORT int32_t m_k4xfget(int32_t handle, const void* key, int32_t count, int32_t* entry);
KV_EXPORT int32_t m_k4xfdel(int32_t handle, const void* key, int32_t count, int32_t* entry);
// Closes; a text beginning "DEL" also deletes the contents.
KV_EXPORT int32_t m_k4xclos(int32_t handle, const char* text);
// Closes every handle without deleting contents and drops the table.
KV_EXPORT void m_k4xend(void);
KV_EXPORT int32_t m_k4xgetA0adr(int32_t handle, int32_t** desc, int32_t** area);
KV_EXPORT int32_t m_k4xgetKcbinf(int32_t handle, int32_t* record);
KV_EXPORT int32_t m_k4xgetK4id(int32_t handle, int32_t* id);

// Opens a name index of names a words wide (0 = 5, at most 100) in memory
// (memory != 0) or in a key file of the current database (record 0 = new).
KV_EXPORT int32_t m_k4nopen(int32_t memory, int32_t record, int32_t keyWords, int32_t* index);
// Enters the record under its current first name.
KV_EXPORT int32_t m_k4nfput(int32_t index, int32_t record);
// Removes the record's entry (record 0: the entry last read).
KV_EXPORT int32_t m_k4nfdel(int32_t index, int32_t record);
KV_EXPORT int32_t m_k4ngetKid(int32_t index, int32_t* id);
// Closes; "DEL" also deletes the entries and a key file's control-block record.
KV_EXPORT int32_t m_k4nclos(int32_t index, const char* text);

KV_END_C
