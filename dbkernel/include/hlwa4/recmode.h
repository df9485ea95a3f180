// Process-wide modes of the record layer and the change-check mark.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Strict links (0 default): ids checked against the page cache and link
// inconsistencies fatal. Returns value.
KV_EXPORT int32_t m_a4sdmod(int32_t value);
KV_EXPORT int32_t m_a4gdmod(void);
// Schema lookup of back words (0 default) and link mode (1 default, or 2).
KV_EXPORT void m_a4smod(int32_t schemaLookup, int32_t linkMode);
KV_EXPORT void m_a4qmod(int32_t* schemaLookup, int32_t* linkMode);
// Forgets the loaded per-database state (named-slot modes read from the
// variable "SCHEMER " of record 1) when it is the current database's; the
// next routine that needs it reads it again.
KV_EXPORT void m_a4rtrm(void);
// Index path of a record (its chain's cells) to the debug channel; -1.
KV_EXPORT int32_t m_a4dbg1(int32_t record);
// Marks the current database for the change check and clears its deletion
// note; records created before now no longer count as new.
KV_EXPORT void m_a4hset(void);
// Sets the deletion note when the current database is the marked one.
KV_EXPORT void m_a4hflg(int32_t value);
// The deletion note of the current database, -1 when it is not marked.
KV_EXPORT void m_a4hck2(int32_t* flag);

KV_END_C
