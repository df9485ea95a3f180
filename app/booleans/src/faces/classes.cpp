// The class of a face piece against the other figure, by a point strictly
// inside the piece: against a solid (avchi1), against the faces of a surface
// (avchim, avmcpt0) and for the division (avchimdan).
//
// Invariants
//  - avchim writes its result on every exit (-3 when no edge gives a test
//    point).
//  - avchi1 decides a piece that no fraction decides (no interior point, or
//    each on the other's boundary) by the centroid of its largest fan
//    triangle.
#include <algorithm>
#include <cmath>

#include "booleans/faceset.h"
#include "faces_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/solidtables.h"

namespace kv::booleans::faces {
namespace {

constexpr double kFractions[5] = {0.5, 0.6, 0.4, 0.7, 0.3};
// The share of a piece's farthest distance from a face's plane within
// which its points count as on the plane.
constexpr double kCrossingSlack = 0.01;
// The piece's points, less a closing copy of the first.
int32_t pointCount(const Face& f)
{
    int32_t n = f.n;
    if (n > 1 && f.points[0] == f.points[3 * n - 3] && f.points[1] == f.points[3 * n - 2] &&
        f.points[2] == f.points[3 * n - 1])
        --n;
    return n;
}

// Where a piece in the band of a face reaches the line where their planes
// cross and leans to one side of that face, while the face parts from the
// piece's plane beyond the band on the line's other side, the two cross
// there rather than run as one surface a few eps apart: both were cut
// along that line, and the face's pieces past the band are classed by
// their far points. The piece takes its side (1 behind, 0 in front) so
// that the strip beside the line goes with them; -1 where it does not so
// lie. lo and hi bound the piece's signed distances to the face's plane,
// nearest is the least of them in size.
int32_t sideAtCrossing(const Face& piece, const Face& f, double lo, double hi, double nearest, double e)
{
    // Points cut on the line carry the rounding of the cut.
    const double farthest = std::max(hi, -lo), slack = kCrossingSlack * farthest;
    if (farthest <= kCrossingSlack * e || nearest > slack) return -1;
    const double lean = hi <= slack ? -1 : lo >= -slack ? 1 : 0;
    if (lean == 0) return -1;
    // The face's points beyond the line lie on the other side of the
    // piece's plane from its points on the piece's side.
    const double turn = dot3(piece.normal, f.normal) > 0 ? 1 : -1;
    double beyond = 0;
    for (int32_t i = 0; i < f.n; ++i) {
        const double* w = f.points + 3 * i;
        const double v[3] = {w[0] - piece.points[0], w[1] - piece.points[1], w[2] - piece.points[2]};
        beyond = std::max(beyond, turn * lean * dot3(v, piece.normal));
    }
    if (beyond <= e) return -1;
    return lean < 0 ? 1 : 0;
}

// 2 when the piece lies in the plane of the face it is on with the same
// normal, 3 opposite, -1 when its points leave that plane; 1 or 0 for a
// piece that keeps a side where the planes cross (sideAtCrossing).
int32_t onFaceClass(const Face& piece, int32_t n, const double* onFace, double e)
{
    const Face f = readFace(onFace);
    const double* np = piece.normal;
    const double* nf = f.normal;
    const double h = dot3(np, nf);
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = h > 0 ? np[k] - nf[k] : np[k] + nf[k];
    if (dot3(d, d) <= 1e-30) return h > 0 ? 2 : 3;
    // A piece narrower than the band keeps every point in it even across a
    // steep face.
    const double c[3] = {np[1] * nf[2] - np[2] * nf[1], np[2] * nf[0] - np[0] * nf[2], np[0] * nf[1] - np[1] * nf[0]};
    if (dot3(c, c) > kSteep * kSteep) return -1;
    const double* last = f.points + 3 * (f.n - 1);
    double lo = 0, hi = 0, nearest = e;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = piece.points + 3 * i;
        const double v[3] = {p[0] - last[0], p[1] - last[1], p[2] - last[2]};
        const double s = dot3(v, nf);
        if (s * s > e * e) return -1;
        lo = std::min(lo, s), hi = std::max(hi, s), nearest = std::min(nearest, std::fabs(s));
    }
    if (const int32_t side = sideAtCrossing(piece, f, lo, hi, nearest, e); side != -1) return side;
    return h > 0 ? 2 : 3;
}

// The side of the face it is on that a piece keeps, when the piece leaves
// that face's plane: 1 behind (inside the solid), 0 in front, -1 when its
// points leave the band on both sides. A piece wholly in the band (a sliver
// across a steep face) keeps the side of its farthest point, whose distance
// from the plane *reach gives.
int32_t sideOfFace(const Face& piece, int32_t n, const double* onFace, double e, double* reach)
{
    const Face f = readFace(onFace);
    const double* last = f.points + 3 * (f.n - 1);
    bool front = false, behind = false;
    double farthest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = piece.points + 3 * i;
        const double v[3] = {p[0] - last[0], p[1] - last[1], p[2] - last[2]};
        const double s = dot3(v, f.normal);
        if (s > e) front = true;
        else if (s < -e) behind = true;
        if (std::fabs(s) > std::fabs(farthest)) farthest = s;
    }
    *reach = std::fabs(farthest);
    if (!front && !behind && farthest != 0) return farthest < 0 ? 1 : 0;
    if (front == behind) return -1;
    return behind ? 1 : 0;
}

