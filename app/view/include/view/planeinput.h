// Work planes defined by point input (on a face, by two guide lines, moved
// to a point, turned about their normal, through three points), the
// outline preview of a plane, and the point-input options the figure and
// edit commands set around their input.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Tool entry 144: runs the command of type (1 on a face, 2 by two guide
// lines, 3 three points, 4 turn, 5 move to a point) and, when it took a
// frame (*event -1), makes it the common plane of window -*source. 0; a
// command's non-zero result unchanged; 2 (azerr 2) for another type.
KV_EXPORT int32_t bwPlaneInput(int32_t type, int32_t ignored, int32_t* source, int32_t* event);
// The commands: 0 when ended (a taken frame with *event -1, or 999 or
// another sub-window's event left for the caller), 1 (azerr 1) cancelled.
// Frames (12 doubles) are in the document's work frame.
KV_EXPORT int32_t bwPlaneBy3Points(int32_t ignored, int32_t* source, int32_t* event, double* out);
// On the face of the element under the cursor, X along its edge nearest to
// the cursor; 10 (azerr 10) without its work buffer.
KV_EXPORT int32_t bwCoordInp1M(int32_t ignored, int32_t* source, int32_t* event, double* out);
// Through the crossing of two guide lines picked one after the other.
KV_EXPORT int32_t bwPlaneByLines(int32_t ignored, int32_t* source, int32_t* event, double* out);
KV_EXPORT int32_t bwPlaneTurnX(double* frame, int32_t* source, int32_t* event);
KV_EXPORT int32_t bwPlaneToPoint(double* out, int32_t* source, int32_t* event);
// 34 words of element records outlining frame's grid range and axes in w;
// *count 0 and 1 (azerr 1) when capacity is below 34.
KV_EXPORT int32_t bwPlanePreview(int32_t w, const double* frame, double* records, int32_t capacity, int32_t* count);

// The frame (current system) of a face record (element 25 with its normal
// last, or 26; vertex format 8; model coordinates of the current system)
// on its edge nearest to p as window w shows it: origin the edge's end
// nearer to p, X along the edge, Z the face normal. 0; 1 (azerr 1) for a
// record that is not such a face.
KV_EXPORT int32_t bwFaceEdgeFrame(int32_t w, const double* record, const double* p, double* out);
// The two end points (6 doubles, current system) of the temporary guide
// line id in the snap stream as window w shows it. 0; 1 (azerr 1) when the
// stream holds no such line.
KV_EXPORT int32_t bwGetTempLinePoints(int32_t w, int32_t id, double* out);
// The coordinate key-in toolbar: 1 shows it, 0 closes it (with its
// marker), other values do nothing; *open 1 while it is shown.
KV_EXPORT void bwSetCoordToolbar(int32_t on);
KV_EXPORT void bwGetCoordToolbar(int32_t* open);

// *previous = bwForceProject, then bwForceProject = value.
KV_EXPORT void bwSwapForceProject(int32_t value, int32_t* previous);
// Entry n of the point input's option table.
KV_EXPORT void bwGetInputOption(int32_t n, int32_t* value);
// The guide-tracking switch; setting 0 closes the open guide panel (50).
KV_EXPORT extern int32_t aqGuideTrack;
KV_EXPORT void bwGetGuideTrack(int32_t* value);
KV_EXPORT void bwSetGuideTrack(int32_t value);

}  // extern "C"
