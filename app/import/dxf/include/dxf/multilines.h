// The MLINE, LEADER and MESH converters, with the converter signature of
// dxf/entities.h.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// MLINE: one set (35) of the open polylines of each line element's dashes
// (a closed one for an element drawn in one run when the flags are 3); a
// scale of 0 draws the first element only. Vertices beyond group 72,
// elements beyond 73 and parameters beyond 74 are ignored with the run's
// warning; a negative count, or one the groups do not fill, drops the
// MLINE (29). 0; 5 no room; 10 the file ended.
KV_EXPORT int32_t bdiMLN(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// LEADER: one open polyline of its vertices and its hook, which runs from
// the last vertex against the horizontal direction (along it with group 74
// 0). The extended data's DSTYLE override 77 = 0 leaves the hook out, and
// so does a text style named by group 7 whose flags are 0. 0; 5 no room;
// 10 the file ended.
KV_EXPORT int32_t bdiLEADER(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                            int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// MESH: a polyface by vertex list (213) of its vertices and its face list
// as the file gives it (a count, then 0-based vertex indices, per face). A
// face naming a vertex the mesh does not have is dropped with the run's
// warning; values beyond groups 92 and 93 are ignored with it; a negative
// count or one the groups do not fill drops the mesh (29). 0; 5 no room;
// 10 the file ended; 11 no memory.
KV_EXPORT int32_t bdiMESH(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_END_C
