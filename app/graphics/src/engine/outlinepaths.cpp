// Outline paths of swept, revolved, extruded, ruled and wall shapes: the
// boundary of the surface as a PathStream, chained so that an open profile
// on an open path gives one closed loop, two closed curves otherwise, or
// nothing when the surface has no boundary.
//
// Invariants
//  - Nothing is written past the capacity; nested shapes are read only
//    inside their element.
//  - Work levels are closed on every path (scopes).
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine.h"
#include "db/transform.h"
#include "graphics/curves.h"
#include "graphics/paths.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"

namespace kv::engine {
namespace {

// Scratch grows by this many doubles a step, up to 64 steps or 6.4 million doubles.
constexpr int32_t kStep = 100000;
constexpr int32_t kMostSteps = 64;
// agrdsr compares the angle with this exact double, of either sign; an angle that differs in the
// last bit is handled as a partial turn.
constexpr double kFullTurn = 6.283185307179586;

using Buf = std::vector<double>;

// The nested shape at e + at, inside the element of `words` words.
const double* nested(const double* e, int64_t at, int64_t words, int64_t* n)
{
    // The header itself must lie inside before its count is read. With at = 1, a count of 6 and
    // words = 20, the shape ends at 8, n becomes 7, and the next shape starts at 1 + 7. The sums
    // are 64-bit, so a huge count cannot wrap past the test.
    if (at >= words) return nullptr;
    const int32_t c = countOf(e + at);
    if (c < 0 || at + 1 + int64_t{c} > words) return nullptr;
    *n = int64_t{c} + 1;
    return e + at;
}

// A shape converted into scratch, growing while the output is full.
int32_t convert(const double* shape, Buf& buf)
{
    // Each round clears the buffer and converts the shape again from its beginning. Only status 1,
    // output full, leads to another round; other failures go straight back, and running out of
    // memory or steps gives 10.
    for (int32_t steps = 1;; ++steps) {
        try {
            buf.assign(size_t(steps) * kStep, 0.0);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        int32_t w = 0;
        const int32_t s = agrdPath(shape, buf.data(), static_cast<int32_t>(buf.size()), &w);
        if (s == 0) {
            // Trimming to the words written lets callers use the buffer's size as the path's
            // length.
            buf.resize(size_t(w));
            return 0;
        }
        if (s != 1) return s;
        if (steps >= kMostSteps) return 10;
    }
}

// The start, its direction, the end and its direction, as agrdGetSE reports them. They begin at
// zero because that routine leaves some outputs untouched.
struct Ends {
    double s[3] = {0, 0, 0}, ds[3] = {0, 0, 0}, e[3] = {0, 0, 0}, de[3] = {0, 0, 0};
    int32_t closed = 0;
};
int32_t endsOf(const double* p, int64_t n, Ends& x)
{
    // An empty path has no ends to join, so it is refused with 5 instead of being passed on with
    // zero points.
    if (n <= 0) return 5;
    if (const int32_t s = agrdGetSE(p, static_cast<int32_t>(n), x.s, x.ds, x.e, x.de, &x.closed)) return s;
    // agrdGetSE does not write the end of a closed path, so the start is copied there; otherwise
    // the end would stay at the origin. The end direction stays zero.
    if (x.closed) std::memcpy(x.e, x.s, sizeof x.e);
    return 0;
}

void sub3(const double* a, const double* b, double* o) { o[0] = a[0] - b[0], o[1] = a[1] - b[1], o[2] = a[2] - b[2]; }
// A zero vector is left as it is, which avoids dividing by zero.
void unit3(double* v)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0) v[0] /= l, v[1] /= l, v[2] /= l;
}
double eps() { double e = 0; m_a6z7eg(&e); return e; }

void translate(const double* d, const double* src, int64_t n, double* dst)
{
    a7Translate(d, src, static_cast<int32_t>(n), dst);
}

// The copy of A that keeps its coordinates in F1 and takes them in F2
// (frames as origin and axis rows): p' = O2 + M2^T M1 (p - O1).
void moveByFrames(const double* f1, const double* f2, const double* src, int64_t n, double* dst)
{
    // The matrix is stored as three rows followed by the translation, for points taken as row
    // vectors: q[j] = p[0]*m[j] + p[1]*m[3+j] + p[2]*m[6+j] + m[9+j].
    double m[12];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double r = 0;
            for (int k = 0; k < 3; ++k) r += f1[3 + 3 * k + i] * f2[3 + 3 * k + j];
            m[3 * i + j] = r;
        }
    // The translation is chosen so that F1's origin lands on F2's. When both frames have the same
    // axes the matrix part is the identity and this is just O2 - O1.
    for (int j = 0; j < 3; ++j) m[9 + j] = f2[j] - (f1[0] * m[j] + f1[1] * m[3 + j] + f1[2] * m[6 + j]);
    a7StreamTransform(5, m, src, static_cast<int32_t>(n), dst);
}

