// The attribute stack: the attribute state in force while a stream's
// attribute push (137) and pull (138) brackets are walked, shared by every
// walker of the process.
//
// A level holds copies of the attribute records (codes 70-99) pushed with
// it; the state in force for a kind (71-93) is the record of the innermost
// level that set it. Records of kind 70 and 94-99 are accepted in a pushed
// list but never belong to the state. At most 19 levels and 3000 store
// words.
//
// Lists and buffers are int32 words (a record is its code, its count of
// 8-byte words and 2 x count payload words), except in a7AttrMerge, which
// counts 8-byte stream words. Failures store their code in azerr and return
// it; success returns 0 and leaves azerr alone.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

enum {
    kA7AttrLevels = 19,
    kA7AttrIndexWords = 460,
    kA7AttrStoreWords = 3000,
    kA7AttrSavedWords = 3463,  // the largest saved block
};

KV_BEGIN_C

// Opens a level holding the records of list (n words); a leading push or
// pull element (header and its word) is skipped. 0; 1 no room in the level
// index or the store; 2 a code outside 70-99, a negative count or a record
// running past the list (the stack as before the call).
KV_EXPORT int32_t a7AttrPush(const int32_t* list, int32_t n);
// Closes the top level and writes the records that put the outer state back
// (a header-only record for a kind no outer level sets). 0 with *n; 1 no
// level open (the stack is emptied); 2 out too small (the level is closed,
// the records that did not fit are lost, *n not written).
KV_EXPORT int32_t a7AttrPop(int32_t* out, int32_t capacity, int32_t* n);
// The state in force, one record a kind, kinds ascending. 0 with *n; 2 out
// too small.
KV_EXPORT int32_t a7AttrCurrent(int32_t* out, int32_t capacity, int32_t* n);
// The record in force for one kind (*n 0 when none, and for 70, 94-99). 0; 1
// a code outside 70-99; 2 out too small.
KV_EXPORT int32_t a7AttrCurrentKind(int32_t code, int32_t* out, int32_t capacity, int32_t* n);
// The whole stack as a block (*n 0 and nothing written when no level is
// open). 0; 1 buf too small (a partial block may be left: never restore it).
KV_EXPORT int32_t a7AttrSave(int32_t* buf, int32_t capacity, int32_t* n);
// Loads a saved block; n 0 empties the stack. 1 (stack unchanged) when n is
// negative or the block's lengths or positions do not fit its arrays or n.
KV_EXPORT int32_t a7AttrRestore(const int32_t* buf, int32_t n);
KV_EXPORT void a7AttrReset(void);
// Cuts the stack back to depth d: 0 empties, the depth does nothing; 1 when d
// is negative or above the depth.
KV_EXPORT int32_t a7AttrTruncate(int32_t d);
// The number of levels open.
KV_EXPORT int32_t a7AttrDepth(void);
// A count that moves on with every change of the stack: a state saved when
// it read c is the state in force while it still reads c.
KV_EXPORT uint64_t a7AttrChanges(void);
// Rewrites a stream (8-byte words) so that every push bracket carries the
// whole state in force; a stream that does not begin with a push is wrapped
// in one. Returns the words written; on any failure the stack is as before
// and src is copied unchanged when cap >= nsrc, else nothing is written.
KV_EXPORT int32_t a7AttrMerge(const double* src, int32_t nsrc, double* dst, int32_t cap, int32_t* n);

KV_END_C
