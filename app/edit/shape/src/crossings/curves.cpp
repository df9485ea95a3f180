// Crossings in which a circle or an arc takes part: each step places the
// curves in one plane (the first curve's local frame in 3D), lets the kernel
// cut circles with a line or with each other, and keeps the points inside the
// view rectangle that lie on the pieces concerned.
//
// Invariants
//  - Before the records of a point the list must have room for two; a full
//    list ends the step with what it has.
//  - Curves that are not coplanar, frames that cannot be inverted and kernel
//    failures drop the piece (straight steps) or the pair (curve pairs).
#include <cmath>

#include "crossing_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "shape/crossings.h"

namespace kv::shape {
namespace {

// The plane a pair is computed in: the identity in 2D, the local frame of
// the first curve in 3D (x, y in the frame, z 0 on the plane).
struct Plane {
    bool local = false;
    double frame[12] = {};    // world to local
    double inverse[12] = {};  // local to world
    double surface[6] = {};   // point and unit normal, for the on-plane tests

    // Frame with its origin at o, X towards x and Z along z.
    bool place(const double* o, const double* x, const double* z)
    {
        local = true;
        for (int k = 0; k < 3; ++k) surface[k] = o[k], surface[3 + k] = z[k];
        return m_a6tm3z(o, x, z, frame) == 0 && m_a6tim3(frame, inverse) == 0;
    }
    // A point of the drawing (dim coordinates) in the plane's 2D coordinates.
    void toPlane(const double* p, double* out) const
    {
        if (local) {
            m_a6tr32(frame, p, 1, out);
        } else {
            out[0] = p[0], out[1] = p[1];
        }
    }
    // Back to the drawing's coordinates (dim of them).
    void toWorld(const double* q, double* out) const
    {
        if (local) {
            const double l[3] = {q[0], q[1], 0};
            m_a6tr3(inverse, l, out);
        } else {
            out[0] = q[0], out[1] = q[1];
        }
    }
    bool onPlane(const double* p) const
    {
        int32_t side = 1;
        m_a6pcnp(surface, p, &side);
        return side == 0;
    }
    // Whether a unit normal is parallel to the plane's Z; its local z sign.
    bool parallel(const double* normal, double eps, bool* up) const
    {
        double l[3];
        m_a6tr3v(frame, normal, 1, l);
        *up = l[2] > 0;
        return std::fabs(l[0]) <= eps && std::fabs(l[1]) <= eps && std::fabs(l[2]) <= 1 + eps;
    }
};

// The 3D words of a circle or an arc, or its x, y when read in 2D.
struct CurveWords {
    double point[3], centre[3], normal[3];  // circle: point on it; arc: start
    double end[3];                          // arc only
    double radius;
};

bool readCircle(const Elem& e, CurveWords& c)
{
    if (e.code != 10 || e.count < (e.stride == 3 ? 10 : 5)) return false;
    if (e.stride == 2) {
        c = {{e.at(1), e.at(2), 0}, {e.at(3), e.at(4), 0}, {0, 0, 1}, {0, 0, 0}, e.at(5)};
    } else {
        c = {{e.at(1), e.at(2), e.at(3)}, {e.at(4), e.at(5), e.at(6)}, {e.at(8), e.at(9), e.at(10)}, {0, 0, 0},
             e.at(7)};
    }
    return true;
}

bool readArc(const Elem& e, CurveWords& c)
{
    if (e.code != 11 || e.count < (e.stride == 3 ? 13 : 7)) return false;
    if (e.stride == 2) {
        c = {{e.at(1), e.at(2), 0}, {e.at(5), e.at(6), 0}, {0, 0, 1}, {e.at(3), e.at(4), 0}, e.at(7)};
    } else {
        c = {{e.at(1), e.at(2), e.at(3)}, {e.at(7), e.at(8), e.at(9)}, {e.at(11), e.at(12), e.at(13)},
             {e.at(4), e.at(5), e.at(6)}, e.at(10)};
    }
    return true;
}

// A 3D arc seen in 2D turns the other way when its normal points down.
double radius2d(const CurveWords& c) { return c.normal[2] < 0 ? -c.radius : c.radius; }

// The arc record of the kernel in the plane: start, end, centre, signed radius.
void arcInPlane(const Plane& pl, const CurveWords& c, double radius, double* arc)
{
    pl.toPlane(c.point, arc);
    pl.toPlane(c.end, arc + 2);
    pl.toPlane(c.centre, arc + 4);
    arc[6] = radius;
}

// a6PointPos of a point on an arc, kept when it lies on it (-1, 0 or 1).
bool onArc(const double* arc, const double* q, int32_t* pos)
{
    return m_a6acnp(arc, q, pos) == 0 && *pos >= -1 && *pos <= 1;
}

// The one or two points of a line and a circle that lie in the rectangle,
// as the straight steps keep them (in plane and drawing coordinates).
int32_t lineCircle(const ViewRect& v, const Plane& pl, const double* circle, const double* line, int32_t dim,
                   double (*inPlane)[2], double (*world)[3])
{
    double pts[4];
    int32_t kind = 0;
    if (m_a6ccn1(circle, line, pts, &kind) != 0) return 0;
    if (kind != 3 && kind != 0) return 0;
    const int32_t found = kind == 3 ? 2 : 1;
    bool in[2] = {};
    double w[2][3] = {};
    for (int32_t k = 0; k < found; ++k) {
        pl.toWorld(pts + 2 * k, w[k]);
        in[k] = v.inside(w[k], dim);
    }
    int32_t kept = 0;
    for (int32_t k = 0; k < found; ++k) {
        if (!in[k]) continue;
        inPlane[kept][0] = pts[2 * k], inPlane[kept][1] = pts[2 * k + 1];
        for (int c = 0; c < 3; ++c) world[kept][c] = w[k][c];
        ++kept;
    }
    return kept;
}

// Straight element against a circle (arc null) or an arc.
void crossStraightCurve(const ViewRect& v, const Elem& s, const Elem& c, bool isArc, int32_t dim, CrossList& out)
{
    if (!(s.code == 5 || s.code == 6 || s.code == 8) || !c.boxes) return;
    CurveWords cw;
    if (!(isArc ? readArc(c, cw) : readCircle(c, cw))) return;
    const double eps = lengthTolerance();
    Plane pl;
    if (dim == 3 && !pl.place(cw.centre, cw.point, cw.normal)) return;
    double circle[3], arc[7];
    pl.toPlane(cw.centre, circle);
    circle[2] = dim == 3 ? cw.radius : radius2d(cw);
    if (isArc) arcInPlane(pl, cw, circle[2], arc);
    const int32_t e1 = s.endMode, e2 = c.endMode;
    walkSegments(s, dim, 1, 0, eps, [&](const Piece& p) {
        if (!boxesOverlap(p.box, c.boxes, dim)) return true;
        if (dim == 3 && (!pl.onPlane(p.a) || !pl.onPlane(p.b))) return true;
        double line[4];
        pl.toPlane(p.a, line);
        pl.toPlane(p.b, line + 2);
        double inPlane[2][2], world[2][3];
        const int32_t kept = lineCircle(v, pl, circle, line, dim, inPlane, world);
        for (int32_t k = 0; k < kept; ++k) {
            int32_t ps = 0, q = 0;
            if (m_a6bcn3(inPlane[k], line, &ps) != 0 || ps < -1 || ps > 1) continue;
            if (isArc && !onArc(arc, inPlane[k], &q)) continue;
            if (!out.room(2)) return false;
            int32_t is = 0;
            if (ps == -1) {
                if (p.first && e1 != 0 && !(isArc && e1 == 2 && q == 1)) is = 1;
            } else if (ps == 0) {
                is = p.index;
            } else if (!(p.final && ((s.code == 6 && e1 == 0) || (s.code != 8 && isArc && e1 == 2 && q == -1)))) {
                is = p.index + s.stride;
            }
            if (is) out.put(s.key, is, world[k]);
            int32_t ic = 1;
            if (isArc && q == -1 && (e2 == 0 || (e2 == 2 && ps == 1 && p.final))) ic = 0;
            if (isArc && q == 1) ic = (e2 == 0 || (e2 == 2 && ps == -1 && p.first)) ? 0 : c.stride + 1;
            if (ic) out.put(c.key, ic, world[k]);
        }
        return true;
    });
}

// Index of an arc's record at position q, with the other curve's position
// r (2 when the other has no ends), or 0 for none.
int32_t arcIndex(const Elem& e, int32_t q, int32_t r)
{
    if (q == 0) return 1;
    if (e.endMode == 0) return 0;
    if (q == -1) return e.endMode == 2 && r == 1 ? 0 : 1;
    return e.endMode == 2 && r == -1 ? 0 : e.stride + 1;
}

// Two curves of which the first is a circle (arcA false) or an arc, the
// second a circle (arcB false) or an arc.
void crossCurves(const ViewRect& v, const Elem& a, bool arcA, const Elem& b, bool arcB, int32_t dim, CrossList& out)
{
    if (!a.boxes || !b.boxes) return;
    CurveWords ca, cb;
    if (!(arcA ? readArc(a, ca) : readCircle(a, ca)) || !(arcB ? readArc(b, cb) : readCircle(b, cb))) return;
    if (!boxesOverlap(a.boxes, b.boxes, dim)) return;
    const double eps = lengthTolerance();
    Plane pl;
    double ra = radius2d(ca), rb = radius2d(cb);
    if (dim == 3) {
        if (!pl.place(ca.centre, ca.point, ca.normal)) return;
        // A circle's centre, or the second arc's end point, on the plane.
        if (!pl.onPlane(arcA && arcB ? cb.end : cb.centre)) return;
        bool up = true;
        if (!pl.parallel(cb.normal, eps, &up)) return;
        ra = ca.radius;
        rb = arcB && !up ? -cb.radius : cb.radius;
    }
    double circleA[3], circleB[3], arcRecA[7], arcRecB[7];
    pl.toPlane(ca.centre, circleA);
    pl.toPlane(cb.centre, circleB);
    circleA[2] = ra, circleB[2] = rb;
    if (arcA) arcInPlane(pl, ca, ra, arcRecA);
    if (arcB) arcInPlane(pl, cb, rb, arcRecB);
    double pts[4];
    int32_t kind = 0;
    if (m_a6ccnc(circleA, circleB, pts, &kind) != 0 || kind < 5 || kind > 8) return;
    const int32_t found = kind == 8 ? 2 : 1;
    for (int32_t k = 0; k < found; ++k) {
        const double* q = pts + 2 * k;
        int32_t qa = 2, qb = 2;  // 2: a circle, no ends
        if (arcA && !onArc(arcRecA, q, &qa)) continue;
        if (arcB && !onArc(arcRecB, q, &qb)) continue;
        double world[3];
        pl.toWorld(q, world);
        if (!v.inside(world, dim)) continue;
        if (!out.room(2)) return;
        const int32_t ia = arcA ? arcIndex(a, qa, qb) : 1;
        if (ia) out.put(a.key, ia, world);
        const int32_t ib = arcB ? arcIndex(b, qb, qa) : 1;
        if (ib) out.put(b.key, ib, world);
    }
}

}  // namespace

void crossSegCir(const ViewRect& v, const Elem& s, const Elem& c, int32_t dim, CrossList& out)
{
    crossStraightCurve(v, s, c, false, dim, out);
}
void crossSegArc(const ViewRect& v, const Elem& s, const Elem& c, int32_t dim, CrossList& out)
{
    crossStraightCurve(v, s, c, true, dim, out);
}
void crossCirCir(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out)
{
    crossCurves(v, a, false, b, false, dim, out);
}
void crossCirArc(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out)
{
    crossCurves(v, a, false, b, true, dim, out);
}
void crossArcArc(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out)
{
    crossCurves(v, a, true, b, true, dim, out);
}

}  // namespace kv::shape

