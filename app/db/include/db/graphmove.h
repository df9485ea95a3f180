// Moving figure record graphs: re-expressing a structured figure and the
// records it refers to in another coordinate system, and handing the chain
// memberships of every record a graph owns to a new owner.
//
// The visit queue of a7CollectRefs is one for the process: ids enter a
// staging buffer of 30,000; a full buffer spills into an overflow work
// record; batches of at most 30,000 ids are handed out from either. A visited
// record carries its mark in prefix word 4 (the negated value, -1 for 0)
// only while a7CollectRefs runs.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

enum { kA7VisitBatch = 30000 };

KV_BEGIN_C

// Re-expresses figure record `figure` and the records it refers to in
// coordinate system target (0: the work plane, -1). 0; 1 a code without kind
// slot or with an empty layout; 2 a layout type outside 1-26; 3 a reference
// without exactly one related record, a point record of the wrong code or
// too few coordinate words; 4 a layout type 9 or 12; 5 nesting deeper than
// 10 records. Work done before a failure stays done. Also in azerr.
KV_EXPORT int32_t A7CCC2(int32_t target, int32_t figure);
// Walks the graphs the owned reference fields reach from ids; owner > 0
// takes over their chain memberships, owner <= 0 only removes them. 0; 1 the
// visit queue cannot spill (no cell for its overflow record); 2 a reference
// field holds more than one record; 3 a record copy or delete holds the
// marks of prefix word 4. Marks are cleared and the overflow record deleted
// on every return. Also in azerr.
KV_EXPORT int32_t a7CollectRefs(int32_t owner, const int32_t* ids, int32_t count);
// The queue's steps: mark and enqueue ids not yet marked (0, 1 a spill
// failed); load the next batch (0, 1 nothing left); spill the staging
// buffer into the overflow record (0, 1 no cell).
KV_EXPORT int32_t a7EnqueueRecords(const int32_t* ids, int32_t count);
KV_EXPORT int32_t a7NextVisitBatch(void);
KV_EXPORT int32_t a7FlushVisitQueue(void);

KV_END_C
