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
    kv::WorkLevel level("avslin");
    const Face f = readFace(face);
    double* flat = nullptr;
    if (m_adgwbd(2 * std::max(f.n, 1), &flat) != 0) return kv::fail(20);
    m_a6tr32(frame, f.points, f.n, flat);
    double line2[4];
    m_a6tr32(frame, line, 2, line2);
    double box[4];
    m_a6lsq(flat, f.n, box);
    int32_t doubles = 0;
    if (m_a6lcr2(flat, f.n, box, line2, out, capacity, &doubles) != 0) return kv::fail(9);
    const int32_t points = std::clamp(doubles, 0, capacity) / 2;
    m_a6tri23(frame, out, points, out);
    *count = points;
    return 0;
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
        if (const int32_t st = avslin(faces[k], frames[k], line, lists[k], room, &got[k]); st != 0) return st;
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
