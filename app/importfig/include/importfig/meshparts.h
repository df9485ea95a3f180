// The connected parts of a face mesh read from a PLY file, handed out one
// at a time as polyfaces with vertex lists (213).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// positions: nv vertices of 3 floats; normals (3 floats a vertex) and
// colours (one 4-byte value a vertex) may be null; unused is not read.
// faces: nf faces of k vertex numbers. partLimit: the most faces one part
// may hold. *state: 0 on the first call of a mesh, then the value the last
// call returned; it comes back as the faces handed out so far while faces
// remain, else 0. One record in out; *written its words (also when it does
// not fit). 0, or, also in azerr (the tables then freed and *state 0): 1 out
// too small, 3 a damaged mesh or a state that is not the mesh's, 10 memory
// exhausted. A call with state 0 drops the tables of an abandoned mesh.
KV_EXPORT int32_t A8PLS(const float* positions, const float* normals, const uint32_t* colours, const void* unused,
                        int32_t nv, const int32_t* faces, int32_t nf, int32_t k, int32_t partLimit, double* out,
                        int32_t capacity, int32_t* written, int32_t* state);

KV_END_C
