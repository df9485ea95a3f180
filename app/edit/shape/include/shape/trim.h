// Trimming geometry: one end or vertex of a curve element moved to where a
// cutter crosses it or to a given length or extent, one edge of a face
// polygon moved to a cutter, and the distance of a point from a member of a
// composite curve.
//
// Cutter modes: -1 a guide line (the cutter record holds its two 3D
// points), -2 a plane, 1 to 3 an extent along X, Y or Z, 4 a length (the
// record's word 1 holds the value). The cut plane is a point and a normal
// (6 doubles). In 2D the guide line is the line through the x and y of its
// points, mode 3 does nothing and no plane is used.
//
// Positions are word positions with the element's header as position 1.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Moves one end (segments, arcs, Bezier curves) or one vertex (polylines,
// textured point lists) of a curve element in place; a Bezier trim may
// change *size (capacity the buffer's words). *position the moved point's
// position, *point its new place; position 0 and the element unchanged when
// nothing can be done.
KV_EXPORT void B0TRM1(int32_t mode, const double* cutter, const double* plane, const double* pick, int32_t picked,
                      double* element, int32_t capacity, int32_t* size, double* point, int32_t* position);
// Moves the face polygon's edge nearest the pick to the cutter, its two
// neighbours lengthened or shortened to meet it. 0 moved; 1 not.
KV_EXPORT int32_t b0TrimFaceEdge(int32_t mode, const double* cutter, const double* plane, const double* pick,
                                 double* polygon, int32_t words);
// Distance of a point from a segment, polyline, arc or Bezier curve. 0; 1
// (azerr 1) for an element it cannot measure.
KV_EXPORT int32_t B0TRBD(const double* element, const double* point, double* distance);

KV_END_C
