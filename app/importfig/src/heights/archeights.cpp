// Arcs and circles on height points: lifted arcs, columns, frustums and
// cones, lying cylinders, helices and the treads of spiral stairs.
#include <cmath>
#include <vector>

#include "common.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/ellipse.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::importfig::PointTable;
using kv::importfig::Writer;
using kv::db::headerCode16;

// Upper limit on the points of a helix or stair, tested before the step count is cast to an
// integer and used to size vectors.
constexpr int32_t kMostSteps = 100000;

// k + 1 points dividing the curve record at rec into k equal parts.
int32_t divide(const double* rec, int32_t k, std::vector<double>& pts)
{
    // Room for both ends of the division: k parts need k + 1 points of three values.
    pts.assign(3 * size_t(k + 1), 0.0);
    double step = 0;
    switch (headerCode16(rec)) {
    case 10: return m_a6cdv3(rec + 1, k, pts.data());
    case 12: return m_a6edv3(rec + 1, k, pts.data());
    case 11: return m_a6adv3(rec + 1, k, pts.data(), &step);
    default: return m_a6odv3(rec + 1, k, pts.data());
    }
}

// Appends the arc's record at the writer's position and moves on only when it succeeds. The
// remaining room is 64-bit and is clamped to fit the callee's 32-bit argument.
int32_t curve(const ArcParams& a, Writer& w)
{
    int32_t n = 0;
    const int32_t st = ArcRecord(&a, w.out + w.at, int32_t(std::min<int64_t>(w.room - w.at, INT32_MAX)), &n);
    if (st == 0) w.at += n;
    return st;
}

// The top of a column: the moved centre at its height, and a point record
// (cone) or a curve of the top's size.
int32_t top(const ArcParams& bottom, const PointTable& t, int32_t i, double base, Writer& w, bool* apex,
            ArcParams* topArc)
{
    // Values past the entry's count are not read: a short entry keeps the bottom's centre, radius
    // and ratio.
    const int32_t c = t.count(i);
    ArcParams a = bottom;
    a.cz = t.value(i, 1) + base;
    if (c >= 4) a.cx += t.value(i, 3);
    if (c >= 5) a.cy += t.value(i, 4);
    *apex = false;
    if (c >= 6) {
        const double e = kv::importfig::eps(), r5 = t.value(i, 5), r6 = c >= 7 ? t.value(i, 6) : r5;
        // Both radii within the tolerance mean a cone. A missing seventh value copies the sixth,
        // so the top is then a circle with ratio 1.
        if (std::fabs(r5) <= e && std::fabs(r6) <= e) {
            *apex = true;
        } else {
            // The ratio divides by r5, so a vanishing r5 beside a real r6 is refused. A vanishing
            // r6 gives the ratio 0.01 instead of zero; r5 = 4 and r6 = 2 give 0.5.
            if (std::fabs(r5) <= e) return kv::fail(3);
            a.r = r5;
            a.ratio = std::fabs(r6 / r5) <= e ? 0.01 : r6 / r5;
        }
    }
    *topArc = a;
    if (*apex) {
        if (!w.fits(4)) return kv::fail(1);
        w.header(2, 3);
        w.point(a.cx, a.cy, a.cz);
        return 0;
    }
    return curve(a, w);
}

int32_t lyingCylinder(const ArcParams& a, double length, Writer& w)
{
    // One header plus two faces of 16 words each: the face header, a circle of 12 words and the
    // normal of 3.
    if (!w.fits(33)) return kv::fail(1);
    // n is the horizontal axis, square to the tilt direction; tilt 0 gives (0, -1, 0). The second
    // face is the first moved by length along n.
    const double t = a.tilt, r1 = std::fabs(a.r), n[3] = {std::sin(t), -std::cos(t), 0};
    w.header(31, 32);
    for (int face = 0; face < 2; ++face) {
        const double m = face * length;
        w.header(25, 15);
        w.header(10, 11);
        w.point(a.cx + r1 * std::cos(t) + m * n[0], a.cy + r1 * std::sin(t) + m * n[1], a.cz);
        w.point(a.cx + m * n[0], a.cy + m * n[1], a.cz);
        w.put(a.r);
        w.point(n);
        w.put(3.0);
        w.point(n);
    }
    return 0;
}

