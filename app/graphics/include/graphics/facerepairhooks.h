// What the renderer's face drawer takes from the engine's face repair and
// the planar loops' outline tracer: the real routines by default. Tests that
// must make the repair fail, count its steps or feed an outline set the seam,
// and the library's reset puts the real ones back. Not a late-bound table.
#pragma once
#include <cstdint>

namespace kv::graphics {

struct FaceRepairHooks {
    // Makes near-coincident vertices of the faces of a stream exactly equal,
    // in place.
    void (*agFaceWeldVertices)(void* stream, int32_t words);
    // Drops repeated vertices of the faces in place and checks them by option
    // 18 (2: splits non-planar or non-simple faces within capacity words).
    // *words: the stream's length in, its new length out (on a failure the
    // offset of the element where it stopped). 0, or 1-8.
    int32_t (*agpchkEntry)(void* stream, int32_t capacity, int32_t* words);
    // The outline of a run of faces: edges used twice dropped, the rest
    // chained into polyline and line records at out (*count words). 0, or
    // non-zero on failure.
    int32_t (*a8gtl)(const double* faces, int32_t words, double* out, int32_t capacity, int32_t* count);
};

const FaceRepairHooks& faceRepairHooks();
// Installs the routines (copied); null entries, or nullptr, keep or put back
// the real ones.
void setFaceRepairHooks(const FaceRepairHooks* hooks);

}  // namespace kv::graphics
