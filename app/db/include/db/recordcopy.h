// Record-graph copy: the reachability walk that fills the copy queue with
// everything the roots own, and the two-pass copy that makes and fills one
// copy per queued record, inside one drawing or into another.
//
// Walk modes: 1 plain copies, 2 copies (or moves) that are then placed, 3
// placements that mirror. Which relations are followed comes from the
// relation tables (copy follow 1 in mode 1, 2 in modes 2 and 3) and, for
// figures, from the kind's relation fields (follow flag 2: mode 3 only).
//
// Copy ids: after pass 1 prefix word 4 of every queued source record holds
// minus the id of its copy (a mapped entry: minus the record chosen for it).
// Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The closure of the queued roots, with the source database current. 0;
// 1003 complete and a key-file control block was met; 1 an append failed;
// 2 a related record of a type the relation does not allow; 3 a record of
// type 5 or another unknown type queued, a damaged record, a pair list on
// a field of the wrong class, a composite of an unknown entry form. On 1, 2
// and 3 every visit mark is restored.
KV_EXPORT int32_t b4CopyQueue(int32_t mode);
// The walkers of one record (reach: the relation through which it was
// reached, 0 otherwise); results as above, 1003 from a5WalkEntity only.
KV_EXPORT int32_t a5WalkEntity(int32_t id, int32_t mode);
KV_EXPORT int32_t a5WalkList(int32_t id, int32_t reach, int32_t mode);
KV_EXPORT int32_t a5WalkLink(int32_t id, int32_t reach, int32_t mode);
KV_EXPORT int32_t a5WalkFigure(int32_t id, int32_t mode);
KV_EXPORT int32_t a5WalkComposite(int32_t id);

// Both passes over the queue, source current. 0; 1 a copy could not be
// made in pass 1 (copies made so far stay); 2 a record could not be filled
// in pass 2.
KV_EXPORT int32_t copyRecordsByType(void);
// The copy of a record in the running copy (a mapped record: the record
// chosen for it), read in the source database; 0 for a record that is not
// copied, and before pass 1 has made the copies or once the queue is
// unmarked.
KV_EXPORT int32_t a5CopiedId(int32_t record);
// Pass-2 fillers (a negative id: a mapped record whose chosen record takes
// the translated slots, its prefix unchanged). Entity: 1 no name record or
// an outside record of an unknown type; 2 a record that should be outside
// is queued; 3 a slot cannot be copied; 4 no outside-link list.
KV_EXPORT int32_t a5CopyEntityRec(int32_t id);
// One pair-list or chain slot (slot index = relation - 1, or field - 1 of
// a figure). 0 or 1.
KV_EXPORT int32_t a5CopyChainSlot(int32_t record, int32_t slotIndex);
// Notes [copy, relation, outside record, partner] for every outside record
// of the relation in the relation's outside-link list. 0 or 1.
KV_EXPORT int32_t a5NoteOutsideLinks(int32_t record, int32_t relation);
// List and link records: 0 or 1.
KV_EXPORT int32_t a5CopyListRec(int32_t id, int32_t reach);
KV_EXPORT int32_t a5CopyLinkRec(int32_t id, int32_t reach);
// Figure records: 0; 1 an unreadable prefix, no name record, an outside
// record of an unknown type; 2 a record that should be outside is queued;
// 3 a chain field cannot be copied; 10 no memory.
KV_EXPORT int32_t a5cpd(int32_t id);
KV_EXPORT int32_t a5CopyComposite(int32_t id);

KV_END_C
