// Changing the attributes of stored figures, and the attribute optimiser
// that re-bases figures on new default attributes.
//
// A figure keeps its attributes in an attribute record related at the
// attribute slot of its kind's layout (nested records may have their own),
// or, for a composite figure (48), as attribute records and push and pull
// brackets inside its stored stream. Lists are attribute records one after
// another: int32 words for a7zchg, a7zadd, a7zchz, A7ZADZ and a7zdez, 8-byte
// words for the optimiser. Failures store their code in azerr and return it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Sets the attribute kinds of the list on a figure (records of those kinds
// replaced, others kept), after cutting the list to the kinds the figure's
// class accepts. 0; 1 figure or list empty; 2 a kind without description or
// layout; 3 a layout type outside 1-26; 4 a new attribute record cannot be
// stored; 5 merging the attribute state failed; 6 more than 46 nested
// records; 7 a nested composite failed; 8 an attribute record longer than
// 200 words (left as it was); 9 the attribute stack cannot be saved or
// restored; 10 no work memory.
KV_EXPORT int32_t a7zchg(int32_t figure, const int32_t* list, int32_t n);
// Adds the kinds of the list the figure lacks. 0; 1 figure or list empty;
// 2 a kind without description or layout; 3 a new attribute record cannot
// be stored; 4 the composite add failed; 8 an attribute record longer than
// 200 words; 10 no work memory.
KV_EXPORT int32_t a7zadd(int32_t figure, const int32_t* list, int32_t n);
// a7zchg for a composite figure: the kinds stripped everywhere in its
// stream and the list put at its head. 0; 1 not a composite or an empty
// list; 10 no work memory; else the status of the strip or the write.
KV_EXPORT int32_t a7zchz(int32_t figure, const int32_t* list, int32_t n);
// a7zadd for a composite figure. 0; 1 a list longer than 96 words or not a
// composite; else the status of the write.
KV_EXPORT int32_t A7ZADZ(int32_t figure, const int32_t* list, int32_t n);

// The figure's own attribute records (8-byte words). 0 with *n; 1 out too
// small; 2 cap <= 0; 3 a kind without description or a bad layout; 4 more
// than one record at the slot; 10 no work memory.
KV_EXPORT int32_t A7Z2CHG(int32_t figure, double* out, int32_t cap, int32_t* n);
// The records of a leading push bracket, else the leading run of attribute
// records, else nothing. 0 with *m; 1 they do not fit out.
KV_EXPORT int32_t a7LeadingAttrs(const double* stream, int32_t n, double* out, int32_t cap, int32_t* m);
// Re-bases one figure on new defaults (N), dropping what equals a kept
// default (K) and making the old default (O) explicit where it relied on it.
// 0; 2 all counts <= 0; 3 kind or layout error; 4 more than one record at
// the slot or a new attribute record cannot be stored; 5 a list merge
// failed; 10 no work memory; for a composite the status of a7z2OptLz or of
// the write.
KV_EXPORT int32_t a7z2OptL(int32_t figure, const double* newDefaults, int32_t newCount, const double* oldDefaults,
                           int32_t oldCount, const double* keptDefaults, int32_t keptCount);
// The same for the head of a composite's stream, into out. 0 with *m; 1 out
// full; 2 a bracket that cannot be removed; 10 no work memory; the status of
// a failing merge. *m 0 on failure.
KV_EXPORT int32_t a7z2OptLz(const double* stream, int32_t n, const double* newDefaults, int32_t newCount,
                            const double* oldDefaults, int32_t oldCount, const double* keptDefaults,
                            int32_t keptCount, double* out, int32_t cap, int32_t* m);
// Strips the listed kinds (int32 words) from a composite's stored stream.
// 0; 1 stripping failed or not a composite; 2 the level scan failed; else
// the status of the write.
KV_EXPORT int32_t a7zdez(int32_t figure, const int32_t* kinds, int32_t n);

KV_END_C
