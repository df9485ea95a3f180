// Shared by the contact tests and the snap crossings: the segment walk of a
// point-list record, the box rule and the checked reading of a face's inner
// point list.
//
// Invariants
//  - No walk reads past a record's count: points are counted from it.
//  - The closing segment of a closed walk is built in a local buffer and
//    left out when the last point repeats the first under the walk's rule.
#pragma once
#include <cstdint>

#include "../common/solid_internal.h"
#include "solid/kinds.h"

namespace kv::solid::contact {

// a8StrideOf asked as a question: azerr is left as found.
inline int32_t a8StrideOfChecked(int32_t code, int32_t& dim, int32_t& stride)
{
    StatusKeeper keep;
    return a8StrideOf(code, &dim, &stride);
}

// When a closed walk leaves out its closing side.
enum class Closing {
    Exact,     // last point equal to the first in every coordinate
    Within2D,  // exact in 3D, within eps in 2D
};

// The points of a segment (5) or polyline (6, 8) record or their 2D forms,
// packed with dim coordinates.
struct Walk {
    const double* points = nullptr;
    int32_t n = 0;  // points
    int32_t dim = 3;
    bool closed = false;
};

// The walk of a 5, 6 or 8 record (2D forms when twoD). False for another kind
// or a count that is no whole number of points.
inline bool walkOf(const double* h, bool twoD, Walk& w)
{
    const int32_t code = codeAt(h), kind = kindOf(code);
    if (is2D(code) != twoD || (kind != 5 && kind != 6 && kind != 8)) return false;
    w.dim = twoD ? 2 : 3;
    const int32_t count = countAt(h);
    if (count < 0 || count % w.dim != 0) return false;
    w.points = h + 1;
    w.n = count / w.dim;
    w.closed = kind == 8;
    if (kind == 5 && w.n != 2) return false;
    return true;
}

// Calls fn(segment) for each segment (2 * dim doubles) of the walk until it
// returns true; true when it did.
template <class Fn>
bool forEachSegment(const Walk& w, Closing rule, Fn fn)
{
    for (int32_t i = 0; i + 1 < w.n; ++i)
        if (fn(w.points + static_cast<int64_t>(i) * w.dim)) return true;
    if (!w.closed || w.n < 2) return false;
    const double* last = w.points + static_cast<int64_t>(w.n - 1) * w.dim;
    const double* first = w.points;
    if (samePoint(last, first, w.dim)) return false;
    if (rule == Closing::Within2D && w.dim == 2) {
        const double eps = kernelEps();
        if (dist2(last, first, 2) <= eps * eps) return false;
    }
    double seg[6];
    for (int i = 0; i < w.dim; ++i) {
        seg[i] = last[i];
        seg[w.dim + i] = first[i];
    }
    return fn(seg);
}

// The box rule: on every axis of dim, a.min - eps <= b.max and b.min <= a.max
// + eps. Boxes are (min corner, max corner) of dim doubles each.
inline bool boxesMeet(const double* a, const double* b, int dim, double eps)
{
    for (int i = 0; i < dim; ++i)
        if (a[i] - eps > b[dim + i] || b[i] > a[dim + i] + eps) return false;
    return true;
}

// A face record (25, 26, 65 or their 2D forms) and its inner point list.
struct FaceList {
    const double* list = nullptr;  // the inner point-list word
    int32_t kind = 0;              // its point kind
    int32_t values = 0;
    int32_t dim = 3, stride = 3;
    int32_t points = 0;
    const double* normal = nullptr;  // the stored normal of 25 and 65
};
// False for another code, a point kind without a stride or values that run
// past the record.
inline bool faceOf(const double* h, FaceList& f)
{
    const int32_t code = codeAt(h), kind = kindOf(code);
    if (kind != 25 && kind != 26 && kind != 65) return false;
    const int32_t count = countAt(h);
    if (count < 1) return false;
    f.list = h + 1;
    f.kind = codeAt(f.list);
    f.values = countAt(f.list);
    const int32_t tail = kind == 26 || is2D(code) ? 0 : 3;
    if (f.values < 0 || int64_t{f.values} + 1 + tail > count) return false;
    if (a8StrideOfChecked(f.kind, f.dim, f.stride) != 0) return false;
    if (f.dim != (is2D(code) ? 2 : 3)) return false;
    f.points = f.values / f.stride;
    f.normal = tail ? h + count - 2 : nullptr;
    return true;
}

// Points of a point-list record (a8StrideOf kinds) with their stride.
struct PointList {
    const double* values = nullptr;
    int32_t dim = 3, stride = 3, n = 0;
};
inline bool pointListOf(const double* h, PointList& p)
{
    if (a8StrideOfChecked(codeAt(h), p.dim, p.stride) != 0) return false;
    const int32_t count = countAt(h);
    if (count < 0) return false;
    p.values = h + 1;
    p.n = count / p.stride;
    return true;
}

}  // namespace kv::solid::contact
