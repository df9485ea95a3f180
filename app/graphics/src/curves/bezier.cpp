// Cubic Bezier curves: points, the mid-curve speed that sizes sampling
// steps, arc length, de Casteljau subdivision, the evaluator of curves and
// bicubic patch groups, and the tessellation into polylines with tangents.
//
// Invariants
//  - A curve of m segments is evaluated at u in [0, m]; u within 1e-10 of
//    an end is that end's segment at t = 0 or 1, so the end points come out
//    as the stored control points, bit for bit.
//  - The evaluator never reads past the counts it is given: m and n below
//    1 are refused (4).
#include <algorithm>
#include <limits>

#include "curves.h"

using namespace kv::curves;

namespace {

// Serves both as the parameter snap at a curve's ends and as the shortest vector length that still
// counts as having a direction.
constexpr double kZero = 1e-10;

template <int D>
void point(double* out, const double* p, double t)
{
    // The weights are the cubic Bernstein polynomials; at t = 0 only b0 is non-zero and at t = 1
    // only b3, which is what makes the stored end points come out exactly.
    const double s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
    for (int c = 0; c < D; ++c) out[c] = b0 * p[c] + b1 * p[D + c] + b2 * p[2 * D + c] + b3 * p[3 * D + c];
}

template <int D>
double distance(const double* a, const double* b)
{
    double s = 0;
    for (int c = 0; c < D; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
    return std::sqrt(s);
}

// A central difference: the chord between t = 0.495 and 0.505, divided by the 0.01 between them.
// For x = 0, 1, 2, 3 along a line the samples are 1.485 and 1.515, so the speed is 0.03 * 100 = 3.
template <int D>
double midSpeed(const double* p)
{
    double a[D], b[D];
    point<D>(a, p, 0.495);
    point<D>(b, p, 0.505);
    return 100 * distance<D>(a, b);
}

// Composite Simpson of |B'| over [0, 1], doubling until two estimates agree
// within 0.001 x. A scale of 0 or below never converges: 4.
template <int D>
int32_t length(double* result, double x, const double* p)
{
    // Written as a negation so that a NaN scale is refused too.
    if (!(x > 0)) return kv::fail(4);
    double c0[D], c1[D], c2[D];
    for (int c = 0; c < D; ++c) {
        const double p0 = p[c], p1 = p[D + c], p2 = p[2 * D + c], p3 = p[3 * D + c];
        // The derivative as a quadratic, c0 + c1 t + c2 t^2 for each coordinate, worked out once
        // because the speed is sampled many times.
        c0[c] = 3 * (p1 - p0);
        c1[c] = 6 * (p0 - 2 * p1 + p2);
        c2[c] = 3 * (-p0 + 3 * p1 - 3 * p2 + p3);
    }
    auto speed = [&](double t) {
        double s = 0;
        for (int c = 0; c < D; ++c) {
            const double d = c0[c] + c1[c] * t + c2[c] * t * t;
            s += d * d;
        }
        return std::sqrt(s);
    };
    // 2^24 subintervals is far past double precision for any cubic: a
    // scale that asks for more is not met.
    constexpr int64_t kMaxHalves = int64_t{1} << 23;
    // Starting from 0 means that a segment shorter than 0.001 x is accepted on the first pass,
    // with its four subintervals; any other needs at least two passes.
    double previous = 0;
    for (int64_t l = 2; l <= kMaxHalves; l *= 2) {
        const double w = 1.0 / static_cast<double>(2 * l);
        double odd = 0, even = 0;
        for (int64_t i = 1; i < 2 * l; ++i) (i % 2 ? odd : even) += speed(static_cast<double>(i) * w);
        const double estimate = w / 3 * (speed(0) + 4 * odd + 2 * even + speed(1));
        if (std::fabs(previous - estimate) < 0.001 * x) {
            *result = estimate;
            return 0;
        }
        // If the loop runs out, this last estimate is still handed back in *result along with
        // status 4.
        previous = estimate;
    }
    *result = previous;
    return kv::fail(4);
}

template <int D>
void split(double* left, double* right, const double* source, double t)
{
    // Work from a copy: splitAt passes the same array as source and right, so writing right would
    // otherwise destroy control points still to be read.
    double p[4 * D];
    std::memcpy(p, source, sizeof p);
    const double s = 1 - t;
    double mid[D];
    point<D>(mid, p, t);
    for (int c = 0; c < D; ++c) {
        const double p0 = p[c], p1 = p[D + c], p2 = p[2 * D + c], p3 = p[3 * D + c];
        // The de Casteljau levels in closed form. With coordinates 0, 3, 6, 9 and t = 0.5, left
        // becomes 0, 1.5, 3, 4.5 and right 4.5, 6, 7.5, 9.
        left[c] = p0;
        left[D + c] = s * p0 + t * p1;
        left[2 * D + c] = s * s * p0 + 2 * s * t * p1 + t * t * p2;
        right[D + c] = s * s * p1 + 2 * s * t * p2 + t * t * p3;
        right[2 * D + c] = s * p2 + t * p3;
        right[3 * D + c] = p3;
    }
    // Both halves take the joint from the one computed point, so they meet without a rounding gap.
    for (int c = 0; c < D; ++c) left[3 * D + c] = right[c] = mid[c];
}

// Global parameter to (segment, local t).
void locate(double u, int32_t m, int32_t* segment, double* t)
{
    // Values outside [0, m] are clamped to the nearer end. An inner joint belongs to the segment
    // that starts there: with m = 3, u = 2 gives segment 2 at t = 0, and u = 1.25 gives segment 1
    // at t = 0.25.
    if (u < kZero) {
        *segment = 0;
        *t = 0;
    } else if (u > m - kZero) {
        *segment = m - 1;
        *t = 1;
    } else {
        *segment = static_cast<int32_t>(u);
        *t = u - *segment;
    }
}

// Kind 0 gives the point, kind 1 the unit tangent. The data begins with the counts word, whose low
// half is m, and the control points follow.
template <int D>
int32_t curveEval(double* out, const double* data, double u, int32_t kind)
{
    const int32_t m = kv::db::lowInt(data);
    if (m < 1) return kv::fail(4);
    if (kind != 0 && kind != 1) return kv::fail(8);
    int32_t s = 0;
    double t = 0;
    locate(u, m, &s, &t);
    // Each segment stores all four of its points, so inner joints are present twice and the stride
    // is 4 * D.
    const double* p = data + 1 + static_cast<int64_t>(4 * D) * s;
    if (kind == 0) {
        point<D>(out, p, t);
        return 0;
    }
    const double r = 1 - t;
    // The derivative is a quadratic blend of the differences between neighbouring control points;
    // its constant factor 3 is left out because the result is normalised.
    const double b[3] = {r * r, 2 * t * r, t * t};
    double d[D] = {};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < D; ++c) d[c] += b[i] * (p[(i + 1) * D + c] - p[i * D + c]);
    double len = 0;
    for (int c = 0; c < D; ++c) len += d[c] * d[c];
    len = std::sqrt(len);
    // No direction exists here, for example at t = 0 when the first two control points coincide;
    // out is left untouched.
    if (!(len >= kZero)) return kv::fail(6);
    for (int c = 0; c < D; ++c) out[c] = d[c] / len;
    return 0;
}

// A point of one bicubic patch (16 control points) at local (s, r).
void patchPoint(double* out, const double* patch, double s, double r)
{
    double bs[4], br[4];
    agBernstein(bs, s, 3);
    agBernstein(br, r, 3);
    out[0] = out[1] = out[2] = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // The s index runs fastest in the patch, so control point (i, j) is number 4 * j + i.
            const double w = bs[i] * br[j];
            for (int c = 0; c < 3; ++c) out[c] += w * patch[3 * (4 * j + i) + c];
        }
}

