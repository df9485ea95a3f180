// Guide paths: the placement of a figure moving along a path during a
// schedule task, and conversions between path fractions and points.
//
// Invariants
//  - The motion record is read with memcpy, field by field, only at offsets
//    inside its 180-byte block and only for the record versions that carry
//    them.
//  - Repeated runs and laps are reduced by division, never by a loop whose
//    length the record decides; bounces stop after a bounded number.
#include <algorithm>
#include <cmath>
#include <vector>

#include "curves.h"
#include "graphics/guidepaths.h"
#include "graphics/outlines.h"
#include "hlwa6/coordsys.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::curves {
namespace {

// The size every read is checked against; the last field used, the third swing's cycle count, is
// an int at 176 and ends exactly at 180.
constexpr int32_t kMotionBytes = 180;
constexpr double kTwoPi = 6.283185307179586;

// Offsets mean different things in different modes: 48 is a turn angle in modes 1 to 3 but the
// number of runs from mode 4 up, and 96 is a float run count or part of a double. Check the mode
// and the version before reading a field.
class Motion {
public:
    explicit Motion(const void* block) : b_(static_cast<const uint8_t*>(block)) {}
    float f(int32_t at) const { return read<float>(at); }
    int32_t i(int32_t at) const { return read<int32_t>(at); }
    double d(int32_t at) const { return read<double>(at); }
    int32_t version() const { return i(12); }

private:
    // A null block or an offset outside the record reads as zero, so a null record has version 0
    // and mode 0 and switches off the version-gated effects.
    template <typename T>
    T read(int32_t at) const
    {
        T v{};
        if (b_ && at >= 0 && at + static_cast<int32_t>(sizeof(T)) <= kMotionBytes) std::memcpy(&v, b_ + at, sizeof v);
        return v;
    }
    const uint8_t* b_;
};

// A flattened path: points (3 doubles each) and segment lengths.
struct Path {
    // Segment i runs from point i to point i + 1 and has length len[i]; code that walks len reads
    // the point after it, so both arrays must change together.
    std::vector<double> p;
    std::vector<double> len;
    double total = 0;
    bool closed = false;
    int64_t points() const { return static_cast<int64_t>(p.size() / 3); }
};

// Flattens a path stream into a polyline (2D widened with z 0); an empty
// path on a flattening failure. 10 when the work arrays cannot be had.
int32_t flatten(const double* stream, int32_t words, int32_t take, bool pointElement, Path& path)
{
    // The caller picks the work array's size, and a stream whose polyline does not fit is handled
    // by the status check below.
    double* buf = nullptr;
    if (m_adgwbd(take, &buf) != 0) return 10;
    int32_t got = 0;
    const bool twoD = words > 0 && kv::db::headerCode16(stream) > 10000;
    int32_t st = 0;
    if (twoD) {
        st = agOutlineToPolyline2d(stream, words, buf, take, &got);
    } else if (pointElement) {
        st = agOutlineToPointElement(stream, words, buf, take, &got);
        const int32_t code = got > 0 ? codeOf(buf) : 0;
        // A point element result is kept if its code is 2, 5, 6 or 8; for other codes the stream
        // is flattened again as a plain polyline into the same buffer.
        if (st == 0 && code != 2 && code != 5 && code != 6 && code != 8)
            st = agOutlineToPolyline(stream, words, buf, take, &got);
    } else {
        st = agOutlineToPolyline(stream, words, buf, take, &got);
    }
    if (st != 0 || got < 1) return 0;
    // The count in the header is capped by the words really written, and the division below drops
    // an incomplete last point.
    const int32_t dim = twoD ? 2 : 3, count = std::min(countOf(buf), got - 1);
    const int32_t n = count / dim;
    if (twoD && int64_t{n} * 3 + 1 > take) return 0;
    // The remainder lets the 2D code 10008 count as closed just like 8.
    path.closed = codeOf(buf) % 10000 == 8;
    path.p.resize(static_cast<size_t>(n) * 3);
    for (int32_t k = 0; k < n; ++k)
        for (int a = 0; a < 3; ++a) path.p[3 * k + a] = a < dim ? buf[1 + dim * k + a] : 0.0;
    double* lengths = nullptr;
    if (m_adgwbd(std::max(n, 1), &lengths) != 0) return 10;
    int32_t segments = 0;
    if (n >= 1) agPolyLengths(path.p.data(), n, &path.total, lengths, std::max(n, 1), &segments);
    path.len.assign(lengths, lengths + segments);
    return 0;
}

// Lengths are reversed along with the points: points A B C with lengths 3, 5 become C B A with 5,
// 3, so segment i still starts at point i. The total does not change.
void reversePath(Path& path)
{
    const int64_t n = path.points();
    for (int64_t a = 0, b = n - 1; a < b; ++a, --b)
        for (int k = 0; k < 3; ++k) std::swap(path.p[3 * a + k], path.p[3 * b + k]);
    std::reverse(path.len.begin(), path.len.end());
}

// Frame layout used throughout: origin at 0 to 2, x axis at 3 to 5, y at 6 to 8, z at 9 to 11, and
// three scale factors at 12 to 14.
void identity(double* frame)
{
    const double id[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    std::copy(id, id + 15, frame);
}

// Composes a rotation by angle about local axis a (0 x, 1 y, 2 z).
void turnLocal(double* frame, int a, double angle)
{
    if (angle == 0) return;
    // Taken cyclically, so a positive angle turns u towards v: about z, a quarter turn makes x the
    // old y and y the old negative x.
    const int u = (a + 1) % 3, v = (a + 2) % 3;  // the two axes that turn
    double* U = frame + 3 + 3 * u;
    double* V = frame + 3 + 3 * v;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int k = 0; k < 3; ++k) {
        const double nu = c * U[k] + s * V[k], nv = -s * U[k] + c * V[k];
        U[k] = nu, V[k] = nv;
    }
}

// Rotates a point (w 1) or a vector (w 0) about the line through a along unit u.
void turnAbout(const double* a, const double* u, double angle, double* x, bool point)
{
    // The input is copied relative to the line before x is overwritten, so the rotation can run in
    // place. u must have length 1, or the result is also scaled.
    double v[3];
    for (int k = 0; k < 3; ++k) v[k] = x[k] - (point ? a[k] : 0.0);
    const double c = std::cos(angle), s = std::sin(angle), uv = dot3(u, v);
    double ux[3];
    cross3(u, v, ux);
    for (int k = 0; k < 3; ++k) x[k] = (point ? a[k] : 0.0) + v[k] * c + ux[k] * s + u[k] * uv * (1 - c);
}

// The travel of a run at time c with the speed going from v0 to v1.
double rampTravel(double whole, double v0, double v1, double c)
{
    // Dividing by the mean speed makes the travel at c = 1 equal to whole, whatever the speeds'
    // unit. With whole 10, v0 1, v1 3 and c 0.5 the mean is 2 and the travel is 5 * (0.5 + 0.25) =
    // 3.75. The floor avoids a division by zero; two zero speeds then give no travel.
    double vm = v0 + (v1 - v0) / 2;
    if (std::fabs(vm) < 0.0001) vm = 0.0001;
    return (whole / vm) * (v0 * c + (v1 - v0) * c * c / 2);
}

// Places the frame on the path at the task's time: false when the path has
// no length to travel.
bool placeOnPath(Path& path, const Motion& m, double c, int32_t mode, double* frame)
{
    // Written as a negated comparison so that a NaN total is refused as well.
    if (path.points() < 2 || !(path.total > 0) || !std::isfinite(path.total)) return false;
    double s0 = m.f(0), s1 = m.f(4);
    // An open path is reversed when the end fraction lies before the start. A closed one takes the
    // shorter way round: from 0.9 to 0.1 it goes forward through the seam, while from 0.1 to 0.9
    // it is reversed and becomes 0.9 to 0.1. The code below can therefore measure distance forward
    // only.
    const bool reverse = path.closed ? (s1 < s0 && s0 - s1 < 0.5) || (s1 > s0 && s1 - s0 > 0.5) : s1 < s0;
    if (reverse) {
        reversePath(path);
        s0 = 1 - s0;
        s1 = 1 - s1;
    }
    const double L = path.total, d0 = L * s0, d1 = L * s1;
    // The mode is tested first because offset 96 holds part of the axis point in modes 4 to 6.
    const double runs = mode >= 4 ? m.f(48) : m.version() >= 11 ? m.f(96) : 1.0;
    // On a closed path one run is a full lap, so the end fraction only decides the direction; on
    // an open path it is the stretch between the two fractions.
    const double R = path.closed ? L : d1 - d0;
    double dist = d0 + std::fabs(rampTravel(R * runs, m.f(40), m.f(44), c));
    if (!std::isfinite(dist)) dist = d0;
    // Whole laps and runs come off by division: the same stop as taking
    // one off at a time, at any number of them.
    if (path.closed) {
        // An exact multiple of the length gives L, not 0. With L 100, a distance of 225 becomes 25
        // and 200 becomes 100.
        if (dist > L) {
            const double f = std::fmod(dist, L);
            dist = f > 0 ? f : L;
        }
    } else if (R > 0 && dist > d1 + 0.001) {
        // The 0.001 shift makes a finished run stop at its end instead of jumping back to its
        // start. With d0 20 and d1 60, a distance of 100 gives fmod(79.999, 40) = 39.999 and so
        // 60. The test on R keeps fmod from dividing by zero.
        const double f = std::fmod(dist - d0 - 0.001, R);
        dist = d0 + 0.001 + (f > 0 ? f : R);
    }
    const int64_t segs = static_cast<int64_t>(path.len.size());
    int64_t i = 0;
    double before = 0;
    while (i < segs - 1 && before + path.len[i] < dist) before += path.len[i++];
    double t = dist - before;
    // Within 0.1 of a segment's end the figure moves to the start of the next one and takes its
    // direction. A closed path wraps to the first segment; an open one stays on its last.
    if (std::fabs(path.len[i] - t) < 0.1) {
        if (i < segs - 1) ++i, t = 0;
        else if (path.closed) i = 0, t = 0;
    }
    // A zero-length segment has no direction: take the next one that has.
    int64_t j = i;
    while (j < segs && !(path.len[j] > 0)) ++j;
    if (j == segs) return false;
    if (j != i) i = j, t = 0;
    const double* P = path.p.data() + 3 * i;
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = (P[3 + k] - P[k]) / path.len[i];
    for (int k = 0; k < 3; ++k) frame[k] = P[k] + t * d[k];
    double* x = frame + 3;
    double* y = frame + 6;
    double* z = frame + 9;
    switch (mode) {
    case 1: case 4: {
        // x follows the path, slope included, and y is kept horizontal. If the path is nearly
        // vertical the horizontal vector vanishes, so z is built first instead: for d = (0, 0, 1)
        // it is (-1, 0, 0) and y becomes (0, 1, 0).
        std::copy(d, d + 3, x);
        double yy[3] = {-d[1], d[0], 0};
        if (dot3(yy, yy) > 1e-6) {
            agVecNorm3(yy);
            std::copy(yy, yy + 3, y);
            cross3(d, y, z);
        } else {
            double zz[3] = {-d[2], 0, d[0]};
            agVecNorm3(zz);
            std::copy(zz, zz + 3, z);
            cross3(z, d, y);
        }
        break;
    }
    case 2: case 5:
        // The origin moves along the path while the axes keep the values the caller put in the
        // frame.
        break;
    case 3: case 6: {
        // z stays upright and x is the horizontal part of the direction, so the figure turns with
        // the path but does not tilt. On a vertical path that part vanishes and the axes come from
        // the kernel call, with the origin set above kept.
        const double up[3] = {0, 0, 1};
        double yy[3], xx[3];
        cross3(up, d, yy);
        if (dot3(yy, yy) > 1e-6) agVecNorm3(yy);
        cross3(yy, up, xx);
        if (dot3(xx, xx) > 1e-6) {
            agVecNorm3(xx);
            std::copy(xx, xx + 3, x);
            std::copy(yy, yy + 3, y);
            std::copy(up, up + 3, z);
        } else {
            const double ahead[3] = {frame[0] + d[0], frame[1] + d[1], frame[2] + d[2]};
            double f[12];
            m_a6tm3z(frame, ahead, up, f);
            std::copy(f + 3, f + 12, frame + 3);
        }
        break;
    }
    default:
        std::copy(d, d + 3, x);
        break;
    }
    return true;
}

// The bounce offset along z at time c (a parabola per bounce).
double bounce(const Motion& m, double c)
{
    // The height and the bounce count are whole numbers, and q is a percentage that shortens each
    // following bounce.
    const double A = m.i(144), N = m.i(148), q = m.i(152) / 100.0;
    if (!(std::fabs(4 * A) > 0.001)) return 0;
    double tau = c * N, e = 1, h = 4 * A;
    if (q == 1) {
        // Equal bounces need no loop: tau is folded into the range above 0 up to 1, so 2.3 becomes
        // 0.3 and 2 becomes 1, where the height is 0.
        if (tau > 1) tau -= std::ceil(tau - 1);
    } else {
        for (int k = 0; tau > e; ++k) {
            if (k > 100000) return 0;
            tau -= e;
            // Both the duration and the take-off slope shrink by q, so the peak shrinks by its
            // square. With A 100 and q 0.5 the second bounce lasts 0.5 and peaks at 200 * 0.25 -
            // 400 * 0.0625 = 25. Once a bounce is shorter than 0.001 the figure rests at 0.
            h *= q;
            e = h / (4 * A);
            if (e < 0.001) return 0;
        }
    }
    return h * tau - 4 * A * tau * tau;
}

// Expects the frame already placed on the path, since shifts and turns work from its present axes.
// Modes outside 1 to 6 leave the frame alone and give just the empty attribute header.
void effects(const Motion& m, double c, int32_t mode, double* frame, double* attribute)
{
    const int32_t v = m.version();
    double* scale = frame + 12;
    attribute[0] = header(0, 0);
    auto moveLocal = [&](int axis, double by) {
        for (int k = 0; k < 3; ++k) frame[k] += by * frame[3 + 3 * axis + k];
    };
    if (mode >= 1 && mode <= 3) {
        // Bounce and sway come before the turns, so they follow the axes given by the path; after
        // the turns they would follow the figure's own rotated axes.
        if (v >= 18) moveLocal(2, bounce(m, c));
        if (v >= 16) {
            const int32_t n = m.i(124);
            for (int k = 0; k < 3; ++k) {
                const double p0 = m.i(100 + 4 * k) / 100.0, p1 = m.i(112 + 4 * k) / 100.0;
                double s = 1;
                if (n == 1) s = p0 + (p1 - p0) * c;
                else if (n >= 2) s = (p1 + p0) / 2 + std::sin(kTwoPi * (n + 0.5) * c - kTwoPi / 4) * (p1 - p0) / 2;
                if (n >= 1 && s < 0.0001) s = 0.0001;
                scale[k] = s;
            }
            // The cycle counts are integers, so the sway is back at zero, up to rounding, when c
            // reaches 1.
            moveLocal(1, m.i(128) * std::sin(kTwoPi * m.i(136) * c));
            moveLocal(2, m.i(132) * std::sin(kTwoPi * m.i(140) * c));
        }
        if (v >= 6) {
            for (int a = 0; a < 3; ++a) {
                // The swing about x needs version 19, about y 20 and about z 21. Its amplitude is
                // in degrees and is converted here, while the fixed angle is already in radians.
                const int32_t swingFrom = 19 + a;
                double swing = 0;
                if (v >= swingFrom)
                    swing = m.i(156 + 8 * a) * (kTwoPi / 360) * std::sin(kTwoPi * m.i(160 + 8 * a) * c);
                turnLocal(frame, a, m.f(48 + 4 * a) - swing);
            }
        }
        if (v >= 8) {
            const double w[3] = {m.f(60), m.f(64), m.f(68)};
            const int spins = (w[0] != 0) + (w[1] != 0) + (w[2] != 0);
            // A spin is applied if exactly one axis has a nonzero value; with two or three set,
            // none is.
            if (spins == 1)
                for (int a = 0; a < 3; ++a)
                    if (w[a] != 0) turnLocal(frame, a, rampTravel(w[a], m.f(72), m.f(76), c));
        }
        if (v >= 9) {
            const double t = m.f(80) + (m.f(84) - m.f(80)) * c;
            if (t > 0.001) {
                attribute[0] = header(75, 1);
                attribute[1] = t;
            }
        }
        return;
    }
    if (mode >= 4 && mode <= 6) {
        // The axis runs through two points stored as doubles. If they coincide there is no
        // direction to divide by, and the frame stays as placed.
        const double a0[3] = {m.d(56), m.d(64), m.d(72)};
        double u[3] = {m.d(80) - a0[0], m.d(88) - a0[1], m.d(96) - a0[2]};
        const double len = agVecLen3(u);
        const double angle = -rampTravel(m.f(104), m.f(108), m.f(112), c);
        if (len > 0 && std::isfinite(len) && angle != 0 && std::isfinite(angle)) {
            for (double& x : u) x /= len;
            // The origin turns as a point about the axis, but the three axis vectors turn without
            // the offset; otherwise they would pick up the axis position and lose their unit
            // length.
            turnAbout(a0, u, angle, frame, true);
            for (int k = 1; k <= 3; ++k) turnAbout(a0, u, angle, frame + 3 * k, false);
        }
        if (v >= 14) {
            float colour[4];
            for (int k = 0; k < 3; ++k) colour[k] = static_cast<float>(m.f(120 + 4 * k) + (m.f(132 + 4 * k) - m.f(120 + 4 * k)) * c);
            colour[3] = static_cast<float>(m.f(144) + (m.f(148) - m.f(144)) * c);
            attribute[0] = header(74, 2);
            // Four floats are packed into two doubles, so the caller's attribute array needs room
            // for three doubles with the header.
            std::memcpy(attribute + 1, colour, sizeof colour);
        }
    }
}

}  // namespace
}  // namespace kv::curves

