// Points and lines against planar faces, and the segments a line has in two
// faces.
//
// Invariants
//  - avslin and avpcll take their scratch in their own levels, closed on
//    every exit.
//  - A piece of a list shorter than eps (the kernel gives it no position) is
//    no contact.
#include <algorithm>
#include <cmath>

#include "booleans/faceset.h"
#include "faces_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/line3.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment3.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::booleans::faces {
namespace {

bool allZero(const double* frame)
{
    for (int k = 0; k < 12; ++k)
        if (frame[k] != 0) return false;
    return true;
}

// Whether a point lies on one of a list's segments (ends included).
bool touchesSegments(const double* point, const double* list, int32_t n)
{
    for (int32_t s = 0; s + 1 < n; s += 2) {
        int32_t pos = 3;
        StatusKeeper keep;
        if (m_a63cn3(point, list + 3 * s, &pos) != 0) continue;
        if (pos >= -1 && pos <= 1) return true;
    }
    return false;
}

// The line's pieces in a polygon (2D) when a corner lies within eps of the
// line but an edge from it crosses the other plane steeply more than eps
// away. The kernel's clip puts such a corner on the line; another face
// through that edge, turned otherwise against the plane, finds the corner
// more than eps from its own line and keeps the crossing, so the two faces'
// cuts would not meet. The crossing's distance along the edge and the edge's
// slope to the plane (from `plane`, the corners' signed distances to it) are
// the same in every face through the edge, so here that corner is off the
// line and its edges' true crossings are taken: all those faces decide it
// alike. An edge nearer parallel to the plane than kSteep still touches it
// at the corner when its crossing lies within the snap (3 eps) of it, which
// joins them in the faces beside, or when the other face runs on no more
// than the snap behind this one (shallowToo false): the faces through the
// edge behind it meet the other face over no more than that, and cut it at
// the corner too. Else the faces behind, a cap's sides, cross the other
// face at the edge's true crossing, and so does this face.
// Returns false when no corner is so placed (the kernel's clip stands);
// its scratch is taken in the caller's level.
bool clipAtSteepCrossings(const double* points, int32_t n, const double* box, const double* line, const double* plane,
                          bool shallowToo, double* out, int32_t capacity, int32_t* doubles, int32_t* status)
{
    if (n >= 2 && points[2 * (n - 1)] == points[0] && points[2 * (n - 1) + 1] == points[1]) --n;
    if (n < 3) return false;
    const double e = eps();
    const double dl[2] = {line[2] - line[0], line[3] - line[1]};
    const double length = std::hypot(dl[0], dl[1]);
    if (length <= e) return false;
    // Distances to the line, corners on it, crossings: the caller's level.
    double *d = nullptr, *on = nullptr, *found = nullptr;
    if (m_adgwbd(n, &d) != 0 || m_adgwbd(n, &on) != 0 || m_adgwbd(2 * n, &found) != 0)
        return *status = kv::fail(20), true;
    for (int32_t i = 0; i < n; ++i)
        d[i] = (dl[0] * (points[2 * i + 1] - line[1]) - dl[1] * (points[2 * i] - line[0])) / length;
    const auto crossing = [&](int32_t i, int32_t j, double* x) {
        const double f = d[i] / (d[i] - d[j]);
        x[0] = points[2 * i] + f * (points[2 * j] - points[2 * i]);
        x[1] = points[2 * i + 1] + f * (points[2 * j + 1] - points[2 * i + 1]);
    };
    // An edge from a near corner i to a corner j beyond the line, steep to
    // the plane, whose crossing lies more than eps from i (a shallow one:
    // more than the snap).
    const auto farCrossing = [&](int32_t i, int32_t j) {
        if (std::fabs(d[j]) <= e || d[i] * d[j] >= 0) return false;
        const double edge = std::hypot(points[2 * j] - points[2 * i], points[2 * j + 1] - points[2 * i + 1]);
        const bool shallow = std::fabs(plane[j] - plane[i]) < kSteep * edge;
        if (!shallowToo && shallow) return false;
        double x[2];
        crossing(i, j, x);
        const double far = std::hypot(x[0] - points[2 * i], x[1] - points[2 * i + 1]);
        return far > (shallow ? 3 * e : e);
    };
    bool steep = false;
    for (int32_t i = 0; i < n; ++i) {
        on[i] = 0;
        if (std::fabs(d[i]) > e) continue;
        const bool off = farCrossing(i, (i + n - 1) % n) || farCrossing(i, (i + 1) % n);
        on[i] = off ? 0 : 1;
        steep = steep || off;
    }
    if (!steep) return false;
    // Crossings as the kernel collects them (a corner on the line once, as
    // the start of its edge), with those corners off the line.
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = (i + 1) % n;
        if (on[i] != 0) {
            found[2 * k] = points[2 * i], found[2 * k + 1] = points[2 * i + 1], ++k;
        } else if (on[j] == 0 && d[i] * d[j] < 0) {
            crossing(i, j, found + 2 * k), ++k;
        }
    }
    *status = 0;
    *doubles = 0;
    if (k == 0) return true;
    if (k == 1) {
        if (capacity < 2) return *status = kv::fail(1), true;
        out[0] = found[0], out[1] = found[1], *doubles = 2;
        return true;
    }
    m_a6sort(line, found, k);
    int32_t w = 0;
    for (int32_t i = 1; i < k; ++i) {
        const double* a = found + 2 * (i - 1);
        const double* b = a + 2;
        if (std::hypot(b[0] - a[0], b[1] - a[1]) <= e) continue;
        const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        int32_t where = 1;
        {
            StatusKeeper keep;
            m_a6lcp2(mid, points, n, box, &where);
        }
        if (where == 1) continue;
        if (capacity - w < 4) return *doubles = w, *status = kv::fail(1), true;
        out[w++] = a[0], out[w++] = a[1], out[w++] = b[0], out[w++] = b[1];
    }
    *doubles = w;
    return true;
}

