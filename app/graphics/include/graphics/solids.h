// The element generators of the solid and surface generators that the
// shape-list dispatcher calls for stored meshes and structural sections.
// Calling form and statuses as every generator (written words; 1 the output
// is full, 5 an element shorter than its own sizes say, 10 no work memory).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Meshes 53 and 54: patches, records, a wire grid or faces as the engine's
// switches say; flat 53s and all 54s inside a 38 (35 in outline mode).
KV_EXPORT int32_t agsmsh(const double* element, double* out, int32_t capacity, int32_t* written);
// Meshes 64 (length: the element's words): copied under options 0 = 1 or
// 22 = 1, else through agMeshOut.
KV_EXPORT int32_t agsMesh64(const double* element, int32_t length, double* out, int32_t capacity,
                            int32_t* written);
// Columns, beams and steel sections (117-122, 191-212): the plane face of
// the cross-section (25, normal the third axis turned by the frame's
// handedness), or its outline alone in outline mode.
KV_EXPORT int32_t agsSectionFace(const double* element, double* out, int32_t capacity, int32_t* written);
// The cross-section as one closed polyline (8) for the round column and
// beam (119, 120), the pipe (194) and the angles (210, 211), drawn at the
// element's chord tolerance factor; the others through agSectionOutline;
// any other code 3.
KV_EXPORT int32_t agsSectionOutline(const double* element, double* out, int32_t capacity, int32_t* written);

KV_END_C
