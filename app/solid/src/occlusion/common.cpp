// The pass's projection, view and eye conversions, record planes and the
// face helpers of the occlusion routines.
#include <algorithm>
#include <cmath>

#include "hlwa6/plane.h"
#include "occlusion_internal.h"
#include "solid/kinds.h"

namespace kv::solid::occlusion {
namespace {
HiddenViewState gView{1, 1.0};
}

// Takes the pass's mode and distance at construction; a later change does not reach an existing
// object.
Depth::Depth(const double* plane) : Depth(plane, perspective(), viewDistance()) {}

Depth::Depth(const double* plane, bool persp, double d) : persp_(persp)
{
    const double* p = plane;
    const double* n = plane + 3;
    if (!persp_) {
        // Solves the plane equation for z, so the normal's z must not be zero. Point (0,0,5) with
        // normal (1,0,1) gives t_ 1, u_ 0 and c_ 5, and at x = 2 the depth is 3.
        t_ = n[0] / n[2];
        u_ = n[1] / n[2];
        c_ = p[0] * t_ + p[1] * u_ + p[2];
    } else {
        // The eye is at the origin looking along negative z, and x and y are projected
        // coordinates. Point (0,0,-4), normal (1,0,1) and d = 2 give a_ 8 and b_ -2; at x = 1 the
        // depth is 8 / (1 - 2) = -8.
        a_ = -d * (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]);
        b_ = -d * n[2];
        nx_ = n[0];
        ny_ = n[1];
    }
}

double Depth::at(double x, double y) const
{
    return persp_ ? a_ / (x * nx_ + y * ny_ + b_) : c_ - x * t_ - y * u_;
}

// Checks a face record and fills a view that points into it, so the record must outlive the view.
// The view is partly filled even when the call fails.
int32_t readFace(const double* face, FaceView& view)
{
    const int32_t count = countAt(face);
    if (count < 1) return kv::fail(2);
    view.pseudo = face + 1;
    view.kind = codeAt(face + 1);
    view.values = countAt(face + 1);
    int32_t dim = 0, stride = 0;
    {
        StatusKeeper keep;
        if (a8StrideOf(view.kind, &dim, &stride) != 0 || dim != 3) return kv::fail(5);
    }
    // Code 26 carries no normal behind its points; the other faces end in three words for it. Four
    // points of stride 3 need a count of 16 with the normal and 13 without.
    const int32_t tail = codeAt(face) == 26 ? 0 : 3;
    if (view.values < 0 || int64_t{view.values} + 1 + tail > count) return kv::fail(2);
    view.stride = stride;
    view.points = view.values / stride;
    return 0;
}

// Rebuilds the face in eye space and takes its plane there: the first vertex and a normal computed
// from all the points. copy needs 1 + 3 * points doubles.
int32_t eyePlane(const FaceView& f, double* copy, double* plane)
{
    // Read with the face's stride, so vectors are never taken for points.
    for (int32_t i = 0; i < f.points; ++i) std::copy(f.pseudo + 1 + i * f.stride, f.pseudo + 4 + i * f.stride, copy + 1 + 3 * i);
    copy[0] = header(8, 3 * f.points);
    // Runs in place, which a8Unproject allows because it reads each point before writing it.
    a8Unproject(viewDistance(), copy + 1, f.points, copy + 1);
    std::copy(copy + 1, copy + 4, plane);
    if (const int32_t st = m_a6pnr3(copy + 1, f.points, plane + 3); st != 0) return kv::fail(st);
    return 0;
}

}  // namespace kv::solid::occlusion

using namespace kv::solid;
using namespace kv::solid::occlusion;

extern "C" KV_EXPORT void a8SetHiddenViewState(int32_t mode, double distance) { gView = {mode, distance}; }
extern "C" KV_EXPORT HiddenViewState a8GetHiddenViewState(void) { return gView; }