// The centroid of the largest fan triangle of a 2D polygon.
void fanCentroid(const double* p, int32_t n, double* q)
{
    double best = -1;
    q[0] = p[0], q[1] = p[1];
    for (int32_t i = 1; i + 1 < n; ++i) {
        const double* a = p;
        const double* b = p + 2 * i;
        const double* c = p + 2 * (i + 1);
        const double area = std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
        if (area > best) {
            best = area;
            q[0] = (a[0] + b[0] + c[0]) / 3;
            q[1] = (a[1] + b[1] + c[1]) / 3;
        }
    }
}

// Test points left of each edge of the piece, in turn; point(q3) answers
// true to stop.
template <class Test>
void edgeSamples(const double* flat, int32_t n, const double* frame, double e, bool limited, Test&& test)
{
    double box[4];
    m_a6lsq(flat, n, box);
    const double d0 = e < 0.1 ? 1.0 : 100 * e;
    for (int32_t k = 0; k < n; ++k) {
        const double* a = flat + 2 * k;
        const double* b = flat + 2 * ((k + 1) % n);
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length <= e) continue;
        const double ux = dx / length, uy = dy / length, mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
        bool found = false;
        double q[3] = {0, 0, 0};
        int tries = 0;
        for (double d = d0; d > e && (!limited || tries < 10); d /= 4, ++tries) {
            q[0] = mx - d * uy;
            q[1] = my + d * ux;
            int32_t r = 1;
            StatusKeeper keep;
            m_a6lcp2(q, flat, n, box, &r);
            if (r == -1) {
                found = true;
                break;
            }
        }
        if (!found) continue;
        double q3[3];
        q[2] = 0;
        m_a6tri23(frame, q, 1, q3);
        if (test(q3)) return;
    }
}

}  // namespace
}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

