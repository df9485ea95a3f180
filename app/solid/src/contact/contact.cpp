// Contact tests of points, segments, polylines, faces and infinite planes.
//
// Invariants
//  - No test changes its records; work levels are closed on every exit.
//  - The flag is written (0) before any answer is looked for, so a caller
//    that ignores the status still reads "no contact".
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "contact_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/line3.h"
#include "hlwa6/loopdiv.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/segment3.h"
#include "hlwa6/arc.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"

namespace kv::solid::contact {
namespace {

// The position codes of the 2D and the 3D point test are read alike: -1, 0 and 1 lie on the
// segment, anything else is off it.
bool onSegmentCode(int32_t pos) { return pos >= -1 && pos <= 1; }

// A point record of the form (2D or 3D) holding its coordinates.
bool isPoint(const double* p, bool twoD) { return codeAt(p) == (twoD ? 10002 : 2) && countAt(p) >= (twoD ? 2 : 3); }

// Point against one segment of dim; status of the kernel.
int32_t pointOnSegment(const double* point, const double* seg, int dim, bool& on)
{
    int32_t pos = 0;
    const int32_t st = dim == 3 ? m_a63cn3(point, seg, &pos) : m_a6bcn3(point, seg, &pos);
    if (st != 0) return kv::fail(st);
    on = onSegmentCode(pos);
    return 0;
}

// Segment pair of dim: kind >= 0 is contact. 3D status passed on.
int32_t segmentsMeet(const double* a, const double* b, int dim, bool& meet)
{
    // Starts at -1 so that a kind left unset reads as no contact.
    int32_t kind = -1, sub = 0;
    if (dim == 2) {
        m_a6bcc3(a, b, nullptr, &kind, &sub);
    } else if (const int32_t st = m_a63cr3(a, b, &kind); st != 0) {
        return kv::fail(st);
    }
    meet = kind >= 0;
    return 0;
}

}  // namespace

// One segment of a walk and its span on the sweep's axis.
struct Span {
    // at holds both end points one after the other, 2 * dim doubles; in 2D the last two stay 0.
    // ofA tells the walks apart, since only segments of different walks are tried.
    double lo, hi;
    std::array<double, 6> at;
    bool ofA;
};

// Both walks, segment against segment; a failing 3D pair is passed over.
// Both segment tests refuse a pair whose spans lie more than eps apart on
// any axis, so only pairs that come that near on the axis of the widest
// extent are tried, in a sweep along it: faces of many points each would
// otherwise cost the product of their counts.
bool walksMeet(const Walk& a, const Walk& b)
{
    const int dim = a.dim;
    const auto meet = [dim](const double* sa, const double* sb) {
        bool m = false;
        StatusKeeper keep;
        return segmentsMeet(sa, sb, dim, m) == 0 && m;
    };
    // Few pairs: each is tried, without the sweep's memory.
    if (int64_t{a.n} * b.n <= 256)
        return forEachSegment(a, Closing::Exact, [&](const double* sa) {
            return forEachSegment(b, Closing::Exact, [&](const double* sb) { return meet(sa, sb); });
        });
    std::vector<Span> spans;
    spans.reserve(size_t(std::max(a.n, 0)) + size_t(std::max(b.n, 0)) + 2);
    // The extents start inverted so that the first segment sets them. fmin and fmax pass over a
    // NaN, so one bad coordinate does not spoil the choice of axis.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    const auto gather = [&](const Walk& w, bool ofA) {
        forEachSegment(w, Closing::Exact, [&](const double* seg) {
            Span s{0, 0, {}, ofA};
            std::copy(seg, seg + 2 * dim, s.at.begin());
            for (int k = 0; k < dim; ++k) {
                lo[k] = std::fmin(lo[k], std::fmin(seg[k], seg[dim + k]));
                hi[k] = std::fmax(hi[k], std::fmax(seg[k], seg[dim + k]));
            }
            spans.push_back(s);
            // Returning false keeps the walk going, as every segment has to be gathered.
            return false;
        });
    };
    gather(a, true);
    gather(b, false);
    // Extents of 10, 40 and 3 choose axis 1; on a tie the lower axis stays.
    int axis = 0;
    for (int k = 1; k < dim; ++k)
        if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    for (Span& s : spans) {
        const double p = s.at[size_t(axis)], q = s.at[size_t(dim + axis)];
        s.lo = std::fmin(p, q);
        s.hi = std::fmax(p, q);
        // A coordinate that is no number is tried against everything, as before.
        if (std::isnan(p) || std::isnan(q)) s.lo = -HUGE_VAL, s.hi = HUGE_VAL;
    }
    // A margin wider than the tests' own, so that rounding keeps every pair they would take.
    const double margin = 2 * kernelEps();
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.lo < y.lo; });
    // open[0] holds segments of a, open[1] those of b, as pointers into spans. They stay valid
    // only because spans neither grows nor is reordered after the sort.
    std::vector<const Span*> open[2];
    for (const Span& s : spans) {
        std::vector<const Span*>& other = open[s.ofA ? 1 : 0];
        // Spans arrive by ascending lo, so a segment that ends more than the margin before this
        // one starts cannot reach any later one either and is dropped for good.
        std::erase_if(other, [&](const Span* o) { return o->hi + margin < s.lo; });
        // Each pair comes up once, when the later of its two segments arrives. The segment of a is
        // still passed first, as in the direct loops.
        for (const Span* o : other)
            if (s.ofA ? meet(s.at.data(), o->at.data()) : meet(o->at.data(), s.at.data())) return true;
        open[s.ofA ? 0 : 1].push_back(&s);
    }
    return false;
}

}  // namespace kv::solid::contact

