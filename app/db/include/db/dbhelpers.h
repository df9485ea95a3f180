// Small database helpers of the session code and the exchange import: the
// part-definition relation, a one-record delete and the configuration
// database's id.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Deletes the record with everything it owns; b4DeleteTree's status.
KV_EXPORT int32_t b4DeleteOne(int32_t record);
// Links b into relation 16 (part definition) of a, b's side relation 15,
// and keeps a's relation 16 as a list. 0; 1 when either is not an entity
// record of the current database.
KV_EXPORT int32_t b4PartDefLink(int32_t a, int32_t b);
// Removes that link; 0, or 1 as above.
KV_EXPORT int32_t b4PartDefUnlink(int32_t a, int32_t b);
// The records in relation 16 of a, in batches (kernel cursor convention).
// 0, or 1 when a is not an entity record (*count 0, *cursor 0).
KV_EXPORT int32_t b4PartDefList(int32_t a, int32_t* ids, int32_t size, int32_t* count, int32_t* cursor);
// The configuration database's id (0 when none is open).
KV_EXPORT void b0ConfigDbSet(int32_t db);
KV_EXPORT int32_t b0ConfigDbGet(void);
// Does nothing.
KV_EXPORT void b0SessionHook(void);
// Destroys the two image lists of the attribute views (shutdown).
KV_EXPORT void b0ReleaseImageLists(void);

KV_END_C