// Whether a point lies within eps of the outline of a face.
bool nearOutline(const double* p, const Face& f, double e)
{
    for (int32_t i = 0; i < f.n; ++i) {
        const double* a = f.points + 3 * i;
        const double* b = f.points + 3 * ((i + 1) % f.n);
        const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        const double l2 = dot3(ab, ab);
        const double t = l2 > 0 ? std::clamp(dot3(ap, ab) / l2, 0.0, 1.0) : 0.0;
        const double q[3] = {ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
        if (dot3(q, q) <= e * e) return true;
    }
    return false;
}

// Where a corner lies within eps of the line and an edge from it runs off
// at a shallow angle to the other plane (below kSteep), the line keeps
// within eps of that edge from the corner to the edge's true crossing. The
// kernel's clip reports the corner for the edge and drops the crossing, so
// when the line runs inside the face only along that sliver it finds no
// more than a touch at the corner. Where that crossing lies on the other
// face's outline (a ridge in the plane of the face beyond the edge), the
// other face's cut stops short of its outline by the stretch and that face
// stays whole, so such a stretch longer than eps is a piece (a lone point
// gives way to it). So too where the corner's other edge crosses the line
// steeply: the faces beyond the two edges end their cuts at the corner and
// at the crossing. Elsewhere the other face's cut goes on past the
// crossing through the face beyond the edge, and the touch stands (a piece
// there as well leaves solids open).
int32_t touchAlongShallowEdges(const double* points, int32_t n, const double* box, const double* line,
                               const double* plane, const double* frame, const Face& other, double* out,
                               int32_t capacity, int32_t* doubles)
{
    // Only a line the clip found no piece for: in a convex face a piece
    // means the line runs on through the face past the sliver.
    if (*doubles > 2) return 0;
    if (n >= 2 && points[2 * (n - 1)] == points[0] && points[2 * (n - 1) + 1] == points[1]) --n;
    if (n < 3) return 0;
    const double e = eps();
    const double dl[2] = {line[2] - line[0], line[3] - line[1]};
    const double length = std::hypot(dl[0], dl[1]);
    if (length <= e) return 0;
    const auto distance = [&](int32_t i) {
        return (dl[0] * (points[2 * i + 1] - line[1]) - dl[1] * (points[2 * i] - line[0])) / length;
    };
    // Whether the corner's other edge crosses the line more than eps away
    // and steeply: the face beyond it ends its cut at the corner, and the
    // face beyond the shallow edge, turned away from the corner, starts its
    // own at the crossing, so the stretch between is this face's to hold.
    // Where both edges are shallow the line cuts a sliver off the corner
    // that the faces beyond both edges carry.
    const auto steepBeyond = [&](int32_t i, int32_t j) {
        const int32_t k = j == (i + 1) % n ? (i + n - 1) % n : (i + 1) % n;
        const double di = distance(i), dk = distance(k);
        if (std::fabs(dk) <= e || di * dk >= 0) return false;
        const double edge = std::hypot(points[2 * k] - points[2 * i], points[2 * k + 1] - points[2 * i + 1]);
        return std::fabs(plane[k] - plane[i]) >= kSteep * edge;
    };
    for (int32_t i = 0; i < n; ++i) {
        const double di = distance(i);
        if (std::fabs(di) > e) continue;
        for (const int32_t j : {(i + n - 1) % n, (i + 1) % n}) {
            const double dj = distance(j);
            if (std::fabs(dj) <= e || di * dj >= 0) continue;
            const double* a = points + 2 * i;
            const double* b = points + 2 * j;
            const double edge = std::hypot(b[0] - a[0], b[1] - a[1]);
            if (std::fabs(plane[j] - plane[i]) >= kSteep * edge) continue;
            const double f = di / (di - dj);
            const double x[2] = {a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1])};
            if (f * edge <= e) continue;
            if (!steepBeyond(i, j)) {
                double x3[3];
                m_a6tri23(frame, x, 1, x3);
                if (!nearOutline(x3, other, e)) continue;
            }
            const double mid[2] = {(a[0] + x[0]) / 2, (a[1] + x[1]) / 2};
            int32_t where = 1;
            {
                StatusKeeper keep;
                m_a6lcp2(mid, points, n, box, &where);
            }
            if (where == 1) continue;
            if (*doubles == 2) *doubles = 0;
            if (capacity - *doubles < 4) return kv::fail(1);
            out[(*doubles)++] = a[0], out[(*doubles)++] = a[1], out[(*doubles)++] = x[0], out[(*doubles)++] = x[1];
        }
    }
    return 0;
}

