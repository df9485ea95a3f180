// The light outline of what a view window shows (shown while a view moves),
// the clipping of screen overlay records to a window's picture, the axis
// tripod, and small accessors of the window table.
#pragma once
#include <array>
#include <cstdint>

#include "hlwaz/export.h"

namespace kv::view {

// The tripod's fixed style.
struct TripodStyle {
    double axisLength;          // divided by the display scale
    double arrowWidth, arrowLength;  // times reference scale / display scale
    double x, y;                // millimetres from the left / bottom edge (negative: right / top)
    double letterSize;          // divided by the display scale
    float lineWidth;
    std::array<int32_t, 3> colours;  // X, Y, Z
};
constexpr TripodStyle awTripodStyle{20.0, 2.0, 2.0, 20.0, 17.0, 4.0, 0.5f, {120, 104, 105}};

}  // namespace kv::view

extern "C" {

// The rectangle {left, top, right, bottom} the last AWCLIP clipped against.
KV_EXPORT extern int32_t awOverlayClipRect[4];

// Gathers the outline of window n into buffer (capacity 8-byte words, in the
// current coordinate system): the grid and axes outline, the frames of the
// windows placed on a sheet and a box outline per shown element in view.
// 0 (running out of room ends it quietly); 1 (azerr 1, 0 words) the grid
// block does not fit or no work memory.
KV_EXPORT int32_t awbget(int32_t n, double* buffer, int32_t capacity, int32_t* words);
// Clips a screen overlay record (11-word header, then {code, count, data}
// items) of window n in place to its picture; *length in/out in integers,
// capacity the record's room. 0 nothing clipped; -1 (azerr -1) clipped; 1
// (azerr 1) no room or a damaged record.
KV_EXPORT int32_t AWCLIP(int32_t n, int32_t* record, int32_t capacity, int32_t* length);
// Clips segment (x1, y1, x2, y2) to rect {left, top, right, bottom} (points
// on an edge are inside) into out. -1 (azerr -1) outside; else 0, plus 1 when
// the first end moved, plus 2 when the second did.
KV_EXPORT int32_t awClipSegment(const int32_t* rect, const int32_t* segment, int32_t* out);
// Cuts segment (x1, y1, x2, y2) at the line axis = value (axis 2 y, else x):
// side 1 keeps coordinates >= value, else <= value; the end on the dropped
// side moves onto the line. 0; -1 (azerr -1) both ends dropped (unchanged).
KV_EXPORT int32_t awClipSegToLine(double* segment, int32_t axis, int32_t side, double value);
// The axis tripod of window n into buffer (capacity 8-byte words). 0; 1 no
// room (capacity below 7 too); 2 the view transform failed; on failure
// *words 0 and azerr the code.
KV_EXPORT int32_t awBuildTripod(int32_t n, double* buffer, int32_t capacity, int32_t* words);
// n's picture {x0, y0, x1, y1} in client pixels (a placed window: in its
// sheet window's pixels); zeros for no window.
KV_EXPORT void awGetWinPixelRect(int32_t n, int32_t* out);
KV_EXPORT void awGetShowGrid(int32_t* out);
KV_EXPORT void awGetShowAxes(int32_t* out);
// Display and reference scale of n; 1.0 for no window.
KV_EXPORT double awGetViewScale(int32_t n);
KV_EXPORT double awGetRefScale(int32_t n);

}  // extern "C"