// Writes the bottom and top curves under one header whose count is filled in at the end. A
// negative third value asks for side lines instead, and the two curves then serve only as input
// for the division.
int32_t column(const ArcParams& arc, const PointTable& t, int32_t i, double base, Writer& w)
{
    const int64_t head = w.at;
    if (!w.fits(1)) return kv::fail(1);
    w.header(27, 0);
    ArcParams bottom = arc;
    bottom.cz = t.value(i, 0) + base;
    const int64_t bottomAt = w.at;
    if (const int32_t st = curve(bottom, w)) return st;
    const int64_t topAt = w.at;
    bool apex = false;
    ArcParams upper;
    if (const int32_t st = top(bottom, t, i, base, w, &apex, &upper)) return st;
    // An entry of two values has no third one, so the count is tested before it is read.
    if (t.count(i) == 2 || t.value(i, 2) >= 0) {
        kv::db::setHeaderCount(w.out + head, int32_t(w.at - head - 1));
        return 0;
    }
    // Side lines only: k of them from the bottom to the top.
    const int32_t k = int32_t(std::max(1.0, std::min(33.0, std::trunc(360.0 / -t.value(i, 2)))));
    std::vector<double> lower, higher;
    // Both divisions must be done before the writer goes back to head, because the lines overwrite
    // the records being divided.
    if (const int32_t st = divide(w.out + bottomAt, k, lower)) return st;
    if (!apex)
        if (const int32_t st = divide(w.out + topAt, k, higher)) return st;
    const double apexPoint[3] = {upper.cx, upper.cy, upper.cz};
    w.at = head;
    if (!w.fits(7 * int64_t(k))) return kv::fail(1);
    // Division point k is not drawn; on a full circle it repeats point 0.
    for (int32_t j = 0; j < k; ++j) {
        w.header(5, 6);
        w.point(&lower[3 * size_t(j)]);
        w.point(apex ? apexPoint : &higher[3 * size_t(j)]);
    }
    return 0;
}

// The m + 1 points of one helix pass about the arc's centre.
int32_t helixPoints(ArcParams a, const PointTable& t, int32_t i, double base, double radius, double scaleRadius,
                    double rise, int32_t k, int32_t m, std::vector<double>& out)
{
    // Callers must make sure that scaleRadius is not zero, that m is at least 1 and that the entry
    // has at least eight values.
    const int32_t c = t.count(i);
    a.r = radius;
    // Equal start and end angles ask for a full turn beginning at the arc's start. A negative
    // total angle is passed on as a negated radius.
    a.end = a.start;
    a.cz = t.value(i, 0) + base;
    if (t.value(i, 7) < 0) a.r = -a.r;
    double rec[16];
    int32_t n = 0;
    if (const int32_t st = FullCurveRecord(&a, rec, 16, &n)) return st;
    std::vector<double> q;
    if (const int32_t st = divide(rec, k, q)) return st;
    // Per-step shares of the centre shift, the climb and the change of radius, complete at j = m.
    // With scaleRadius 10 and a sixth value of 5, the scale s runs from 1 down to 0.5.
    const double dx = (c > 3 ? t.value(i, 3) : 0) / m, dy = (c > 4 ? t.value(i, 4) : 0) / m;
    const double dz = (t.value(i, 1) - t.value(i, 0)) / m, ds = ((t.value(i, 5) - scaleRadius) / scaleRadius) / m;
    out.resize(3 * size_t(m + 1));
    for (int32_t j = 0; j <= m; ++j) {
        // One divided turn serves all turns: with k = 12, step 30 takes point 6 again. The height
        // comes from dz * j, not from the divided curve.
        const double* p = &q[3 * size_t(j % k)];
        const double s = 1 + ds * j;
        out[3 * size_t(j)] = a.cx + (p[0] - a.cx) * s + dx * j;
        out[3 * size_t(j) + 1] = a.cy + (p[1] - a.cy) * s + dy * j;
        out[3 * size_t(j) + 2] = p[2] + rise + dz * j;
    }
    return 0;
}

int32_t steps(double step, double total, int32_t* k, int32_t* m)
{
    // A step of practically zero counts as 30 degrees. Step 30 with a total of 720 gives k = 12
    // points a turn and m = 24 steps. The signs drop out here and are used by the callers.
    const double s = std::fabs(step) <= kv::importfig::eps() ? 30.0 : step;
    const double perTurn = std::fabs(std::trunc(360.0 / s)), all = std::fabs(std::trunc(total / s));
    if (all > kMostSteps) return kv::fail(3);
    *k = int32_t(std::max(1.0, std::min(33.0, perTurn)));
    *m = int32_t(std::max(1.0, all));
    return 0;
}

void polyline(const std::vector<double>& p, Writer& w)
{
    // The header counts values, not points, so it is the vector's size.
    w.header(6, int32_t(p.size()));
    for (double v : p) w.put(v);
}

