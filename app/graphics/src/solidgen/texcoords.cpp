// Texture coordinates: plane projections of faces and points, the
// unrolled coordinates of sweep grids and bands, and the texture angle.
//
// Invariants
//  - A face routine writes nothing unless the whole rewritten face fits;
//    an in-place rewrite reads only the work copy.
//  - Scales within 1e-12 of 0 count as 1, so no coordinate is infinite.
#include <algorithm>
#include <cmath>

#include "graphics/sweepcore.h"
#include "graphics/paths.h"
#include "graphics/texcoords.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/vector.h"
#include "solidgen.h"

extern "C" {
// Process-wide angle in degrees, stored exactly as given: the setter neither wraps nor
// range-checks it, and access takes no lock.
KV_EXPORT double AgTexAngle = 0;
KV_EXPORT void agSetTexAngle(double degrees) { AgTexAngle = degrees; }
KV_EXPORT void agGetTexAngle(double* degrees) { *degrees = AgTexAngle; }
}

namespace kv::solidgen {
namespace {

// The projection frame: origin, X', Y' (already divided by the scales).
struct Projection {
    // The frame arrays given to this file hold origin, X, Y and Z as four triples, at indices 0,
    // 3, 6 and 9. Z is not kept here, since it only serves to turn or mirror X and Y before the
    // projection.
    double o[3], x[3], y[3];
};

// A face as read: its code, point kind, stride and points.
struct FaceView {
    // points and normal refer into the caller's face and are not copies, so they go stale once an
    // in-place rewrite starts. writeFace therefore takes its point address from the work copy
    // instead.
    int32_t code, kind, stride, values, n;
    const double* points;
    const double* normal;  // 25 and 65 only
    int32_t words;         // count + 1
};

// 3D faces 25, 26, 65 of kind 8 or 9; 2D faces 10026 of kind 10008.
bool readFace(const double* f, bool twoD, FaceView& v)
{
    // Fills v from the two header words and returns false for a face of another code or kind, or
    // one whose values do not fit its count. The second header at f + 1 is read only after count
    // is known to be at least 1.
    v.code = code32(f);
    const int32_t count = countOf(f);
    if (count < 1) return false;
    v.words = count + 1;
    v.kind = code32(f + 1);
    v.values = countOf(f + 1);
    if (v.values < 0) return false;
    if (twoD) {
        // The 2D test uses codeOf instead of v.code because a 2D header may carry further bytes
        // above the code, which writeFace preserves.
        if (codeOf(f) != 10026 || v.kind != 10008) return false;
        v.stride = 2;
    } else {
        if (v.code != 25 && v.code != 26 && v.code != 65) return false;
        if (v.kind != 8 && v.kind != 9) return false;
        v.stride = v.kind == 8 ? 3 : 6;
    }
    // Codes 25 and 65 end in a three-value normal, 26 does not. A face 25 with four points of kind
    // 8 has 12 values, so its count must be at least 1 + 12 + 3 = 16.
    const int32_t tail = (!twoD && v.code != 26) ? 3 : 0;
    if (int64_t{v.values} + 1 + tail > count) return false;
    // Rounds down: values left over after the last whole point are not projected, but writeFace
    // still carries them across.
    v.n = v.values / v.stride;
    v.points = f + 2;
    v.normal = tail ? f + 2 + v.values : nullptr;
    return true;
}

void scaleAxes(Projection& p, double su, double sv)
{
    // Dividing the axes once lets a plain dot product give the finished coordinate. With X = (1,
    // 0, 0) and su = 2, a point 4 along X from the origin gets u = 2.
    su = scaleOrOne(su);
    sv = scaleOrOne(sv);
    for (int c = 0; c < 3; ++c) {
        p.x[c] /= su;
        p.y[c] /= sv;
    }
}

// Writes the face with (u, v) after each point's values.
int32_t writeFace(const double* face, const FaceView& v, const Projection& p, bool twoD, double* out,
                  int32_t capacity, int32_t* written)
{
    // Each point grows by two doubles. A face 25 of 17 words with four points needs 17 + 8 = 25.
    // The sum is 64-bit so that it cannot wrap before the capacity test, which must precede any
    // write to out.
    const int64_t words = int64_t{v.words} + 2 * int64_t{v.n};
    if (words > capacity) return kv::fail(1);
    std::vector<double> copy;
    // Output outgrows input, so writing point 0 in place would overwrite the start of point 1
    // before it is read. Only an identical address triggers the copy; otherwise the two buffers
    // must not overlap.
    if (out == face) {
        try {
            copy.assign(face, face + v.words);
        } catch (const std::bad_alloc&) {
            return kv::fail(10);
        }
        face = copy.data();
    }
    // Must follow the switch to the copy, or the loop would read points already overwritten.
    const double* pts = face + 2;
    const int32_t stride = v.stride;
    const int32_t outKind = twoD ? 10014 : (v.kind == 8 ? 14 : 15);
    // Header: 2D keeps the bytes above the code.
    const int32_t headCode = code32(face);
    // Both counts grow by 2n: the outer one covers the whole face, the inner one the point values
    // only. In the example of 17 words they go from 16 to 24 and from 12 to 20.
    out[0] = header(headCode, countOf(face) + 2 * v.n);
    out[1] = header(outKind, v.values + 2 * v.n);
    double* o = out + 2;
    for (int32_t i = 0; i < v.n; ++i) {
        const double* q = pts + int64_t{stride} * i;
        // 2D points have no third value, so q[2] would belong to the next point; the difference is
        // taken as 0 instead.
        double d[3] = {q[0] - p.o[0], q[1] - p.o[1], twoD ? 0.0 : q[2] - p.o[2]};
        const double u = p.x[0] * d[0] + p.x[1] * d[1] + p.x[2] * d[2];
        const double w = p.y[0] * d[0] + p.y[1] * d[1] + p.y[2] * d[2];
        std::memmove(o, q, sizeof(double) * static_cast<size_t>(stride));
        o[stride] = u;
        o[stride + 1] = w;
        o += stride + 2;
    }
    // Values past the whole points and the normal follow unchanged.
    const int64_t rest = v.words - 2 - int64_t{v.n} * stride;
    // For codes 25 and 65 this moves at least the normal, as in 17 - 2 - 12 = 3 words. It is zero
    // for a code 26 face with nothing after its points.
    if (rest > 0) std::memmove(o, pts + int64_t{v.n} * stride, sizeof(double) * static_cast<size_t>(rest));
    *written = static_cast<int32_t>(words);
    return 0;
}

Projection placed(const double* frame)
{
    Projection p{};
    std::memcpy(p.o, frame, sizeof p.o);
    std::memcpy(p.x, frame + 3, sizeof p.x);
    std::memcpy(p.y, frame + 6, sizeof p.y);
    return p;
}

// Turns X and Y by the angle from a to b about their cross product; a
// parallel pair reverses X when they point apart.
int32_t turnOnto(const double* a, const double* b, double* x, double* y)
{
    // On a failed angle the function returns before touching x and y, so the caller still has the
    // unturned axes.
    double c[3];
    cross3(a, b, c);
    const double c2 = dot3(c, c);
    // Also taken when either vector is zero; the dot product is then 0 and the axes stay as they
    // are. For a = (0, 0, 1) and b = (0, 0, -1), X = (1, 0, 0) becomes (-1, 0, 0) while Y stays,
    // so X x Y points along b.
    if (c2 == 0) {
        if (dot3(a, b) < 0)
            for (int k = 0; k < 3; ++k) x[k] = -x[k];
        return 0;
    }
    const double len = std::sqrt(c2);
    for (double& k : c) k /= len;
    double angle = 0;
    if (const int32_t st = m_a6vag3v(a, b, c, &angle)) return st;
    // A point followed by a direction: the line runs through the zero point because x and y are
    // directions, not positions.
    const double axis[6] = {0, 0, 0, c[0], c[1], c[2]};
    double m[12];
    m_a6bgrm(axis, angle, m);
    double xr[3], yr[3];
    m_a6bm3v(x, 1, m, xr);
    m_a6bm3v(y, 1, m, yr);
    std::memcpy(x, xr, sizeof xr);
    std::memcpy(y, yr, sizeof yr);
    return 0;
}

// Shared body of the 3D entries. Fails with 5 for an unreadable face, 1 for too little room and 10
// when the work copy cannot be allocated; *written is set only on success.
int32_t faceTex(const double* face, const double* frame, double su, double sv, double* out, int32_t capacity,
                int32_t* written, bool turn)
{
    FaceView v{};
    if (!readFace(face, false, v)) return kv::fail(5);
    Projection p = placed(frame);
    if (turn) {
        double n[3];
        // Prefers the normal stored in the face; a code 26 face has none, so one is computed from
        // its points.
        if (v.normal) {
            std::memcpy(n, v.normal, sizeof n);
        } else if (const int32_t st = m_a6pnrx(v.points, v.n, v.stride, n)) {
            return kv::fail(st);
        }
        if (const int32_t st = turnOnto(frame + 9, n, p.x, p.y)) return kv::fail(st);
    }
    scaleAxes(p, su, sv);
    return writeFace(face, v, p, false, out, capacity, written);
}

int32_t faceTex2d(const double* face, const double* frame, double su, double sv, double* out, int32_t capacity,
                  int32_t* written, bool mirror)
{
    FaceView v{};
    if (!readFace(face, true, v)) return kv::fail(5);
    Projection p = placed(frame);
    // Drops the third components, so the projection depends only on the frame's first two
    // coordinates.
    p.o[2] = p.x[2] = p.y[2] = 0;
    if (mirror) {
        // The sign of the area, taken together with the third component of the frame's Z, decides
        // whether X is reversed. Area starts at 0, which means no reversal, and azerr is put back
        // so this side computation leaves no error behind.
        double area = 0;
        const int32_t saved = azerr;
        m_a6par(v.points, v.n, &area);
        azerr = saved;
        if (frame[11] * area < 0)
            for (double& k : p.x) k = -k;
    }
    scaleAxes(p, su, sv);
    return writeFace(face, v, p, true, out, capacity, written);
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

extern "C" KV_EXPORT int32_t agpltex(const double* face, const double* frame, double su, double sv, double* out,
                                     int32_t capacity, int32_t* written)
{
    return faceTex(face, frame, su, sv, out, capacity, written, true);
}

// Projects with the frame's X and Y as given, so the Z triple of the frame is not read.
extern "C" KV_EXPORT int32_t agpltex1(const double* face, const double* frame, double su, double sv, double* out,
                                      int32_t capacity, int32_t* written)
{
    return faceTex(face, frame, su, sv, out, capacity, written, false);
}

extern "C" KV_EXPORT int32_t agpltexTwin(const double* face, const double* frame, double su, double sv,
                                         double* out, int32_t capacity, int32_t* written)
{
    return faceTex2d(face, frame, su, sv, out, capacity, written, true);
}

extern "C" KV_EXPORT int32_t agpltex1Twin(const double* face, const double* frame, double su, double sv,
                                          double* out, int32_t capacity, int32_t* written)
{
    return faceTex2d(face, frame, su, sv, out, capacity, written, false);
}

// out must hold 2n doubles, and stride counts doubles between points and must be at least 3. With
// origin (1, 0, 0), X = (1, 0, 0) and su = 2, the point (5, 0, 0) gives u = 2.
extern "C" KV_EXPORT void agPlaneTexCoords(const double* points, int32_t n, int32_t stride, const double* frame,
                                           double su, double sv, double* out)
{
    su = scaleOrOne(su);
    sv = scaleOrOne(sv);
    for (int32_t i = 0; i < n; ++i) {
        const double* q = points + int64_t{stride} * i;
        const double d[3] = {q[0] - frame[0], q[1] - frame[1], q[2] - frame[2]};
        out[2 * int64_t{i}] = dot3(frame + 3, d) / su;
        out[2 * int64_t{i} + 1] = dot3(frame + 6, d) / sv;
    }
}

namespace kv::solidgen {
namespace {

// The frame's X and Y turned from Z onto the surface normal n, then the
// angle from that X to t about n: its cosine and sine.
void alignedFrame(const double* frame, const double* n, const double* t, double* x, double* y, double* cs,
                  double* sn)
{
    std::memcpy(x, frame + 3, sizeof(double) * 3);
    std::memcpy(y, frame + 6, sizeof(double) * 3);
    // Failures here are absorbed: the axes fall back to the frame's own, the angle to 0, and azerr
    // regains its earlier value.
    const int32_t saved = azerr;
    if (turnOnto(frame + 9, n, x, y) != 0) {
        std::memcpy(x, frame + 3, sizeof(double) * 3);
        std::memcpy(y, frame + 6, sizeof(double) * 3);
    }
    double theta = 0;
    // A zero n offers no axis to measure about, so null is passed in its place.
    if (m_a6vag3v(x, t, dot3(n, n) > 0 ? n : nullptr, &theta) != 0) theta = 0;
    azerr = saved;
    *cs = std::cos(theta);
    *sn = std::sin(theta);
}

}  // namespace
}  // namespace kv::solidgen

extern "C" KV_EXPORT int32_t agsmtexvv(const double* vertices, int32_t rowDoubles, int32_t vertexDoubles,
                                       const double* profile, int32_t profileWords, const double* path,
                                       int32_t pathWords, const double* frame, double uScale, double vScale,
                                       double* out)
{
    // Too few doubles for one point or one row counts as an empty grid: success, with out
    // untouched. Otherwise out receives two doubles for each point, row by row.
    if (rowDoubles < 3 || vertexDoubles < rowDoubles) return 0;
    const double U = scaleOrOne(uScale), V = scaleOrOne(vScale);
    const int32_t cols = rowDoubles / 3;
    const int32_t rows = vertexDoubles / rowDoubles;
    std::vector<double> S, L, Q;
    try {
        S.assign(static_cast<size_t>(cols), 0.0);
        L.assign(static_cast<size_t>(rows), 0.0);
        // Six doubles a row leave room for a start and an end point for each path segment.
        Q.assign(static_cast<size_t>(rows) * 6, 0.0);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    // Running edge length along the first row in units of U; the other rows reuse it, so a column
    // has the same length value throughout.
    for (int32_t i = 0; i + 1 < cols; ++i)
        S[static_cast<size_t>(i) + 1] = S[static_cast<size_t>(i)] +
                                        std::sqrt(dist2(vertices + 3 * i, vertices + 3 * (i + 1))) / U;
    if (rows > 1) {
        int32_t got = 0;
        if (const int32_t st = agPathToPoints(path, pathWords, Q.data(), nullptr, static_cast<int32_t>(Q.size()),
                                              &got, nullptr, nullptr, 0, nullptr))
            return st;
        // The path comes back either as single points or as start and end pairs. With three rows,
        // 9 doubles mean points at 0, 3 and 6, and 12 mean pairs at 0 and 6. With two rows both
        // readings give the same single segment.
        const int32_t stride = got == 3 * rows ? 3 : 6;
        int32_t at = 0;
        for (int32_t j = 0; j + 1 < rows; ++j) {
            // A segment beyond the doubles received adds no length, so L stays level instead of
            // reading unset points.
            const double dq = at + 6 <= got ? std::sqrt(dist2(Q.data() + at, Q.data() + at + 3)) / V : 0.0;
            L[static_cast<size_t>(j) + 1] = L[static_cast<size_t>(j)] + dq;
            at += stride;
        }
    }
    // The directions start at zero, so if a read leaves them unset, n is zero and alignedFrame
    // keeps the frame's axes unturned.
    double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, n[3];
    const int32_t saved = azerr;
    agrdGetS(profile, profileWords, nullptr, t1);
    agrdGetS(path, pathWords, nullptr, t2);
    azerr = saved;
    cross3(t1, t2, n);
    double x[3], y[3], cs = 1, sn = 0;
    alignedFrame(frame, n, t1, x, y, &cs, &sn);
    const double d[3] = {frame[0] - vertices[0], frame[1] - vertices[1], frame[2] - vertices[2]};
    const double ou = -dot3(d, x) / U;
    const double ov = -dot3(d, y) / V;
    double* o = out;
    for (int32_t j = 0; j < rows; ++j) {
        const double Lj = L[static_cast<size_t>(j)];
        for (int32_t i = 0; i < cols; ++i) {
            const double Si = S[static_cast<size_t>(i)];
            *o++ = Si * cs - Lj * sn - ov;
            *o++ = Si * sn + Lj * cs + ou;
        }
    }
    return 0;
}

extern "C" KV_EXPORT int32_t agsmtex(const double* profile, int32_t a, const double* path, int32_t b,
                                     const double* frame, double uScale, double vScale, double* out)
{
    if (a < 1 || b < 1) return 0;
    const double U = scaleOrOne(uScale), V = scaleOrOne(vScale);
    double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0}, n[3];
    // A single point has no edge and leaves its direction zero, which makes n zero as well.
    if (a >= 2)
        for (int c = 0; c < 3; ++c) t1[c] = profile[3 + c] - profile[c];
    if (b >= 2)
        for (int c = 0; c < 3; ++c) t2[c] = path[3 + c] - path[c];
    cross3(t1, t2, n);
    double x[3], y[3], cs = 1, sn = 0;
    alignedFrame(frame, n, t1, x, y, &cs, &sn);
    const double d[3] = {frame[0] - profile[0], frame[1] - profile[1], frame[2] - profile[2]};
    const double u0 = -dot3(d, x) / U;
    const double v0 = -dot3(d, y) / V;
    double v = v0;
    double* o = out;
    for (int32_t k = 0; k < b; ++k) {
        // v runs on from station to station, while u restarts at u0 for each. Profile edges of 3
        // and 4 with U = 1 give u0, u0 + 3 and u0 + 7.
        if (k > 0) v += std::sqrt(dist2(path + 3 * (k - 1), path + 3 * k)) / V;
        double u = u0;
        for (int32_t i = 0; i < a; ++i) {
            if (i > 0) u += std::sqrt(dist2(profile + 3 * (i - 1), profile + 3 * i)) / U;
            *o++ = u * cs - v * sn;
            *o++ = u * sn + v * cs;
        }
    }
    return 0;
}
