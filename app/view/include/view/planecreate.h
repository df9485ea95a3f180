// The work-plane creation dialog (sub-window 79): a new common plane built
// from picked faces, dragged or clicked handles and typed origin and axis
// angles; its handles, the transform of a click or drag, and the frame of
// a picked face.
//
// Invariants
//  - The common plane changes only at the dialog's confirmation; every way
//    out removes the handles and the outline and gives back the point
//    input's switches.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Tool 108 and edit sub-command 809. 0 when it ends (confirmed and
// cancelled with *event -1, or 999 left for the caller); the toolkit's
// status + 4000 when sub-window 79 cannot be shown; the point input's
// status when it fails.
KV_EXPORT int32_t bwtcre(int32_t* source, int32_t* event);
// Four temporary elements in window w showing frame's origin and axes
// (keys[4]: origin, X, Y, Z; kept keys are replaced, 0 makes new ones);
// handle chosen - 1 (0 origin, 1..3 the axes) is drawn highlighted. Without
// a window all keys are 0.
KV_EXPORT void bwPlaneHandles(int32_t chosen, int32_t w, const double* frame, int32_t* keys);
// The transform (a system of 12 doubles: mapping frame's origin with
// m_a6tr3n and its axes with m_a6tr3v gives the moved frame) of a click or
// drag from start to current (current system, window w) with choice c (1
// pick, 2 origin, 3..5 an axis) and handle h (0/1 none, 2 origin, 3..5 X,
// Y, Z). The identity when nothing can be turned.
KV_EXPORT void bwPlaneDragXform(int32_t c, int32_t h, const double* frame, const double* start,
                                const double* current, double* out);
// The frame (work frame) of the face of element key through point (current
// system) in the snap stream as window w shows it, X toward its vertices;
// the identity frame when no face qualifies.
KV_EXPORT void bwFaceFrame(int32_t w, const double* point, int32_t key, double* out);

}  // extern "C"
