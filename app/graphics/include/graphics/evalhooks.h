// What the element evaluation and the pitch layout take from the engine's
// point routines and the planar loops: the real routines by default. Tests
// that must feed a point kind, a frame, traced loops, a box, a start or mid
// point or a path length set the seam, and the library's reset puts the
// real ones back. Not a late-bound table.
#pragma once
#include <cstdint>

namespace kv::graphics {

struct GraphicsEvalHooks {
    // Start point of the first element of a stream (2 or 3 coordinates by its
    // form); 0, or 1 length below 1, 2 the expansion fails, 10 no work
    // memory.
    int32_t (*aegstn)(const double* stream, int32_t length, double* point);
    // The point dividing the element's first span in two; 0, 1 a 2D
    // element, 2 the division gives nothing.
    int32_t (*aeMidPoint)(const double* element, double* point);
    // Dimension (3, or 2 above 10000) and doubles a point of a point-list
    // code; 5 (azerr 5) for a code it does not know, dimension written.
    int32_t (*a8StrideOf)(int32_t code, int32_t* dimension, int32_t* stride);
    // The new faces (words of stream) with the per-vertex values of the
    // source face; written in words; 0 or a status.
    int32_t (*a8ampvv)(const double* source, const double* faces, int32_t words, double* out, int32_t capacity,
                       int32_t* written);
    // Box (6 doubles) of a stream, or widened by it when widen is not 0; 0
    // or a status.
    int32_t (*a8StreamBox)(const double* stream, int32_t words, double* box, int32_t widen);
    // A face record in the local coordinates of a frame (vertices, vertex
    // normals and the face normal; texture values copied); 0 or a status.
    int32_t (*a8FaceToView)(const double* frame, const double* face, double* out);
    // Copies a stream without the attribute levels that enclose nothing and
    // without empty groups; out may be stream.
    void (*a8DropEmptyLevels)(const double* stream, int32_t words, double* out, int32_t* wordsOut);
    // The closed loops of n 2D segments (4 doubles each), holes merged, as 2D
    // faces (10026, 2m + 1) (10008, 2m) m points; written in words; 0, 1 out
    // full, 9 tracing failed, 10 no work memory.
    int32_t (*a8lglp2)(const double* segments, int32_t n, double* out, int32_t capacity, int32_t* written);
    // The total length of a path figure's curves; 0 or a status.
    int32_t (*a8clen)(const double* stream, int32_t words, double* length);
};

const GraphicsEvalHooks& graphicsEvalHooks();
// Installs the routines (copied); null entries, or nullptr, keep or put back
// the real ones.
void setGraphicsEvalHooks(const GraphicsEvalHooks* hooks);

}  // namespace kv::graphics