// avslin; with `other`, the face whose plane the line also lies in, the
// corners near the line are decided as clipAtSteepCrossings and
// touchAlongShallowEdges say.
int32_t lineInFace(const double* face, const double* frame, const double* line, const double* other, double* out,
                   int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("avslin");
    const Face f = readFace(face);
    double* flat = nullptr;
    if (m_adgwbd(2 * std::max(f.n, 1), &flat) != 0) return kv::fail(20);
    m_a6tr32(frame, f.points, f.n, flat);
    double line2[4];
    m_a6tr32(frame, line, 2, line2);
    double box[4];
    m_a6lsq(flat, f.n, box);
    double* plane = nullptr;
    Face o;
    bool shallowToo = false;
    if (other) {
        o = readFace(other);
        const double nn = std::sqrt(dot3(o.normal, o.normal));
        if (o.n >= 1 && nn > 0 && f.n >= 3) {
            if (m_adgwbd(f.n, &plane) != 0) return kv::fail(20);
            for (int32_t i = 0; i < f.n; ++i) {
                const double* p = f.points + 3 * i;
                const double w[3] = {p[0] - o.points[0], p[1] - o.points[1], p[2] - o.points[2]};
                plane[i] = dot3(o.normal, w) / nn;
            }
            // How far the other face runs on behind this one (against its
            // normal, where the faces beside its edges lie).
            const double fn = std::sqrt(dot3(f.normal, f.normal));
            double behind = 0;
            for (int32_t k = 0; fn > 0 && k < o.n; ++k) {
                const double* q = o.points + 3 * k;
                const double w[3] = {q[0] - f.points[0], q[1] - f.points[1], q[2] - f.points[2]};
                behind = std::max(behind, -dot3(f.normal, w) / fn);
            }
            shallowToo = behind > 3 * eps();
        }
    }
    int32_t doubles = 0, status = 0;
    if (plane && clipAtSteepCrossings(flat, f.n, box, line2, plane, shallowToo, out, capacity, &doubles, &status)) {
        if (status != 0) return kv::fail(status == 20 ? 20 : 9);
    } else if (m_a6lcr2(flat, f.n, box, line2, out, capacity, &doubles) != 0) {
        return kv::fail(9);
    } else if (plane && touchAlongShallowEdges(flat, f.n, box, line2, plane, frame, o, out, capacity, &doubles) != 0) {
        return kv::fail(9);
    }
    const int32_t points = std::clamp(doubles, 0, capacity) / 2;
    m_a6tri23(frame, out, points, out);
    *count = points;
    return 0;
}

}  // namespace
}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

