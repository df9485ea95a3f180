// What the curve queries share: an element read from its header, its
// points, and a Bezier curve followed as the polyline of its expansion.
#pragma once
#include <cstdint>

namespace kv::shape::curve {

// One element as the queries read it.
struct Element {
    const double* words = nullptr;  // the header word; payload from words[1]
    int32_t code = 0;               // 3D form
    int32_t dim = 3;                // coordinates a point
    int32_t count = 0;              // payload words as the header gives them
};

// The element at h (code -1 for a null address or a negative count).
Element read(const double* h);

// Point i (0-based) of a point run starting at payload word 1 with the
// given stride, as 3 doubles (z 0 in 2D).
void pointAt(const Element& e, int32_t i, int32_t stride, double* out);

// Whether the sub-element read at payload word `off` of a composite of
// `count` payload words ends inside it (64-bit: a damaged count cannot wrap).
inline bool fitsIn(const Element& sub, int64_t off, int32_t count) { return sub.code >= 0 && off + sub.count <= count; }

// Number of whole points a run of that stride holds.
inline int32_t pointCount(const Element& e, int32_t stride) { return stride > 0 ? e.count / stride : 0; }

// The Bezier e expanded into a polyline in work words of the current work
// level; 0, 3 no work area, 4 the expansion failed or gave no polyline.
int32_t expandBezier(const Element& e, Element* polyline);

// The length tolerance of the geometry kernel.
double eps();

// Squared and plain distance of two points of dim coordinates.
double distance2(const double* a, const double* b, int32_t dim);
double distance(const double* a, const double* b, int32_t dim);

}  // namespace kv::shape::curve
