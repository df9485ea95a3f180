// Crossings of straight pieces: segments, open and closed polylines (and
// the expansions of Bezier curves), pairwise or one element with itself.
//
// Invariants
//  - The box test comes before any geometry, the view test before the two
//    position tests; nothing is allocated.
//  - Before each record the list must have room for one more; a full list
//    ends the step with what it has.
#include <initializer_list>

#include "crossing_internal.h"
#include "db/coordsys.h"
#include "db/stream.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "shape/crossings.h"
#include "view/transform.h"

namespace kv::shape {

Elem readElem(const double* element, int32_t key, const double* boxes, int32_t boxCount, int32_t endMode)
{
    Elem e;
    e.key = key;
    e.boxes = boxes;
    e.boxCount = boxes ? (boxCount > 0 ? boxCount : 0) : 0;
    e.endMode = endMode;
    if (!element) {
        e.code = -1;
        return e;
    }
    const int32_t code = kv::db::headerCode16(element), count = kv::db::headerCount(element);
    e.words = element;
    e.code = code > 10000 ? code - 10000 : code;
    e.stride = code > 10000 ? 2 : 3;
    e.count = count > 0 ? count : 0;
    const bool straight = e.code == 5 || e.code == 6 || e.code == 8;
    e.n = straight ? e.count - e.count % e.stride : e.count;
    return e;
}

int32_t pairDim(const double* a, const double* b)
{
    for (const double* e : {a, b})
        if (e && kv::db::headerCode16(e) > 10000) return 2;
    return 3;
}

double lengthTolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

ViewRect viewRect(int32_t window, const double* rect) { return {window, rect, a7CurrentCoordSystem()}; }

bool ViewRect::inside(const double* point, int32_t dim) const
{
    const double p[3] = {point[0], point[1], dim == 3 ? point[2] : 0.0};
    double v[3];
    // A point behind the eye of a perspective window is not in its picture.
    if (awModelToView(cs, p, 1, window, v) != 0) return false;
    return v[0] >= rect[0] && v[0] <= rect[3] && v[1] >= rect[1] && v[1] <= rect[4];
}

namespace {

// The crossing of two pieces and the positions on each (-1 start, 0 inside,
// 1 end); false when the lines do not meet in one point inside the
// rectangle on both pieces.
bool crossPieces(const ViewRect& v, const Piece& a, const Piece& b, int32_t dim, double* point, int32_t* pa,
                 int32_t* pb)
{
    if (!boxesOverlap(a.box, b.box, dim)) return false;
    int32_t kind = 0;
    if (dim == 2) {
        const double sa[4] = {a.a[0], a.a[1], a.b[0], a.b[1]}, sb[4] = {b.a[0], b.a[1], b.b[0], b.b[1]};
        if (m_a6bcc1(sa, sb, point, &kind) != 0 || kind != 1) return false;
        if (!v.inside(point, 2)) return false;
        if (m_a6bcn3(point, sa, pa) != 0 || m_a6bcn3(point, sb, pb) != 0) return false;
    } else {
        const double sa[6] = {a.a[0], a.a[1], a.a[2], a.b[0], a.b[1], a.b[2]};
        const double sb[6] = {b.a[0], b.a[1], b.a[2], b.b[0], b.b[1], b.b[2]};
        if (m_a63cc1(sa, sb, point, &kind) != 0 || kind != 1) return false;
        if (!v.inside(point, 3)) return false;
        if (m_a63cn3(point, sa, pa) != 0 || m_a63cn3(point, sb, pb) != 0) return false;
    }
    return *pa >= -1 && *pa <= 1 && *pb >= -1 && *pb <= 1;
}

// Word index of the record of piece p of element e at position pos, or 0
// for none; q and other are the other piece's position and the piece.
int32_t pairIndex(const Elem& e, const Piece& p, int32_t pos, int32_t q, const Piece& other)
{
    const int32_t m = e.endMode;
    switch (pos) {
    case -1:
        if (!p.first || m == 0) return 0;
        if (m == 2 && q == 1 && other.final) return 0;
        return 1;
    case 0:
        return p.index;
    default:
        // An open polyline's end is an open end of the figure; the end of any
        // straight piece at its neighbour's start is their shared joint.
        if (p.final && ((e.code == 6 && m == 0) || (e.code != 8 && m == 2 && q == -1 && other.first))) return 0;
        return p.index + e.stride;
    }
}

void crossTwo(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out)
{
    const double eps = lengthTolerance();
    bool full = false;
    walkSegments(a, dim, 1, 0, eps, [&](const Piece& pa) {
        walkSegments(b, dim, 1, 0, eps, [&](const Piece& pb) {
            double point[3] = {};
            int32_t qa = 0, qb = 0;
            if (!crossPieces(v, pa, pb, dim, point, &qa, &qb)) return true;
            if (!out.room(1)) return !(full = true);
            if (const int32_t i = pairIndex(a, pa, qa, qb, pb)) out.put(a.key, i, point);
            if (!out.room(1)) return !(full = true);
            if (const int32_t i = pairIndex(b, pb, qb, qa, pa)) out.put(b.key, i, point);
            return true;
        });
        return !full;
    });
}

void crossSelf(const ViewRect& v, const Elem& e, int32_t dim, CrossList& out)
{
    const double eps = lengthTolerance();
    const bool closed = e.code == 8;
    const int32_t m = e.endMode;
    bool full = false;
    walkSegments(e, dim, 1, 0, eps, [&](const Piece& pa) {
        // Neighbouring segments share a vertex: the inner walk starts two on.
        const int32_t box = (pa.index - 1) / e.stride;
        walkSegments(e, dim, pa.index + 2 * e.stride, box + 2, eps, [&](const Piece& pb) {
            double point[3] = {};
            int32_t qa = 0, qb = 0;
            if (!crossPieces(v, pa, pb, dim, point, &qa, &qb)) return true;
            if (!out.room(1)) return !(full = true);
            int32_t ia = 0;
            if (qa == -1) {
                if (pa.first && (closed ? !pb.final : m != 0)) ia = 1;
            } else if (qa == 0) {
                ia = pa.index;
            } else if (!(pa.final && m == 0)) {
                ia = pa.index + e.stride;
            }
            if (ia) out.put(e.key, ia, point);
            if (!out.room(1)) return !(full = true);
            int32_t ib = 0;
            if (qb == 0) {
                ib = pb.index;
            } else if (qb == 1) {
                const bool none = pb.final && ((!closed && m == 0) || (closed && pa.first));
                if (!none) ib = pb.index + e.stride;
            }
            if (ib) out.put(e.key, ib, point);
            return true;
        });
        return !full;
    });
}

bool straight(int32_t code) { return code == 5 || code == 6 || code == 8; }

}  // namespace

void crossSeg(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out)
{
    if (!straight(a.code)) return;
    if (b.code == 0) {
        crossSelf(v, a, dim, out);
    } else if (straight(b.code)) {
        crossTwo(v, a, b, dim, out);
    }
}

}  // namespace kv::shape

using namespace kv::shape;

void b0gcrsSeg(int32_t window, const double* rect, int32_t key1, const double* element1, const double* boxes1,
               int32_t boxCount1, int32_t key2, const double* element2, const double* boxes2, int32_t boxCount2,
               double* points, int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1,
               int32_t endMode2)
{
    if (!count) return;
    *count = 0;
    if (!rect || !points || !records || capacity <= 0) return;
    const int32_t dim = pairDim(element1, element2);
    CrossList out{points, records, capacity, count, dim};
    crossSeg(viewRect(window, rect), readElem(element1, key1, boxes1, boxCount1, endMode1),
             readElem(element2, key2, boxes2, boxCount2, endMode2), dim, out);
}