extern "C" KV_EXPORT int32_t aeEyeToView(int32_t mode, double d, const double* points, int32_t n, double* out)
{
    if (mode == 1) {
        if (out != points) std::copy(points, points + 3 * static_cast<int64_t>(n), out);
        return 0;
    }
    if (mode != 2) return kv::fail(3);
    for (int32_t i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        // A point at or behind the eye is scaled as if it were 1e-12 in front, which avoids a
        // division by zero. With d = 2, (3,1,-4) has s = 0.5 and becomes (1.5,0.5,-4).
        const double s = p[2] <= -1e-12 ? d / -p[2] : d / 1e-12;
        const double z = p[2];
        out[3 * i] = p[0] * s;
        out[3 * i + 1] = p[1] * s;
        out[3 * i + 2] = z;
    }
    return 0;
}

// Undoes the scaling of aeEyeToView for points in front of the eye: with d = 2, (1.5,0.5,-4) has s
// = 2 and returns to (3,1,-4). The depth is the true one on both sides, which is what makes this
// possible.
extern "C" KV_EXPORT void a8Unproject(double d, const double* points, int32_t n, double* out)
{
    for (int32_t i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        const double s = std::fabs(p[2] / d);
        const double z = p[2];
        out[3 * i] = p[0] * s;
        out[3 * i + 1] = p[1] * s;
        out[3 * i + 2] = z;
    }
}

// Writes a point of the record's plane and then its normal, six doubles in all. Faces give their
// first vertex, the other accepted codes the origin and third axis of a stored frame.
extern "C" KV_EXPORT int32_t a8RecNormal(const double* record, double* plane)
{
    int32_t code = codeAt(record);
    if (code == 25 || code == 26) {
        FaceView f{};
        if (const int32_t st = readFace(record, f); st != 0) return st;
        if (f.points < 1) return kv::fail(5);
        std::copy(f.pseudo + 1, f.pseudo + 4, plane);
        if (code == 25) {
            // The normal is the last three words: with a count of 16, words 14 to 16.
            const double* n = record + countAt(record) - 2;
            std::copy(n, n + 3, plane + 3);
            return 0;
        }
        const int32_t st = m_a6pnrx(f.pseudo + 1, f.values / (f.kind == 9 ? 6 : 3), f.kind == 9 ? 6 : 3, plane + 3);
        return st == 0 ? 0 : kv::fail(st);
    }
    if (code == 149) {
        // The record it wraps must lie inside it.
        if (countAt(record) < 1 || !countedFits(1, countAt(record + 1), 1, countAt(record))) return kv::fail(2);
        ++record;
        // The wrapped record is read in the layout of code 44, whatever its own code.
        code = 44;
    }
    if (code == 44 || code == 47 || (code >= 140 && code <= 143)) {
        if (countAt(record) < 1) return kv::fail(2);
        const int32_t k = kv::db::highInt(record + 1);
        // The frame fills words k + 2 to k + 13, so k + 14 words are needed. With k = 5 the normal
        // is in words 16 to 18 of at least 19.
        if (!countedFits(2 + 12, k, 1, recordWords(record))) return kv::fail(2);
        const double* frame = record + k + 2;
        std::copy(frame, frame + 3, plane);
        std::copy(frame + 9, frame + 12, plane + 3);
        return 0;
    }
    return kv::fail(2);
}

// Drops z and closes the loop, so that each neighbouring pair of points is an edge. points needs
// room for one point more than the face has; a loop that already ends on its first point gets no
// extra one.
extern "C" KV_EXPORT int32_t a8FaceOutline2(const double* pseudo, const double* box3, double* points, double* box2,
                                            int32_t* n)
{
    int32_t dim = 0, stride = 0;
    if (a8StrideOf(codeAt(pseudo), &dim, &stride) != 0) return kv::fail(5);
    const int32_t m = countAt(pseudo) / stride;
    int32_t k = 0;
    for (int32_t i = 0; i < m; ++i, ++k) {
        points[2 * k] = pseudo[1 + i * stride];
        points[2 * k + 1] = pseudo[2 + i * stride];
    }
    if (k > 0 && (points[2 * k - 2] != points[0] || points[2 * k - 1] != points[1])) {
        points[2 * k] = points[0];
        points[2 * k + 1] = points[1];
        ++k;
    }
    box2[0] = box3[0], box2[1] = box3[1], box2[2] = box3[3], box2[3] = box3[4];
    *n = k;
    return 0;
}