extern "C" KV_EXPORT int32_t avmcpt0(const double* point, const double* const* faces, int32_t count, int32_t* cls,
                                     const double** face)
{
    if (count < 1) {
        *cls = -3;
        return 0;
    }
    if (is2D(faces[0])) {
        *cls = 1;
        for (int32_t i = 0; i < count; ++i) {
            int32_t r = 1;
            StatusKeeper keep;
            m_a6lcpt(point, faces[i] + 2, valuesOf(faces[i]) / 2, &r);
            if (r != 1) {
                *cls = -1;
                *face = faces[i];
                return 0;
            }
        }
        return 0;
    }
    const double e = eps();
    *cls = -3;
    int32_t front = 0, behind = 0, planeOutside = 0, planeBoundary = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A face of the 2D form among 3D ones has two values a point, not three.
        if (is2D(faces[i])) continue;
        const Face f = readFace(faces[i]);
        if (f.n < 1) continue;
        const double v[3] = {point[0] - f.points[0], point[1] - f.points[1], point[2] - f.points[2]};
        const double d = dot3(f.normal, v);
        if (std::fabs(d) <= e) {
            kv::WorkLevel level("avmcpt0");
            double* flat = nullptr;
            if (m_adgwbd(2 * f.n + 2, &flat) != 0) return kv::fail(20);
            double frame[12];
            m_a6tmlz(f.points, f.n, f.normal, frame);
            m_a6tr32(frame, f.points, f.n, flat);
            double q[2];
            m_a6tr32(frame, point, 1, q);
            double box[4];
            m_a6lsq(flat, f.n, box);
            int32_t r = 1;
            {
                StatusKeeper keep;
                m_a6lcp2(q, flat, f.n, box, &r);
            }
            if (r == -1) {
                *cls = -1;
                *face = faces[i];
                return 0;
            }
            ++(r == 1 ? planeOutside : planeBoundary);
        } else if (d > e) {
            if (behind > 0) return 0;
            ++front;
        } else {
            if (front > 0) return 0;
            ++behind;
        }
    }
    if (front > 0) *cls = 0;
    else if (behind > 0) *cls = 1;
    else if (planeOutside > 0 && planeBoundary == 0) *cls = -2;
    return 0;
}

extern "C" KV_EXPORT int32_t avchi1(const double* piece, const double* frame, avFaceSet* set,
                                    const double* const* plain, double* const* boxes, double** frames, int32_t* cls)
{
    const double e = eps();
    *cls = -2;
    const Face p = readFace(piece);
    const int32_t n = pointCount(p);
    if (n < 3) return 0;
    kv::WorkLevel level("avchi1");
    double* flat = nullptr;
    if (m_adgwbd(2 * n, &flat) != 0) return kv::fail(20);
    m_a6tr32(frame, p.points, n, flat);
    // A piece no wider than the snap band beside a face it is not in (the
    // faces run parallel a few eps apart) has every test point on that
    // face; it was cut along the face, so the side it keeps decides.
    int32_t side = -1;
    double reach = 0;
    const double* sideFace = nullptr;
    double sidePoint[3] = {0, 0, 0};
    const auto tryPoint = [&](const double* q2, bool* done) -> int32_t {
        const double q[3] = {q2[0], q2[1], 0};
        double q3[3];
        m_a6tri23(frame, q, 1, q3);
        int32_t r = -2;
        const double* on = nullptr;
        if (const int32_t st = avvcpt(q3, set, plain, boxes, frames, &r, &on); st != 0) return st;
        *done = false;
        if (r >= 0) {
            *cls = r;
            *done = true;
        } else if (r == -1) {
            const int32_t c = onFaceClass(p, n, on, e);
            *cls = c;
            *done = c != -1;
            if (c == -1 && side == -1) {
                side = sideOfFace(p, n, on, e, &reach);
                sideFace = on;
                std::copy(q3, q3 + 3, sidePoint);
            }
        }
        return 0;
    };
    for (const double t : kFractions) {
        double q2[3] = {0, 0, 0};
        {
            StatusKeeper keep;
            if (m_a6lgip(flat, n, t, q2) != 0) continue;
        }
        bool done = false;
        if (const int32_t st = tryPoint(q2, &done); st != 0) return kv::fail(st);
        if (done) return 0;
    }
    // No fraction decided (no interior point, or each on the other's
    // boundary): the centroid of the largest fan triangle.
    double q2[2];
    fanCentroid(flat, n, q2);
    bool done = false;
    if (const int32_t st = tryPoint(q2, &done); st != 0) return kv::fail(st);
    // A sliver within two eps of that face, its test point on another face
    // too (by a ridge, the piece's corners about eps from both), that keeps
    // the other side of that one: outside where the ridge is convex (in front
    // of either face is out of the solid), inside where it is concave, not
    // by whichever face the test met first.
    for (int32_t i = 0; *cls == -1 && side != -1 && reach < 2 * e && i < set->faceCount; ++i) {
        if (plain[i] == sideFace) continue;
        int32_t r = 1;
        const double* on = nullptr;
        avPointFaceList(sidePoint, plain + i, 1, &r, &on);
        if (r != -1) continue;
        double farther = 0;
        if (const int32_t s = sideOfFace(p, n, plain[i], e, &farther); s == -1 || s == side) continue;
        const Face first = readFace(sideFace), other = readFace(plain[i]);
        double most = -HUGE_VAL, least = HUGE_VAL;
        for (int32_t k = 0; k < other.n; ++k) {
            const double* w = other.points + 3 * k;
            const double v[3] = {w[0] - first.points[0], w[1] - first.points[1], w[2] - first.points[2]};
            const double h = dot3(v, first.normal);
            most = std::max(most, h), least = std::min(least, h);
        }
        if (most <= e && least < -e) side = 0;
        else if (least >= -e && most > e) side = 1;
        else continue;
        break;
    }
    if (*cls == -1 && side != -1) *cls = side;
    return 0;
}

