// The record-copy session and its queue, the one work list of the program.
//
// A session collects the records of a graph in a queue of entries: copy
// entries of 3 words [record (negative: mapped to an existing record),
// reach relation, saved prefix word 4] or work-list entries of 1 word
// [record]. While a record is queued its prefix word 4 (its set owner)
// holds the visit mark: minus the old value, -1 for 0. The memory queue
// holds 150,000 words; a full queue is appended to an overflow work record
// (in the session's scratch database when one is open) and the whole queue
// is read back in windows of at most 150,000 words.
//
// Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Source and target databases; crossing = both set and different.
KV_EXPORT void a5CopySetDbs(int32_t source, int32_t target);
KV_EXPORT void a5CopyGetDbs(int32_t* source, int32_t* target);
// Starts a session: counters, overflow record, window and result lists
// cleared. Mode 1 crosses when both stored databases are set and differ,
// modes 2 and 3 copy inside the current database.
KV_EXPORT void a5CopyBeginMode(int32_t mode);
KV_EXPORT void a5CopyBegin(void);
KV_EXPORT void a5CopyBeginLocal(void);
KV_EXPORT void a5CopyBeginLocal3(void);
// Adds roots: modes 1 and 2 as copy entries with reach relation 0, mode 3
// as work-list entries. 0; 2 n < 1; 10 no memory; 1 the add failed.
KV_EXPORT int32_t a5CopyAddRootsMode(int32_t mode, const int32_t* ids, int32_t n);
KV_EXPORT int32_t a5CopyAddRoots(const int32_t* ids, int32_t n);
KV_EXPORT int32_t a5CopyAddRoots2(const int32_t* ids, int32_t n);
KV_EXPORT int32_t a5WorkListAddRoots(const int32_t* ids, int32_t n);
// Copy entries with their reach relations (all 0 for a null reach). 0; 1
// the overflow record or the queued-entity list cannot be made; 2 a mapped
// record's set is not found in the source.
KV_EXPORT int32_t a5CopyTableAdd(const int32_t* ids, const int32_t* reach, int32_t n);
// Work-list entries: a zero id, a marked record and a coordinate-system
// figure (code 1) are skipped. 0, or 1 as above.
KV_EXPORT int32_t a5WorkListAdd(const int32_t* ids, int32_t n);
// Hands out the next block of unread entries (a5CopyWindow). 0 handed out;
// 1 none left; 2 the memory queue could not be moved to the overflow record
// (reported on the debug channel; the session is left as it was).
KV_EXPORT int32_t a5CopyNextWindow(void);
// Moves the memory queue to the overflow record. 0, or 1 when the record
// cannot be made or written.
KV_EXPORT int32_t a5CopySpill(void);
// Deletes the overflow record in its database; the counters stay.
KV_EXPORT void a5CopySpillFree(void);
// Restores prefix word 4 of every record of the queue (copy entries), then
// puts the copies set aside by a5CopyDeferMember into their sets.
KV_EXPORT void a5CopyUnmark(void);
// A copy to enter its named set once the queue is unmarked: while marked,
// the originals' prefix word 4 (their set) does not say which set holds
// them, and a set whose head or tail is an original could not take it.
KV_EXPORT void a5CopyDeferMember(int32_t set, int32_t copy);
// Ends the session: overflow record and result lists deleted, counters
// cleared; a crossing session ends the crossing.
KV_EXPORT void a5CopyEnd(void);

// The set owner a marked record had before it was marked (minus its prefix
// word 4), 0 when it is not marked; read in the source database of a
// crossing copy.
KV_EXPORT int32_t b4MarkedOwner(int32_t record);

KV_END_C

#ifdef __cplusplus
#include <span>

namespace kv::db {

constexpr int32_t kCopyQueueWords = 150000;

// The entries handed out by the last a5CopyNextWindow.
std::span<const int32_t> copyWindow();
// Sets the read position, the overflow words read and the window to 0, so
// that the queue is read again from its first entry.
void copyRewind();
// Clears the session for a local work list (the delete): crossing 0, every
// counter 0, the overflow record forgotten.
void copyResetLocal();
// Calls f for every word of the queue in order (overflow record first)
// without moving anything; for the restore after a failure.
template <class F>
void copyForEachWord(F f);
void copyForEachWordImpl(void (*f)(int32_t word, void* context), void* context);
template <class F>
void copyForEachWord(F f)
{
    copyForEachWordImpl([](int32_t w, void* c) { (*static_cast<F*>(c))(w); }, &f);
}
// True between a5CopyBegin* and a5CopyEnd.
bool copySessionOpen();
// Pass 1 made the copies of the open session (a5CopiedId answers from then
// until the queue is unmarked or the session ends).
void copyNoteCopiesMade();
bool copyCopiesMade();
// The session's databases: crossing when source and target are set and
// differ; home is the database that was current when the roots went in.
struct CopyDbs {
    int32_t source, target, crossing, home;
};
CopyDbs copyDbs();
void copySetHome(int32_t db);
// Ends the session as a5CopyEnd does; the crossing stays set unless asked.
void copyFinish(bool endCrossing);
// The result lists of the session (0 the walked entities, 1 the copied
// entities): a work record and its word count, deleted by a5CopyEnd.
int32_t& copyResultList(int32_t which);
int32_t& copyResultCount(int32_t which);
// Total words in the queue (overflow and memory), for tests.
int64_t copyQueuedWords();
// Test hooks: the spill fails while set (a full disk, no cells); the queue
// and its windows hold `words` words (0: the real 150,000).
void copyFailSpillForTest(bool fail);
void copyLimitForTest(int32_t words);

}  // namespace kv::db
#endif
