// Small element-stream helpers: vertex-indexed face sets, turning surfaces
// over, tidying streams of empty attribute levels and groups, faces in a
// frame, stream boxes and the tile clip of a user hatching.
//
// Streams are arrays of 8-byte words (held as doubles); lengths and
// capacities count 8-byte words and are passed by value. A failure is also
// stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// One vertex-indexed face set (213): a vertex block (214, 3n doubles), an
// index header (0, b) when every face has b vertices, else (number of index
// integers, 0) with each face's size before its indices; indices packed two
// to a word as given. The size is worked out first: 1 (nothing written,
// *words not set) when it passes capacity; 2 for a negative count or size.
KV_EXPORT int32_t a8VertexFaceRecord(const double* vertices, int32_t n, const int32_t* indices,
                                     const int32_t* faceSizes, int32_t faces, double* out, int32_t capacity,
                                     int32_t* words);

// Every face and surface record turned over: vertex orders reversed and
// stored normals negated, records kept in order and in place (faces 25, 26,
// 65, 10026, meshes 53, 54, 64, ruled, sweep and revolution surfaces,
// walls; sets, polyfaces, composites and CSG records entered). Other records
// are copied; a record that runs past the stream's end, and everything after
// it, is copied unchanged. out has the input's length and may be stream.
KV_EXPORT void a8RevStream(const double* stream, int32_t words, double* out);
// 0 when a8RevStream knows every record of the stream (containers entered),
// 3 at the first other record (attributes and 10026 included) or at a
// record that runs past the end.
KV_EXPORT int32_t a8RevStreamCheck(const double* stream, int32_t words);
// 0 when every record is a face or surface (25-30, 36, 40, 53, 54, 64, 65,
// 104, 107), containers (35, 38, 48, 156, 157) entered; 3 at the first other
// record or at one that runs past the end. Not stored in azerr.
KV_EXPORT int32_t a8OnlySurfaces(const double* stream, int32_t words);

// The stream copied without attribute levels that enclose nothing (a push
// directly followed by its pull) and without groups (35, 38, 39, either
// form) left empty, group counts corrected; 20 pushes and 20 groups are
// followed, deeper ones copied as they stand. out may be stream. A record
// that runs past its group or the stream is copied with everything after it
// unchanged. reserved is not used.
KV_EXPORT void a8TidyStream(int32_t reserved, const double* stream, int32_t words, double* out, int32_t* wordsOut);

// A face record (25, 26, 65, either vertex kind 8, 9, 14, 15) in the local
// coordinates of frame (origin, X, Y, Z: 12 doubles): vertices moved,
// vertex and face normals rotated, texture values copied. 0; 2 for another
// record (nothing written).
KV_EXPORT int32_t a8FaceToFrame(const double* frame, const double* face, double* out);
// The 3D box (6 doubles) of a stream; widen 0 sets box, otherwise the
// stream's box is merged into it. The engine's box routine's status.
KV_EXPORT int32_t a8StreamBox3(const double* stream, int32_t words, double* box, int32_t widen);

// A planar 3D region stream taken into the 2D coordinates of frame and cut
// to the rectangle (0, 0)-(width, height). 0; 10 no buffer; or the status of
// the conversion or of the clip.
KV_EXPORT int32_t a8lGZIB(const double* frame, const double* stream, int32_t words, double width, double height,
                          double* out, int32_t capacity, int32_t* written);
// A 2D stream cut to the rectangle (0, 0)-(width, height); the clip's status.
KV_EXPORT int32_t a8ClipToRect(const double* stream, int32_t words, double width, double height, double* out,
                               int32_t capacity, int32_t* written);

KV_END_C

#ifdef __cplusplus
// The names other subsystems call these routines by.
inline void a8DropEmptyLevels(const double* s, int32_t w, double* out, int32_t* n) { a8TidyStream(0, s, w, out, n); }
inline void a8DropEmptyBrackets(const double* s, int32_t w, double* out, int32_t* n) { a8TidyStream(0, s, w, out, n); }
inline int32_t a8FaceToView(const double* frame, const double* face, double* out) { return a8FaceToFrame(frame, face, out); }
inline int32_t a8StreamBox(const double* s, int32_t w, double* box, int32_t widen) { return a8StreamBox3(s, w, box, widen); }
// Vertices reached 1-based (vertices + 3 is the first) and their number + 1.
inline int32_t a8PolyfaceFromIndices(const double* vertices, int32_t nPlusOne, const int32_t* indices,
                                     const int32_t* sizes, int32_t faces, double* out, int32_t capacity, int32_t* words)
{
    return a8VertexFaceRecord(vertices + 3, nPlusOne - 1, indices, sizes, faces, out, capacity, words);
}
#endif
