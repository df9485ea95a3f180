// Work planes defined by point input (moved to a point, turned about their
// normal, through three points), the outline preview of a plane, and the
// point-input options the figure and edit commands set around their input.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Tool entry 144: runs the command of type (3 three points, 4 turn, 5 move
// to a point) and, when it took a frame (*event -1), makes it the common
// plane of window -*source. 0; a command's non-zero result unchanged; 2
// (azerr 2) for another type.
KV_EXPORT int32_t bwPlaneInput(int32_t type, int32_t ignored, int32_t* source, int32_t* event);
// The commands: 0 when ended (a taken frame with *event -1, or 999 or
// another sub-window's event left for the caller), 1 (azerr 1) cancelled.
// Frames (12 doubles) are in the document's work frame.
KV_EXPORT int32_t bwPlaneBy3Points(int32_t ignored, int32_t* source, int32_t* event, double* out);
KV_EXPORT int32_t bwPlaneTurnX(double* frame, int32_t* source, int32_t* event);
KV_EXPORT int32_t bwPlaneToPoint(double* out, int32_t* source, int32_t* event);
// 34 words of element records outlining frame's grid range and axes in w;
// *count 0 and 1 (azerr 1) when capacity is below 34.
KV_EXPORT int32_t bwPlanePreview(int32_t w, const double* frame, double* records, int32_t capacity, int32_t* count);

// *previous = bwForceProject, then bwForceProject = value.
KV_EXPORT void bwSwapForceProject(int32_t value, int32_t* previous);
// Entry n of the point input's option table.
KV_EXPORT void bwGetInputOption(int32_t n, int32_t* value);
// The guide-tracking switch; setting 0 closes the open guide panel (50).
KV_EXPORT extern int32_t aqGuideTrack;
KV_EXPORT void bwGetGuideTrack(int32_t* value);
KV_EXPORT void bwSetGuideTrack(int32_t value);

}  // extern "C"
