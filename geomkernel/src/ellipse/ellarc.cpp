// Elliptic arcs: boxes (with the quadrant rule shared by circular arcs),
// classification, crossings with lines, segments, circular and elliptic
// arcs, division and the midpoint.
//
// Invariants
//  - Most work maps the ellipse onto the circle of radius |r1| in its own
//    frame and hands it to the circular-arc routines; results are mapped
//    back. eps applies in the mapped space.
//  - m_a6oboxp sets eps2 to 0 while it runs and puts it back; the chord
//    searches of the crossings leave eps as the caller set it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ellipse/mapping.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace {

// Quadrant of an end for the box rule (eps2 already 0).
int32_t quadrant(const double* p, const double* right, const double* top, const double* left,
                 const double* bottom)
{
    // The line through the lowest and highest points parts the left half from the right. Quadrants
    // count counter-clockwise: 1 from right to top, 2 top to left, 3 left to bottom, 4 bottom to
    // right. An end on the line itself gets neither 3 nor -3, so the top point falls into 2 and
    // the bottom point into 4.
    const double line[4] = {bottom[0], bottom[1], top[0], top[1]};
    int32_t side = 0;
    m_a6bcn1(p, line, &side);
    if (side == 3) return p[1] < left[1] ? 3 : 2;
    if (p[1] < right[1]) return 4;
    return side == -3 ? 1 : 2;
}

// B mapped onto its circle, for crossing A's chords with it.
struct MappedB {
    // frame, m and arc must come from one mappedArc call; points found on arc can be brought back
    // to the world only with that same frame and m.
    double frame[6];
    double m;
    // Start, end, centre and signed radius; the centre is the origin, which refineEllArcs relies
    // on.
    double arc[7];
};

// Crossings of the sub-arc `a` of A (world) with B's mapped arc, cut into
// chords in B's mapped space until each chord that may meet B's circle lies
// within x of A; points stay in B's mapped space. Returns 0, 2 (a chord
// crossing failed) or 3 (a deeper level failed).
int32_t refineEllArcs(const double* a, const MappedB& b, double x, PointSink& sink, int depth = 0)
{
    // Each chord spans two of the 16 steps, and the point between them serves to measure how far
    // the arc bulges from it.
    constexpr int32_t kChords = 8;
    double world[2 * (2 * kChords + 1)], pts[2 * (2 * kChords + 1)];
    // A is divided in world space, where its record holds, and only the resulting points are
    // mapped.
    if (m_a6odvn(a, 2 * kChords, world) != 0) return 2;
    toMapped(b.frame, b.m, world, 2 * kChords + 1, pts);
    const double origin[2] = {0, 0};
    const double r = std::fabs(b.arc[6]);
    for (int32_t i = 0; i < kChords; ++i) {
        const double* p0 = pts + 4 * i;
        const double chord[4] = {p0[0], p0[1], p0[4], p0[5]};
        const double s = sagitta(p0, p0 + 2, p0 + 4);
        const double len2 = dist2sq(chord, chord + 2);
        // The arc can reach the circle where its chord does not, so the margin includes the
        // sagitta s as well as x.
        if (!chordNearCircle(chord, origin, r, s + x)) continue;
        // Cutting goes on while the bulge and the chord length both exceed x; the depth limit ends
        // the recursion if rounding keeps either from shrinking.
        if (s > x && len2 > x * x && depth < 60) {
            double piece[10];
            // Centre, radii and axis are kept from a and the ends are replaced by world points, so
            // the piece is a stretch of the same ellipse with the same turn.
            std::memcpy(piece, a, sizeof piece);
            copy2(world + 4 * i, piece);
            copy2(world + 4 * i + 4, piece + 2);
            if (refineEllArcs(piece, b, x, sink, depth + 1) != 0) return 3;
            continue;
        }
        // A chord this short has no dependable direction for a segment crossing, so its middle is
        // tested against B's arc instead.
        if (len2 <= eps2()) {
            const double mid[2] = {(chord[0] + chord[2]) / 2, (chord[1] + chord[3]) / 2};
            int32_t pos = 0;
            if (m_a6acnp(b.arc, mid, &pos) == 0 && pos >= -1 && pos <= 1) sink.add(mid);
            continue;
        }
        double found[4];
        int32_t count = 0, kind = 0;
        if (m_a6acr3(b.arc, chord, found, &count, &kind) != 0) return 2;
        // Neighbouring chords share an end, so a crossing there can be found twice; the sink's
        // tol2 is what merges the two.
        for (int32_t k = 0; k < count; ++k) sink.add(found + 2 * k);
    }
    return 0;
}

