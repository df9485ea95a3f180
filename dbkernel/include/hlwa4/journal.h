// Undo journal of a database: its changes at cell level are recorded step by
// step in records of another open database (its journal database), so that
// steps can be undone, redone and the open step cancelled. Cells freed while
// journaled are parked, not freed, so that undo and redo give records back
// under the same ids.
//
// Every routine works on the current database. Statuses: -1 nothing to undo
// or redo; 1 no journal (m_a2urdsiz), no open step (m_a2upause), a failed
// allocation or append, a bad journal database; 2 a step is open when it must
// not be, or a journal is already set; 3 not journaled (m_a2ustart) or a
// reopen that does not match (m_a2uadd); 4 the key-file snapshot failed; 5 a
// replayed step has no closing entry.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Journals the current database into database journalDb. 1 bad or journaled
// journal database (or the current one itself); 2 already journaled. Cells
// parked in a saved file are freed first.
KV_EXPORT int32_t m_a2usvcb(int32_t journalDb);
// Opens a step. 3 not journaled; 2 a step is open; 1 no cell for the journal
// records; 4 the key-file snapshot failed.
KV_EXPORT int32_t m_a2ustart(void);
// Ends the open step (discarding the redo chain). Returns the step failure
// flag: 1 when an entry of the step could not be recorded.
KV_EXPORT int32_t m_a2uend(void);
// Rolls the open step back and forgets it; cells it created are freed.
KV_EXPORT void m_a2ucan(void);
// Undoes the current step. 0 also without a journal; 2 a step is open; -1
// nothing to undo; else the replay's status (4, 5).
KV_EXPORT int32_t m_a2uundo(void);
// Redoes the next undone step. As m_a2uundo; -1 nothing to redo.
KV_EXPORT int32_t m_a2uredo(void);
// flag 0 pauses recording inside the open step, any other resumes it.
// 1 no open step.
KV_EXPORT int32_t m_a2upause(int32_t flag);
// Reopens the step last ended to append to it. 2 a step is open; 3 it is not
// the step last written (undone, redone or cleared since).
KV_EXPORT int32_t m_a2uadd(void);
// Closes a reopened step; returns the step failure flag.
KV_EXPORT int32_t m_a2uaddend(void);
// *words = entry words of the open step (0 when none). 1 no journal.
KV_EXPORT int32_t m_a2urdsiz(int32_t* words);
// flags 1: parked cells freed and the key files kept for undo released;
// flags 2: every step record freed. 2 a step is open.
KV_EXPORT int32_t m_a2uclr(int32_t flags);
// m_a2uclr, then the journal is ended for the current database.
KV_EXPORT int32_t m_a2ucls(int32_t flags);
// Save bracket: phase 0 joins the two parked lists into one for the saved
// file, phase 1 separates them again.
KV_EXPORT int32_t m_a2usav(int32_t phase);

KV_END_C
