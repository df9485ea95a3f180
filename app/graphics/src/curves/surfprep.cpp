// Defining curves of the special surfaces rewritten as Bezier curves in
// stored form (header, tolerance factor, counts (N, 0), N segments of four
// points), the only curves the surface evaluators take.
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "db/counts.h"
#include "graphics/curves.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;

constexpr double kPi = 3.14159265358979323846;

// The count in a record's header leaves out the header word itself. It covers the factor, the
// counts word and the coordinates, so a record fills count + 1 words and its first point starts at
// out[3].
void bezierHead(double* out, int32_t code, int32_t count, double factor, int32_t segments)
{
    out[0] = kv::db::makeHeader(code, count);
    out[1] = factor;
    out[2] = kv::db::intPair(segments, 0);
}

// The result is written one component at a time, so out must not overlap a or b.
void cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
double len3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Local (x, y, 0) to world through origin o and axes x, y.
void place(const double* o, const double* x, const double* y, double lx, double ly, double* out)
{
    for (int k = 0; k < 3; ++k) out[k] = o[k] + lx * x[k] + ly * y[k];
}

// The 4N local points of an arc of radius r from angle 0 through N
// segments of angle phi each (phi signed), as (x, y) pairs.
void arcPoints(double r, double phi, int32_t n, double* xy)
{
    // Handle length as a fraction of the radius, about 0.5523 for a quarter turn. The tangent
    // keeps the sign of phi, so a negative sweep gets handles that point the other way round.
    const double f = 4.0 / 3.0 * std::tan(phi / 4);
    // The segment starting at angle 0: start point, start plus f times the tangent there, end
    // minus f times the tangent at phi, end point.
    const double base[8] = {r, 0, r, r * f, r * (std::cos(phi) + f * std::sin(phi)),
                            r * (std::sin(phi) - f * std::cos(phi)), r * std::cos(phi), r * std::sin(phi)};
    for (int32_t i = 0; i < n; ++i) {
        // Each segment is the base segment turned by i * phi, so its last point repeats as the
        // first point of the next, as the stored form with four points per segment needs.
        const double c = std::cos(i * phi), s = std::sin(i * phi);
        for (int k = 0; k < 4; ++k) {
            xy[8 * i + 2 * k] = c * base[2 * k] - s * base[2 * k + 1];
            xy[8 * i + 2 * k + 1] = s * base[2 * k] + c * base[2 * k + 1];
        }
    }
}

// Sixteen (x, y) points, four per quarter, counterclockwise from (r, 0). The first quarter reads
// (r, 0), (r, h), (h, r), (0, r).
constexpr double kCircle[32] = {1, 0, 1, 2, 2, 1, 0, 1, 0, 1, -2, 1, -1, 2, -1, 0,
                                -1, 0, -1, -2, -2, -1, 0, -1, 0, -1, 2, -1, 1, -2, 1, 0};
// kCircle codes each coordinate: 1 / -1 the radius, 2 / -2 the handle h.
double circleValue(double code, double r, double h)
{
    // Exact comparison works here because the codes are small whole numbers, which a double holds
    // exactly.
    if (code == 1) return r;
    if (code == -1) return -r;
    if (code == 2) return h;
    if (code == -2) return -h;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t amsSegToBezier(double* out, int32_t capacity, int32_t* written, const double* element)
{
    const double* a = element + 1;
    const double* b = element + 4;
    const double d2 = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]);
    // The limit applies to the squared length, so segments shorter than 1e-5 are refused.
    if (d2 < 1e-10) return kv::fail(4);
    if (capacity < 15) return kv::fail(2);
    bezierHead(out, 16, 14, 1.0, 1);
    for (int k = 0; k < 3; ++k) {
        out[3 + k] = a[k];
        // Inner points at the thirds make the cubic run straight and at even speed: from 0 to 3
        // they lie at 1 and 2.
        out[6 + k] = (2 * a[k] + b[k]) / 3;
        out[9 + k] = (a[k] + 2 * b[k]) / 3;
        out[12 + k] = b[k];
    }
    *written = 15;
    return 0;
}

