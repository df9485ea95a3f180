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