extern "C" KV_EXPORT int32_t avPointFaceList(const double* point, const double* const* faces, int32_t count,
                                             int32_t* cls, const double** face)
{
    if (count < 1 || !faces[0]) {
        *cls = 1;
        return 0;
    }
    if (is2D(faces[0])) {
        *cls = 1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = valuesOf(faces[i]) / 2;
            if (n < 1) continue;
            int32_t r = 1;
            StatusKeeper keep;
            m_a6lcpt(point, faces[i] + 2, n, &r);
            if (r != 1) {
                *cls = -1;
                *face = faces[i];
                return 0;
            }
        }
        return 0;
    }
    const double e = eps();
    int32_t front = 0, behind = 0, inPlane = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A face of the 2D form among 3D ones has two values a point, not three.
        if (is2D(faces[i])) continue;
        const Face f = readFace(faces[i]);
        if (f.n < 1) continue;
        const double v[3] = {point[0] - f.points[0], point[1] - f.points[1], point[2] - f.points[2]};
        const double s = dot3(f.normal, v);
        if (std::fabs(s) <= e) {
            double nearest[3];
            int32_t offset = 0, code = -1;
            StatusKeeper keep;
            if (m_a63pdf(f.points, f.n, f.normal, point, nearest, &offset, &code) == 0 && code == 0) {
                *cls = -1;
                *face = faces[i];
                return 0;
            }
            ++inPlane;
        } else if (s > e) {
            if (behind > 0) return *cls = -3, 0;
            ++front;
        } else {
            if (front > 0) return *cls = -3, 0;
            ++behind;
        }
    }
    *cls = front > 0 ? 0 : behind > 0 ? 1 : inPlane > 0 ? -2 : -3;
    return 0;
}

extern "C" KV_EXPORT int32_t avslin(const double* face, const double* frame, const double* line, double* out,
                                    int32_t capacity, int32_t* count)
{
    return lineInFace(face, frame, line, nullptr, out, capacity, count);
}