// Works in place, with the same pointer as source and target. An empty piece counts as success.
int32_t reverse(double* p, int64_t n) { return n > 0 ? a8rvce(p, static_cast<int32_t>(n), p) : 0; }

// The point sweep of the rotated (axis null) or axis-fixed sweep: 1 passed
// on so growing callers retry, every other failure 9.
int32_t trace(const double* axis, const double* p, const Buf& path, double* out, int64_t room, int64_t* w)
{
    int32_t got = 0;
    // Callers pass what is left of the capacity, which can be negative after earlier pieces; the
    // sweep is then told there is no room at all.
    const int32_t r = static_cast<int32_t>(std::max<int64_t>(room, 0));
    const int32_t s = axis ? agrdsm1junspv0(p, axis, path.data(), static_cast<int32_t>(path.size()), out, r, &got)
                           : agrdsmjjunspv(p, path.data(), static_cast<int32_t>(path.size()), out, r, &got);
    if (s == 1) return 1;
    if (s != 0) return 9;
    *w = got;
    return 0;
}

// The common part of agrdsmj and agrdsm1: e holds the profile A, the path B and, for a fixed axis,
// three more words. Statuses are returned bare and the wrappers pass them to kv::fail. The count
// is set only on success, so the caller must have zeroed it.
int32_t sweepOutline(const double* e, const double* axisWord, bool fixedAxis, double* out, int32_t capacity,
                     int32_t* written)
{
    const int64_t words = int64_t{countOf(e)} + 1;
    int64_t na = 0, nb = 0;
    const double* pa = nested(e, 1, words, &na);
    const double* pb = pa ? nested(e, 1 + na, words, &nb) : nullptr;
    if (!pb) return 5;
    double axis[3] = {0, 0, 0};
    if (fixedAxis) {
        // The axis follows the two shapes: with 7 words each it sits at 15 to 17, and the element
        // needs at least 18 words.
        if (1 + na + nb + 3 > words) return 5;
        std::memcpy(axis, e + 1 + na + nb, sizeof axis);
    }
    const double* ax = fixedAxis ? axis : nullptr;
    (void)axisWord;
    Buf A, B;
    if (const int32_t s = convert(pa, A)) return s;
    if (const int32_t s = convert(pb, B)) return s;
    Ends ea, eb;
    if (const int32_t s = endsOf(A.data(), int64_t(A.size()), ea)) return s;
    if (const int32_t s = endsOf(B.data(), int64_t(B.size()), eb)) return s;
    const int64_t n = int64_t(A.size());
    const int64_t cap = capacity;
    // A closed profile on a closed path leaves no edge, as on a torus; the caller's zero count
    // stands.
    if (ea.closed && eb.closed) return 0;
    // On a closed path each end of an open profile traces a closed curve. The second curve is
    // reversed so that the two edges run in opposite senses.
    if (!ea.closed && eb.closed) {
        int64_t w1 = 0, w2 = 0;
        if (const int32_t s = trace(ax, ea.e, B, out, cap, &w1)) return s;
        if (const int32_t s = trace(ax, ea.s, B, out + w1, cap - w1, &w2)) return s;
        if (const int32_t s = reverse(out + w1, w2)) return s;
        *written = static_cast<int32_t>(w1 + w2);
        return 0;
    }
    double ds[3], de[3];
    // The frames need unit directions, so copies of the path's end directions are normalised and
    // the originals stay as read.
    std::memcpy(ds, eb.ds, sizeof ds);
    std::memcpy(de, eb.de, sizeof de);
    unit3(ds), unit3(de);
    if (n > cap) return 3;
    std::memcpy(out, A.data(), sizeof(double) * size_t(n));
    double f1[12], f2[12];
    // The boundary is the profile at the path's start and again at its end. The trace of the
    // profile's start point is needed only to find where that point arrives; it is written behind
    // A as scratch and then covered by the moved copy, so the output must have room for it too.
    if (ea.closed) {
        int64_t wt = 0;
        if (const int32_t s = trace(ax, ea.s, B, out + n, cap - n, &wt)) return s;
        Ends et;
        if (const int32_t s = endsOf(out + n, wt, et)) return s;
        // One frame is set up at the path's start and one at its end, each from the traced point,
        // the path point and the direction there; moveByFrames carries A from the first to the
        // second.
        m_a6tm3z(et.s, eb.s, ds, f1);
        m_a6tm3z(et.e, eb.e, de, f2);
        if (2 * n > cap) return 3;
        moveByFrames(f1, f2, A.data(), n, out + n);
        *written = static_cast<int32_t>(2 * n);
        return 0;
    }
    // The loop is A, the trace of A's end, the moved A backwards, and the trace of A's start
    // backwards. The frames for the moved copy need both traces, so a gap of n words is left for
    // it: with n = 7 and wE = 7 the copy goes to 14 and the second trace to 21.
    int64_t wE = 0, wS = 0;
    if (const int32_t s = trace(ax, ea.e, B, out + n, cap - n, &wE)) return s;
    const int64_t moved = n + wE;
    if (moved + n > cap) return 3;
    if (const int32_t s = trace(ax, ea.s, B, out + moved + n, cap - moved - n, &wS)) return s;
    Ends te, ts;
    if (const int32_t s = endsOf(out + n, wE, te)) return s;
    if (const int32_t s = endsOf(out + moved + n, wS, ts)) return s;
    m_a6tm3z(te.s, ts.s, ds, f1);
    m_a6tm3z(te.e, ts.e, de, f2);
    // The copy is read from the scratch A, not from out, and fills the gap between the traces.
    moveByFrames(f1, f2, A.data(), n, out + moved);
    // Both pieces were built running forwards. Reversing them makes the walk return from the far
    // end of the profile to the point where A began.
    if (const int32_t s = reverse(out + moved, n)) return s;
    if (const int32_t s = reverse(out + moved + n, wS)) return s;
    *written = static_cast<int32_t>(moved + n + wS);
    return 0;
}

