// Placement of the figure records of the copy queue: move, matrix, mirror
// and scale, field by field as the element-kind tables describe each
// figure's data, on the listed records themselves or on their copies; the
// orientation repair of reflected figures; and the re-framing of copies
// into a part's coordinate system.
//
// Operations and their parameter blocks (doubles, in the reference
// coordinate system; 1 is the world):
//   1 move: dx, dy, dz
//   2 matrix: 3x3 rows then the translation row (p' = p M + t)
//   3 mirror: a point of the plane, then its unit normal
//   4 scale: centre, then the factor
// 2D figures (codes above 9999) take the x, y parts.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Places every figure record of the queue (onCopies 0: the listed records,
// 1: their copies, worked on in the target when the session crosses, which
// stays current). A figure whose coordinate system is placed with it keeps
// its data: moves and matrices change the system's frames, mirrors mirror
// them, scales leave them. No result.
KV_EXPORT void a5mv00(int32_t op, int32_t onCopies, int32_t system, const double* parameters);
KV_EXPORT void a5mvMove(int32_t system, const double* parameters);
KV_EXPORT void a5mvMatrix(int32_t system, const double* parameters);
KV_EXPORT void a5mvMirror(int32_t system, const double* parameters);
KV_EXPORT void a5mvScale(int32_t system, const double* parameters);
KV_EXPORT void a5mvMoveCopies(int32_t system, const double* parameters);
KV_EXPORT void a5mvMatrixCopies(int32_t system, const double* parameters);
KV_EXPORT void a5mvMirrorCopies(int32_t system, const double* parameters);
KV_EXPORT void a5mvScaleCopies(int32_t system, const double* parameters);
// After a placement: repairs the reflected figures (op 3, or op 2 with a
// negative determinant; figures that followed their coordinate system are
// left) and restores the visit marks.
KV_EXPORT void a5mvFinish(int32_t op, int32_t onCopies, const double* parameters);
// The orientation repair of one figure record after a reflection.
KV_EXPORT void a5MirrorFix(int32_t figure);
// The height option of scaling (1 at start: heights scale too).
KV_EXPORT int32_t a5ScaleZGet(void);
KV_EXPORT void a5ScaleZSet(int32_t value);
// Re-frames every copied figure: unhooked from its coordinate system and
// expressed through the placement matrix (12 doubles) in `system`.
// Coordinate-system figures are left as they are. No result.
KV_EXPORT void a5mvc(int32_t system, const double* matrix);

KV_END_C
