// Boxes of the element display: boxes carried through coordinate systems,
// the 3D layout of 2D members, and the box form that shows a placed part by
// its box. Streams are 8-byte words; failures store their code in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The axis-aligned box of a box carried into the system cs (12 doubles:
// origin, X, Y, Z rows). dim 3: 6-float boxes (mode 2 divides x and y by
// z / d, |z| <= eps counting as -eps); other dims: 4-float boxes (the z
// words of a 6-float out are not written). in and out may be the same.
KV_EXPORT void aoBoxTransform(int32_t dim, int32_t mode, const double* cs, double d, const float* in, float* out);
KV_EXPORT void aoBoxToWorld(int32_t dim, const double* cs, const float* in, float* out);
// The 3D form of a 2D member element (m3d holds at least its count + 8
// words); the further words follow from word 17.
KV_EXPORT void aoMember2Dto3D(const double* m2d, double* m3d);
// The world placement of a member (3D or 2D point member): the inverse of
// the system made from its origin and its axes divided by their scales, in
// frame (12 doubles). 0; 1 a zero scale or singular axes.
KV_EXPORT int32_t aoMemberPlacement(const double* member, double* frame);
// The box form of a point member (100) or cut structure (158) of nWords:
// a rectangle (2D), a flat outline or a filled box of the placed part's box,
// placed as the member places the part. 0 with *written; 1 capacity short
// (9, 13 or 28 words needed); 2 not such a member or damaged; 3 the part
// has no box.
KV_EXPORT int32_t aoMemberBoxForm(const double* member, int32_t nWords, double* out, int32_t capacity,
                                  int32_t* written);

// The name label of a part shown by its box: one boxed text (44, 10044 for
// a 2D member) of the part's name in "ＭＳ ゴシック", centred on the x and y
// extent of the part's shape stream, its characters a third of that width
// over the name. 0 with *words; 1 (azerr 1) it does not fit room; 2 (azerr
// 2) the member is neither a point member nor a cut structure.
KV_EXPORT int32_t aoPartNameLabel(const double* member, const double* shape, int32_t shapeWords, double* out,
                                  int32_t room, int32_t* words);

// The union of the boxes of the parts that the point members (100) and cut
// structures (158) of s place, as display slot `slot` of the target list
// shows them (dim 3: 6 floats; else min x, y, max x, y); the given box is
// not read. The flags of the part records found are ORed into *flags. A
// part not displayed yet stops the walk and, while the missing-part mark
// asks for it, becomes the mark (its member the marked element).
KV_EXPORT void aoGBox(int32_t slot, int32_t dim, const double* s, int32_t nWords, float* box, int32_t* flags);
// The missing-part mark (minus the element being built, or the part found
// missing) and the member that placed that part (null when none).
KV_EXPORT int32_t aoGetMissingPart(void);
KV_EXPORT void aoSetMissingPart(int32_t mark);
KV_EXPORT const double* aoGetMissingPartElem(void);
// 2: parts not displayed yet are boxed by their figures' library boxes.
KV_EXPORT int32_t aoGetPartBoxSwitch(void);
KV_EXPORT void aoSetPartBoxSwitch(int32_t value);
// The world box of the last part met during a group display (6 doubles).
KV_EXPORT void aoGetGroupViewBox(double* box);
KV_END_C
