// Record-level databases: ids, open, close, save and check through the
// record layer, which adds the work record, the key files and the schema (a
// key file of named sets named by the variable "SCHEMER " of record 1) to the
// database core. Every routine works on the current database.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Creates a database id for two open files and makes it current; the status
// of m_a2init (nothing selected on failure).
KV_EXPORT int32_t m_a4init(int32_t* id, int32_t master, int32_t work);
// Releases the database's key files unwritten and gives the id back.
KV_EXPORT int32_t m_a4term(int32_t id);
KV_EXPORT void m_a4svcb(int32_t id);
KV_EXPORT int32_t m_a4qvcb(int32_t* id);
// Opens the master at a generation (0 latest); a new file gets its work
// record 1. Returns the open's status (after "A2OPEN ERROR" and "NOT FIND
// VER" on the debug channel); a failed generation query (80), no cell (3) or
// a work record other than 1 (81) close the database again unwritten and
// are returned (in azerr too).
KV_EXPORT int32_t m_a4open(int32_t generation);
// Opens the state saved in the work file: 0, or the status of m_a2open's
// work open (11 a work file that is no save of this master), after "A2OPEN
// ERROR" on the debug channel. A bad id, a database open already or one
// without a work file of its own stop the process.
KV_EXPORT int32_t m_a4opnw(void);
// Writes back the key files ("CANCEL": drops them; "OVERC": keeps them
// open), closes the schema key file and closes through m_a2clos, whose
// status it returns. The database stays current.
KV_EXPORT int32_t m_a4clos(const char* mode, const void* text, int32_t length, int32_t* result);
// Closes through m_a2clos without touching the key files.
KV_EXPORT int32_t m_a4cls2(const char* mode, const void* text, int32_t length, int32_t* result);
// Key files written back and kept, then the work-file save; 0 or azerr.
KV_EXPORT int32_t m_a4wsav(void);
// File-structure check, then free-cell check; the first code found (also in
// azerr), 0 when both pass. Nothing is saved.
KV_EXPORT int32_t m_a4dbchk(void);
// Copies the cell store of database from into database to.
KV_EXPORT int32_t m_a4ngdb(int32_t from, int32_t to);
// Generation query "ON", "NEXT", "REV": 0 found, 1 none (generation 0), 2 bad mode.
KV_EXPORT int32_t m_a4qver(const char* mode, int32_t* generation);
// Stores 9, 5, 7, 26 and flag 0.
KV_EXPORT int32_t m_a4qinf(int32_t any1, int32_t* info, int32_t any2, int32_t any3, int32_t* flag);

// Lists the type-2 and type-10 records created (new) or changed since the
// change-check mark (m_a4hset), in ascending order, scanning changed pages
// from *cursor (0 at the start; 0 again when the scan is complete). A list
// of capacity 0 is not collected. The scan stops before a page when a list
// of capacity >= cells per page has less room than that (*cursor = that
// page, result 0). 1 (azerr 1) when an entry does not fit.
KV_EXPORT int32_t m_a4hck1(int32_t* newIds, int32_t newCapacity, int32_t* newCount, int32_t* changedIds,
                           int32_t changedCapacity, int32_t* changedCount, int32_t* cursor);

// Loads the schema of the current database: mode 2 never creates it, 1 and 3
// create it when missing. m_a4set = mode 2, m_a4setc = mode 3.
KV_EXPORT void m_a4rint0(int32_t mode);
KV_EXPORT void m_a4set(void);
KV_EXPORT void m_a4setc(void);
// Named-slot modes of type 2 (srmod) and of sets of type 10000002 (srmods),
// stored in "SCHEMER "; the queries load (and create) the schema first.
KV_EXPORT void m_a4srmod(int32_t value);
KV_EXPORT void m_a4srmods(int32_t value);
KV_EXPORT int32_t m_a4qrmod(void);
KV_EXPORT int32_t m_a4qrmods(void);

KV_END_C
