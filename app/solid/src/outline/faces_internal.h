// The faces of a stream as the outline routines read them: records 25, 26,
// 65 (either form) at the top level or inside sets, polyfaces, polyhedra and
// figure-information composites.
#pragma once
#include "common/solid_internal.h"
#include "solid/kinds.h"

namespace kv::solid {

struct FaceView {
    const double* record;  // the face's header
    const double* values;  // the vertex block's values
    int32_t vertexCode;
    int32_t dim, stride;
    int32_t vertices;      // values / stride
};

// Calls face(const FaceView&) for each face in stream order. 0; 2 for a
// damaged stream; 4 (azerr 4) for a vertex kind outside the point-list
// kinds; or face's non-zero status.
// Sets, polyfaces, polyhedra and figure-information composites, either form.
inline bool isFaceContainer(int32_t code)
{
    const int32_t kind = kindOf(code);
    return kind == EC::Set || kind == EC::Polyface || kind == EC::Polyhedron || kind == EC::Composite;
}

template <class Face>
int32_t eachFace(const double* s, int64_t words, Face face)
{
    return forEachRecord(s, words, isFaceContainer, [&](const double* h) {
        const int32_t kind = kindOf(codeAt(h));
        if (kind != EC::Face && kind != EC::FaceNoNormal && kind != EC::ConvexFace) return 0;
        const int64_t n = countAt(h);
        if (n < 1 || !fits(h + 1, n, 0)) return kv::fail(2);
        FaceView v{h, h + 2, codeAt(h + 1), 0, 0, 0};
        {
            StatusKeeper keep;
            if (a8StrideOf(v.vertexCode, &v.dim, &v.stride) != 0) return kv::fail(4);
        }
        v.vertices = countAt(h + 1) / v.stride;
        return face(v);
    });
}

// 1 when the face's last vertex repeats its first in its coordinates.
inline bool repeatsFirst(const FaceView& f)
{
    return f.vertices >= 2 && samePoint(f.values + f.stride * (f.vertices - 1), f.values, f.dim);
}

}  // namespace kv::solid
