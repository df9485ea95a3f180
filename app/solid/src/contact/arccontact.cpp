// Contact tests in which a circle or an arc takes part.
//
// A 3D curve is handled in its own frame (origin the centre, X towards its
// start, Z its normal), where it is the circle (0, 0, |r|) and an arc keeps
// its signed radius. A point found on the circle counts for an arc only
// when it lies within the arc's sweep.
//
// Invariants
//  - Kernel failures inside a test become status 2 and never leave a
//    contact flag of 1.
#include <cmath>

#include "contact_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/clip.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/segment3.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"

namespace kv::solid::contact {
namespace {

// A circle (10, 10010) or arc (11, 10011) ready for the tests.
struct Curve {
    bool twoD = false;
    bool arc = false;
    const double* rec = nullptr;
    double frame[12] = {};  // 3D: the curve frame
    double circle[3] = {};  // in the frame (3D) or as stored (2D): centre, radius
    double arc2[7] = {};    // the arc in the same plane: start, end, centre, signed radius
    double centre[3] = {};
    double normal[3] = {};
    double radius = 0;  // signed
};

bool curveOf(const double* h, bool twoD, Curve& c)
{
    const int32_t code = codeAt(h);
    if (is2D(code) != twoD) return false;
    const int32_t kind = kindOf(code), count = countAt(h);
    if (kind != 10 && kind != 11) return false;
    c.twoD = twoD;
    c.arc = kind == 11;
    c.rec = h;
    const double* p = h + 1;
    if (twoD) {
        if (count < (c.arc ? 7 : 5)) return false;
        const double* cc = p + (c.arc ? 4 : 2);
        c.circle[0] = cc[0], c.circle[1] = cc[1], c.circle[2] = std::fabs(cc[2]);
        c.radius = cc[2];
        if (c.arc)
            for (int i = 0; i < 7; ++i) c.arc2[i] = p[i];
        return true;
    }
    if (count < (c.arc ? 13 : 10)) return false;
    const double* cc = p + (c.arc ? 6 : 3);
    for (int i = 0; i < 3; ++i) c.centre[i] = cc[i], c.normal[i] = cc[4 + i];
    c.radius = cc[3];
    {
        StatusKeeper keep;
        m_a6tm3z(c.centre, p, c.normal, c.frame);
    }
    c.circle[0] = 0, c.circle[1] = 0, c.circle[2] = std::fabs(c.radius);
    if (c.arc) {
        double pts[9] = {p[0], p[1], p[2], p[3], p[4], p[5], cc[0], cc[1], cc[2]};
        double flat[6];
        m_a6tr32(c.frame, pts, 3, flat);
        for (int i = 0; i < 6; ++i) c.arc2[i] = flat[i];
        c.arc2[4] = 0, c.arc2[5] = 0;
        c.arc2[6] = c.radius;
    }
    return true;
}

// A point of the curve's circle (in the curve's plane coordinates) within
// the sweep; always for a circle.
bool inSweep(const Curve& c, const double* xy)
{
    if (!c.arc) return true;
    int32_t pos = 0;
    m_a6apck(c.arc2, xy, &pos);
    return pos > 0;
}

// A 3D point in the curve's plane coordinates (2D: as given).
void toPlane(const Curve& c, const double* p, double* xy)
{
    if (c.twoD) {
        xy[0] = p[0], xy[1] = p[1];
        return;
    }
    double l[3];
    m_a6tr3(c.frame, p, l);
    xy[0] = l[0], xy[1] = l[1];
}

// The in-plane rule: the segment's line crosses the circle at a point on the
// segment (and in the sweep). seg in plane coordinates.
int32_t planeSegmentMeets(const Curve& c, const double* seg, bool& meet)
{
    meet = false;
    double pts[4];
    int32_t kind = -3;
    {
        if (quiet([&] { return m_a6ccn1(c.circle, seg, pts, &kind); }) != 0) return kv::fail(2);
    }
    if (kind == -3) return 0;
    const int n = kind == 3 ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        int32_t pos = 3;
        {
            if (quiet([&] { return m_a6bcn3(pts + 2 * i, seg, &pos); }) != 0) return kv::fail(2);
        }
        if (pos >= -1 && pos <= 1 && inSweep(c, pts + 2 * i)) {
            meet = true;
            return 0;
        }
    }
    return 0;
}

// One segment (2 points of the curve's dimension) against the curve.
int32_t segmentMeets(const Curve& c, const double* seg, bool& meet)
{
    meet = false;
    if (c.twoD) return planeSegmentMeets(c, seg, meet);
    double local[6];
    m_a6tr3n(c.frame, seg, 2, local);
    const double eps = kernelEps();
    if (local[2] * local[2] <= eps * eps && local[5] * local[5] <= eps * eps) {
        const double flat[4] = {local[0], local[1], local[3], local[4]};
        return planeSegmentMeets(c, flat, meet);
    }
    const double plane[6] = {c.centre[0], c.centre[1], c.centre[2], c.normal[0], c.normal[1], c.normal[2]};
    double x[3];
    int32_t kind = 0, end = 0;
    {
        if (quiet([&] { return m_a6pcn2(plane, seg, x, &kind, &end); }) != 0) return kv::fail(2);
    }
    if (kind != 2 && kind != 3 && kind != 4) return 0;
    double xy[2];
    toPlane(c, x, xy);
    int32_t on = 3;
    {
        if (quiet([&] { return m_a6ccnp(c.circle, xy, &on); }) != 0) return kv::fail(2);
    }
    meet = on == 0 && inSweep(c, xy);
    return 0;
}

int32_t walkMeets(const Curve& c, const Walk& w, bool& meet)
{
    int32_t status = 0;
    meet = forEachSegment(w, Closing::Within2D, [&](const double* seg) {
        bool m = false;
        status = segmentMeets(c, seg, m);
        return status != 0 || m;
    });
    if (status != 0) meet = false;
    return status;
}

// A part of a line inside a face, in the curve's plane coordinates; a part
// shrunk to a point meets the curve when the point lies on it.
bool partMeets(const Curve& c, const double* part)
{
    StatusKeeper keep;
    if (part[0] == part[2] && part[1] == part[3]) {
        int32_t on = 3;
        return m_a6ccnp(c.circle, part, &on) == 0 && on == 0 && inSweep(c, part);
    }
    bool meet = false;
    return planeSegmentMeets(c, part, meet) == 0 && meet;
}

// The curve's box: 2D (4 doubles) or 3D (6 doubles).
void curveBox(const Curve& c, double* box)
{
    const double* p = c.rec + 1;
    if (c.twoD) {
        if (c.arc) m_a6abox(p, box, 0);
        else m_a6cbox(p + 2, box, 0);
        return;
    }
    if (c.arc) m_a6abox3(p, box, 0);
    else m_a6cbox3(p + 3, box, 0);
}

}  // namespace
}  // namespace kv::solid::contact

