// The value table of the dimension under edit: one process-wide instance,
// its arrays taken by the editor from its own work level and sized for the
// record, filled by the loaders from the record's stored values and geometry.
//
// Invariants
//  - Entry i of the arrays describes the segment from point i to point i + 1;
//    the last point's entry holds zeros.
//  - Measured values carry no drawing scale.
//  - A loader reads only what the record view admitted: a refused record
//    gives 3 (azerr 3) and leaves the table as it was.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

struct DimValueTable {
    double* textPositions;   // 3 doubles a point (z unused in 2D)
    int32_t* movedFlags;     // one a point; entry 0 for single values
    int32_t currentIndex;    // the segment the panel shows
    int32_t count;           // points the arrays hold
    double* shownValues;     // one a point
    double* measuredValues;  // one a point
    int32_t* modes;          // one a point
    double singleShown;
    double singleMeasured;
    int32_t singleMode;
    int32_t positionsPending;  // moved-text flags switched on, not yet handled
};

KV_EXPORT extern struct DimValueTable dimValueTable;

// Each takes wrapped (non-zero for a 149 / 10149 element, which must agree
// with the element's code), the stream, its words in use and the element's
// head word.
// A linear dimension into the arrays, entries 0 .. P - 1. 0; 3 a refused
// record, another kind, or arrays missing or holding fewer than P entries;
// 9 (azerr 9) a point that cannot be projected along E onto the dimension
// line: the entries before it filled, the rest as they were.
KV_EXPORT int32_t bqsnLoadLinear(int32_t wrapped, const double* stream, int32_t length, int32_t index);
// An angular dimension into the single fields and position entry 0. 0; 3
// refused; 9 (azerr 9) the lines do not meet (measured 0, the rest filled).
KV_EXPORT int32_t bqsnLoadAngle(int32_t wrapped, const double* stream, int32_t length, int32_t index);
// A diameter or radius dimension into the single fields and position entry
// 0. 0; 3 refused; 2 (azerr 2) the embedded element is neither circle nor
// arc (measured 0, the rest filled).
KV_EXPORT int32_t bqsnLoadRadial(int32_t wrapped, const double* stream, int32_t length, int32_t index);

KV_END_C