// One-sided difference step pointing into the patch.
void stepInto(double at, double* delta, double* sign)
{
    *delta = at < 0.5 ? 0.1 : -0.1;
    *sign = at < 0.5 ? 1 : -1;
}

// The normal comes from finite differences, not derivatives. Each step of 0.1 goes towards the
// patch's interior, and the sign turns a backward difference round: at s = 0.7 the sample is at
// 0.6 and su = -1, so du still points towards growing s. The differences are not divided by the
// step, since only their direction is used.
int32_t patchNormal(double* out, const double* patch, double s, double r)
{
    double s0[3], q[3], du[3], dv[3];
    patchPoint(s0, patch, s, r);
    double ds, su, dr, sv;
    stepInto(s, &ds, &su);
    stepInto(r, &dr, &sv);
    auto diff = [&](double* d, double a, double b, double sign) {
        patchPoint(q, patch, a, b);
        for (int c = 0; c < 3; ++c) d[c] = (q[c] - s0[c]) * sign;
        return agVecLen3(d);
    };
    bool diagonal = false;
    // On a collapsed edge a step along s does not move the point, so a diagonal step stands in for
    // it.
    if (diff(du, s + ds, r, su) < kZero) {
        diagonal = true;
        if (diff(du, s + ds, r + dr, su * sv) < kZero) return kv::fail(4);
    }
    if (diff(dv, s, r + dr, sv) < kZero) {
        // Both axis steps vanished, and du already uses the diagonal; a second diagonal would be
        // parallel to it and give no normal.
        if (diagonal) return kv::fail(6);
        if (diff(dv, s + ds, r + dr, su * sv) < kZero) return kv::fail(4);
    }
    double n[3];
    agVecCross3(du, dv, n);
    const double len = agVecLen3(n);
    // Parallel differences span no plane, so there is no normal to return.
    if (!(len >= kZero)) return kv::fail(6);
    for (int c = 0; c < 3; ++c) out[c] = n[c] / len;
    return 0;
}