using namespace kv::solid;
using namespace kv::solid::contact;

extern "C" KV_EXPORT int32_t a8TouchArcPoint(const double* curve, const double* point, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(curve));
    Curve c;
    if (!curveOf(curve, twoD, c) || codeAt(point) != (twoD ? 10002 : 2) || countAt(point) < (twoD ? 2 : 3))
        return kv::fail(2);
    double xy[2];
    if (twoD) {
        xy[0] = point[1], xy[1] = point[2];
    } else {
        double l[3];
        m_a6tr3(c.frame, point + 1, l);
        const double eps = kernelEps();
        if (l[2] * l[2] > eps * eps) return 0;
        xy[0] = l[0], xy[1] = l[1];
    }
    int32_t on = 3;
    {
        if (quiet([&] { return m_a6ccnp(c.circle, xy, &on); }) != 0) return kv::fail(2);
    }
    *touch = on == 0 && inSweep(c, xy) ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8TouchArcSeg(const double* curve, const double* segment, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(curve));
    Curve c;
    Walk w;
    if (!curveOf(curve, twoD, c) || kindOf(codeAt(segment)) != 5 || !walkOf(segment, twoD, w)) return kv::fail(2);
    bool meet = false;
    if (const int32_t st = segmentMeets(c, w.points, meet); st != 0) return st;
    *touch = meet ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8TouchArcPoly(const double* curve, const double* polyline, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(curve));
    Curve c;
    Walk w;
    if (!curveOf(curve, twoD, c) || !walkOf(polyline, twoD, w)) return kv::fail(2);
    bool meet = false;
    if (const int32_t st = walkMeets(c, w, meet); st != 0) return st;
    *touch = meet ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8chpc(const double* face, const double* curve, int32_t* touch)
{
    *touch = 0;
    FaceList f;
    if (!faceOf(face, f)) return kv::fail(2);
    const bool twoD = f.dim == 2;
    Curve c;
    if (!curveOf(curve, twoD, c)) return kv::fail(2);
    if (f.points < 1) return 0;
    // Every face is pre-tested by its box.
    double boxF[6], boxC[6];
    if (twoD) m_a6lsqdn(f.list + 1, f.points, f.stride, boxF);
    else m_a6lsq3dn(f.list + 1, f.points, f.stride, boxF);
    curveBox(c, boxC);
    const double eps = kernelEps();
    if (!boxesMeet(boxF, boxC, f.dim, eps)) return 0;

    kv::WorkLevel level("a8chpc");
    double* a = nullptr;
    if (takeDoubles(int64_t{countAt(face)} + 4, &a) != 0) return kv::fail(10);
    {
        if (quiet([&] { return a8PlainPointList(f.list, a); }) != 0) return kv::fail(2);
    }
    Walk w;
    if (!walkOf(a, twoD, w)) return kv::fail(2);
    bool meet = false;
    if (const int32_t st = walkMeets(c, w, meet); st != 0) return st;
    if (meet) {
        *touch = 1;
        return 0;
    }
    if (twoD) {
        int32_t pos = 1;
        if (const int32_t st = m_a6lcp2(curve + 1, w.points, w.n, boxF, &pos); st != 0) return kv::fail(st);
        *touch = pos != 1 ? 1 : 0;
        return 0;
    }
    double facePlane[6] = {w.points[0], w.points[1], w.points[2], 0, 0, 0};
    {
        if (quiet([&] { return m_a6pnr3(w.points, w.n, facePlane + 3); }) != 0) return kv::fail(3);
    }
    const double curvePlane[6] = {c.centre[0], c.centre[1], c.centre[2], c.normal[0], c.normal[1], c.normal[2]};
    double* flat = nullptr;
    double* parts = nullptr;
    if (takeDoubles(2 * int64_t{w.n}, &flat) != 0 || takeDoubles(2 * int64_t{w.n} + 4, &parts) != 0)
        return kv::fail(10);
    double line[6];
    int32_t flag = 0;
    m_a6pcpp(facePlane, curvePlane, line, &flag);
    if (flag == 1 || flag == -1) return 0;
    double frame[12];
    {
        StatusKeeper keep;
        m_a6tm3z(w.points, w.n > 1 ? w.points + 3 : w.points, facePlane + 3, frame);
    }
    m_a6tr32(frame, w.points, w.n, flat);
    double box2[4];
    m_a6lsq(flat, w.n, box2);
    if (flag == 0) {
        double start[2];
        m_a6tr32(frame, curve + 1, 1, start);
        int32_t pos = 1;
        if (const int32_t st = m_a6lcp2(start, flat, w.n, box2, &pos); st != 0) return kv::fail(st);
        *touch = pos == -1 ? 1 : 0;
        return 0;
    }
    double line2[4];
    m_a6tr32(frame, line, 2, line2);
    int32_t written = 0;
    {
        StatusKeeper keep;
        if (m_a6lcr2(flat, w.n, box2, line2, parts, 2 * w.n, &written) != 0) return 0;
    }
    for (int32_t k = 0; k + 4 <= written; k += 4) {
        double part3[6], local[4];
        m_a6tri23(frame, parts + k, 2, part3);
        m_a6tr32(c.frame, part3, 2, local);
        if (partMeets(c, local)) {
            *touch = 1;
            return 0;
        }
    }
    return 0;
}

