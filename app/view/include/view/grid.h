// The display grid, coordinate axes and axis mark of a view window, built as
// element streams (8-byte words), and the transform to a window's work plane.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Grid modes: -1 sub-grid, 1 grid with half axes, 0 sub-grid colour with
// half axes, 2 and -2 the bare work-plane record. *count 0 when the stream
// does not fit (at most 100 words are used).
KV_EXPORT void awBuildGrid(int32_t mode, int32_t n, double* out, int32_t capacity, int32_t* count);
// The coordinate axes of a sheet window or a kind-3 model view (mode 2
// without attributes); *count 0 otherwise or when it does not fit (at most
// 210 words are used).
KV_EXPORT void awBuildAxes(int32_t mode, int32_t n, double* out, int32_t capacity, int32_t* count);
// 0 when the grid (sub != 0: the sub-grid) lies more than 10 pixels apart.
KV_EXPORT int32_t awGridTooDense(int32_t n, int32_t sub);
KV_EXPORT int32_t awShowAxisMark(int32_t n);
KV_EXPORT void awSetAxisMark(int32_t on);
KV_EXPORT int32_t awAxisMarkOn(void);
// 0, or 2 (azerr 2) when either argument is below 1.
KV_EXPORT int32_t awDropAxisMarks(int32_t first, int32_t count);
KV_EXPORT int32_t awAxisMarkId(int32_t n);
// The transform (12 doubles) from cs to window n's work plane.
KV_EXPORT void awFrameToWorkPlane(int32_t cs, int32_t n, double* out);

}  // extern "C"
