// Part-group geometry wrapped into line members, and the shape class of a stream.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Every element of in wrapped into an element of the member's kind followed
// by the member's data; attributes and pushes copied, sets and polyfaces
// entered, textured faces reduced to point faces. The member is read by its
// own count: the caller hands a whole element (count + 1 words). 0, 1 out
// full, 2 no input or the member is not a 159, 5 an element past the input.
KV_EXPORT int32_t agWrapAsMembers(const double* member, const double* in, int32_t n, double* out,
                                  int32_t capacity, int32_t* written);
KV_EXPORT int32_t agLineMemberBuild(const double* member, const double* in, int32_t n, double* out,
                                    int32_t capacity, int32_t* written);
// 0 plain, 1 a curve, 2 a solid; -5 a code without class or an element past
// the stream, -2 more than 20 levels (azerr 5 or 2).
KV_EXPORT int32_t agStreamShapeClass(const double* in, int32_t n);

KV_END_C
