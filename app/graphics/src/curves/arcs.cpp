// The chord tolerance and arcs: chord counts, 2D and 3D arcs and circles as
// point lists, with tangents, and the plan arc with a height ramp.
//
// Invariants
//  - The first and last points written are the record's start and end, bit
//    for bit; the points between come from one cos/sin pair per arc.
//  - real 100 is set from the arc's own record (unless the record asks for
//    a fixed count) and is not restored: it is a current value, not a stack.
//  - A count never overflows: chord counts saturate at INT32_MAX, and an
//    arc of more than kAgArcPointsMost points is refused before a point is
//    written.
#include <algorithm>
#include <limits>

#include "curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::curves {

double lengthTolerance()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps;
}

double baseTolerance()
{
    if (opt(2) == 1 && real(112) != 0) return real(112);
    return real(101);
}

namespace {

constexpr double kFullTurn = 6.283185307179586;
constexpr int32_t kFixedMax = 600;

// The integer part of a non-negative value, saturated (NaN counts as 0).
int32_t saturatedInt(double v)
{
    if (!(v >= 0)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The chord count of a negative factor: round(|f|), at most 600.
int32_t fixedCount(double factor) { return std::min(saturatedInt(0.5 - factor), kFixedMax); }

// The chord count of a 2D arc record, setting real 100 unless the factor
// is negative.
int32_t chordCount(const double* arc, double sweep)
{
    const double f = arc[7];
    if (f < 0) return fixedCount(f);
    real(100) = baseTolerance();
    if (f > 0) real(100) *= f;
    int32_t n = 0;
    agArcSegCount(arc[6], sweep, &n);
    return n;
}

// The 3D arc's frame: origin the centre, X (start - centre) / radius, Z the
// normal, Y = Z x X.
void arcFrame(const double* arc, double* frame)
{
    const double r = arc[9];
    const double x[3] = {(arc[0] - arc[6]) / r, (arc[1] - arc[7]) / r, (arc[2] - arc[8]) / r};
    m_a6tmxz(arc + 6, x, arc + 10, frame);
}

// The 3D arc flattened in its own frame: the 2D points in out, their count
// in *points; the arc routine's status (12 before anything else).
int32_t arcInFrame(const double* arc, double* frame, double* out, int32_t capacity, int32_t* points)
{
    if (!(std::fabs(arc[9]) > lengthTolerance())) return kv::fail(12);
    arcFrame(arc, frame);
    double flat[8];
    m_a6tr32(frame, arc, 2, flat);
    flat[4] = flat[5] = 0;
    flat[6] = arc[9];
    flat[7] = arc[13];
    int32_t written = 0;
    const int32_t status = agArcToPoints(flat, out, capacity / 3 * 2, &written);
    *points = written / 2;
    return status;
}

// A circle record (start, centre, radius, ... with dims coordinates a point
// and tail doubles after the radius) as the arc record with end = start.
template <int Dims, int Tail>
void circleAsArc(const double* circle, double* arc)
{
    std::memcpy(arc, circle, sizeof(double) * Dims);
    std::memcpy(arc + Dims, circle, sizeof(double) * Dims);
    std::memcpy(arc + 2 * Dims, circle + Dims, sizeof(double) * (Dims + 1 + Tail));
}

// The 2D arc of a plan arc with a height ramp.
void planArc(const double* arc, double* flat)
{
    const double v[8] = {arc[0], arc[1], arc[3], arc[4], arc[6], arc[7], arc[9], arc[10]};
    std::memcpy(flat, v, sizeof v);
}

}  // namespace

int32_t arcPoints(const double* arc, double* out, int32_t capacity, int32_t* written, bool outer)
{
    const double r = arc[6];
    if (!(std::fabs(r) > lengthTolerance())) return kv::fail(12);
    double sweep = 0;
    m_a6aagl2(arc, &sweep);
    int32_t n = chordCount(arc, sweep);
    if (n < 1) return kv::fail(2);
    // A circumscribed polygon needs steps below a half turn; two chords of
    // more than 240 degrees would put a vertex near infinity.
    if (outer && n == 2 && std::fabs(sweep) > 2 * kFullTurn / 3) n = 3;
    if (int64_t{n} + (outer ? 2 : 1) > kAgArcPointsMost) return kv::fail(2);

    int32_t w = 0;
    auto put = [&](double x, double y) {
        if (capacity - w < 2) return false;
        out[w] = x;
        out[w + 1] = y;
        w += 2;
        return true;
    };
    auto full = [&] {
        *written = w;
        return kv::fail(1);
    };
    if (!put(arc[0], arc[1])) return full();
    if (n > 1) {
        const double step = sweep / n;
        const double c = std::cos(step), s = std::sin(step);
        double vx = arc[0] - arc[4], vy = arc[1] - arc[5];
        const int32_t vertices = n - 1;
        if (outer) {
            // Vertices at the middle of each step, pushed out so that the
            // segments touch the arc.
            const double half = step / 2, scale = 1 / std::cos(half);
            const double hc = std::cos(half), hs = std::sin(half);
            const double x = (vx * hc - vy * hs) * scale, y = (vx * hs + vy * hc) * scale;
            vx = x;
            vy = y;
            if (!put(vx + arc[4], vy + arc[5])) return full();
        }
        for (int32_t i = 0; i < vertices; ++i) {
            const double x = vx * c - vy * s, y = vx * s + vy * c;
            vx = x;
            vy = y;
            if (!put(vx + arc[4], vy + arc[5])) return full();
        }
    }
    if (!put(arc[2], arc[3])) return full();
    *written = w;
    return 0;
}

}  // namespace kv::curves

using namespace kv::curves;

extern "C" KV_EXPORT void agSetCurveTol(double x, double* step)
{
    real(100) = baseTolerance() * (x == 0 ? 1.0 : x);
    *step = real(100) * real(105) * 6;
}

extern "C" KV_EXPORT void agArcSegCount(double radius, double sweep, int32_t* n)
{
    const double r = std::fabs(radius), a = std::fabs(sweep);
    const double t = real(100) * real(105);
    int32_t count = 0;
    if (!(t > 0)) {
        count = 0;  // no usable tolerance: the minimum below
    } else if (r > t) {
        const double e = std::acos(1 - t / r);
        const double q = a / e;
        count = saturatedInt(q);
        if (count < std::numeric_limits<int32_t>::max() && a > count * e) ++count;
    } else {
        count = saturatedInt(a);
    }
    if (count < 2) count = a > 0.3 ? 2 : 1;
    if (opt(10) != 0 && a == kFullTurn && count < 8) count = 8;
    *n = count;
}

extern "C" KV_EXPORT int32_t agArcToPoints(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return arcPoints(arc, out, capacity, written, false);
}

extern "C" KV_EXPORT int32_t agArcToPointsOuter(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return arcPoints(arc, out, capacity, written, true);
}

extern "C" KV_EXPORT int32_t agArcToPointsCopy(const double* circle, double* out, int32_t capacity, int32_t* written)
{
    double arc[8];
    circleAsArc<2, 1>(circle, arc);
    return agArcToPoints(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agCircleToPoints(const double* circle, double* out, int32_t capacity, int32_t* written)
{
    return agArcToPointsCopy(circle, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agArc3ToPoints(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    double frame[12];
    int32_t p = 0;
    const int32_t status = arcInFrame(arc, frame, out, capacity, &p);
    if (status != 0 && status != 1) return status;
    if (p > 1) m_a6tri23(frame, out + 2, p - 1, out + 3);
    if (p > 0) std::memcpy(out, arc, sizeof(double) * 3);
    if (status == 0) std::memcpy(out + 3 * (p - 1), arc + 3, sizeof(double) * 3);
    *written = 3 * p;
    return status;
}

extern "C" KV_EXPORT int32_t agArc3ToPointsCopy(const double* circle, double* out, int32_t capacity, int32_t* written)
{
    double arc[14];
    circleAsArc<3, 4>(circle, arc);
    return agArc3ToPoints(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agArc3ToPointsTan(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    double frame[12];
    int32_t p = 0;
    const int32_t status = arcInFrame(arc, frame, out, capacity, &p);
    if (status != 0 && status != 1) return status;
    // All or nothing: the list must fit with room to spare (a list cut
    // short may have no point at all).
    if (status == 1 || int64_t{6} * p >= capacity) return kv::fail(1);
    if (p > 2) m_a6tri23(frame, out + 2, p - 2, out + 3);
    std::memcpy(out, arc, sizeof(double) * 3);
    std::memcpy(out + 3 * (p - 1), arc + 3, sizeof(double) * 3);
    const double* centre = arc + 6;
    const double* normal = arc + 10;
    const double r = arc[9];
    for (int32_t i = p - 1; i >= 0; --i) {
        double point[3];
        std::memcpy(point, out + 3 * i, sizeof point);
        const double radial[3] = {(point[0] - centre[0]) / r, (point[1] - centre[1]) / r,
                                  (point[2] - centre[2]) / r};
        double* rec = out + 6 * i;
        std::memcpy(rec, point, sizeof point);
        cross3(normal, radial, rec + 3);
    }
    *written = 6 * p;
    return 0;
}

extern "C" KV_EXPORT int32_t agArc3ToPointsTanCopy(const double* circle, double* out, int32_t capacity,
                                                   int32_t* written)
{
    double arc[14];
    circleAsArc<3, 4>(circle, arc);
    return agArc3ToPointsTan(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agArcToPointsTan(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return agArc3ToPointsTan(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agArcToPointsTanCopy(const double* circle, double* out, int32_t capacity,
                                                  int32_t* written)
{
    return agArc3ToPointsTanCopy(circle, out, capacity, written);
}

namespace {

// The plan points of a ramped arc in a work array of capacity doubles; the
// count of points in *p.
int32_t rampPlanPoints(const double* arc, int32_t capacity, double** work, int32_t* p)
{
    if (m_adgwbd(std::max(capacity, 1), work) != 0) return kv::fail(10);
    double flat[8];
    planArc(arc, flat);
    int32_t w = 0;
    if (const int32_t s = agArcToPoints(flat, *work, capacity, &w)) return s;
    *p = w / 2;
    return 0;
}

// The heights of p points from the start height to the end height.
double rampHeight(const double* arc, int32_t i, int32_t p)
{
    if (i == p - 1) return arc[12];
    const double step = (arc[12] - arc[11]) / (p - 1);
    return arc[11] + step * i;
}

}  // namespace

extern "C" KV_EXPORT int32_t agrdv3vTwin(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("agrdv3v");
    double* work = nullptr;
    int32_t p = 0;
    if (const int32_t s = rampPlanPoints(arc, capacity, &work, &p)) return s;
    if (int64_t{3} * p > capacity) return kv::fail(1);
    for (int32_t i = 0; i < p; ++i) {
        out[3 * i] = work[2 * i];
        out[3 * i + 1] = work[2 * i + 1];
        out[3 * i + 2] = rampHeight(arc, i, p);
    }
    *written = 3 * p;
    return 0;
}

extern "C" KV_EXPORT int32_t agrdv3v(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("agrdv3v");
    double* work = nullptr;
    int32_t p = 0;
    if (const int32_t s = rampPlanPoints(arc, capacity, &work, &p)) return s;
    double flat[8];
    planArc(arc, flat);
    // A full turn whose ends coincide has no defined plan length here:
    // the ramp is taken as level.
    double length = 0;
    const bool closed = flat[0] == flat[2] && flat[1] == flat[3];
    if (!closed) m_a6al(flat, &length);
    const double slope = length > 0 ? (arc[12] - arc[11]) / length : 0.0;
    if (1 + int64_t{6} * p > capacity) return kv::fail(1);
    out[0] = header(7, 6 * p);
    const double r = arc[9];
    for (int32_t i = 0; i < p; ++i) {
        double* rec = out + 1 + 6 * i;
        const double x = work[2 * i], y = work[2 * i + 1];
        rec[0] = x;
        rec[1] = y;
        rec[2] = rampHeight(arc, i, p);
        const double t[3] = {-(y - arc[7]) / r, (x - arc[6]) / r, slope};
        m_a6vnrm3(t, rec + 3);
    }
    *written = 1 + 6 * p;
    return 0;
}

// ---- settings record 20039 ----

namespace {
constexpr int32_t kCurveFactorTag = 20039;
}

extern "C" KV_EXPORT int32_t agPutCurveFactor(double* buffer, int32_t room, int32_t* used)
{
    *used = 2;
    if (room < 2) return kv::fail(1);
    buffer[0] = kv::db::intPair(kCurveFactorTag, 1);
    buffer[1] = real(105);
    return 0;
}

extern "C" KV_EXPORT void agLoadCurveFactor(const double* records, int32_t words)
{
    int64_t pos = 0;
    while (pos < words) {
        const int32_t count = kv::db::highInt(records + pos);
        if (count < 0 || pos + int64_t{count} + 1 > words) return;  // damaged: stop
        if (kv::db::lowInt(records + pos) == kCurveFactorTag && count >= 1 && std::isfinite(records[pos + 1]))
            real(105) = records[pos + 1];
        pos += int64_t{count} + 1;
    }
}

extern "C" KV_EXPORT int32_t agSaveChordTolerance(double* buffer, int32_t room, int32_t* used)
{
    return agPutCurveFactor(buffer, room, used);
}
extern "C" KV_EXPORT int32_t agCurveFactorSave(double* buffer, int32_t room, int32_t* used)
{
    return agPutCurveFactor(buffer, room, used);
}
extern "C" KV_EXPORT void agCurveFactorLoad(const double* records, int32_t words)
{
    agLoadCurveFactor(records, words);
}
