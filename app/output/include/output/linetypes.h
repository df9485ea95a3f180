// Line types, dashes and line-end markers of the print renderer: lines and
// curves cut into the pieces of their line-type pattern, fitted to each
// line's length, with their end markers drawn and the line shortened under
// them. Output: 2D streams of segments, polylines, arc pieces and points.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The pattern: kind (0, 1 solid; 2 markers; 3 dashes; 13 dashes starting
// with a gap), n, then n floats (the period, then the values).
struct LinePattern {
    int32_t kind;
    int32_t n;
    float v[8];
};

// The current line type's pattern with lengths divided by awLineScale.
KV_EXPORT void awLoadLinePattern(LinePattern* pattern);
KV_EXPORT int32_t awLineTypeLines(const double* element, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t awCurveLines(const double* element, double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t awdcdcE(const double* element, int32_t markStart, int32_t markEnd, double* out, int32_t capacity,
                          int32_t* words);
KV_EXPORT int32_t awLineEndMark(int32_t dim, const double* tip, const double* neighbour, const void* marker,
                                double* out, int32_t capacity, int32_t* words);
KV_EXPORT int32_t awDashSegment(int32_t dim, const double* start, const double* direction, double length,
                                LinePattern* pattern, int32_t* l, double* m, double* out, int32_t capacity,
                                int32_t* words);
KV_EXPORT int32_t awDashArcSegment(const double* curve, const double* start, const double* direction, double length,
                                   LinePattern* pattern, int32_t* l, double* m, double* out, int32_t capacity,
                                   int32_t* words);
KV_EXPORT int32_t awMarkPointCopy(const double* point, double* out, int32_t capacity, int32_t* words);

}  // extern "C"