namespace {

// The touching or crossing points of two coplanar circles count when each
// passes the sweep of every arc; arcs of one circle touch when an end of
// one lies within the other.
int32_t coplanarMeet(const Curve& a, const Curve& b, const double* circleB, const double* arcB, bool& meet)
{
    meet = false;
    double pts[4];
    int32_t kind = 1;
    {
        if (quiet([&] { return m_a6ccnc(a.circle, circleB, pts, &kind); }) != 0) return kv::fail(2);
    }
    Curve bb = b;
    for (int i = 0; i < 3; ++i) bb.circle[i] = circleB[i];
    for (int i = 0; i < 7; ++i) bb.arc2[i] = arcB[i];
    if (kind == 4) {
        if (!a.arc || !b.arc) {
            meet = true;
            return 0;
        }
        meet = inSweep(a, bb.arc2) || inSweep(a, bb.arc2 + 2) || inSweep(bb, a.arc2) || inSweep(bb, a.arc2 + 2);
        return 0;
    }
    if (kind < 5 || kind > 8) return 0;
    const int n = kind == 8 ? 2 : 1;
    for (int i = 0; i < n; ++i)
        if (inSweep(a, pts + 2 * i) && inSweep(bb, pts + 2 * i)) {
            meet = true;
            return 0;
        }
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8chpcTwin(const double* a, const double* b, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(a));
    Curve ca, cb;
    if (!curveOf(a, twoD, ca) || !curveOf(b, twoD, cb)) return kv::fail(2);
    const double eps = kernelEps();
    double boxA[6], boxB[6];
    curveBox(ca, boxA);
    curveBox(cb, boxB);
    if (!boxesMeet(boxA, boxB, twoD ? 2 : 3, eps)) return 0;
    bool meet = false;
    if (twoD) {
        if (const int32_t st = coplanarMeet(ca, cb, cb.circle, cb.arc2, meet); st != 0) return st;
        *touch = meet ? 1 : 0;
        return 0;
    }
    const double planeA[6] = {ca.centre[0], ca.centre[1], ca.centre[2], ca.normal[0], ca.normal[1], ca.normal[2]};
    const double planeB[6] = {cb.centre[0], cb.centre[1], cb.centre[2], cb.normal[0], cb.normal[1], cb.normal[2]};
    double line[6];
    int32_t flag = 0;
    m_a6pcpp(planeA, planeB, line, &flag);
    if (flag == 1 || flag == -1) return 0;
    if (flag == 0) {
        // B in A's frame; its sweep turns the other way when its normal does.
        double centreB[2];
        m_a6tr32(ca.frame, cb.centre, 1, centreB);
        const double circleB[3] = {centreB[0], centreB[1], std::fabs(cb.radius)};
        double arcB[7] = {};
        if (cb.arc) {
            const double* p = b + 1;
            double pts[9] = {p[0], p[1], p[2], p[3], p[4], p[5], cb.centre[0], cb.centre[1], cb.centre[2]};
            m_a6tr32(ca.frame, pts, 3, arcB);
            const double dot = ca.normal[0] * cb.normal[0] + ca.normal[1] * cb.normal[1] + ca.normal[2] * cb.normal[2];
            arcB[6] = dot < 0 ? -cb.radius : cb.radius;
        }
        if (const int32_t st = coplanarMeet(ca, cb, circleB, arcB, meet); st != 0) return st;
        *touch = meet ? 1 : 0;
        return 0;
    }
    double pa[6], pb[6];
    int32_t na = 0, nb = 0, code = 0;
    {
        StatusKeeper keep;
        const double circleA[7] = {ca.centre[0], ca.centre[1], ca.centre[2], std::fabs(ca.radius), ca.normal[0], ca.normal[1], ca.normal[2]};
        const double circleB3[7] = {cb.centre[0], cb.centre[1], cb.centre[2], std::fabs(cb.radius), cb.normal[0], cb.normal[1], cb.normal[2]};
        if (m_a63ccn1(circleA, line, pa, &na, &code) != 0 || m_a63ccn1(circleB3, line, pb, &nb, &code) != 0) return 0;
    }
    for (int32_t i = 0; i < na; ++i) {
        double xa[2];
        toPlane(ca, pa + 3 * i, xa);
        if (!inSweep(ca, xa)) continue;
        for (int32_t j = 0; j < nb; ++j) {
            if (dist2(pa + 3 * i, pb + 3 * j, 3) >= eps * eps) continue;
            double xb[2];
            toPlane(cb, pb + 3 * j, xb);
            if (inSweep(cb, xb)) {
                *touch = 1;
                return 0;
            }
        }
    }
    return 0;
}