extern "C" KV_EXPORT int32_t avLineOverlap(const double* list1, int32_t n1, const double* list2, int32_t n2,
                                           double* out, int32_t capacity, int32_t* count, int32_t* contact)
{
    *count = 0;
    *contact = 0;
    const double e = eps();
    if (n1 < 1 || n2 < 1) return 0;
    if (n1 == 1 && n2 == 1) {
        if (m_a6bd02(3, list1, list2) <= e * e) *contact = 1;
        return 0;
    }
    if (n1 == 1 || n2 == 1) {
        const bool oneFirst = n1 == 1;
        if (touchesSegments(oneFirst ? list1 : list2, oneFirst ? list2 : list1, oneFirst ? n2 : n1)) *contact = 1;
        return 0;
    }
    int32_t w = 0;
    for (int32_t s1 = 0; s1 + 1 < n1; s1 += 2) {
        for (int32_t s2 = 0; s2 + 1 < n2; s2 += 2) {
            if (capacity - w < 6) {
                *count = w;
                return kv::fail(1);
            }
            double common[6];
            int32_t code = 0;
            m_a6bpr3(list1 + 3 * s1, list2 + 3 * s2, common, &code);
            if (code == 1 || code == 2) *contact = 1;
            if (code == 2) {
                std::copy(common, common + 6, out + w);
                w += 6;
            }
        }
    }
    *count = w;
    return 0;
}

extern "C" KV_EXPORT int32_t avpcll(const double* line, const double* faceA, double* frameA, const double* faceB,
                                    double* frameB, double* out, int32_t capacity, int32_t* count, int32_t* contact)
{
    *count = 0;
    *contact = 0;
    kv::WorkLevel level("avpcll");
    double* frames[2] = {frameA, frameB};
    const double* faces[2] = {faceA, faceB};
    for (int k = 0; k < 2; ++k) {
        if (!allZero(frames[k])) continue;
        const Face f = readFace(faces[k]);
        if (f.n < 3) return 0;
        m_a6tmlz(f.points, f.n, f.normal, frames[k]);
    }
    int32_t got[2] = {0, 0};
    double* lists[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        const int32_t room = 2 * std::max(headerCount(faces[k]), 2);
        if (m_adgwbd(room, &lists[k]) != 0) return kv::fail(20);
        if (const int32_t st = lineInFace(faces[k], frames[k], line, faces[1 - k], lists[k], room, &got[k]); st != 0)
            return st;
        if (got[k] < 1) return 0;
    }
    return avLineOverlap(lists[0], got[0], lists[1], got[1], out, capacity, count, contact);
}

extern "C" KV_EXPORT int32_t avpcls(const double* faceR, double* frameR, const double* faceO, double* out,
                                    int32_t capacity, int32_t* count)
{
    *count = 0;
    kv::WorkLevel level("avpcls");
    const Face r = readFace(faceR);
    const Face o = readFace(faceO);
    if (allZero(frameR)) {
        if (r.n < 3) return 0;
        m_a6tmlz(r.points, r.n, r.normal, frameR);
    }
    double* flatR = nullptr;
    double* flatO = nullptr;
    if (m_adgwbd(2 * r.n + 2, &flatR) != 0 || m_adgwbd(2 * o.n + 2, &flatO) != 0) return kv::fail(20);
    flatR[0] = kv::db::makeHeader(kv::db::to2DCode(EC::FaceNoNormal), 2 * r.n + 1);
    flatR[1] = kv::db::intPair(10008, 2 * r.n);
    flatO[0] = kv::db::makeHeader(kv::db::to2DCode(EC::FaceNoNormal), 2 * o.n + 1);
    flatO[1] = kv::db::intPair(10008, 2 * o.n);
    m_a6tr32(frameR, r.points, r.n, flatR + 2);
    m_a6tr32(frameR, o.points, o.n, flatO + 2);
    double box[4];
    m_a6lsq(flatR + 2, r.n, box);
    int32_t flat = 0;
    if (const int32_t st = avpc22(flatR, box, flatO, out, capacity / 3 * 2, &flat); st != 0) return st;
    if (flat == 2) {
        *count = 3;
    } else if (flat > 2) {
        m_a6tri23(frameR, out, flat / 2, out);
        *count = 3 * (flat / 2);
    }
    return 0;
}