extern "C" KV_EXPORT int32_t avchim(const double* piece, const double* frame, const double* const* faces, int32_t count,
                                    int32_t* cls)
{
    const double e = eps();
    *cls = -3;
    const Face p = readFace(piece);
    const int32_t n = pointCount(p);
    kv::WorkLevel level("avchim");
    double* flat = nullptr;
    if (m_adgwbd(2 * std::max(n, 1), &flat) != 0) return kv::fail(20);
    if (n < 3) return 0;
    m_a6tr32(frame, p.points, n, flat);
    edgeSamples(flat, n, frame, e, true, [&](const double* q3) {
        int32_t r = -3;
        const double* on = nullptr;
        if (avmcpt0(q3, faces, count, &r, &on) != 0) return false;
        if (r == -1) {
            double line[6];
            int32_t kind = -1;
            a8FaceRelation(piece, on, line, &kind);
            if (kind != 0) return false;
            *cls = dot3(p.normal, readFace(on).normal) > 0 ? 2 : 3;
            return true;
        }
        if (r == -3) return false;
        *cls = r;
        return true;
    });
    return 0;
}

extern "C" KV_EXPORT int32_t avchimdan(const double* piece, const double* frame, const double* const* faces,
                                       int32_t count, int32_t* cls)
{
    const double e = eps();
    *cls = -2;
    const Face p = readFace(piece);
    const int32_t n = pointCount(p);
    kv::WorkLevel level("avchimdan");
    double* flat = nullptr;
    if (m_adgwbd(2 * std::max(n, 1), &flat) != 0) return kv::fail(20);
    if (n < 3) return 0;
    m_a6tr32(frame, p.points, n, flat);
    int32_t failed = 0;
    edgeSamples(flat, n, frame, e, false, [&](const double* q3) {
        int32_t r = -3;
        const double* on = nullptr;
        if (const int32_t st = avPointFaceList(q3, faces, count, &r, &on); st != 0) {
            failed = st;
            return true;
        }
        if (r >= 0) {
            *cls = r;
            return true;
        }
        if (r == -1) {
            double line[6];
            int32_t kind = -1;
            a8FaceRelation(piece, on, line, &kind);
            if (kind != 0) return false;
            *cls = dot3(p.normal, readFace(on).normal) > 0 ? 2 : 3;
            return true;
        }
        return false;
    });
    if (failed) return kv::fail(failed);
    return 0;
}