using namespace kv::curves;

extern "C" KV_EXPORT int32_t agkotm(const double* path, int32_t words, const void* motion, double c, double* frame,
                                    double* attribute)
{
    // Phrased so that a NaN time becomes 0 along with negative ones.
    c = c > 0 ? std::min(c, 1.0) : 0.0;
    const Motion m(motion);
    const int32_t mode = m.i(8);
    kv::WorkLevel level("agkotm");
    identity(frame);
    if (path && words > 0) {
        Path p;
        if (const int32_t st = flatten(path, words, 100000, false, p)) return kv::fail(st);
        double placed[15];
        identity(placed);
        // Just the origin and axes are taken over; the scale stays 1 until the effects set it.
        // Without a usable path the effects work on the identity frame.
        if (placeOnPath(p, m, c, mode, placed)) std::copy(placed, placed + 12, frame);
    }
    effects(m, c, mode, frame, attribute);
    return 0;
}

extern "C" KV_EXPORT int32_t agkotp(const double* path, int32_t words, const double* fractions, int32_t count,
                                    double* points)
{
    kv::WorkLevel level("agkotp");
    Path p;
    if (const int32_t st = flatten(path, words, 300000, true, p)) return kv::fail(st);
    const int64_t segs = static_cast<int64_t>(p.len.size());
    for (int32_t k = 0; k < count; ++k) {
        double* out = points + 3 * int64_t{k};
        if (p.points() == 0) {
            out[0] = out[1] = out[2] = 0;
            continue;
        }
        // With no length to divide by, all fractions give the first point.
        if (segs == 0 || !(p.total > 0)) {
            std::copy(p.p.begin(), p.p.begin() + 3, out);
            continue;
        }
        const double f = fractions[k];
        if (f > 1) {
            std::copy(p.p.end() - 3, p.p.end(), out);
            continue;
        }
        int64_t i = 0;
        double sum = 0;
        while (i < segs - 1 && f > sum + p.len[i] / p.total) sum += p.len[i++] / p.total;
        // The share left over in the segment is turned into a position on it. For lengths 30 and
        // 70, fraction 0.65 passes the first share of 0.3 and gives (0.65 - 0.3) / 0.7 = 0.5, the
        // middle of the second. A zero-length segment gives its start point.
        const double share = p.len[i] / p.total;
        const double* P = p.p.data() + 3 * i;
        const double r = share > 0 ? (f - sum) / share : 0.0;
        for (int a = 0; a < 3; ++a) out[a] = P[a] + r * (P[3 + a] - P[a]);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t agkott(const double* path, int32_t words, const double* points, int32_t count,
                                    double* fractions)
{
    kv::WorkLevel level("agkott");
    Path p;
    if (const int32_t st = flatten(path, words, 300000, true, p)) return kv::fail(st);
    for (int32_t k = 0; k < count; ++k) {
        const double* q = points + 3 * int64_t{k};
        int64_t best = -1;
        double bestD = 0, before = 0, bestBefore = 0;
        // The running length is added in the loop header, so it also advances past segments
        // skipped by continue.
        for (size_t i = 0; i < p.len.size(); before += p.len[i], ++i) {
            const double l = p.len[i];
            if (!(l > 0)) continue;
            const double* P = p.p.data() + 3 * i;
            const double d[3] = {P[3] - P[0], P[4] - P[1], P[5] - P[2]};
            const double w[3] = {q[0] - P[0], q[1] - P[1], q[2] - P[2]};
            const double t = std::clamp(dot3(w, d) / (l * l), 0.0, 1.0);
            double dd = 0;
            for (int a = 0; a < 3; ++a) dd += (w[a] - t * d[a]) * (w[a] - t * d[a]);
            // The strict comparison keeps the earlier segment when two are equally near, as at a
            // shared corner.
            if (best < 0 || dd < bestD) best = static_cast<int64_t>(i), bestD = dd, bestBefore = before;
        }
        if (best < 0 || !(p.total > 0)) {
            fractions[k] = 0;
            continue;
        }
        const double* P = p.p.data() + 3 * best;
        const double d[3] = {P[3] - P[0], P[4] - P[1], P[5] - P[2]};
        const double w[3] = {q[0] - P[0], q[1] - P[1], q[2] - P[2]};
        // The length before the segment plus the projection along it, over the total. On the path
        // (0,0,0), (10,0,0), (10,10,0) the point (12,5,0) is nearest to the second segment and
        // gives (10 + 5) / 20 = 0.75.
        const double f = (bestBefore + dot3(w, d) / p.len[best]) / p.total;
        fractions[k] = std::clamp(f, 0.0, 1.0);
    }
    return 0;
}
