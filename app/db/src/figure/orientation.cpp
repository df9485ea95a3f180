// Orientation repair after mirroring, and the reversal of stream regions.
//
// Invariants
//  - Every position is checked against the element's own count and the
//    words the caller handed over; nothing outside them is read or written.
//  - a7inrv works in place with no work memory: parts of composite curves
//    are reordered by rotations, so a repair cannot fail for want of memory.
#include <algorithm>
#include <cstdint>

#include "db/stream.h"
#include "db/transform.h"

namespace kv::db {
namespace {

void negate(double* e, int64_t w, int64_t count)
{
    if (w >= 1 && w <= count) e[w] = -e[w];
}

void swapWords(double* e, int64_t a, int64_t b, int64_t count)
{
    if (a >= 1 && b >= 1 && a <= count && b <= count) std::swap(e[a], e[b]);
}

// Reverses `n` records of `size` words starting at `first`.
void reverseRecords(double* first, int64_t n, int64_t size)
{
    for (int64_t i = 0, j = n - 1; i < j; ++i, --j)
        std::swap_ranges(first + i * size, first + (i + 1) * size, first + j * size);
}

// Reverses each row of a rows × columns grid of entries of `size` words.
void reverseRows(double* e, int64_t count, int64_t from, int64_t size)
{
    const int64_t rows = lowInt(e + 1), columns = highInt(e + 1);
    if (rows < 0 || columns < 0 || count < 1) return;
    if (from - 1 + rows * columns * size > count) return;
    for (int64_t r = 0; r < rows; ++r) reverseRecords(e + from + r * columns * size, columns, size);
}

// Record size of a point-list kind, 0 for kinds that are not point lists.
int64_t pointRecord(int32_t kind, int32_t dim)
{
    switch (kind) {
    case EC::Line: case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline: return dim;
    case EC::OpenPolylineVec: case EC::ClosedPolylineVec: return 2 * dim;
    case EC::TexturedLoop: return dim + 2;
    case EC::TexturedLoopVec: return 2 * dim + 2;
    default: return 0;
    }
}

// Puts the whole elements in [from, end) in reverse order by rotating the
// last one to the front each time.
void reverseParts(double* from, double* end)
{
    while (from < end) {
        double* last = nullptr;
        for (double* q = from; q < end;) {
            const int64_t w = elementWords(q);
            if (w < 1 || w > end - q) return;  // not whole elements: leave the rest
            last = q;
            q += w;
        }
        if (!last) return;
        const int64_t w = end - last;
        std::rotate(from, last, end);
        from += w;
    }
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void a7RepairOrientation(double* e, int32_t wordCount)
{
    if (wordCount < 1) return;
    const int64_t count = headerCount(e);
    if (count < 1 || count + 1 > wordCount) return;
    const int32_t code = headerCode16(e);
    const int32_t kind = kindOf(code), dim = dimOf(code);
    switch (kind) {
    case EC::Face: case EC::FaceNoNormal: {
        const int64_t n = highInt(e + 1);
        if (n >= 0 && 1 + n <= count) a7inrv(e + 1, static_cast<int32_t>(n));
        break;
    }
    case EC::Arc: negate(e, 3 * dim + 1, count); break;
    case EC::EllipticArc:
        negate(e, 3 * dim + 1, count);
        negate(e, 3 * dim + 2, count);
        break;
    case EC::MoveRotateLine: case EC::RevolutionSurface: case EC::MoveRotateSurface: case EC::RevolutionSolid:
    case EC::MoveRotateSolid:
        negate(e, count - 1, count);
        break;
    case EC::RotationSurface1: negate(e, count, count); break;
    case EC::BoardSolid:
        if (dim == 3) swapWords(e, count - 5, count - 4, count);
        else swapWords(e, count - 1, count, count);
        break;
    case EC::Mesh: reverseRows(e, count, 3, dim); break;
    case EC::MeshVec: reverseRows(e, count, 2, 2 * dim); break;
    default: break;
    }
}

void a7inrv(double* region, int32_t n)
{
    if (n < 0) return;
    const int64_t end = int64_t{n} + 1;
    int64_t w = 0;
    while (w < end) {
        double* e = region + w;
        const int64_t words = elementWords(e);
        if (headerCount(e) < 0 || words > end - w) return;
        const int64_t count = words - 1;
        const int32_t code = headerCode16(e);
        const int32_t kind = kindOf(code), dim = dimOf(code);
        if (kind == EC::CompositeCurve || kind == EC::ClosedCompositeCurve) {
            reverseParts(e + 1, e + words);
            w += 1;  // each part, now in reverse order, is reversed in turn
            continue;
        }
        if (const int64_t size = pointRecord(kind, dim)) {
            reverseRecords(e + 1, count / size, size);
        } else if (kind == EC::Arc || kind == EC::EllipticArc) {
            if (count >= 2 * dim) std::swap_ranges(e + 1, e + 1 + dim, e + 1 + dim);
            if (kind == EC::Arc) {
                if (dim == 2) negate(e, 7, count);
                else for (int64_t i = 11; i <= 13; ++i) negate(e, i, count);
            } else {
                if (dim == 2) {
                    negate(e, 7, count);
                    negate(e, 8, count);
                } else {
                    for (int64_t i = 15; i <= 17; ++i) negate(e, i, count);
                }
            }
        } else if (kind == EC::OpenBezier || kind == EC::ClosedBezier) {
            if (count >= 2) reverseRecords(e + 3, (count - 2) / dim, dim);
        }
        w += words;
    }
}

KV_END_C
