// The rotation display: the view of a 3D window turns continuously about an
// axis through a chosen centre, orbiting it (mode 0) or turning the eye in
// place (mode 1), driven by a 10 ms timer, with a small table for the axis,
// the speed, the distance and the mode; the other view windows show the
// axis, eye and target as temporary marks meanwhile.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Window 0 takes the first of awEnumWins filter 3; mode 0 normal, 1 indoor.
// Event -1 when there is no window or the user left by a right click, a
// failing input or closing the table. Always 0.
KV_EXPORT int32_t awRotateCommand(int32_t* window, int32_t* event, int32_t mode);
// Runs the animation of window *source's drawing (source -n or n); 1 when
// the display ends, 0 when a left press set a new centre (written to centre,
// with the elements it picked in keys: *keyCount is their room on entry and
// how many were picked on return). A press on the target, eye or rotation
// mark in another window drags it instead.
KV_EXPORT int32_t awRotateView(int32_t* source, int32_t* event, double* centre, const double* axis,
                               double* distance, int32_t running, int32_t* mode, int32_t* keys,
                               int32_t* keyCount);
// 0 opened; 1 already open or it cannot be opened.
KV_EXPORT int32_t awOpenRotateTable(int32_t window);
KV_EXPORT void awShowRotateTable(int32_t mode);
KV_EXPORT void awCloseRotateTable(void);

// The step angle in degrees of a speed bar position.
KV_EXPORT double awRotateStepAngle(int32_t speed);
// The axis a picked element's figure (words doubles) decides, walking its
// records in order; 0 decided, 1 no record decided (axis (0, 0, 1)), 2 the
// figure is damaged or a curve does not expand (axis (0, 0, 1); the element
// counts as not picked). *boxRecord is the position of a wall or board
// record whose box alone sizes the view, else -1.
KV_EXPORT int32_t awRotateAxisOfFigure(const double* figure, int32_t words, double* axis, int32_t* boxRecord);

// Axis switches X, Y, Z; speed bar 0..1000 ("ROUNDSPEED"); 1 exactly while
// the timer runs; the table's sub-window (0 closed).
KV_EXPORT extern int32_t rotateAxisSwitch[3];
KV_EXPORT extern int32_t rotateSpeed;
KV_EXPORT extern int32_t rotateRunning;
KV_EXPORT extern int32_t rotateTableWin;

}  // extern "C"

namespace kv::view {
// The sub-window number the table is defined under.
constexpr int32_t kRotateTable = 188;
// One animation step of window n about the line through pivot along axis
// by degrees; the eye or target placed again at distance (mode 0 target
// fixed, 1 eye fixed).
void rotateStep(int32_t n, const double* axis, double degrees, double distance, int32_t mode);
void resetRotate();
}  // namespace kv::view
