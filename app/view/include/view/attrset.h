// Display-attribute overrides: small interned sets of fill, line type,
// colour and line width records that an element's index entry in one window
// names in the high half of its flag word, and the journal records (kinds
// 19, 20 and 21) that undo replays.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Interns the override records of a stream (len 8-byte words): the first
// fill (72, 3 words), line type (73, 2), colour (74, 3) and line width (76,
// 2) of exactly that size, in that order. *slot 0: an equal set in use is
// shared, else a new slot (use count 0) comes back in *slot; *slot > 0: the
// set is written into that slot, its use count kept. 0; azerr 2 nothing
// usable, 1 no slot or the slot cannot be written.
KV_EXPORT int32_t aoAttrSetIntern(int32_t* slot, const double* stream, int32_t len);
// Adds amount to the slot's use count; a count of 0 or below frees it.
KV_EXPORT void aoAttrSetUse(int32_t slot, int32_t amount);
// Frees a slot (slots below 1 are ignored).
KV_EXPORT void aoAttrSetFree(int32_t slot);
// Gives key's entry in window w the slot (0: none), journaled as kind 19,
// 20 or 21. 0; 2 (azerr 2) no entry, or the slot is not in use.
KV_EXPORT int32_t aoAttrSetAssign(int32_t w, int32_t key, int32_t slot);
// The slot key's entry in w names; 0 when there is none.
KV_EXPORT void aoAttrSetGet(int32_t w, int32_t key, int32_t* slot);
// The set of a slot (at most capacity 8-byte words, *words of them). 0; 2
// (azerr 2) the slot is not in use; 1 (azerr 1) capacity is short.
KV_EXPORT int32_t aoAttrSetRead(int32_t slot, double* out, int32_t capacity, int32_t* words);
// The slot's word: low 16 bits the size, high 16 bits the use count; 0 free.
KV_EXPORT int32_t aoAttrSetWord(int32_t slot);

// Other names of the same routines.
KV_EXPORT int32_t aoAttrSetStore(int32_t* slot, const double* stream, int32_t len);
KV_EXPORT void aoAttrSetOf(int32_t w, int32_t key, int32_t* slot);
KV_EXPORT int32_t aoSetAttrSet(int32_t w, int32_t key, int32_t slot);

// Replays a journal record of kind 19, 20 or 21 (payload n words: signed
// window, key, 0, count, set): 19 assigns slot 0, 21 interns and assigns the
// set, 20 interns the set, keeps the current one in the record (so the
// next replay swaps back) and assigns. The record is rewritten in place;
// *kind becomes its partner (19 and 21 swap, 20 stays). 0; 2 (azerr 2) for a
// damaged record, else the callee's status.
KV_EXPORT int32_t aoAttrSetReplay(int32_t* kind, int32_t* payload, int32_t n);

}

namespace kvview {

// Every slot free again (tests and the session end).
void attrSetReset();
// Tests: the next cell requests fail.
void attrSetRefuseCells(bool refuse);

}  // namespace kvview
