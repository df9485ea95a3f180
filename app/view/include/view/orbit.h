// Eye and target placement of a perspective or axonometric window, the
// orbit display that turns a 3D window's eye about the vertical through its
// target on a 10-ms timer with a speed slider (panel 121), and the view
// movement dialog run with the cursor-following overlay off.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The orbit panel's slider position 0..999; a tick turns by
// (awOrbitStep + 1) / 100 degrees. Kept between runs, not saved.
KV_EXPORT extern int32_t awOrbitStep;

// Eye and target (work frame) of window n. 0; 1 (azerr 1) not a perspective
// or axonometric window; 2 (azerr 2) eye and target coincide.
KV_EXPORT int32_t awSetEyeTarget(int32_t n, const double* eye, const double* target);
// The eye and target of window n in the work frame. 0; 1 (azerr 1) not a
// perspective or axonometric window.
KV_EXPORT int32_t awGetEyeTarget(int32_t n, double* eye, double* target);
// The orbit display of *window: mode 0 keeps the camera, 1 first sets the
// eye, 2 the target, others both. 0; 1 (azerr 1, event -1) for a window
// that does not display 3D. Nothing while the rotation display runs.
KV_EXPORT int32_t awOrbitView(int32_t* window, int32_t* event, int32_t mode, const double* eye,
                              const double* target);
// One orbit tick of window n by degrees about the vertical through its target.
KV_EXPORT void awOrbitTurn(int32_t n, double degrees);
// The view movement dialog in mode 1 with the cursor-following overlay off;
// its result, also in azerr when non-zero.
KV_EXPORT int32_t awViewMoveCmd(int32_t* source, int32_t* event, double* point);

}  // extern "C"

namespace kv::view {
constexpr int32_t kOrbitPanel = 121;
void resetOrbit();
}  // namespace kv::view
