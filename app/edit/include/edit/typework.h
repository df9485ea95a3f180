// The record work of a change notice per type, and its helpers: refusals of
// deletions that would break relations held from outside, openings,
// attachments, shared members, and the final deletion of detached elements.
// Counts count int32 keys. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Restores the journal (record > 0) and deletes the elements with what they
// own; the windows are not touched. 0.
KV_EXPORT int32_t b0ceDeleteFinal(const int32_t* keys, int32_t count, int32_t journal);
// For each key, its first relation-36 partner that is not a key goes into
// out (one per key at most). 0; 1 (azerr 1) out is full.
KV_EXPORT int32_t b0AttrRefsOutside(const int32_t* keys, int32_t count, int32_t* out, int32_t capacity, int32_t* n);
// The elements whose figures share member references with the keys'
// figures, added to the sorted set. 0; 1 the search failed, 2 more than
// 3000 shared or the set is full, 3 a figure without element.
KV_EXPORT int32_t b0SharedMemberElems(const int32_t* keys, int32_t count, int32_t* set, int32_t capacity,
                                      int32_t* n);
// Removes every interference link (relation 12) of the elements and
// detaches attached elements (relation 8) whose boxes no longer meet them.
KV_EXPORT void b0AttachRecheck(const int32_t* keys, int32_t count);
// Gives each key's member figure its own copy of every figure it refers to
// that has more than one owner (at most 500 references a member), so that
// the element can leave its scope without taking shared figures along. 0;
// 2 a referenced figure cannot be read, 3 its copy cannot be stored, 4 the
// reference cannot be rewritten. Also in azerr.
KV_EXPORT int32_t b0MemberRefsUnshare(const int32_t* keys, int32_t count);
KV_END_C