using namespace kv::solid;
using namespace kv::solid::contact;

extern "C" KV_EXPORT int32_t a8TouchSegPoint(const double* segment, const double* point, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(segment));
    Walk w;
    if (!walkOf(segment, twoD, w) || kindOf(codeAt(segment)) != 5 || !isPoint(point, twoD))
        return kv::fail(2);
    bool on = false;
    if (const int32_t st = pointOnSegment(point + 1, w.points, w.dim, on); st != 0) return st;
    *touch = on ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8TouchPolyPoint(const double* polyline, const double* point, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(polyline));
    Walk w;
    if (!walkOf(polyline, twoD, w) || kindOf(codeAt(polyline)) == 5 || !isPoint(point, twoD))
        return kv::fail(2);
    // The callback can only say stop or go on, so it stops for a failure as well as for a hit. The
    // status therefore has to be looked at before hit is trusted.
    int32_t status = 0;
    const bool hit = forEachSegment(w, Closing::Exact, [&](const double* seg) {
        bool on = false;
        status = pointOnSegment(point + 1, seg, w.dim, on);
        return status != 0 || on;
    });
    if (status != 0) return status;
    *touch = hit ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8kcpp(const double* face, const double* point, int32_t* touch)
{
    *touch = 0;
    FaceList f;
    if (!faceOf(face, f)) return kv::fail(2);
    const bool twoD = is2D(codeAt(face));
    if (twoD) {
        if (codeAt(face) != 10026 || f.kind != 10008 || !isPoint(point, true)) return kv::fail(2);
        if (f.points < 1) return kv::fail(2);
        int32_t pos = 1;
        if (const int32_t st = m_a6lcpt(point + 1, f.list + 1, f.points, &pos); st != 0) return kv::fail(st);
        *touch = pos == -1 || pos == 2 ? 1 : 0;
        return 0;
    }
    // Only kind 8 passes, because the lines below step through the points three doubles at a time
    // and need three of them for the frame.
    if (f.kind != 8 || !isPoint(point, false) || f.points < 3) return kv::fail(2);
    const double* v = f.list + 1;
    double frame[12], local[3];
    m_a6tm3(v, v + 3, v + 6, frame);
    m_a6tr3(frame, point + 1, local);
    // local[2] is the height over the plane of the face's first three points. A point a full eps
    // away is already off, and leaves before any work memory is taken.
    if (std::fabs(local[2]) >= kernelEps()) return 0;
    kv::WorkLevel level("a8kcpp");
    double* flat = nullptr;
    if (takeDoubles(2 * int64_t{f.points}, &flat) != 0) return kv::fail(10);
    m_a6tr32(frame, v, f.points, flat);
    int32_t pos = 1;
    if (const int32_t st = m_a6lcpt(local, flat, f.points, &pos); st != 0) return kv::fail(st);
    *touch = pos == -1 || pos == 2 ? 1 : 0;
    return 0;
}