int32_t helix(const ArcParams& a, const PointTable& t, int32_t i, double base, Writer& w)
{
    const int32_t c = t.count(i);
    // helixPoints divides by this radius.
    if (a.r == 0) return kv::fail(3);
    int32_t k = 0, m = 0;
    if (const int32_t st = steps(t.value(i, 2), t.value(i, 7), &k, &m)) return st;
    std::vector<double> first, second;
    if (const int32_t st = helixPoints(a, t, i, base, a.r, a.r, 0, k, m, first)) return st;
    // A nonzero ninth value adds a second helix at that radial distance; the tenth raises it. Both
    // are scaled against a.r, so they widen or narrow in the same proportion.
    const bool two = c >= 9 && t.value(i, 8) != 0;
    if (two) {
        if (a.r + t.value(i, 8) == 0) return kv::fail(3);
        if (const int32_t st =
                helixPoints(a, t, i, base, a.r + t.value(i, 8), a.r, c >= 10 ? t.value(i, 9) : 0, k, m, second))
            return st;
    }
    // A negative step keeps just the connecting lines, but only when there is a second helix to
    // connect to.
    const bool linesOnly = two && t.value(i, 2) < 0;
    const int64_t need = (linesOnly ? 0 : (two ? 2 : 1) * (3 * int64_t(m + 1) + 1)) + (two ? 7 * int64_t(m + 1) : 0);
    if (!w.fits(need)) return kv::fail(1);
    if (!linesOnly) {
        polyline(first, w);
        if (two) polyline(second, w);
    }
    if (two)
        for (int32_t j = 0; j <= m; ++j) {
            w.header(5, 6);
            w.point(&first[3 * size_t(j)]);
            w.point(&second[3 * size_t(j)]);
        }
    return 0;
}

// Each tread is a line from a helix point to the same point turned by the step angle about the
// arc's centre, at equal height. The eleventh value is that angle, so a tread spans one step of
// the stair.
int32_t treads(const ArcParams& a, const PointTable& t, int32_t i, double base, Writer& w)
{
    const double turn = t.value(i, 10);
    const double radius = a.r + t.value(i, 8);
    if (radius == 0 || a.r == 0) return kv::fail(3);
    int32_t k = 0, m = 0;
    if (const int32_t st = steps(turn, t.value(i, 7), &k, &m)) return st;
    std::vector<double> p;
    if (const int32_t st = helixPoints(a, t, i, base, radius, radius, t.value(i, 9), k, m, p)) return st;
    if (!w.fits(7 * int64_t(m + 1))) return kv::fail(1);
    const double c = std::cos(turn * M_PI / 180), s = std::sin(turn * M_PI / 180);
    for (int32_t j = 0; j <= m; ++j) {
        const double* q = &p[3 * size_t(j)];
        const double x = q[0] - a.cx, y = q[1] - a.cy;
        w.header(5, 6);
        w.point(q);
        w.point(a.cx + x * c - y * s, a.cy + x * s + y * c, q[2]);
    }
    return 0;
}

}  // namespace

extern "C" int32_t ArcHeights(int32_t layerKey, double baseHeight, const ArcParams* arc, const int32_t* layerKeys,
                              const double* positions, const double* values, const int32_t* counts, int32_t n,
                              int32_t* matched, double* out, int32_t room, int32_t* written)
{
    const PointTable t(layerKeys, positions, values, counts, n);
    // The finite check runs over eight doubles starting at cx, so it depends on the field order of
    // ArcParams.
    if (!t.ok || !arc || !out || !matched || !written || room < 0 || !kv::importfig::finite(&arc->cx, 8) ||
        !std::isfinite(baseHeight))
        return kv::fail(3);
    // A negative index means no entry matched; the arc is then written flat at the base height.
    const int32_t i = kv::importfig::firstMatch(t, layerKey, arc->cx, arc->cy, 1, 11);
    *matched = i;
    Writer w{out, room};
    ArcParams a = *arc;
    int32_t st = 0;
    const int32_t c = i < 0 ? 0 : t.count(i);
    if (c == 0) {
        a.cz = baseHeight;
        st = curve(a, w);
    } else if (c == 1) {
        a.cz = t.value(i, 0) + baseHeight;
        st = curve(a, w);
    } else if (c <= 3 && a.ratio == 0.1 && t.value(i, 0) >= 1000000) {
        st = lyingCylinder(a, t.value(i, 1), w);
    } else if (c <= 7) {
        st = column(a, t, i, baseHeight, w);
    } else if (c <= 10) {
        st = helix(a, t, i, baseHeight, w);
    } else {
        st = treads(a, t, i, baseHeight, w);
    }
    // On failure *written is left alone, though out may already hold words of an unfinished
    // record; *matched is set either way.
    if (st != 0) return kv::fail(st);
    *written = int32_t(w.at);
    return 0;
}
