// The placement primitives every view command moves a window's view with:
// pan by pixels, a new centre and scale, the camera turned to its target,
// the view angle of a perspective window and the camera from a frame.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes: the calls do nothing
//    (awSetViewAngle and awSetCameraFrame give 2).
//  - A two-dimensional window moves its box; a three-dimensional one keeps
//    its box on the view axis and moves or turns its camera.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Moves the picture by (dx, dy) pixels, x right and y down.
KV_EXPORT void awPanView(int32_t n, int32_t dx, int32_t dy);
KV_EXPORT void awScrollPixels(int32_t n, int32_t dx, int32_t dy);
// The new box, camera and scale for centre (view x, y) and scale, nothing rebuilt.
KV_EXPORT void awPlaceViewCentre(int32_t n, const double* centre, double scale);
// The same, then projection, titles, serial, limit box, box cache and the
// attached windows; no repaint.
KV_EXPORT void awSetViewCentre(int32_t n, const double* centre, double scale);
// The zoom-about-the-pointer form: sized from the window's own pixels, no
// own box written, no limit box restored.
KV_EXPORT void awSetViewCentre2(int32_t n, const double* centre, double scale);
KV_EXPORT void awZoomViewAbout(int32_t n, const double* centre, double scale);
// A new scale with the view point (x, y) kept where it is on the window,
// the attached synonym windows placed again; nothing for a scale not above
// 0 or a window not open.
KV_EXPORT void awSetScaleAt(int32_t n, const double* point, double scale);
// A new scale keeping the centre of the window's extents.
KV_EXPORT void awSetScaleCentred(int32_t n, double scale);
// Rebuilds the camera's axes (12 doubles: eye, x, y, z) to look at target; 0.
KV_EXPORT int32_t awLookAtTarget(const double* target, double* camera);
// The view angle (degrees, 0.01..170) of a perspective window; 0, 2 otherwise.
KV_EXPORT int32_t awSetViewAngle(int32_t n, double degrees);
// The camera from a frame in the document's work frame; 0, 3 (azerr 3) for a
// plan or drawing window given a view that is not vertical.
KV_EXPORT int32_t awSetCameraFrame(int32_t n, const double* frame);

}  // extern "C"