int32_t patchEval(double* out, const double* data, double u, double v, int32_t kind)
{
    const int32_t m = kv::db::lowInt(data), n = kv::db::highInt(data);
    if (m < 1 || n < 1) return kv::fail(4);
    if (kind != 0 && kind != 1) return kv::fail(8);
    int32_t iu = 0, iv = 0;
    double s = 0, r = 0;
    locate(u, m, &iu, &s);
    locate(v, n, &iv, &r);
    // Patches lie in rows of m along u, each 16 points of 3 coordinates. With m = 3, iu = 1 and iv
    // = 2 this is patch 7, at data + 337.
    const double* patch = data + 1 + 48 * (static_cast<int64_t>(m) * iv + iu);
    if (kind == 0) {
        patchPoint(out, patch, s, r);
        return 0;
    }
    return patchNormal(out, patch, s, r);
}

// The step count of a segment: speed / step + 1, within 4 .. 600.
int32_t stepsOf(double speed, double step)
{
    // A zero step gives infinity, hence 600 steps, or NaN when the speed is zero too, hence 4.
    // Testing against 599 before the cast keeps the conversion in range. Speed 12 with step 2.5
    // gives 4.8, so 5 steps.
    const double q = speed / step;
    if (!(q >= 0)) return 4;
    if (q >= 599) return 600;
    return std::clamp(static_cast<int32_t>(q) + 1, 4, 600);
}