namespace {

// The plane is a point followed by its normal, and the result is a true distance only for a normal
// of unit length. For a plane through (0,0,5) with normal (0,0,1), a point at z = 7 gives 2.
double signedDistance(const double* p, const double* plane)
{
    return (p[0] - plane[0]) * plane[3] + (p[1] - plane[1]) * plane[4] + (p[2] - plane[2]) * plane[5];
}

// Points of a list against a plane: on it within eps, or on both sides.
bool pointsReachPlane(const PointList& l, const double* plane, double eps)
{
    // The lines between the points are not looked at: points on both sides already mean a
    // crossing. Distances 3, 2, -1 touch at the third point; 3, 2, 1 never do, and an empty list
    // does not touch.
    bool below = false, above = false;
    for (int32_t i = 0; i < l.n; ++i) {
        const double* q = l.values + static_cast<int64_t>(i) * l.stride;
        // 2D points are taken to lie at z = 0.
        const double p[3] = {q[0], q[1], l.dim == 3 ? q[2] : 0.0};
        const double s = signedDistance(p, plane);
        if (std::fabs(s) <= eps) return true;
        if (s > eps) above = true;
        if (s < -eps) below = true;
        if (above && below) return true;
    }
    return false;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8TouchPlane(const double* a, const double* b, int32_t* touch)
{
    *touch = 0;
    // The plane may come as either argument. When both are planes, a is the plane and b the
    // element tested against it.
    const double* planeRec = codeAt(a) == 24 ? a : codeAt(b) == 24 ? b : nullptr;
    if (!planeRec) return kv::fail(2);
    const double* x = planeRec == a ? b : a;
    if (countAt(planeRec) < 6) return kv::fail(2);
    const double* plane = planeRec + 1;
    const double eps = kernelEps();
    const int32_t code = codeAt(x), count = countAt(x);
    PointList l;
    if (pointListOf(x, l)) {
        *touch = pointsReachPlane(l, plane, eps) ? 1 : 0;
        return 0;
    }
    if (code == 25 || code == 26) {
        FaceList f;
        if (!faceOf(x, f) || !pointListOf(f.list, l)) return kv::fail(2);
        *touch = pointsReachPlane(l, plane, eps) ? 1 : 0;
        return 0;
    }
    if (code == 10 || code == 11) {
        if (count < (code == 10 ? 10 : 13)) return kv::fail(2);
        // A circle has one point before its centre and an arc has two, hence offsets 3 and 6. The
        // seven values from there on explain the minimum counts: 3 + 7 = 10 and 6 + 7 = 13.
        const double* c3 = x + 1 + (code == 10 ? 3 : 6);  // centre, radius, normal
        const double curvePlane[6] = {c3[0], c3[1], c3[2], c3[4], c3[5], c3[6]};
        double line[6];
        int32_t flag = 0;
        m_a6pcpp(curvePlane, plane, line, &flag);
        // Flag 0 means the curve lies in the plane, so it touches without further tests. Only flag
        // 2 comes with a line of intersection to cut the curve with.
        if (flag == 0) {
            *touch = 1;
            return 0;
        }
        if (flag != 2) return 0;
        double pts[6];
        int32_t n = 0, planeCode = 0;
        {
            StatusKeeper keep;
            if (m_a63ccn1(c3, line, pts, &n, &planeCode) != 0) return 0;
        }
        // Any point found settles it for a circle; for an arc the point must also lie on the arc
        // itself.
        for (int32_t i = 0; i < n; ++i) {
            if (code == 10) {
                *touch = 1;
                return 0;
            }
            int32_t pos = 2;
            StatusKeeper keep;
            if (m_a63acnp(x + 1, pts + 3 * i, &pos) == 0 && pos >= -1 && pos <= 1) {
                *touch = 1;
                return 0;
            }
        }
        return 0;
    }
    if (code == 24) {
        if (count < 6) return kv::fail(2);
        double line[6];
        int32_t flag = 0;
        m_a6pcpp(plane, x + 1, line, &flag);
        // Parallel planes, whichever way their normals point, touch only
        // within eps of each other.
        *touch = flag == 2 || flag == 0 ? 1 : 0;
        return 0;
    }
    return kv::fail(2);
}

extern "C" KV_EXPORT int32_t a8TouchSegSeg(const double* a, const double* b, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(a));
    Walk wa, wb;
    // Records of the wrong form give status 3 here, while the polyline tests give 2.
    if (kindOf(codeAt(a)) != 5 || !walkOf(a, twoD, wa) || kindOf(codeAt(b)) != 5 || !walkOf(b, twoD, wb))
        return kv::fail(3);
    bool meet = false;
    if (const int32_t st = segmentsMeet(wa.points, wb.points, wa.dim, meet); st != 0) return st;
    *touch = meet ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8TouchPolySeg(const double* polyline, const double* segment, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(polyline));
    Walk wp, ws;
    if (kindOf(codeAt(polyline)) == 5 || !walkOf(polyline, twoD, wp) || kindOf(codeAt(segment)) != 5 ||
        !walkOf(segment, twoD, ws))
        return kv::fail(2);
    int32_t status = 0;
    const bool hit = forEachSegment(wp, Closing::Exact, [&](const double* seg) {
        bool meet = false;
        // A failing pair ends this test with its status, unlike in walksMeet, which passes over
        // it.
        status = segmentsMeet(seg, ws.points, wp.dim, meet);
        return status != 0 || meet;
    });
    if (status != 0) return status;
    *touch = hit ? 1 : 0;
    return 0;
}

extern "C" KV_EXPORT int32_t a8TouchPolyPoly(const double* a, const double* b, int32_t* touch)
{
    *touch = 0;
    const bool twoD = is2D(codeAt(a));
    Walk wa, wb;
    // Segments are accepted here too, since the kind is not checked. A failure of the kernel on a
    // pair does not reach the caller.
    if (!walkOf(a, twoD, wa) || !walkOf(b, twoD, wb)) return kv::fail(2);
    *touch = walksMeet(wa, wb) ? 1 : 0;
    return 0;
}

// Packs the coordinates without the other values of each point and closes the kinds that are
// loops. out needs room for the header, the source's count and one more point. A 2D triangle of
// kind 8 with 6 values and no closing point becomes 8 values under code 10008.
extern "C" KV_EXPORT int32_t a8PlainPointList(const double* source, double* out)
{
    const int32_t code = codeAt(source), kind = kindOf(code);
    int32_t dim = 0, stride = 0;
    if ((kind < 5 || kind > 9) && kind != 14 && kind != 15) return kv::fail(1);
    if (a8StrideOfChecked(code, dim, stride) != 0) return kv::fail(1);
    const int32_t count = countAt(source);
    if (count < 1) return kv::fail(2);
    const int32_t n = count / stride;
    const double* in = source + 1;
    double* p = out + 1;
    for (int32_t i = 0; i < n; ++i)
        for (int c = 0; c < dim; ++c) *p++ = in[static_cast<int64_t>(i) * stride + c];
    const bool closed = kind == 8 || kind == 9 || kind == 14;
    // p - dim is the last point written, so the test for n > 0 must come first. A loop that is
    // already closed gets no second copy.
    if (closed && n > 0 && !samePoint(p - dim, out + 1, dim))
        for (int c = 0; c < dim; ++c, ++p) *p = out[1 + c];
    const int32_t written = static_cast<int32_t>(p - out - 1);
    out[0] = header((closed ? 8 : 6) + (dim == 2 ? 10000 : 0), written);
    return 0;
}

// Goes from cheap to costly: boxes, then outline against outline, then whether the element lies
// inside the face or pierces it. The later steps rely on the outlines not having met.
extern "C" KV_EXPORT int32_t a8chpcTwin2(const double* face, const double* element, int32_t* touch)
{
    *touch = 0;
    FaceList f;
    if (!faceOf(face, f)) return kv::fail(2);
    PointList e;
    if (!pointListOf(element, e) || e.dim != f.dim) return kv::fail(2);
    const int dim = f.dim;
    const double eps = kernelEps();
    // Box pre-test before any work memory is taken.
    double boxF[6], boxE[6];
    if (f.points < 1 || e.n < 1) return 0;
    if (dim == 2) {
        m_a6lsqdn(f.list + 1, f.points, f.stride, boxF);
        m_a6lsqdn(element + 1, e.n, e.stride, boxE);
    } else {
        m_a6lsq3dn(f.list + 1, f.points, f.stride, boxF);
        m_a6lsq3dn(element + 1, e.n, e.stride, boxE);
    }
    if (!boxesMeet(boxF, boxE, dim, eps)) return 0;

    kv::WorkLevel level("a8chpc");
    double *a = nullptr, *b = nullptr;
    // The 4 extra doubles cover the header and a closing point of up to three coordinates.
    if (takeDoubles(int64_t{countAt(face)} + 4, &a) != 0 || takeDoubles(int64_t{countAt(element)} + 4, &b) != 0)
        return kv::fail(10);
    {
        // The single | runs both conversions, and a failure of either gives a nonzero result.
        if (quiet([&] { return a8PlainPointList(f.list, a) | a8PlainPointList(element, b); }) != 0) return kv::fail(2);
    }
    Walk wa, wb;
    if (!walkOf(a, dim == 2, wa) || !walkOf(b, dim == 2, wb)) return kv::fail(2);
    if (walksMeet(wa, wb)) {
        *touch = 1;
        return 0;
    }
    // With no outline contact the element is wholly inside or wholly outside, so its first point
    // decides for all of it.
    if (dim == 2) {
        int32_t pos = 1;
        if (const int32_t st = m_a6lcp2(wb.points, wa.points, wa.n, boxF, &pos); st != 0) return kv::fail(st);
        *touch = pos == 1 ? 0 : 1;
        return 0;
    }
    double normal[3];
    // A normal stored with the face is preferred; otherwise one is computed from its points.
    if (f.normal) {
        for (int i = 0; i < 3; ++i) normal[i] = f.normal[i];
    } else {
        if (quiet([&] { return m_a6pnr3(wa.points, wa.n, normal); }) != 0) return kv::fail(3);
    }
    double frame[12];
    {
        if (quiet([&] { return m_a6tmlz(wa.points, wa.n, normal, frame); }) != 0) return kv::fail(3);
    }
    double *flat = nullptr, *local = nullptr;
    if (takeDoubles(2 * int64_t{wa.n}, &flat) != 0 || takeDoubles(3 * int64_t{wb.n}, &local) != 0)
        return kv::fail(10);
    m_a6tr32(frame, wa.points, wa.n, flat);
    int32_t nFlat = 0;
    // flat is rewritten in place and may change its count, so the box and the inside test go by
    // nFlat from here on, not by wa.n.
    m_a6lpa2(flat, wa.n, flat, &nFlat);
    double box2[4];
    m_a6lsq(flat, nFlat, box2);
    m_a6tr3n(frame, wb.points, wb.n, local);
    auto inside = [&](const double* xy, bool& in) {
        int32_t pos = 1;
        if (const int32_t st = m_a6lcp2(xy, flat, nFlat, box2, &pos); st != 0) return kv::fail(st);
        in = pos != 1;
        return 0;
    };
    // A single point is handled as one segment with both ends equal.
    const int32_t segments = wb.n > 1 ? wb.n - 1 : 1;
    for (int32_t i = 0; i < segments; ++i) {
        const double* p = local + 3 * i;
        const double* q = wb.n > 1 ? p + 3 : p;
        bool in = false;
        // A segment lying in the plane within eps is judged by its first end alone, since it does
        // not meet the outline. Any other is judged by the point where it passes through the
        // plane.
        if (std::fabs(p[2]) >= eps || std::fabs(q[2]) >= eps) {
            // Ends on the same side cannot pass through. This also keeps the division below from a
            // zero divisor: equal heights of at least eps have a positive product, as for a single
            // point off the plane.
            if (p[2] * q[2] > 0) continue;
            // Heights 2 and -6 give t = -2 / -8 = 0.25, a quarter of the way from p to q.
            const double t = -p[2] / (q[2] - p[2]);
            const double x[2] = {p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])};
            if (const int32_t st = inside(x, in); st != 0) return st;
        } else if (const int32_t st = inside(p, in); st != 0) {
            return st;
        }
        if (in) {
            *touch = 1;
            return 0;
        }
    }
    return 0;
}

extern "C" KV_EXPORT int32_t a8TouchFaceSeg(const double* face, const double* segment, int32_t* touch)
{
    return a8chpcTwin2(face, segment, touch);
}

extern "C" KV_EXPORT int32_t a8TouchFaceFace(const double* a, const double* b, int32_t* touch)
{
    *touch = 0;
    FaceList fa, fb;
    if (!faceOf(a, fa) || !faceOf(b, fb)) return kv::fail(2);
    // One direction is not enough. If a is a small square inside a large coplanar b, the outline
    // of b neither meets a nor lies in it, and only the second call, with the outline of a against
    // b, finds the contact.
    if (const int32_t st = a8chpcTwin2(a, fb.list, touch); st != 0 || *touch) return st;
    return a8chpcTwin2(b, fa.list, touch);
}
