// Piece boxes of a curve element: one per sub-element of a composite, one
// per segment of a polyline or an expanded Bezier curve (widened by eps),
// one for anything else, so that the crossing search skips pairs that
// cannot meet.
#include <algorithm>
#include <cstring>

#include "curve_internal.h"
#include "db/stream.h"
#include "graphics/boxes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/curve.h"

namespace kv::shape::curve {
namespace {

// The bounding box of an element's expansion (6 doubles); false when it
// cannot be made.
bool expansionBox(const double* element, int32_t words, double* box)
{
    double record[7];
    const int32_t header[2] = {5, 6};
    std::memcpy(&record[0], header, 8);
    for (int32_t k = 0; k < 3; ++k) {
        record[1 + k] = azdmax;
        record[4 + k] = azdmin;
    }
    if (aggbox(element, words, record) != 0) return false;
    std::memcpy(box, record + 1, 6 * sizeof(double));
    // The expansion leaves the third axis of a 2D element as it found it
    // (empty), which no box would overlap.
    if (read(element).dim == 2) box[2] = box[5] = 0.0;
    return true;
}

// One widened box per segment of a polyline run (closing segment included
// for a closed one); 0 when they are more than max.
int32_t segmentBoxes(const Element& e, double* boxes, int32_t max)
{
    const int32_t d = e.dim, n = pointCount(e, d);
    const bool closed = e.code == 8;
    const int32_t count = n < 2 ? 0 : closed ? n : n - 1;
    if (count > max) return 0;
    const double tol = eps();
    double a[3], b[3];
    for (int32_t i = 0; i < count; ++i) {
        pointAt(e, i, d, a);
        pointAt(e, (i + 1) % n, d, b);
        double* box = boxes + 6 * static_cast<int64_t>(i);
        for (int32_t k = 0; k < 3; ++k) {
            if (k == 2 && d == 2) {
                box[2] = box[5] = 0.0;
                continue;
            }
            box[k] = std::min(a[k], b[k]) - tol;
            box[3 + k] = std::max(a[k], b[k]) + tol;
        }
    }
    return count;
}

}  // namespace
}  // namespace kv::shape::curve

using namespace kv::shape::curve;

void b0glbx(const double* curve, double* boxes, int32_t max, int32_t* count)
{
    *count = 0;
    const Element e = read(curve);
    if (e.code < 0 || max < 0) return;
    switch (e.code) {
    case 22:
    case 23: {
        int32_t n = 0;
        for (int64_t off = 1; off <= e.count; ++n) {
            const Element sub = read(curve + off);
            if (!fitsIn(sub, off, e.count)) return;
            if (n >= max || !expansionBox(curve + off, sub.count + 1, boxes + 6 * static_cast<int64_t>(n))) return;
            off += sub.count + 1;
        }
        *count = n;
        return;
    }
    case 6:
    case 8:
        *count = segmentBoxes(e, boxes, max);
        return;
    case 16:
    case 17: {
        kv::WorkLevel level("b0glbx");
        Element polyline;
        if (expandBezier(e, &polyline) != 0) return;
        *count = segmentBoxes(polyline, boxes, max);
        return;
    }
    default:
        if (max >= 1 && expansionBox(curve, e.count + 1, boxes)) *count = 1;
        return;
    }
}
