// The converters of ARC, CIRCLE and ELLIPSE: one curve element each, with
// the converter signature of dxf/entities.h.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ARC: its start and end points from the angles (degrees) about the centre,
// in the object frame of its extrusion. 0; 5 no room; 10 the file ended; 29
// no frame (a zero extrusion).
KV_EXPORT int32_t bdConvArc(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                            int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
// CIRCLE: its start point at the radius along the frame's X axis.
KV_EXPORT int32_t bdConvCircle(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer);
// ELLIPSE, in world coordinates: the whole ellipse when its parameters span
// a full turn, else the elliptic arc between them.
KV_EXPORT int32_t bdConvEllipse(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                                int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_END_C
