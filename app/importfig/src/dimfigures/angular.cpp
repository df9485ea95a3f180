// The angular dimension-line record (10141) of an imported angular
// dimension block.
#include <cmath>

#include "common.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/dimfigure.h"

namespace {

using namespace kv::importfig;
using kv::db::EC;
using kv::db::headerCode16;
using kv::db::to2DCode;

double lineDistance(Vec2 x, Vec2 a, Vec2 b)
{
    const double p[2] = {x.x, x.y}, line[4] = {a.x, a.y, b.x, b.y};
    double d = 0;
    return quiet([&] { return m_a6bd1(2, p, line, &d); }) == 0 ? d : std::hypot(x.x - a.x, x.y - a.y);
}

// The crossings of the circle with the infinite line a-b; 0, 1 or 2 of them.
int32_t crossings(const double* circle, Vec2 a, Vec2 b, Vec2* points)
{
    const double line[4] = {a.x, a.y, b.x, b.y};
    double p[4] = {0, 0, 0, 0};
    int32_t kind = -3;
    if (quiet([&] { return m_a6ccn1(circle, line, p, &kind); }) != 0 || kind == -3) return 0;
    points[0] = {p[0], p[1]};
    if (kind == 0) return 1;
    points[1] = {p[2], p[3]};
    return 2;
}

// Of the crossings, the one nearer to x; the second when both are as near
// unless firstOnTies.
Vec2 nearer(const Vec2* points, int32_t count, Vec2 x, bool firstOnTies)
{
    if (count == 1) return points[0];
    const double d0 = dot(points[0] - x, points[0] - x), d1 = dot(points[1] - x, points[1] - x);
    if (d0 < d1 || (firstOnTies && d0 == d1)) return points[0];
    return points[1];
}

}  // namespace

extern "C" int32_t m_a8RSTAgl(const double* stream, int32_t n, const double* points, double* out, int32_t outCapacity,
                              int32_t* outCount)
{
    BlockText text;
    if (!stream || !points || !out || !outCount || n < 1 || !firstText(stream, n, &text)) return kv::fail(2);
    const int32_t decimals = decimalsOf(text);
    const Vec2 leg1a = pointAt(points), leg1b = pointAt(points + 2), leg2a = pointAt(points + 4),
               leg2b = pointAt(points + 6), arcPoint = pointAt(points + 8), p11 = pointAt(points + 10);
    // The first arc of the block through the arc point.
    const double* arc = nullptr;
    walkBlock(stream, n, [&](const double* h, int64_t words) {
        if (headerCode16(h) != to2DCode(EC::Arc) || words < 8) return true;
        const double circle[3] = {h[5], h[6], h[7]};
        const double p[2] = {arcPoint.x, arcPoint.y};
        int32_t kind = 3;
        if (quiet([&] { return m_a6ccnp(circle, p, &kind); }) == 0 && kind == 0) {
            arc = h;
            return false;
        }
        return true;
    });
    if (!arc) return kv::fail(3);
    const Vec2 start = pointAt(arc + 1), end = pointAt(arc + 3), centre = pointAt(arc + 5);
    const double radius = arc[7];
    const double circle[3] = {centre.x, centre.y, radius};
    // Leg A is the leg nearer to the arc's start (the second on a tie).
    const bool firstIsA = lineDistance(start, leg2a, leg2b) > lineDistance(start, leg1a, leg1b);
    const Vec2 aa = firstIsA ? leg1a : leg2a, ab = firstIsA ? leg1b : leg2b;
    const Vec2 ba = firstIsA ? leg2a : leg1a, bb = firstIsA ? leg2b : leg1b;

    // X, where the line from the centre through the text's middle meets the
    // circle; a text at the centre gives no line: no gap, the arc's radius.
    Vec2 cross[2];
    const int32_t nx = dot(p11 - centre, p11 - centre) > 0 ? crossings(circle, centre, p11, cross) : 0;
    double arcRadius = std::fabs(radius), textGap = 0;
    if (nx > 0) {
        const Vec2 x = nearer(cross, nx, p11, true);
        arcRadius = std::hypot(x.x - centre.x, x.y - centre.y);
        const double share = text.align == 1 || text.align == 4 || text.align == 7   ? text.height / 2
                             : text.align == 2 || text.align == 5 || text.align == 8 ? 0.0
                                                                                     : -text.height / 2;
        textGap = dot(p11 - x, text.yAxis) + share;
    }
    // The terminators: the arc end nearer to leg A's line first.
    const double legA[4] = {aa.x, aa.y, ab.x, ab.y};
    double ds = 0, de = 0;
    const double sp[2] = {start.x, start.y}, ep[2] = {end.x, end.y};
    quiet([&] { return m_a6bd12(sp, legA, &ds); });
    quiet([&] { return m_a6bd12(ep, legA, &de); });
    const bool startFirst = std::fabs(ds) < std::fabs(de);
    Vec2 ref = {-(ab.y - aa.y), ab.x - aa.x};
    const double rl = std::hypot(ref.x, ref.y);
    if (rl > 0) ref = ref * (1 / rl);
    const Terminators term = analyse(141, stream, n, startFirst ? start : end, startFirst ? end : start, ref, nullptr);

    const int32_t k = text.e;
    std::vector<double> r = recordStart(to2DCode(141), k + 27, text);
    r[size_t(k + 8)] = arcRadius;
    r[size_t(k + 9)] = textGap;
    r[size_t(k + 10)] = intFloatWord(term.kind, term.size1);
    r[size_t(k + 11)] = floatIntWord(term.size2, decimals);
    r[size_t(k + 12)] = arcPoint.x, r[size_t(k + 13)] = arcPoint.y;
    r[size_t(k + 14)] = intsWord(dot(start - centre, ab - aa) >= 0 ? 1 : 0, dot(end - centre, bb - ba) >= 0 ? 1 : 0);
    const Vec2 legs[4] = {aa, ab, ba, bb};
    for (int32_t i = 0; i < 2; ++i) {
        double* line = r.data() + k + 15 + 5 * i;
        line[0] = kv::db::makeHeader(to2DCode(EC::Segment), 4);
        line[1] = legs[2 * i].x, line[2] = legs[2 * i].y, line[3] = legs[2 * i + 1].x, line[4] = legs[2 * i + 1].y;
    }
    // The measured angle between the legs' crossings, in the arc's sense;
    // a leg that misses the circle leaves the value unchecked.
    int32_t mode = 1;
    double stored = 0;
    Vec2 ca[2], cb[2];
    const int32_t na = crossings(circle, aa, ab, ca), nb = crossings(circle, ba, bb, cb);
    if (na > 0 && nb > 0) {
        const Vec2 p1 = nearer(ca, na, start, false), p2 = nearer(cb, nb, end, false);
        const double a1[2] = {p1.x, p1.y}, c0[2] = {centre.x, centre.y}, a2[2] = {p2.x, p2.y};
        double angle = 0;
        if (quiet([&] { return m_a6vag2(a1, c0, a2, radius < 0 ? -1.0 : 1.0, &angle); }) == 0)
            valueCheck(text, decimals, angle * 180 / M_PI, &mode, &stored);
    }
    r[size_t(k + 25)] = intsWord(mode, 1);
    r[size_t(k + 26)] = stored;
    kv::WorkLevel level("m_a8RSTAgl");
    return writeOutput(r, term, out, outCapacity, outCount);
}
