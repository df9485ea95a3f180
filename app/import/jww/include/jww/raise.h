// Elevations of a flat drawing stood up in the model: a layer's figures
// raised onto the vertical plane through a raise line, and a raised layer
// tilted about that line to follow an oblique line. Both work on figures
// already filed, in place, inside the importer's undoable operation.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The figures whose heights came from 2.5D data marked for oblique raising:
// a work record of the current database whose data words 1 to count hold
// their ids (record 0: no set).
struct ObliqueFigureSet {
    int32_t record;
    int32_t count;
};

KV_BEGIN_C

// The importers' one set.
KV_EXPORT ObliqueFigureSet* bjObliqueSet(void);
// Appends a figure id, making the record on first use. 0, 1 no record or no
// room for the word (the set is unchanged).
KV_EXPORT int32_t bjObliqueAdd(int32_t figure);
// Deletes the record (when there is one) and empties the set.
KV_EXPORT void bjObliqueDelete(void);

// Raises the layer of the cell: x of the drawing along the raise line P1 P2
// (6 doubles), y up, the reference point t landing on the base point b.
// 0; 1 a raise line shorter than the length tolerance or vertical, or no
// work buffer (the layer unchanged).
KV_EXPORT int32_t bjltrt(const double* raiseLine, const double* b, const double* t, int32_t cell);
// Tilts a raised layer about its raise line so that its vertical follows the
// oblique line S1 S2 (lower end first), heights stretched along the slope;
// the figures tilted (those whose box starts at or above S1's z) are stored
// as their primitives. 0, also when the lines give no tilt (nothing
// changed); 1 no work buffer or a singular frame (the layer unchanged).
KV_EXPORT int32_t bjltrt2(const double* raiseLine, const double* obliqueLine, int32_t cell);

KV_END_C