// The n - 1 inner points of n equal steps along the mapped circle from l to
// l + 2 (local, y divided by k), in the turn of r1 and a whole turn when
// full; each goes to put(i, q) with y multiplied by k again.
template <class Put>
void innerSteps(const double* l, double r1, bool full, int32_t n, double k, Put put)
{
    // theta is the signed sweep. atan2 gives the shorter way round, and a whole turn is added or
    // taken off when that disagrees with the sign of r1. With r1 > 0 and an end at -90 degrees
    // from the start, -pi/2 becomes 3pi/2, so n = 3 steps by 90 degrees.
    double theta;
    if (full) {
        theta = r1 < 0 ? -twoPi() : twoPi();
    } else {
        theta = std::atan2(cross2(l, l + 2), dot2(l, l + 2));
        if (r1 > 0 && theta < 0) theta += twoPi();
        if (r1 < 0 && theta > 0) theta -= twoPi();
    }
    const double c = std::cos(theta / n), s = std::sin(theta / n);
    double p[2] = {l[0], l[1]};
    for (int32_t i = 1; i < n; ++i) {
        // x is held back because the new y still needs the old p[0].
        const double x = p[0] * c - p[1] * s;
        p[1] = p[0] * s + p[1] * c;
        p[0] = x;
        // Only the copy is flattened by k; p stays on the circle, as the next rotation requires.
        const double q[2] = {p[0], p[1] * k};
        put(i, q);
    }
}

}  // namespace