using namespace kv::shape;

namespace {

using Step = void (*)(const ViewRect&, const Elem&, const Elem&, int32_t, CrossList&);

void runStep(Step step, int32_t window, const double* rect, const Elem& a, const Elem& b, const double* e1,
             const double* e2, double* points, int32_t* records, int32_t capacity, int32_t* count)
{
    if (!count) return;
    *count = 0;
    if (!rect || !points || !records || capacity <= 0) return;
    const int32_t dim = pairDim(e1, e2);
    CrossList out{points, records, capacity, count, dim};
    step(viewRect(window, rect), a, b, dim, out);
}

}  // namespace

void b0gcrsSegCir(int32_t window, const double* rect, int32_t key1, const double* straight, const double* boxes1,
                  int32_t boxCount1, int32_t key2, const double* circle, const double* boxes2, double* points,
                  int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2)
{
    runStep(crossSegCir, window, rect, readElem(straight, key1, boxes1, boxCount1, endMode1),
            readElem(circle, key2, boxes2, 1, endMode2), straight, circle, points, records, capacity, count);
}

void b0gcrsSegArc(int32_t window, const double* rect, int32_t key1, const double* straight, const double* boxes1,
                  int32_t boxCount1, int32_t key2, const double* arc, const double* boxes2, double* points,
                  int32_t* records, int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2)
{
    runStep(crossSegArc, window, rect, readElem(straight, key1, boxes1, boxCount1, endMode1),
            readElem(arc, key2, boxes2, 1, endMode2), straight, arc, points, records, capacity, count);
}