// The 3D payload is start, end, centre, signed radius, normal, factor; the 2D one has no normal,
// and the sign of its radius alone gives the turning direction.
KV_EXPORT int32_t amsArcToBezier(double* out, int32_t capacity, int32_t* written, const double* element)
{
    const bool twoD = headerCode16(element) == 10011;
    const double* p = element + 1;
    if (!twoD) {
        const double* S = p;
        const double* E = p + 3;
        const double* C = p + 6;
        double r = p[9];
        double n[3] = {p[10], p[11], p[12]};
        const double factor = p[13];
        // A negative radius means turning the other way about the normal. Flipping both leaves a
        // positive radius and sweep for the steps below.
        if (r < 0) r = -r, n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
        double theta = 0;
        // Written as a negated >= so that an angle that is not a number is refused too, before it
        // is converted to an integer.
        if (m_a6vag3(S, C, E, n, &theta) != 0 || !(theta >= 1e-10)) return kv::fail(4);
        // Keeps each segment below a quarter turn: a sweep of 2.0 gives 1 + 1 = 2 segments of 1.0
        // each, and exactly half a turn gives 3.
        const int32_t N = static_cast<int32_t>(2 * theta / kPi) + 1;
        if (int64_t{12} * N + 6 > capacity) return kv::fail(1);
        // The local x axis runs from the centre to the start point and y is n cross x, so growing
        // angles turn about n and the arc begins at S.
        double x[3] = {S[0] - C[0], S[1] - C[1], S[2] - C[2]};
        const double lx = len3(x);
        const double ln = len3(n);
        if (lx < 1e-10 || ln < 1e-10) return kv::fail(4);
        for (int k = 0; k < 3; ++k) x[k] /= lx, n[k] /= ln;
        double y[3];
        cross(n, x, y);
        std::vector<double> xy(8 * static_cast<size_t>(N));
        arcPoints(r, theta / N, N, xy.data());
        bezierHead(out, 16, 12 * N + 2, factor, N);
        for (int32_t i = 0; i < 4 * N; ++i) place(C, x, y, xy[2 * i], xy[2 * i + 1], out + 3 + 3 * i);
        *written = 12 * N + 3;
        return 0;
    }
    const double* S = p;
    const double* E = p + 2;
    const double* C = p + 4;
    const double r = p[6];
    const double factor = p[7];
    double theta = 0;
    if (m_a6vag2(S, C, E, r < 0 ? -1.0 : 1.0, &theta) != 0 || !(theta >= 1e-10)) return kv::fail(4);
    const double ar = std::fabs(r);
    if (ar < 1e-10) return kv::fail(4);
    const int32_t N = static_cast<int32_t>(2 * theta / kPi) + 1;
    if (int64_t{8} * N + 6 > capacity) return kv::fail(1);
    const double dir[2] = {(S[0] - C[0]) / ar, (S[1] - C[1]) / ar};
    double frame[6];
    m_a6tm2x(C, dir, frame);
    std::vector<double> xy(8 * static_cast<size_t>(N));
    // In 2D the sign moves from the radius to the sweep: radius -2 with angle 1 becomes radius 2
    // turned by -1.
    arcPoints(ar, (r < 0 ? -theta : theta) / N, N, xy.data());
    bezierHead(out, 10016, 8 * N + 2, factor, N);
    m_a6tri2(frame, xy.data(), 4 * N, out + 3);
    *written = 8 * N + 3;
    return 0;
}

KV_EXPORT int32_t amsCircleToBezier(double* out, int32_t capacity, int32_t* written, const double* element)
{
    const bool twoD = headerCode16(element) == 10010;
    const double* p = element + 1;
    // Three leading words plus sixteen points: 3 + 32 in 2D, 3 + 48 in 3D.
    if (capacity < (twoD ? 35 : 51)) return kv::fail(1);
    const double radius = twoD ? p[4] : p[6];
    const double r = std::fabs(radius);
    if (r < 1e-10) return kv::fail(4);
    // The same handle as in arcPoints for a quarter turn, since tan(pi / 8) equals sqrt(2) - 1.
    const double h = r * 4.0 / 3.0 * (std::sqrt(2.0) - 1);
    if (twoD) {
        const double* C = p + 2;
        bezierHead(out, 10017, 34, p[5], 4);
        for (int i = 0; i < 16; ++i) {
            out[3 + 2 * i] = C[0] + circleValue(kCircle[2 * i], r, h);
            out[4 + 2 * i] = C[1] + circleValue(kCircle[2 * i + 1], r, h);
        }
        *written = 35;
        return 0;
    }
    const double* P = p;
    const double* C = p + 3;
    const double* n = p + 7;
    if (len3(n) < 1e-10) return kv::fail(4);
    double x[3] = {(P[0] - C[0]) / r, (P[1] - C[1]) / r, (P[2] - C[2]) / r};
    double y[3];
    // Two cross products square up the frame: y is normal to n and x, then x is rebuilt from y and
    // n. The circle thus lies in the plane of n even if P is slightly off it.
    cross(n, x, y);
    const double ly = len3(y);
    // Catches a P that coincides with the centre or lies along the normal from it, where no x
    // direction exists.
    if (ly < 1e-10) return kv::fail(4);
    for (double& v : y) v /= ly;
    cross(y, n, x);
    const double lx = len3(x);
    for (double& v : x) v /= lx;
    bezierHead(out, 17, 50, p[10], 4);
    for (int i = 0; i < 16; ++i)
        place(C, x, y, circleValue(kCircle[2 * i], r, h), circleValue(kCircle[2 * i + 1], r, h), out + 3 + 3 * i);
    *written = 51;
    return 0;
}

