// Plane tests of faces: the validity of one face's plane polygon and the line
// in which two faces meet.
//
// Invariants
//  - The kernel tolerance is as found on every exit of a8PlChk.
//  - The line keeps its direction when moved through a touching vertex.
#include <algorithm>
#include <cmath>

#include "../contact/contact_internal.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/polyline.h"
#include "hlwad/worklevel.h"
#include "solid/solidtables.h"

using namespace kv::solid;
using namespace kv::solid::contact;

// Sets *result to 0 for a usable polygon, 1 for a vertex off the plane, 2 for an outline that
// crosses itself and 3 when no plane can be formed. It is written only when the returned status is
// 0, so test the status first.
extern "C" KV_EXPORT int32_t a8PlChk(const double* face, int32_t* result)
{
    kv::WorkLevel level("a8PlChk");
    ToleranceScope keepEps;
    const int32_t code = codeAt(face), kind = kindOf(code);
    if (kind != 25 && kind != 26 && kind != 65) return kv::fail(2);
    const double* list = face + 1;
    int32_t dim = 0, stride = 0;
    // Face vertices are closed point lists: 8, 9, 14, 15 (or 2D forms).
    const int32_t pointKind = countAt(face) < 1 ? 0 : kindOf(codeAt(list));
    // A face with a count below 1 has no list header to read: its point kind is 0 and it ends here
    // with status 5.
    if ((pointKind != 8 && pointKind != 9 && pointKind != 14 && pointKind != 15) ||
        a8StrideOfChecked(codeAt(list), dim, stride) != 0)
        return kv::fail(5);
    FaceList f;
    if (!faceOf(face, f)) return kv::fail(2);
    const int32_t n = f.points;
    if (n <= 2) {
        *result = 3;
        return 0;
    }
    const double* pts = list + 1;
    double* flat = nullptr;
    const double* points2 = pts;
    if (f.dim == 3) {
        double normal[3];
        if (f.normal) {
            std::copy(f.normal, f.normal + 3, normal);
        } else if (quiet([&] { return m_a6pnrx(pts, n, stride, normal); }) != 0 &&
                   quiet([&] { return m_a6pnrex(pts, n, stride, normal); }) != 0) {
            *result = 3;
            return 0;
        }
        // As used below, frame holds the origin in 0 to 2 and the two in-plane axes in 3 to 5 and
        // 6 to 8.
        double frame[12];
        if (quiet([&] { return m_a6tmlzx(pts, n, stride, normal, frame); }) != 0) {
            *result = 3;
            return 0;
        }
        if (takeDoubles(2 * int64_t{n}, &flat) != 0) return kv::fail(10);
        const double eps = keepEps.found();
        for (int32_t i = 0; i < n; ++i) {
            const double* p = pts + static_cast<int64_t>(i) * stride;
            const double d[3] = {p[0] - frame[0], p[1] - frame[1], p[2] - frame[2]};
            flat[2 * i] = frame[3] * d[0] + frame[4] * d[1] + frame[5] * d[2];
            flat[2 * i + 1] = frame[6] * d[0] + frame[7] * d[1] + frame[8] * d[2];
            // Height above the plane through the frame's origin. A height equal to eps still
            // passes; the first vertex beyond it ends the test, so result 1 comes before any
            // crossing is looked for.
            const double h = normal[0] * d[0] + normal[1] * d[1] + normal[2] * d[2];
            if (h > eps || h < -eps) {
                *result = 1;
                return 0;
            }
        }
        points2 = flat;
    } else if (stride != 2) {
        // m_a6lcnj gets bare x, y pairs, so points with extra values are packed first; stride 2 is
        // passed in place.
        if (takeDoubles(2 * int64_t{n}, &flat) != 0) return kv::fail(10);
        for (int32_t i = 0; i < n; ++i) flat[2 * i] = pts[i * stride], flat[2 * i + 1] = pts[i * stride + 1];
        points2 = flat;
    }
    int32_t crossing = 0;
    if (const int32_t st = m_a6lcnj(points2, n, &crossing); st != 0) return kv::fail(st);
    *result = crossing ? 2 : 0;
    return 0;
}

