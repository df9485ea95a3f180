// The walks over what a part figure holds: its contents at any depth, the
// parts it uses, the elementary records it expands to, its box, and the
// keyed entries inside the parts a member places. They work on the current
// database; statuses are also left in azerr.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The records the figure contains through relation 8, breadth first, each
// once. The cursor is the caller's: 0 for the first call; when more remain
// than fit, capacity keys from *cursor are given and the cursor advances,
// else the rest and the cursor back to 0. 2 no work buffer.
KV_EXPORT int32_t abgetk(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor);
// abgetk in the database of the current parts-database slot.
KV_EXPORT int32_t abgetkPartsDb(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor);
// Appends every part the figure uses (relation 21, through the parts it
// uses too) that parts[0..*count) lacks. 1 full, 2 no work buffer, 3 abgetk
// failed; what was appended stays.
KV_EXPORT int32_t abgetkkb(int32_t figure, int32_t* parts, int32_t capacity, int32_t* count);
// The number of elementary records the figure expands to. 1 more than 10000
// contents (or a part listing too large), or a part that uses itself (it
// adds 0); 2 a cut structure's counts unreadable; 10 no work buffer.
KV_EXPORT int32_t abgetkkn(int32_t figure, int32_t* total);
// The box of an element's display geometry for a view function. Mode bit 2:
// in the current parts-database slot's database; bit 4: every batch counts,
// not only those made for the view. azerr x 1000 + 11 no geometry, + 12 the
// box of a batch failed.
KV_EXPORT int32_t abgboxView(int32_t mode, int32_t element, int32_t viewFunc, double* box);
KV_EXPORT int32_t abgboxViewPlain(int32_t element, int32_t viewFunc, double* box);
KV_EXPORT int32_t abgboxViewPartsDb(int32_t element, int32_t viewFunc, double* box);
KV_EXPORT int32_t abgboxViewAny(int32_t element, int32_t viewFunc, double* box);
// Stores the box of a part figure made from its contents. 0 stored or there
// already; 1 the figure has a parameter record or the box stays empty.
KV_EXPORT int32_t abgboxTwin(int32_t figure);
// The stored box, made first when missing. 3 none or a short box record.
KV_EXPORT int32_t abgboxStored(int32_t figure, double* box);
// *found 1 when a content of a part the member figure places has a keyed
// entry on a relation of kind 0 matching (key 0 any; else the key and first
// = second = -1 or the entry's first value first or second). 2 no work
// buffer; 100 + the fittings' status when their listing fails.
KV_EXPORT int32_t abqinfbkcc(int32_t key, int32_t first, int32_t second, int32_t unused, int32_t member,
                             int32_t* found);
// Swaps the view function display generation uses (above 1000: less 1000).
KV_EXPORT int32_t abSwapDisplayView(int32_t viewFunc, int32_t* previous);
// 0 outside the parts database; 1 data slot 11 is 0; 2 type field 3 is 0; else 3.
KV_EXPORT int32_t abPartFigureKind(int32_t figure);
// Whether the record lies in a part of the parts database ("部品ＤＢ").
KV_EXPORT int32_t abInPartsDb(int32_t record);
// The part the entry's point or option member places (its figure's data
// word 5), 0 otherwise.
KV_EXPORT int32_t abPlacedPartId(int32_t entry);
// 1 when a content record has a relation-21 target.
KV_EXPORT int32_t abHasSubParts(int32_t content);
// The range test of a figure a member refers to: 1 when it, or one of a
// part's figures, lies in two or more ranges of a ranged set or is held
// through a ranged alternative set; 0 with *found 1 when it lies in one; 0
// (found untouched) when its display does not follow the time scope.
KV_EXPORT int32_t abInRangeTest(int32_t figure, int32_t* found);

KV_END_C
