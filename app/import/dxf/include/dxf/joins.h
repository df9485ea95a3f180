// Fewer figures from a DXF drawing: curves that touch joined into one
// polyline or composite curve, while the entities are read (consecutive
// entities of a layer) or afterwards (every touching curve of a layer's
// cell), and the small figures of a cell grouped into set figures by area.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// 1 when the squared distance of a and b exceeds t2 (x first, then y, then,
// in 3D, z added), else 0. dimension 2 compares x and y only.
KV_EXPORT int32_t bdPointsApart(int32_t dimension, double t2, const double* a, const double* b);

// Joins curve element q (code codeQ) onto curve element p (code codeP), p
// changed in place with room words free behind it; q is only read (it may
// be reversed in place). Segments and polylines (codes up to 6) become one
// polyline, anything else a composite curve (22, 10022 in 2D) of both.
// 0 not joined (no end meets, or a closed polyline would keep 3 points or
// fewer), 99 no room (p unchanged), 1 joined open, -1 joined closed; the new
// word count of p in *length.
KV_EXPORT int32_t bdJoinCurves(int32_t dimension, double t2, int32_t codeP, double* p, int32_t codeQ, double* q,
                               int32_t room, int32_t* length);

// Every touching curve of the cell's figures joined (figures of up to 5000
// words; the last attribute elements before the curves equal). 0; 2 a
// joined figure cannot be stored.
KV_EXPORT int32_t bdJoinLayerCurves(int32_t cell);

// The cell's figures without attributes gathered into set figures of boxes
// at most dx wide and dy high (a group closes once it is wider or higher, or
// over 200000 words; the figure that crossed stays in it). 0; 2 a grouped
// figure cannot be stored.
KV_EXPORT int32_t bdiBoxc(int32_t cell, double dx, double dy);

// Installs the joins and the grouping as the import's pass hooks.
KV_EXPORT void bdInstallJoins(void);

KV_END_C

#ifdef __cplusplus
namespace kv::dxf {
// What the last layer pass or grouping passed over: figures longer than
// 5000 words or unreadable, left as they are.
struct JoinDiagnostics {
    int32_t tooLong = 0;
};
JoinDiagnostics& joinDiagnostics();
}  // namespace kv::dxf
#endif
