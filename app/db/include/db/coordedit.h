// In-place edits of stored coordinate data: a coordinate system's origin
// with the systems below it, the size values of a figure record, and the
// curve pieces (or, for a coordinate-system record, the frame) a figure
// record keeps in its data words.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Gives coordinate system `system` the origin `point` (3 doubles in system
// pointSystem); every system below it moves by the same offset, and so does
// the work plane when it is carried by one of them. Moving the slot's work
// frame keeps its origin at zero and moves everything else the other way.
KV_EXPORT void a7MoveCoordOrigin(int32_t system, int32_t pointSystem, const double* point);
// The next batch (at most capacity ids) of the systems below `system`, each
// delivered once over the calls of one walk, the start itself never. *more
// 1: call again; 0: the walk is complete. A call for another system starts a
// new walk.
KV_EXPORT void a7CoordSubtreeBatch(int32_t system, int32_t* ids, int32_t capacity, int32_t* count, int32_t* more);
// Multiplies the size values (layout types 17 and 18, and the mark size in
// the arrow word of dimension lines) of a figure record by factor.
KV_EXPORT void a7ScaleRecordSizes(int32_t record, double factor);
KV_EXPORT void a7ScaleSizes(int32_t record, double factor);
// Moves by a vector, or transforms by a matrix (12 doubles: three rows and
// a translation, p' = x row1 + y row2 + z row3 + t), both given in `system`,
// the curve pieces of a figure record; a coordinate-system record has its
// frame moved or transformed instead. 0; 1 the record's class words cannot
// be read, it has no kind, no own system or more than one, or a piece cannot
// be read whole; 2 more than 100 pieces; 3 the matrix transform failed (a
// single piece). Nothing is written unless 0. Also in azerr.
KV_EXPORT int32_t a7MoveCurvePieces(int32_t system, const double* vector, int32_t record);
KV_EXPORT int32_t a7TransformCurvePieces(int32_t system, const double* matrix, int32_t record);
KV_EXPORT int32_t a7FrameRecMove(int32_t system, const double* vector, int32_t record);
KV_EXPORT int32_t a7FrameRecMatrix(int32_t system, const double* matrix, int32_t record);

KV_END_C