namespace {

// The plane of a 3D face: the stored normal of 25 with its last point, else
// the Newell normal of its points with its first.
void facePlane(const double* face, double* plane, const double*& pts, int32_t& n)
{
    const double* list = face + 1;
    pts = list + 1;
    // The point list's own count, as far as the face holds it.
    n = countAt(face) < 1 ? 0 : std::clamp(countAt(list), 0, countAt(face) - 1) / 3;
    if (codeAt(face) == 25 && countAt(face) >= 4 && n > 0) {
        // With count 13 and three points, the points fill words 2 to 10 and the normal words 11 to
        // 13: 13 - 2 = 11, and the last point starts at 8.
        const double* normal = face + countAt(face) - 2;
        std::copy(normal - 3, normal, plane);
        std::copy(normal, normal + 3, plane + 3);
        return;
    }
    std::copy(pts, pts + 3, plane);
    StatusKeeper keep;
    m_a6pnr3(pts, n, plane + 3);
}

// The smallest and largest signed distances of the points from a plane.
struct Extremes {
    double min = 0, max = 0;
    // Null until a point is seen, which also marks an empty list. Without that test, distances 2
    // and 5 would leave min at its initial 0.
    const double* minAt = nullptr;
    const double* maxAt = nullptr;
};
Extremes extremes(const double* pts, int32_t n, const double* origin, const double* normal)
{
    Extremes e;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = pts + 3 * i;
        const double d =
            (p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] + (p[2] - origin[2]) * normal[2];
        if (!e.minAt || d < e.min) e.min = d, e.minAt = p;
        if (!e.maxAt || d > e.max) e.max = d, e.maxAt = p;
    }
    return e;
}

void moveThrough(double* line, const double* v)
{
    // Taken before the loop overwrites the line's first point.
    const double d[3] = {line[3] - line[0], line[4] - line[1], line[5] - line[2]};
    for (int i = 0; i < 3; ++i) line[i] = v[i], line[3 + i] = v[i] + d[i];
}

}  // namespace

// Sets *kind to 2 when the line applies, 0 for faces in one plane or without points, and -1 when
// they do not meet. Only distances from the planes are tested, so kind 2 does not prove that the
// outlines overlap along the line.
extern "C" KV_EXPORT void a8FaceCutLine(const double* a, const double* b, double* line, int32_t* kind)
{
    double pa[6] = {}, pb[6] = {};
    const double *ptsA = nullptr, *ptsB = nullptr;
    int32_t na = 0, nb = 0;
    facePlane(a, pa, ptsA, na);
    facePlane(b, pb, ptsB, nb);
    int32_t flag = 0;
    m_a6pcpp(pa, pb, line, &flag);
    if (flag != 2) {
        *kind = flag == 0 ? 0 : -1;
        return;
    }
    const double eps = kernelEps();
    // Each face is measured against the other's plane, with the other's first point as origin.
    const Extremes ea = extremes(ptsA, na, ptsB, pb + 3);
    const Extremes eb = extremes(ptsB, nb, ptsA, pa + 3);
    if (!ea.minAt || !eb.minAt ||
        (eps >= std::fabs(ea.min) && eps >= std::fabs(ea.max) && eps >= std::fabs(eb.min) && eps >= std::fabs(eb.max))) {
        *kind = 0;
        return;
    }
    const double rA = std::min(std::fabs(ea.min), std::fabs(ea.max));
    const double* vA = std::fabs(ea.min) <= std::fabs(ea.max) ? ea.minAt : ea.maxAt;
    const double rB = std::min(std::fabs(eb.min), std::fabs(eb.max));
    const double* vB = std::fabs(eb.min) <= std::fabs(eb.max) ? eb.minAt : eb.maxAt;
    const double prodA = ea.min * ea.max, prodB = eb.min * eb.max;
    // A positive product puts all of A on one side of B's plane, and rA is then the gap. Distances
    // 0.5 to 3 give 1.5 and a gap of 0.5; -2 to 3 give -6, so A straddles the plane.
    if (prodA > 0) {
        *kind = rA > eps ? -1 : 2;
        return;
    }
    if (prodB > 0) {
        *kind = rB > eps ? -1 : 2;
        return;
    }
    *kind = 2;
    // A zero product means an extreme vertex lies exactly on the other plane, and vA or vB is that
    // vertex. A is served first; B only when A has none.
    if (prodA == 0) moveThrough(line, vA);
    else if (prodB == 0) moveThrough(line, vB);
}
