// Plane tests of faces and measures of single records for the solid engines
// and the figure store.
//
// Records are given by the address of their header word (int32 code, int32
// count of 8-byte words); a face (25, 26, 65, or 10026) holds its point-list
// word (point kind, number of values) at word 1, the values from word 2 and,
// for 25 and 65, its unit normal in the last three words. Statuses are also
// stored in azerr; eps is the kernel's length tolerance.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Whether a face is a valid plane polygon: *result 0 valid, 1 a point off the
// plane by more than eps, 2 the boundary crosses or touches itself, 3 fewer
// than three points or no plane. A stored normal (25, 65) is trusted; else
// the plane is fitted to all points. Returns 0; 5 for a point kind that is
// no closed point list a8StrideOf knows (result not written); 2 for a record that is no face; 10
// no work buffer; the crossing test's status.
KV_EXPORT int32_t a8PlChk(const double* face, int32_t* result);
// How two 3D faces (points of 3 doubles) meet: *kind 2 the planes meet and
// both faces reach the other's plane (line: a point and the point one unit
// along, moved through a vertex that only touches), 0 one plane, -1 apart.
KV_EXPORT void a8FaceCutLine(const double* a, const double* b, double* line, int32_t* kind);

// The points of one 3D record that carry a position of their own, following
// its members (2D records count nothing). 0; 2 when containers nest more
// than 100 deep (kept so: *count holds what was counted).
KV_EXPORT int32_t a8VertexCount(const double* record, int32_t words, int32_t* count);
// The length of an ellipse or elliptic arc (12, 13, 10012, 10013); the
// kernel's status, or 2 for another code (length not written).
KV_EXPORT int32_t a8EllLength(const double* record, double* length);

KV_END_C

#ifdef __cplusplus
// The name the solid engines call the face relation by.
inline void a8FaceRelation(const double* a, const double* b, double* line, int32_t* kind) { a8FaceCutLine(a, b, line, kind); }
#endif