// Writes 15 words and returns the position after them: start, end, centre, radius, normal and f
// make the 14 of the count. walkEnds reads code 11 in this same order.
double* putArc(double* o, const double* s, const double* e, const double* c, double r, const double* nrm, double f)
{
    *o++ = header(11, 14);
    for (const double* p : {s, e, c})
        for (int i = 0; i < 3; ++i) *o++ = p[i];
    *o++ = r;
    for (int i = 0; i < 3; ++i) *o++ = nrm[i];
    *o++ = f;
    return o;
}
// Same layout without the end point, 12 words in all, because a full circle ends where it starts.
double* putCircle(double* o, const double* s, const double* c, double r, const double* nrm, double f)
{
    *o++ = header(10, 11);
    for (const double* p : {s, c})
        for (int i = 0; i < 3; ++i) *o++ = p[i];
    *o++ = r;
    for (int i = 0; i < 3; ++i) *o++ = nrm[i];
    *o++ = f;
    return o;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

// The profile and path are followed without a fixed axis. On failure the count is zero, but the
// output may already hold some pieces.
extern "C" KV_EXPORT int32_t agrdsmj(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("agrdsmj");
    const int32_t s = sweepOutline(e, nullptr, false, out, capacity, written);
    if (s) *written = 0;
    return s ? kv::fail(s) : 0;
}

// As agrdsmj, with the three axis words read from the end of the element.
extern "C" KV_EXPORT int32_t agrdsm1(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("agrdsm1");
    const int32_t s = sweepOutline(e, nullptr, true, out, capacity, written);
    if (s) *written = 0;
    return s ? kv::fail(s) : 0;
}

// Turns the wall into a sweep: a two-point profile across the path's start is put in front of the
// path and handed to agrdsmj. Five words follow the path: a direction and two widths.
extern "C" KV_EXPORT int32_t agrdwim(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("agrdwim");
    const int64_t words = int64_t{countOf(e)} + 1;
    int64_t np = 0;
    const double* path = nested(e, 1, words, &np);
    if (!path || 1 + np + 5 > words) return kv::fail(5);
    const double* v = e + 1 + np;
    const double w1 = v[3], w2 = v[4];
    Buf conv;
    // This conversion serves only to find the start point; the sweep gets the path as it was given
    // and converts it again.
    if (const int32_t s = convert(path, conv)) return kv::fail(s);
    double S[3] = {0, 0, 0};
    if (const int32_t s = agrdGetS(conv.data(), static_cast<int32_t>(conv.size()), S, nullptr)) return kv::fail(s);
    Buf el;
    try {
        // One header, a 7-word segment and the path make np + 8 words, hence the count np + 7
        // below.
        el.assign(size_t(np) + 8, 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    el[0] = header(36, static_cast<int32_t>(np + 7));
    el[1] = header(5, 6);
    // With S at the origin, v = (0, 0, 1), w1 = 2 and w2 = 1, the profile runs from (0, 0, 2) to
    // (0, 0, -1). The direction is not normalised, so its length scales both widths.
    for (int i = 0; i < 3; ++i) el[size_t(2 + i)] = S[i] + w1 * v[i], el[size_t(5 + i)] = S[i] - w2 * v[i];
    std::memcpy(el.data() + 8, path, sizeof(double) * size_t(np));
    return agrdsmj(el.data(), out, capacity, written);
}

// The base is converted straight into the output and the other pieces are built from it there.
// Four words follow it: a direction and a distance, multiplied into the shift D without
// normalising.
extern "C" KV_EXPORT int32_t agrdExtr(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const int64_t words = int64_t{countOf(e)} + 1;
    int64_t nb = 0;
    const double* base = nested(e, 1, words, &nb);
    if (!base || 1 + nb + 4 > words) return kv::fail(5);
    const double* v = e + 1 + nb;
    const double D[3] = {v[3] * v[0], v[3] * v[1], v[3] * v[2]};
    int32_t w = 0;
    if (const int32_t s = agrdPath(base, out, capacity, &w)) return kv::fail(s);
    const int64_t n = w;
    Ends x;
    if (const int32_t s = endsOf(out, n, x)) return kv::fail(s);
    if (x.closed) {
        // A closed base gives two separate loops, the second shifted by D and reversed.
        if (2 * n > capacity) return kv::fail(1);
        translate(D, out, n, out + n);
        if (const int32_t s = reverse(out + n, n)) return kv::fail(s);
        *written = static_cast<int32_t>(2 * n);
        return 0;
    }
    // An open base needs itself twice plus two 7-word segments, so a base of 7 words gives 28.
    if (2 * n + 14 > capacity) return kv::fail(1);
    double* o = out + n;
    *o++ = header(6, 6);
    // The first segment leads from the base's end to its shifted end. The reversed copy brings the
    // loop back to the shifted start, and the last segment drops from there to the start.
    for (int i = 0; i < 3; ++i) o[i] = x.e[i], o[3 + i] = x.e[i] + D[i];
    o += 6;
    translate(D, out, n, o);
    if (const int32_t s = reverse(o, n)) return kv::fail(s);
    o += n;
    *o++ = header(6, 6);
    for (int i = 0; i < 3; ++i) o[i] = x.s[i] + D[i], o[3 + i] = x.s[i];
    *written = static_cast<int32_t>(2 * n + 14);
    return 0;
}

// Both curves are converted straight into the output, with 7 words left free between them for the
// joining segment. This way the second curve need not be moved when the outline is one loop.
extern "C" KV_EXPORT int32_t agrdRuled(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const int64_t words = int64_t{countOf(e)} + 1;
    int64_t n1 = 0, n2 = 0;
    const double* a = nested(e, 1, words, &n1);
    const double* b = a ? nested(e, 1 + n1, words, &n2) : nullptr;
    if (!b) return kv::fail(5);
    int32_t na = 0, nb = 0;
    if (const int32_t s = agrdPath(a, out, capacity, &na)) return kv::fail(s);
    if (int64_t{na} + 7 > capacity) return kv::fail(1);
    if (const int32_t s = agrdPath(b, out + na + 7, capacity - na - 7, &nb)) return kv::fail(s);
    double* B = out + na + 7;
    // The reversal comes before the ends are read, so eb.s is the second curve's original end, the
    // point that the first curve's end has to join.
    if (const int32_t s = reverse(B, nb)) return kv::fail(s);
    Ends ea, eb;
    if (const int32_t s = endsOf(out, na, ea)) return kv::fail(s);
    if (const int32_t s = endsOf(B, nb, eb)) return kv::fail(s);
    if (ea.closed && eb.closed) {
        // Two closed curves need no joining segment, so the gap is closed up. The ranges can
        // overlap, which is why this is a memmove.
        std::memmove(out + na, B, sizeof(double) * size_t(nb));
        *written = na + nb;
        return 0;
    }
    // One open and one closed curve give no outline: success with a zero count.
    if (ea.closed != eb.closed) return 0;
    // The 14 words are the segment in the gap and the closing one after the second curve.
    if (int64_t{na} + nb + 14 > capacity) return kv::fail(1);
    double* o = out + na;
    *o++ = header(5, 6);
    for (int i = 0; i < 3; ++i) o[i] = ea.e[i], o[3 + i] = eb.s[i];
    o = B + nb;
    *o++ = header(5, 6);
    for (int i = 0; i < 3; ++i) o[i] = eb.e[i], o[3 + i] = ea.s[i];
    *written = na + nb + 14;
    return 0;
}

// Eight words follow the profile: two points on the axis, the angle and the division. Each profile
// end off the axis traces an arc or a circle, and the profile itself is an edge only when the turn
// is not full.
extern "C" KV_EXPORT int32_t agrdsr(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("agrdsr");
    const int64_t words = int64_t{countOf(e)} + 1;
    int64_t np = 0;
    const double* prof = nested(e, 1, words, &np);
    if (!prof || 1 + np + 8 > words) return kv::fail(5);
    const double* line = e + 1 + np;  // P1, P2
    const double angle = line[6], division = line[7];
    Buf A;
    if (const int32_t s = convert(prof, A)) return kv::fail(s);
    const int64_t n = int64_t(A.size());
    Ends x;
    if (const int32_t s = endsOf(A.data(), n, x)) return kv::fail(s);
    double u[3];
    sub3(line + 3, line, u);
    unit3(u);
    // Distances from the axis are compared squared, so the tolerance is squared as well.
    const double e2 = eps() * eps();
    double footS[3] = {0, 0, 0}, footE[3] = {0, 0, 0}, d2s = 0, d2e = 0;
    // The feet on the axis become the arc centres, and the roots of the squared distances become
    // the radii.
    if (m_a6bdf0(3, x.s, line, footS, &d2s) != 0 || m_a6bdf0(3, x.e, line, footE, &d2e) != 0) return kv::fail(9);
    int32_t k = 0;
    if (division >= 0) {
        // Option 100 is overwritten here and keeps the new value after the call. The count is
        // taken for the larger of the two radii, so both arcs get the same number of segments.
        real(100) = real(101) * division;
        agArcSegCount(std::sqrt(std::max(d2s, d2e)), std::fabs(angle), &k);
    } else {
        // A fixed count: |division|, saturated (none for a value without one).
        const double fixed = -division;
        // A division of -12 gives 12 and -2.7 gives 2. A NaN fails both comparisons and gives 0.
        k = fixed < 2147483647.0 ? static_cast<int32_t>(fixed) : fixed >= 2147483647.0 ? INT32_MAX : 0;
    }
    // The record's last word carries the count negated: 12 segments are stored as -12.
    const double f = -double(k);
    const double minusU[3] = {-u[0], -u[1], -u[2]};
    // After a full turn the two profile edges coincide and vanish, leaving only the circles of an
    // open profile's ends. An end on the axis draws none, so a half circle with both ends there
    // gives an empty outline.
    if (angle == kFullTurn || angle == -kFullTurn) {
        if (x.closed) return 0;
        double* o = out;
        if (d2e > e2) {
            if (o - out + 12 > capacity) return kv::fail(1);
            o = putCircle(o, x.e, footE, std::sqrt(d2e), u, f);
        }
        if (d2s > e2) {
            if (o - out + 12 > capacity) return kv::fail(1);
            // The reversed normal makes this circle run against the one at the profile's end.
            o = putCircle(o, x.s, footS, std::sqrt(d2s), minusU, f);
        }
        *written = static_cast<int32_t>(o - out);
        return 0;
    }
    double l2 = 0;
    for (int i = 0; i < 3; ++i) l2 += (line[3 + i] - line[i]) * (line[3 + i] - line[i]);
    // The partial turn needs a real axis for its matrix. The negated comparison also refuses a NaN
    // length.
    if (!(l2 > e2)) return kv::fail(9);
    double m[12];
    m_a6bgrm(line, angle, m);
    // A negative angle turns clockwise about u: the arcs carry a negative
    // radius so each covers |angle|.
    const double sign = angle < 0 ? -1.0 : 1.0;
    // Applies the same matrix that moves the whole profile, so the arcs meet the ends of the
    // rotated copy.
    const auto rotate = [&](const double* p, double* q) {
        for (int j = 0; j < 3; ++j) q[j] = p[0] * m[j] + p[1] * m[3 + j] + p[2] * m[6 + j] + m[9 + j];
    };
    if (x.closed) {
        if (2 * n > capacity) return kv::fail(1);
        std::memcpy(out, A.data(), sizeof(double) * size_t(n));
        a7StreamTransform(5, m, A.data(), static_cast<int32_t>(n), out + n);
        if (const int32_t s = reverse(out + n, n)) return kv::fail(s);
        *written = static_cast<int32_t>(2 * n);
        return 0;
    }
    // Room is asked for two 15-word arcs even when an end on the axis makes one of them
    // unnecessary.
    if (2 * n + 30 > capacity) return kv::fail(1);
    std::memcpy(out, A.data(), sizeof(double) * size_t(n));
    double* o = out + n;
    // An end on the axis does not move, so the profile and its rotated copy already meet there and
    // no arc is needed.
    if (d2e > e2) {
        double re[3];
        rotate(x.e, re);
        o = putArc(o, x.e, re, footE, sign * std::sqrt(d2e), u, f);
    }
    a7StreamTransform(5, m, A.data(), static_cast<int32_t>(n), o);
    if (const int32_t s = reverse(o, n)) return kv::fail(s);
    o += n;
    if (d2s > e2) {
        double rs[3];
        rotate(x.s, rs);
        // This arc runs back from the rotated start to the original one, about the opposite
        // normal, and closes the loop.
        o = putArc(o, rs, x.s, footS, sign * std::sqrt(d2s), minusU, f);
    }
    *written = static_cast<int32_t>(o - out);
    return 0;
}

// The profile moves along the path without turning, so all pieces are shifted copies of the two
// curves and no joining segments are needed. A closed path is refused with 2.
extern "C" KV_EXPORT int32_t agrdsmv(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    kv::WorkLevel level("agrdsmv");
    const int64_t words = int64_t{countOf(e)} + 1;
    int64_t n1 = 0, n2 = 0;
    const double* pa = nested(e, 1, words, &n1);
    const double* pb = pa ? nested(e, 1 + n1, words, &n2) : nullptr;
    if (!pb) return kv::fail(5);
    Buf A, B;
    if (const int32_t s = convert(pa, A)) return kv::fail(s);
    if (const int32_t s = convert(pb, B)) return kv::fail(s);
    Ends ea, eb;
    if (const int32_t s = endsOf(A.data(), int64_t(A.size()), ea)) return kv::fail(s);
    if (const int32_t s = endsOf(B.data(), int64_t(B.size()), eb)) return kv::fail(s);
    if (eb.closed) return kv::fail(2);
    const int64_t na = int64_t(A.size()), nb = int64_t(B.size());
    double toEnd[3];
    sub3(eb.e, eb.s, toEnd);
    if (ea.closed) {
        if (2 * na > capacity) return kv::fail(1);
        std::memcpy(out, A.data(), sizeof(double) * size_t(na));
        translate(toEnd, A.data(), na, out + na);
        if (const int32_t s = reverse(out + na, na)) return kv::fail(s);
        *written = static_cast<int32_t>(2 * na);
        return 0;
    }
    if (2 * na + 2 * nb > capacity) return kv::fail(1);
    double d1[3], d2[3];
    // For a profile from (0,0,0) to (1,0,0) and a path from (5,0,0) to (5,0,2), d1 is (-4,0,0), d2
    // is (-5,0,0) and toEnd is (0,0,2). The loop then runs through (0,0,0), (1,0,0), (1,0,2) and
    // (0,0,2).
    sub3(ea.e, eb.s, d1);
    sub3(ea.s, eb.s, d2);
    double* o = out;
    std::memcpy(o, A.data(), sizeof(double) * size_t(na));
    o += na;
    translate(d1, B.data(), nb, o);
    o += nb;
    // The far profile and the second path copy are both reversed, so each piece starts where the
    // one before it ended.
    translate(toEnd, A.data(), na, o);
    if (const int32_t s = reverse(o, na)) return kv::fail(s);
    o += na;
    translate(d2, B.data(), nb, o);
    if (const int32_t s = reverse(o, nb)) return kv::fail(s);
    *written = static_cast<int32_t>(2 * na + 2 * nb);
    return 0;
}
