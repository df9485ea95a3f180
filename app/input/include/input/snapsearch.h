// Snap settings, the snap search over the snap buffer and the snap points
// of each kind.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Twelve switches: kinds 1-6 on (indices 0-5), flag bits (6), marker scope
// (7), trace capacity and use (8, 9), second stream capacity and use (10, 11).
KV_EXPORT extern int32_t SnapSettings[12];
// Reporting ids of the last snap.
KV_EXPORT extern int32_t SnapReportIds[2];

// constraint 0 none, 1 plane (point, unit normal), 2 line (point, direction);
// cycle 0 new search, 1 next candidate, 2 previous. point may be cursor.
KV_EXPORT void aqSnapSearch(int32_t constraint, int32_t cycle, int32_t window, const double* geometry,
                            const double* cursor, double* point, int32_t* elementId, int32_t* snapCode);
// The candidate list: entries (at most 30) and its emptying.
KV_EXPORT int32_t aqSnapCandidateCount(void);
KV_EXPORT void aqSnapCandidatesClear(void);

// An element copy (model coordinates, words long, header included) into
// window's view coordinates at out (at most capacity words); 0; 1 no room;
// 2 an element it cannot convert; 3 a conversion failed.
KV_EXPORT int32_t aqCopyToView(int32_t window, const double* copy, int32_t words, double* out, int32_t capacity);
// The two end points (6 doubles) and the centre (3 doubles) of an arc or
// circle copy in view coordinates; 0, or 1 when it is not one.
KV_EXPORT int32_t aqArcEnds(const double* copy, double* ends);
KV_EXPORT int32_t aqArcCentre(const double* copy, double* centre);
// The crossing of two elements (view coordinates) nearest the cursor within
// tolerance2: out 6 doubles (the point, its counterpart). 0; 1 none.
KV_EXPORT int32_t aqCurveCross(const double* cursor, double tolerance2, const double* a, const double* b, double* out);
// 1 when the face (view coordinates) is seen from its back in window.
KV_EXPORT int32_t aqzhq(int32_t window, const double* face);

KV_END_C