extern "C" {

KV_EXPORT void m_a6oboxp(const double* a, const double* b, const double* right,
                         const double* top, const double* left, const double* bottom,
                         double* box)
{
    // The side test reads the shared eps2, and zero makes it exact, so an end near an extreme
    // point is not put on the wrong side. No return may come between this and the line that
    // restores it.
    const double saved = g_tol.eps2;
    g_tol.eps2 = 0;
    const int32_t c = quadrant(a, right, top, left, bottom);
    const int32_t d = quadrant(b, right, top, left, bottom);
    g_tol.eps2 = saved;
    const double xA = a[0], yA = a[1], xB = b[0], yB = b[1];
    const double L = left[0], R = right[0], T = top[1], Bt = bottom[1];
    const double full[4] = {L, Bt, R, T};
    double out[4];
    auto set = [&](double x0, double y0, double x1, double y1) {
        out[0] = x0; out[1] = y0; out[2] = x1; out[3] = y1;
    };
    using std::max;
    using std::min;
    // The tens digit is the quadrant of the start a, the units digit that of the end b, going
    // counter-clockwise. x and y each run one way between neighbouring extreme points, so the box
    // needs the two ends and the extremes passed on the way. From quadrant 1 to 2 that is the top
    // alone: T bounds y above, and the ends give the rest.
    switch (c * 10 + d) {
    // Inside quadrant 1 the arc moves left, so xB < xA means a short stretch; otherwise it has
    // gone right round and has the full box. Coinciding ends therefore count as a whole ellipse.
    // The other equal-quadrant cases follow the same rule, with x rising in quadrants 3 and 4.
    case 11: if (xB < xA) set(xB, yA, xA, yB); else std::memcpy(out, full, sizeof out); break;
    case 12: set(xB, min(yA, yB), xA, T); break;
    case 13: set(L, min(yA, yB), max(xA, xB), T); break;
    case 14: set(L, Bt, max(xA, xB), T); break;
    case 21: set(L, Bt, R, max(yA, yB)); break;
    case 22: if (xB < xA) set(xB, yB, xA, yA); else std::memcpy(out, full, sizeof out); break;
    case 23: set(L, yB, max(xA, xB), yA); break;
    case 24: set(L, Bt, max(xA, xB), max(yA, yB)); break;
    case 31: set(min(xA, xB), Bt, R, max(yA, yB)); break;
    case 32: set(min(xA, xB), Bt, R, T); break;
    case 33: if (xB > xA) set(xA, yB, xB, yA); else std::memcpy(out, full, sizeof out); break;
    case 34: set(xA, Bt, xB, max(yA, yB)); break;
    case 41: set(min(xA, xB), yA, R, yB); break;
    case 42: set(min(xA, xB), min(yA, yB), R, T); break;
    case 43: set(L, min(yA, yB), R, T); break;
    default: if (xB > xA) set(xA, yA, xB, yB); else std::memcpy(out, full, sizeof out); break;
    }
    std::memcpy(box, out, sizeof out);
}

// Vertical tangents give the left and right extremes, horizontal ones the bottom and top. They are
// sorted here because m_a6etlt returns each pair in no fixed order.
KV_EXPORT void m_a6obox(const double* arc, double* box, int32_t flag)
{
    const double* ellipse = arc + 4;
    double v[4], h[4];
    m_a6etlt(ellipse, 0, 1, v);
    m_a6etlt(ellipse, 1, 0, h);
    const double* left = v[0] <= v[2] ? v : v + 2;
    const double* right = v[0] <= v[2] ? v + 2 : v;
    const double* bottom = h[1] <= h[3] ? h : h + 2;
    const double* top = h[1] <= h[3] ? h + 2 : h;
    // m_a6oboxp expects counter-clockwise travel, so a clockwise arc is handed over from its end
    // to its start.
    const double* A = arc[6] > 0 ? arc : arc + 2;
    const double* B = arc[6] > 0 ? arc + 2 : arc;
    double b[4];
    m_a6oboxp(A, B, right, top, left, bottom, b);
    if (flag != 0) m_a6box2set(b, box);
    else std::memcpy(box, b, sizeof b);
}

KV_EXPORT void m_a6obox3(const double* arc, double* box, int32_t flag)
{
    const double* n = arc + 14;
    double frame[12];
    m_a6tmxz(arc + 6, arc + 11, n, frame);
    const double local[6] = {0, 0, std::fabs(arc[9]), arc[10], 1, 0};
    double lo[3][3], hi[3][3];  // per axis k: the lower and higher extreme point
    bool flat[3] = {false, false, false};
    constexpr int kOrder[3] = {2, 0, 1};
    for (int k : kOrder) {
        const int o1 = (k + 1) % 3, o2 = (k + 2) % 3;
        // The normal lies along axis k, so k is constant over the arc and no tangent direction
        // exists; the start point stands for both extremes.
        if (std::fabs(n[o1]) <= eps2() && std::fabs(n[o2]) <= eps2()) {
            flat[k] = true;
            copy3(arc, lo[k]);
            copy3(arc, hi[k]);
            continue;
        }
        double p3[6];
        axisTangents3(frame, local, n, k, p3);
        const bool firstLower = p3[k] <= p3[3 + k];
        copy3(firstLower ? p3 : p3 + 3, lo[k]);
        copy3(firstLower ? p3 + 3 : p3, hi[k]);
    }
    double b[6];
    for (int k = 0; k < 3; ++k)
        if (flat[k]) b[k] = b[k + 3] = arc[k];
    // One projection onto a coordinate plane (i, j) in which the ellipse
    // keeps its area.
    auto project = [&](int i, int j, double normalPart) {
        // Seen from the positive side of the remaining axis the arc turns counter-clockwise when
        // r1 and that part of the normal have the same sign; otherwise the ends change places.
        // This holds because the pairs are passed in cyclic order: (0, 1), (1, 2), (2, 0).
        const bool startFirst = arc[9] * normalPart > 0;
        const double* s = startFirst ? arc : arc + 3;
        const double* t = startFirst ? arc + 3 : arc;
        const double A[2] = {s[i], s[j]}, B[2] = {t[i], t[j]};
        const double right[2] = {hi[i][i], hi[i][j]}, top[2] = {hi[j][i], hi[j][j]};
        const double left[2] = {lo[i][i], lo[i][j]}, bottom[2] = {lo[j][i], lo[j][j]};
        double b2[4];
        m_a6oboxp(A, B, right, top, left, bottom, b2);
        b[i] = b2[0];
        b[j] = b2[1];
        b[i + 3] = b2[2];
        b[j + 3] = b2[3];
    };
    // A plane is used only if the normal has a part across it, as the ellipse would otherwise
    // project to a line. For the normal (0, 0, 1) the xy projection gives x and y, and z comes
    // from the flat rule.
    bool xy = false;
    if (std::fabs(n[2]) > eps2()) {
        project(0, 1, n[2]);
        xy = true;
    }
    if (std::fabs(n[0]) > eps2()) {
        project(1, 2, n[0]);
        if (!xy) {
            // x still needs a projection in which it is seen.
            if (std::fabs(n[1]) > eps2()) project(2, 0, n[1]);
        }
    } else if (std::fabs(n[1]) > eps2()) {
        project(2, 0, n[1]);
    }
    if (flag != 0) m_a6box3set(b, box);
    else std::memcpy(box, b, sizeof b);
}

// With equal radii the first seven values already form a circular arc record (start, end, centre,
// radius), so no mapping is needed. Both branches pass on the status and pos of m_a6acnp.
KV_EXPORT int32_t m_a6ocnp(const double* arc, const double* point, int32_t* pos)
{
    if (arc[6] == arc[7]) return m_a6acnp(arc, point, pos);
    double frame[6], m, circ[7], p[2];
    mappedArc(arc, frame, &m, circ);
    toMapped(frame, m, point, 1, p);
    return m_a6acnp(circ, p, pos);
}

KV_EXPORT int32_t m_a6occn(const double* arc, const double* point, int32_t* code)
{
    double frame[6], m, circ[7], p[2];
    mappedArc(arc, frame, &m, circ);
    toMapped(frame, m, point, 1, p);
    return m_a6accn(circ, p, code);
}

// The mapping keeps lines straight and contacts as contacts, so kind and sub found on the circle
// hold for the ellipse too. kind also tells how many points to bring back: two from 6 up, one from
// 2 to 5, none below. points is left alone on failure.
KV_EXPORT int32_t m_a6ocn1(const double* arc, const double* line, double* points, int32_t* kind,
                           int32_t* sub)
{
    double frame[6], m, circ[7], l[4], found[4];
    mappedArc(arc, frame, &m, circ);
    toMapped(frame, m, line, 2, l);
    if (int32_t st = m_a6acn1(circ, l, found, kind, sub); st != 0) return st;
    const int32_t n = *kind >= 6 ? 2 : (*kind >= 2 ? 1 : 0);
    fromMapped(frame, m, found, n, points);
    return 0;
}

KV_EXPORT int32_t m_a6ocr1(const double* line, const double* arc, double* points, int32_t* codes,
                           int32_t* count)
{
    double frame[6], m, circ[7], l[4], found[4];
    mappedArc(arc, frame, &m, circ);
    toMapped(frame, m, line, 2, l);
    if (int32_t st = m_a6acr1(l, circ, found, codes, count); st != 0) return st;
    // A count of 1 with the code -1 carries no point, so nothing is mapped back and points is left
    // as it was.
    const int32_t n = *count == 1 && codes[0] == -1 ? 0 : *count;
    fromMapped(frame, m, found, n, points);
    return 0;
}

KV_EXPORT int32_t m_a6ocr3(const double* arc, const double* segment, double* points,
                           int32_t* count, int32_t* kind)
{
    double frame[6], m, circ[7], l[4], found[4];
    mappedArc(arc, frame, &m, circ);
    toMapped(frame, m, segment, 2, l);
    if (int32_t st = m_a6acr3(circ, l, found, count, kind); st != 0) return st;
    fromMapped(frame, m, found, *count, points);
    return 0;
}

// Crosses e with the full circle under c, then keeps the points that m_a6apck places on c. At most
// four are written, and the status is 0 even when none is found.
KV_EXPORT int32_t m_a6ocra0(const double* e, const double* c, double* points, int32_t* count)
{
    const double circle[3] = {c[4], c[5], c[6]};
    double found[16];
    PointSink sink{found, 8};
    sink.tol2 = eps2();
    ellipseCircleRefine(e, circle, eps(), sink);
    int32_t n = 0;
    for (int32_t i = 0; i < sink.count && n < 4; ++i) {
        int32_t pos = 0;
        m_a6apck(c, found + 2 * i, &pos);
        if (pos == 0) continue;
        copy2(found + 2 * i, points + 2 * n);
        ++n;
    }
    *count = n;
    return 0;
}

KV_EXPORT int32_t m_a6ocro0(const double* a, const double* b, double* points, int32_t* count)
{
    EpsGuard guard;
    const double eps0 = eps();
    *count = 0;
    // The same centre, radii and axis, compared exactly: the arcs may share a stretch, which chord
    // crossings could not describe. The ends of each arc that lie on the other are returned
    // instead.
    if (std::equal(a + 4, a + 10, b + 4)) {
        double found[8];
        int32_t n = 0;
        for (const double* end : {a, a + 2}) {
            int32_t pos = 0;
            if (m_a6ocnp(b, end, &pos) == 0 && pos >= -1 && pos <= 1) copy2(end, found + 2 * n++);
        }
        for (const double* end : {b, b + 2}) {
            int32_t pos = 0;
            if (m_a6ocnp(a, end, &pos) == 0 && pos >= -1 && pos <= 1) copy2(end, found + 2 * n++);
        }
        // Identical arcs yield four entries for two places. Sorting along A makes the repeats
        // neighbours before m_a6rpa2 shortens the list, whose length it counts in doubles, hence 2
        // * n.
        if (n >= 2) {
            // Order along A on its circle-mapped arc, then drop repeats.
            double frame[6], m, circ[7], mapped[8];
            mappedArc(a, frame, &m, circ);
            toMapped(frame, m, found, n, mapped);
            if (int32_t st = m_a6psorta(circ, mapped, n); st != 0) return st;
            fromMapped(frame, m, mapped, n, found);
            int32_t length = 2 * n;
            m_a6rpa2(found, &length);
            n = length / 2;
        }
        std::memcpy(points, found, sizeof(double) * 2 * n);
        *count = n;
        return 0;
    }
    // m_a6ocra0 wants the elliptic arc first, so the arguments are exchanged when a is the
    // circular one.
    if (a[6] == a[7]) return m_a6ocra0(b, a, points, count);
    if (b[6] == b[7]) return m_a6ocra0(a, b, points, count);
    if (std::fabs(a[6]) <= eps() || std::fabs(b[6]) <= eps()) return fail(1);
    MappedB mb;
    mappedArc(b, mb.frame, &mb.m, mb.arc);
    double found[16];
    PointSink sink{found, 8};
    sink.tol2 = eps0 * eps0;
    // On failure count is still 0 and points has not been touched, even if the sink already holds
    // some crossings.
    if (int32_t st = refineEllArcs(a, mb, eps0, sink); st != 0) return fail(st);
    fromMapped(mb.frame, mb.m, found, sink.count, points);
    *count = sink.count;
    return 0;
}

// Writes n + 1 points at equal steps of the parameter, not of length. The radii are tested before
// n, so a degenerate arc fails even for n = 0, which otherwise writes nothing and returns 0.
KV_EXPORT int32_t m_a6odvn(const double* arc, int32_t n, double* points)
{
    const double r1 = arc[6], r2 = arc[7];
    if (std::fabs(r1) <= eps() || r2 <= eps()) return fail(1);
    if (n <= 0) return 0;
    if (n == 1) {
        copy2(arc, points);
        copy2(arc + 2, points + 2);
        return 0;
    }
    const double k = std::fabs(r2 / r1);
    double frame[6], l[4];
    ellipseFrame2(arc + 4, frame);
    m_a6tr2n(frame, arc, 2, l);
    l[1] /= k;
    l[3] /= k;
    // Ends within eps2 of each other are taken as a whole ellipse, which is how callers ask for
    // one.
    innerSteps(l, r1, dist2sq(arc, arc + 2) <= eps2(), n, k,
               [&](int32_t i, const double* q) { m_a6tri2(frame, q, 1, points + 2 * i); });
    // The ends are copied exactly, so rounding gathered by the repeated rotation stays off them.
    // They are read after the inner points are written, so points must not overlap arc.
    copy2(arc, points);
    copy2(arc + 2, points + 2 * n);
    return 0;
}

KV_EXPORT int32_t m_a6odv3(const double* arc, int32_t n, double* points)
{
    const double r1 = arc[9], r2 = arc[10];
    if (std::fabs(r1) <= eps() || r2 <= eps()) return fail(1);
    if (n <= 0) return 0;
    const double k = std::fabs(r2 / r1);
    double frame[12], l[4];
    m_a6tmxz(arc + 6, arc + 11, arc + 14, frame);
    m_a6tr32(frame, arc, 2, l);
    l[1] /= k;
    l[3] /= k;
    // Equal ends pass through the same arithmetic and stay equal, so an exact test finds the whole
    // turn; ends that merely lie close together are not taken as one.
    innerSteps(l, r1, l[0] == l[2] && l[1] == l[3], n, k,
               [&](int32_t i, const double* q) { m_a6tri23(frame, q, 1, points + 3 * i); });
    copy3(arc, points);
    copy3(arc + 3, points + 3 * n);
    return 0;
}

// Halves the arc on the mapped circle, so the result is the middle by parameter, not by length.
// For r1 = 2, r2 = 1 and the quarter from (2, 0) to (0, 1), the circle's middle (1.414, 1.414)
// comes back as (1.414, 0.707).
KV_EXPORT int32_t m_a6omp(const double* arc, double* point)
{
    double frame[6], m, circ[7], mid[2];
    mappedArc(arc, frame, &m, circ);
    if (int32_t st = m_a6amp(circ, mid); st != 0) return st;
    fromMapped(frame, m, mid, 1, point);
    return 0;
}

}  // extern "C"