void b0gcrsCirCir(int32_t window, const double* rect, int32_t key1, const double* circle1, const double* boxes1,
                  int32_t key2, const double* circle2, const double* boxes2, double* points, int32_t* records,
                  int32_t capacity, int32_t* count)
{
    runStep(crossCirCir, window, rect, readElem(circle1, key1, boxes1, 1, 0), readElem(circle2, key2, boxes2, 1, 0),
            circle1, circle2, points, records, capacity, count);
}

void b0gcrsCirArc(int32_t window, const double* rect, int32_t key1, const double* circle, const double* boxes1,
                  int32_t key2, const double* arc, const double* boxes2, double* points, int32_t* records,
                  int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2)
{
    runStep(crossCirArc, window, rect, readElem(circle, key1, boxes1, 1, endMode1),
            readElem(arc, key2, boxes2, 1, endMode2), circle, arc, points, records, capacity, count);
}

void b0gcrsArcArc(int32_t window, const double* rect, int32_t key1, const double* arc1, const double* boxes1,
                  int32_t key2, const double* arc2, const double* boxes2, double* points, int32_t* records,
                  int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2)
{
    runStep(crossArcArc, window, rect, readElem(arc1, key1, boxes1, 1, endMode1),
            readElem(arc2, key2, boxes2, 1, endMode2), arc1, arc2, points, records, capacity, count);
}
