// Booleans and division of planar faces, and outlines of face sets by union
// and by face crossings.
//
// Operations: 1 union, 2 difference (first minus second), 3 intersection.
// Capacities and counts are 8-byte words, by value. Statuses: 0 with the
// word count set; 1 the output is full (faces written before stay); 2 the
// input is no face of the accepted form; 10 no work buffer; or the status
// of the kernel routine that failed. A failure is also stored in azerr.
// The caller's records are never changed: loops are reoriented in copies.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Two 2D faces (10026 whose first member is a 10008 loop) combined into 2D
// faces. *written is 0 from entry on; when the loops do not cross,
// *kernelState is 2 and 0 is returned with nothing written. 1 only when out
// (capacity words) cannot hold the result; 2 a face of another form; 10 no
// work memory; or the kernel's other statuses.
KV_EXPORT int32_t a8llopc(int32_t operation, const double* face1, const double* face2, double* out,
                          int32_t capacity, int32_t* written, int32_t* kernelState);
// The 2D faces of a stream (words long; each a 10026 whose first member is a
// 10008 loop, the only one that counts) as the first face united with all
// the others in one pass of the kernel: the faces that overlap the first,
// directly or through others, come back as one; where the first meets none
// of them, the others come back as they were, overlapping or not, so a
// caller merges what is left two at a time. 1 only when out (capacity words)
// cannot hold the result; 2 a face of another form; 10 no work memory; or
// the kernel's other statuses.
KV_EXPORT int32_t a8llopcAll(const double* faces, int32_t words, double* out, int32_t capacity, int32_t* written);
// One planar 3D face against the 3D faces of a stream (words long) lying in
// its plane; result faces are code 25, vertex format 8, carrying the first
// face's normal. An empty second operand gives the first face (union,
// difference) or nothing (intersection); a difference with faces lying
// apart is a result, not a failure. 1 only when out (capacity words)
// cannot hold the result.
KV_EXPORT int32_t a8llop(int32_t operation, const double* face, const double* faces, int32_t words, double* out,
                         int32_t capacity, int32_t* written);
// The faces into which the 3D polylines of a stream (words long) lying on a
// planar face divide it, as code-25 faces with the face's normal. Also 3
// when the face has no normal (degenerate outline); 2 when the division
// fails.
KV_EXPORT int32_t a8ldv4(const double* face, const double* stream, int32_t words, double* out, int32_t capacity,
                         int32_t* written);

// The faces of a figure merged by union into plan outlines, one closed 2D
// polyline (10008) per outline, z dropped. Also the expansion's status.
KV_EXPORT int32_t a8gtl2(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);
// a8gtl2's outlines joined into closed loops, edges two loops share dropped.
KV_EXPORT int32_t a8gtlByUnion(const double* stream, int32_t words, double* out, int32_t capacity,
                               int32_t* written);
// The crossing lines of the faces of a figure (pairs both facing down, both
// facing up within 45 degrees, or in parallel planes passed over), less what
// upward faces above them hide, as segment records (5). Sets the drawing
// projection to parallel and leaves it so. Also 5 when a face has no plane,
// 2 for coordinates not finite or beyond 1e15, or while the solid Booleans
// are not available; or their status.
KV_EXPORT int32_t a8gtl3(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);

KV_END_C
