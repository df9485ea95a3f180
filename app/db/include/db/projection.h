// Projection of 3D streams into the 2D form of a coordinate system, and the
// lifting of 2D streams back into 3D.
//
// Both rebuild each element item by item after the layouts of the two forms
// of its kind. Nested lengths in the head word of head forms 2 and 4 are
// written as the element stream format defines them: the low half counts the
// words from the head word to the end of the first nested element, the high
// half the words of the second (form 2) or 0 (form 4).
//
// Statuses (returned and stored in azerr): 1 the destination is full; 2 a
// code outside the accepted forms, without kind or layout, a required item
// missing, type 9, repeats out of step, a head-form mismatch, or a count
// that runs past its container; 3 more than 11 nesting levels; 4 a repeat
// before the first item; 5 a dimension line that cannot be rebuilt or a
// type-26 item without a line-type element; 6 (projection) no 2D kind for
// the target code. On failure the destination holds the untransformed
// source, as much of it as fits, and *outWords says how many words.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 3D stream to the 2D form seen in `system` (12 doubles).
KV_EXPORT int32_t a7TransformStream(const double* system, const double* source, int32_t sourceWords,
                                    double* destination, int32_t capacity, int32_t* outWords);
// One linear (140) or angular (141) dimension line into its 2D form. 0 with
// *outWords; 1 no room; 2 not a 140 or 141, or too short for its parts.
KV_EXPORT int32_t a7DimTo2d(const double* system, const double* element, double* destination, int32_t capacity,
                            int32_t* outWords);
// Whether polyhedra (39) project to 2D polyfaces (10038); 0 at start.
KV_EXPORT int32_t a7GetPolyfaceProjection(void);
KV_EXPORT void a7SetPolyfaceProjection(int32_t value);

// 2D stream lifted into 3D by `system` (12 doubles; callers pass the inverse
// of a placement). Only 2D elements, attributes and bitmaps are accepted.
KV_EXPORT int32_t a7Transform2d(const double* system, const double* source, int32_t sourceWords,
                                double* destination, int32_t capacity, int32_t* outWords);
// The same for a mix of 2D and 3D elements; 3D elements are re-expressed in
// the system. accept3d 0 refuses 3D elements other than bitmaps with 2.
KV_EXPORT int32_t a7LiftTo3d(int32_t accept3d, const double* system, const double* source, int32_t sourceWords,
                             double* destination, int32_t capacity, int32_t* outWords);

KV_END_C
