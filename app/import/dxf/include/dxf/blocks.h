// The block definitions of the BLOCKS section, read into the parts the run
// registered for their names.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hlwaz/export.h"

KV_BEGIN_C

// Reads one block, the file just after its group-0 "BLOCK", up to its
// ENDBLK (or to an ENDSEC or a new BLOCK, left for the caller). Each entity
// is moved by minus the base point and filed on its layer as a member of the
// block's part; a block no part is registered for reads to its end with its
// entities dropped. 0; 1 the dispatcher failed, 3 a layer cannot be made,
// 10 end of file, 13 a stream of one word or none, 14 no work memory, 19 a
// layer name does not fit, 20 the layer has no cell. The read frame is the
// same on every exit.
KV_EXPORT int32_t bdiBL(FILE* file);

// Turns every 2D face without normal (10026) of the stream, inside sets and
// polyfaces too, whose outline runs clockwise or encloses nothing,
// counter-clockwise.
KV_EXPORT void bhOrientFaces2d(double* stream, int32_t length);

KV_END_C

KV_BEGIN_C

// The INSERT converter (the converter interface of dxf/entities.h): the
// block's part placed with the insertion point, the scale factors (below
// 1e-6 in size taken as 1, negative ones mirroring their axis), the rotation
// and the extrusion. 999 with the placement figure as *written (0 for an
// invisible one that is not imported); 11 no part of the block's name; 5
// attribute capacity below 14; 10 end of file; 13 a sheet placement across
// the sheet or one that does not check; 29 a zero extrusion.
KV_EXPORT int32_t bdConvInsert(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

KV_END_C