// Converts a packed run of curve records one after another. The total in written is set only when
// the whole list succeeds; after a failure out may already hold earlier curves.
KV_EXPORT int32_t amsCurvesToBezier(const double* list, int32_t count, double* out, int32_t capacity,
                                    int32_t* written)
{
    int64_t at = 0;
    for (int64_t pos = 0; pos < count;) {
        const double* e = list + pos;
        const int32_t n = headerCount(e);
        // The sum is taken in 64 bits so a huge count cannot wrap past the test. As n is not
        // negative, pos grows by at least one word per round and the loop ends.
        if (n < 0 || pos + int64_t{n} + 1 > count) return kv::fail(5);
        const int32_t code = headerCode16(e);
        const int32_t room = static_cast<int32_t>(capacity - at);
        int32_t w = 0;
        int32_t s = 0;
        // Each converter reads a fixed payload: a shorter record is refused.
        auto needs = [&](int32_t words) { return n >= words; };
        switch (code) {
        case 5: s = needs(6) ? amsSegToBezier(out + at, room, &w, e) : kv::fail(5); break;
        case 11: s = needs(14) ? amsArcToBezier(out + at, room, &w, e) : kv::fail(5); break;
        case 10011: s = needs(8) ? amsArcToBezier(out + at, room, &w, e) : kv::fail(5); break;
        case 10: s = needs(11) ? amsCircleToBezier(out + at, room, &w, e) : kv::fail(5); break;
        case 10010: s = needs(6) ? amsCircleToBezier(out + at, room, &w, e) : kv::fail(5); break;
        // These codes are already in Bezier form and are copied whole, header included.
        case 16:
        case 17:
        case 10016:
        case 10017:
            if (n + 1 > room) return kv::fail(2);
            std::memcpy(out + at, e, sizeof(double) * (n + 1));
            w = n + 1;
            break;
        // The payload is taken as points of three words, so n / 3 is the point count.
        case 55: s = amcOpenSpline(3, e + 1, n / 3, out + at, room, &w); break;
        default: return kv::fail(5);
        }
        if (s != 0) return kv::fail(s);
        at += w;
        pos += int64_t{n} + 1;
    }
    *written = static_cast<int32_t>(at);
    return 0;
}

KV_EXPORT int32_t amsPrepSurface(const double* element, int32_t words, double* out, int32_t capacity,
                                 int32_t* written)
{
    const int32_t code = headerCode16(element);
    if (code < 58 || code > 63) return kv::fail(5);
    if (!kv::counts::elementInside(0, headerCount(element), words) || capacity < 1) return kv::fail(13);
    const int32_t n = headerCount(element);
    const double* p = element + 1;
    // Word 0 is left free for the header, which needs the final length and is therefore written
    // last.
    int32_t at = 1;
    int32_t w = 0;
    if (code == 61 || code == 62) {
        // A short element is damaged, not too big for the output: a caller
        // that grows its output on 1 would grow it for ever.
        if (n < 6) return kv::fail(13);
        if (capacity < 7) return kv::fail(1);
        std::memcpy(out + 1, p, 6 * sizeof(double));
        at = 7;
    }
    if (code == 61) {
        // Exactly one curve between the axis and the trailing angle.
        if (n < 7 || !kv::counts::elementInside(6, headerCount(p + 6), n - 1)) return kv::fail(13);
        // Whole length of the curve record, so p[6 + curve] is the angle. With a line segment the
        // payload is 6 + 7 + 1 = 14 words, and the output becomes 1 + 6 + 15 + 1 = 23.
        const int32_t curve = headerCount(p + 6) + 1;
        if (amsCurvesToBezier(p + 6, curve, out + at, capacity - at, &w) != 0) return kv::fail(13);
        at += w;
        if (at + 1 > capacity) return kv::fail(1);
        out[at++] = p[6 + curve];
    } else {
        // Code 62 has its six leading words copied above, so its curves start after them; for the
        // other codes the whole payload is curves.
        const int32_t skip = code == 62 ? 6 : 0;
        if (amsCurvesToBezier(p + skip, n - skip, out + at, capacity - at, &w) != 0) return kv::fail(13);
        at += w;
    }
    out[0] = kv::db::makeHeaderKeepingTag(element, code, at - 1);
    *written = at;
    return 0;
}

}  // extern "C"