template <int D>
int32_t toPointsTan(double* out, int32_t capacity, int32_t* written, const double* e, const double* stepRec)
{
    constexpr int32_t kOpen = D == 3 ? 16 : 10016, kClosed = D == 3 ? 17 : 10017;
    const int32_t code = codeOf(e);
    if (code != kOpen && code != kClosed) return kv::fail(4);
    const int32_t m = (countOf(e) - 2) / (4 * D);  // the segments after the two head words
    // The evaluator walks the counts word: it must not run past the header.
    if (m < 1 || kv::db::lowInt(e + 2) < 1 || kv::db::lowInt(e + 2) > m) return kv::fail(4);
    const int32_t segments = m;
    // The third value of the step record counts only when the first two are both non-zero.
    const double step = (stepRec[0] == 0 || stepRec[1] == 0) ? 1.0 : stepRec[2];
    constexpr int32_t kRec = 2 * D;
    // Word 0 is kept for the header, which can be written only once the length is known.
    int64_t w = 1;
    double u = 0;
    auto put = [&](double at) {
        // A record is the point followed by its unit tangent; a point without a tangent fails the
        // whole call.
        if (agBezEvalElem(out + w, e, at, 0, 0) || agBezEvalElem(out + w + D, e, at, 0, 1)) return false;
        w += kRec;
        return true;
    };
    // Each segment writes its start but not its end, which the next segment or the final put
    // supplies. Two segments of 4 and 6 steps give 11 records, or 67 words in 3D.
    for (int32_t s = 0; s < segments; ++s) {
        const double* p = e + 3 + static_cast<int64_t>(4 * D) * s;
        const int32_t n = stepsOf(midSpeed<D>(p), step);
        // The extra record reserves room for the point that closes this segment.
        if (w + int64_t{kRec} * (n + 1) > capacity) return kv::fail(1);
        for (int32_t i = 0; i < n; ++i) {
            if (!put(u)) return kv::fail(6);
            u += 1.0 / n;
        }
    }
    // The curve's end itself, not the sum of the steps.
    if (w + kRec > capacity) return kv::fail(1);
    if (!put(m)) return kv::fail(6);
    // Only the position is copied from the first record, so that the polyline closes exactly; the
    // last record keeps the tangent of its own end.
    if (code == kClosed) std::memcpy(out + w - kRec, out + 1, sizeof(double) * D);
    const int32_t polyCode = (code == kClosed ? 9 : 7) + (D == 2 ? 10000 : 0);
    // The header's count leaves out the header word itself.
    out[0] = header(polyCode, static_cast<int32_t>(w - 1));
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT void agBezPoint2d(double* out, const double* segment, double t) { point<2>(out, segment, t); }
extern "C" KV_EXPORT void agBezPoint(double* out, const double* segment, double t) { point<3>(out, segment, t); }
extern "C" KV_EXPORT void agBezMidSpeed2d(double* speed, const double* segment) { *speed = midSpeed<2>(segment); }
extern "C" KV_EXPORT void agBezMidSpeed(double* speed, const double* segment) { *speed = midSpeed<3>(segment); }

extern "C" KV_EXPORT int32_t agBezLength2d(double* result, double x, const double* segment)
{
    return length<2>(result, x, segment);
}
extern "C" KV_EXPORT int32_t agBezLength(double* result, double x, const double* segment)
{
    return length<3>(result, x, segment);
}

extern "C" KV_EXPORT void agBezSplitSeg2d(double* left, double* right, const double* segment, double t)
{
    split<2>(left, right, segment, t);
}
extern "C" KV_EXPORT void agBezSplitSeg(double* left, double* right, const double* segment, double t)
{
    split<3>(left, right, segment, t);
}

extern "C" KV_EXPORT int32_t agBernstein(double* values, double t, int32_t degree)
{
    // The limit of 9 matches the ten entries of binom.
    if (degree < 0 || degree > 9) return kv::fail(2);
    // Pascal's triangle, row by row.
    double binom[10] = {1};
    // Going from right to left lets a single array hold the triangle, because binom[i - 1] still
    // belongs to the previous row: 1 2 1 becomes 1 3 3 1.
    for (int32_t row = 1; row <= degree; ++row)
        for (int32_t i = row; i > 0; --i) binom[i] += binom[i - 1];
    for (int32_t i = 0; i <= degree; ++i)
        values[i] = binom[i] * std::pow(t, i) * std::pow(1 - t, degree - i);
    return 0;
}

extern "C" KV_EXPORT double agVecLen3(const double* v) { return std::sqrt(dot3(v, v)); }

extern "C" KV_EXPORT void agVecNorm3(double* v)
{
    const double len = agVecLen3(v);
    // A vector too short to have a direction, or with a NaN length, stays as it is, and the caller
    // is not told.
    if (!(len >= kZero)) return;
    for (int c = 0; c < 3; ++c) v[c] /= len;
}

extern "C" KV_EXPORT void agVecCross3(const double* a, const double* b, double* out) { cross3(a, b, out); }

// Data must point at the counts word. The curve codes ignore v; 55 and 57 are refused with 8, the
// same status as an unknown kind, and other codes with 4.
extern "C" KV_EXPORT int32_t agBezEval(double* out, int32_t code, const double* data, double u, double v, int32_t kind)
{
    switch (code) {
    case 10016:
    case 10017: return curveEval<2>(out, data, u, kind);
    case 16:
    case 17: return curveEval<3>(out, data, u, kind);
    case 56: return patchEval(out, data, u, v, kind);
    case 55:
    case 57: return kv::fail(8);
    default: return kv::fail(4);
    }
}

extern "C" KV_EXPORT int32_t agBezEvalRec(double* out, const double* record, double u, double v, int32_t kind)
{
    // A record has one code word before its counts.
    return agBezEval(out, kv::db::lowInt(record), record + 1, u, v, kind);
}

extern "C" KV_EXPORT int32_t agBezEvalElem(double* out, const double* element, double u, double v, int32_t kind)
{
    // An element has two words before its counts, the header and the tolerance factor, hence + 2
    // here.
    return agBezEval(out, codeOf(element), element + 2, u, v, kind);
}

extern "C" KV_EXPORT int32_t amcBezierPoint(double* out, const double* element, double u, double v, int32_t kind)
{
    return agBezEvalElem(out, element, u, v, kind);
}

// The scale x applies to each segment separately, so the error of the total can grow with the
// number of segments. If one segment fails, its status is returned and *result is not written.
extern "C" KV_EXPORT int32_t agBezElemLength(const double* element, double x, double* result)
{
    const int32_t code = codeOf(element);
    int dims = 0;
    if (code == 16 || code == 17) dims = 3;
    if (code == 10016 || code == 10017) dims = 2;
    if (dims == 0) return kv::fail(4);
    // For a 3D element with a count of 26 this is (26 - 2) / 12 = 2 segments.
    const int32_t m = (countOf(element) - 2) / (4 * dims);  // the segments after the two head words
    if (m < 1) return kv::fail(4);
    double total = 0;
    for (int32_t s = 0; s < m; ++s) {
        const double* p = element + 3 + static_cast<int64_t>(4 * dims) * s;
        double l = 0;
        if (const int32_t st = dims == 3 ? length<3>(&l, x, p) : length<2>(&l, x, p)) return st;
        total += l;
    }
    *result = total;
    return 0;
}

extern "C" KV_EXPORT int32_t agBezierLength(const double* element, double x, double* result)
{
    return agBezElemLength(element, x, result);
}

// Takes 3D elements only; a 2D code is refused with 4, not converted.
extern "C" KV_EXPORT int32_t agBezToPointsTan(double* out, int32_t capacity, int32_t* written, const double* element,
                                              const double* stepRecord)
{
    return toPointsTan<3>(out, capacity, written, element, stepRecord);
}

extern "C" KV_EXPORT int32_t agBezToPointsTan2d(double* out, int32_t capacity, int32_t* written,
                                                const double* element, const double* stepRecord)
{
    return toPointsTan<2>(out, capacity, written, element, stepRecord);
}

extern "C" KV_EXPORT int32_t agBez2ToPointsTan(double* out, int32_t capacity, int32_t* written,
                                               const double* element, const double* stepRecord)
{
    return agBezToPointsTan2d(out, capacity, written, element, stepRecord);
}