extern "C" KV_EXPORT void a8RecSide(const double* record, const double* plane, int32_t* side)
{
    // Code 9 has a vector after each point; the wider stride keeps it from being tested as a
    // point.
    const int32_t stride = codeAt(record) == 9 ? 6 : 3;
    m_a6lpcn(stride, record + 1, countAt(record) / stride, plane, side);
}

extern "C" KV_EXPORT int32_t a8LoopToFace(const double* points, int32_t n, const double* plane, double* out,
                                          int32_t capacity, int32_t* written)
{
    // Two headers, 3n coordinates and a normal: 17 words for four points.
    const int64_t words = 3 * int64_t{n} + 5;
    if (words > capacity) return kv::fail(1);
    const Depth depth(plane);
    const bool reversed = plane[5] < 0;
    out[0] = header(25, static_cast<int32_t>(words - 1));
    out[1] = header(8, 3 * n);
    double* v = out + 2;
    for (int32_t i = 0; i < n; ++i) {
        // With a normal facing away the loop is walked backwards, so that its turning sense agrees
        // with the normal.
        const double* p = points + 2 * (reversed ? n - 1 - i : i);
        v[3 * i] = p[0];
        v[3 * i + 1] = p[1];
        v[3 * i + 2] = depth.at(p[0], p[1]);
    }
    double* normal = v + 3 * n;
    if (!perspective()) {
        std::copy(plane + 3, plane + 6, normal);
    } else {
        // In perspective the vertices hold projected x and y, which the eye-space normal no longer
        // fits, so it is computed anew. A loop that yields no normal is dropped: zero words, but
        // no error.
        StatusKeeper keep;
        if (m_a6pnr3(v, n, normal) != 0) {
            *written = 0;
            return 0;
        }
    }
    *written = static_cast<int32_t>(words);
    return 0;
}

// n and capacity count doubles, not faces. A face without points still yields a header with count
// 0, so outlines and faces stay in step.
extern "C" KV_EXPORT int32_t a8FacesToOutlines2(const double* faces, int32_t n, double* out, int32_t capacity,
                                                int32_t* written)
{
    int64_t at = 0;
    for (int64_t pos = 0; pos < n;) {
        if (!fits(faces, n, pos)) return kv::fail(2);
        const double* h = faces + pos;
        const int32_t values = countAt(h) >= 1 ? countAt(h + 1) : 0;
        if (values < 0 || values > countAt(h) - 1) return kv::fail(2);
        const int32_t m = values / 3;
        // Asks for the header and a closing point even if the loop turns out to be closed already:
        // 11 words for four points.
        if (at + 2 * int64_t{m} + 3 > capacity) return kv::fail(1);
        const double* v = h + 2;
        double* o = out + at;
        int32_t k = 0;
        for (int32_t i = 0; i < m; ++i, ++k) o[1 + 2 * k] = v[3 * i], o[2 + 2 * k] = v[3 * i + 1];
        if (m > 0 && (o[2 * k - 1] != o[1] || o[2 * k] != o[2])) {
            o[1 + 2 * k] = o[1], o[2 + 2 * k] = o[2];
            ++k;
        }
        o[0] = header(10008, 2 * k);
        at += 2 * k + 1;
        pos += recordWords(h);
    }
    *written = static_cast<int32_t>(at);
    return 0;
}
