// The flat walk of the query routines: containers are entered by stepping
// over their header, so every element of a stream is visited at its own
// offset; a walk stops at an element that runs past the stream.
#pragma once
#include "eval.h"

namespace kv::eval {

struct QueryWalk {
    bool groups;     // enter sets, polyfaces and polyhedra (35-39)
    bool scaleUnion; // enter scale-dependent unions (129)
};

// visit(offset, kind, dim) for every element reached; kind is the code less
// 10000 for the 2D form. visit returns false to end the walk.
template <class Visit>
void queryWalk(const double* s, int32_t n, QueryWalk rule, Visit visit)
{
    for (int32_t pos = 0; pos < n;) {
        const double* h = s + pos;
        if (!fits(h, s + n)) return;
        const int32_t c = codeOf(h), k = countOf(h);
        const int32_t kind = db::kindOf(c), dim = db::dimOf(c);
        if (kind == EC::Composite || (rule.groups && kind >= EC::Set && kind <= EC::Polyhedron) ||
            (rule.scaleUnion && kind == EC::ScaleUnion)) {
            ++pos;
            continue;
        }
        if (kind == EC::SourceText && 2 * dim <= k) {
            pos += 2 * dim + 1;
            continue;
        }
        if (!visit(pos, kind, dim)) return;
        pos += k + 1;
    }
}

// Doubles a point of a point-list code (3D form), 0 when it has none.
inline int32_t pointStride(int32_t kind, int32_t dim)
{
    switch (kind) {
    case EC::Point: case EC::Line: case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline: return dim;
    case EC::PointVec: case EC::OpenPolylineVec: case EC::ClosedPolylineVec: return dim == 3 ? 6 : 4;
    case EC::TexturedLoop: return dim == 3 ? 5 : 4;
    case EC::TexturedLoopVec: return dim == 3 ? 8 : 6;
    default: return 0;
    }
}

// The outline of a face (25, 26) at word 1: its point list.
struct Outline {
    const double* points = nullptr;
    int32_t kind = 0;    // the vertex format, less 10000 in the 2D form
    int32_t stride = 0;
    int32_t n = 0;
};
inline bool faceOutline(const double* face, int32_t dim, Outline* out)
{
    const int32_t k = countOf(face);
    if (k < 1) return false;
    const int32_t format = db::kindOf(lowInt(face + 1)), values = highInt(face + 1);
    const int32_t stride = pointStride(format, dim);
    if (stride == 0 || values < 0 || values > k - 1) return false;
    *out = Outline{face + 2, format, stride, values / stride};
    return true;
}

}  // namespace kv::eval
