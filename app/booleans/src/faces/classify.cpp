// A point against a closed set of planar faces.
//
// Invariants
//  - A valid point gets an answer: the axis parity, else the nearest
//    crossing, else the winding number of the faces; -2 is left only where
//    the winding number is near one half (the point in the surface band).
//  - Scratch comes from the level "avvcpt", taken once a call and closed on
//    every exit; on a failure nothing is written to cls or face.
//  - A frame is made once per face and set, into the set's store.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "booleans/faceset.h"
#include "faces_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::booleans::faces {
namespace {

constexpr double kParallel = 1e-6;
constexpr double kRayLength = 100000.0;
constexpr double kLargest = 1.7976931348623157e308;

// The two projection coordinates of axis k (z: x y; y: z x; x: y z).
constexpr int kFirst[3] = {1, 2, 0};
constexpr int kSecond[3] = {2, 0, 1};

struct Scratch {
    double* points2 = nullptr;
    int32_t capacity = 0;  // 2D points it holds
};

}  // namespace

// Per axis k, a grid over the faces' boxes seen along k (coordinates
// kFirst[k], kSecond[k]), each box grown by `reach`: a face whose box is
// within eps of a point's projection is listed in the point's cell. Faces
// over more than kWide cells are kept apart in one list for every query.
struct FaceBoxIndex::Grids {
    static constexpr int32_t kWide = 64;
    struct Grid {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, cw = 1, ch = 1;
        int32_t cols = 1, rows = 1;
        std::vector<int32_t> start, faces, wide, merged;
        int32_t col(double x) const
        {
            return static_cast<int32_t>(std::clamp(std::floor((x - x0) / cw), 0.0, double(cols - 1)));
        }
        int32_t row(double y) const
        {
            return static_cast<int32_t>(std::clamp(std::floor((y - y0) / ch), 0.0, double(rows - 1)));
        }
    };
    const avFaceSet* set;
    const double* const* faces;
    double* const* boxes;
    int32_t count;
    double reach;
    Grid grid[3];

    void build(int k)
    {
        Grid& g = grid[k];
        const int o1 = kFirst[k], o2 = kSecond[k];
        g.x0 = g.y0 = kLargest;
        g.x1 = g.y1 = -kLargest;
        for (int32_t i = 0; i < count; ++i) {
            const double* b = boxes[i];
            if (!std::isfinite(b[o1]) || !std::isfinite(b[o1 + 3]) || !std::isfinite(b[o2]) ||
                !std::isfinite(b[o2 + 3]))
                continue;
            g.x0 = std::min(g.x0, b[o1] - reach), g.x1 = std::max(g.x1, b[o1 + 3] + reach);
            g.y0 = std::min(g.y0, b[o2] - reach), g.y1 = std::max(g.y1, b[o2 + 3] + reach);
        }
        const double w = std::max(g.x1 - g.x0, reach), h = std::max(g.y1 - g.y0, reach);
        const double side = std::sqrt(w * h / std::max(count, 1));
        g.cols = static_cast<int32_t>(std::clamp(std::ceil(w / side), 1.0, 4096.0));
        g.rows = static_cast<int32_t>(std::clamp(std::ceil(h / side), 1.0, 4096.0));
        g.cw = w / g.cols, g.ch = h / g.rows;
        std::vector<int32_t> counts(size_t(g.cols) * size_t(g.rows) + 1, 0);
        auto span = [&](int32_t i, auto visit) {
            const double* b = boxes[i];
            // A box that compares with nothing is tested by every query, as
            // by the scan.
            if (!std::isfinite(b[o1]) || !std::isfinite(b[o1 + 3]) || !std::isfinite(b[o2]) ||
                !std::isfinite(b[o2 + 3]))
                return false;
            const int32_t c0 = g.col(b[o1] - reach), c1 = g.col(b[o1 + 3] + reach);
            const int32_t r0 = g.row(b[o2] - reach), r1 = g.row(b[o2 + 3] + reach);
            if (int64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kWide) return false;
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c) visit(size_t(r) * size_t(g.cols) + size_t(c));
            return true;
        };
        for (int32_t i = 0; i < count; ++i)
            if (!span(i, [&](size_t cell) { ++counts[cell + 1]; })) g.wide.push_back(i);
        for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
        g.start = counts;
        g.faces.resize(size_t(counts.back()));
        for (int32_t i = 0; i < count; ++i) span(i, [&](size_t cell) { g.faces[size_t(counts[cell]++)] = i; });
    }
};

namespace {

// The index standing for the innermost scope.
thread_local FaceBoxIndex::Grids* g_index = nullptr;
thread_local FaceBoxIndex* g_scope = nullptr;

// The faces that a scan of the set along axis k would test for point p, in
// table order: all of them (list null), or those of p's cell and the wide
// ones.
struct Candidates {
    const int32_t* list = nullptr;
    int32_t count = 0;
    int32_t at(int32_t q) const { return list ? list[q] : q; }
};

Candidates candidates(int k, const double* p, double e, const avFaceSet* set, const double* const* faces,
                      double* const* boxes)
{
    FaceBoxIndex::Grids* x = g_index;
    if (!x || x->set != set || x->faces != faces || x->boxes != boxes || x->count != set->faceCount || e > x->reach / 2)
        return {nullptr, set->faceCount};
    const double u = p[kFirst[k]], v = p[kSecond[k]];
    if (std::isnan(u) || std::isnan(v)) return {nullptr, set->faceCount};
    FaceBoxIndex::Grids::Grid& g = x->grid[k];
    try {
        if (g.start.empty()) x->build(k);
        g.merged.clear();
        if (u >= g.x0 && u <= g.x1 && v >= g.y0 && v <= g.y1) {
            const size_t cell = size_t(g.row(v)) * size_t(g.cols) + size_t(g.col(u));
            std::merge(g.faces.begin() + g.start[cell], g.faces.begin() + g.start[cell + 1], g.wide.begin(),
                       g.wide.end(), std::back_inserter(g.merged));
        } else {
            g.merged = g.wide;
        }
    } catch (const std::bad_alloc&) {
        x->count = -1;  // the scan from now on
        return {nullptr, set->faceCount};
    }
    return {g.merged.data(), static_cast<int32_t>(g.merged.size())};
}

// The point against the face's polygon in its own plane: -1 inside, 1
// outside, 2 on the outline.
int32_t inPlane(const Face& f, const double* p, double*& store, double*& frame, Scratch& s)
{
    const double* fr = frameOf(f, store, frame);
    const int32_t n = std::min(f.n, s.capacity);
    m_a6tr32(fr, f.points, n, s.points2);
    double q[2];
    m_a6tr32(fr, p, 1, q);
    double box[4];
    m_a6lsq(s.points2, n, box);
    int32_t result = 1;
    StatusKeeper keep;
    m_a6lcp2(q, s.points2, n, box, &result);
    return result;
}

int32_t takeScratch(const avFaceSet* set, Scratch& s)
{
    s.capacity = std::max(set->expandedLength / 2, 1);
    if (m_adgwbd(2 * s.capacity, &s.points2) != 0) return 20;
    return 0;
}

// Signed solid angle of the triangle abc seen from p (Van Oosterom and
// Strackee).
double solidAngle(const double* p, const double* a3, const double* b3, const double* c3)
{
    double a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) a[k] = a3[k] - p[k], b[k] = b3[k] - p[k], c[k] = c3[k] - p[k];
    const double la = std::sqrt(dot3(a, a)), lb = std::sqrt(dot3(b, b)), lc = std::sqrt(dot3(c, c));
    const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    const double det = dot3(a, bc);
    const double div = la * lb * lc + dot3(a, b) * lc + dot3(a, c) * lb + dot3(b, c) * la;
    return 2.0 * std::atan2(det, div);
}

// The winding number of the faces about p: 1 inside a closed outward set, 0
// outside. A face whose vertex order turns against its normal counts the
// way its normal says.
double windingNumber(const double* p, const avFaceSet* set, const double* const* faces)
{
    double total = 0;
    for (int32_t i = 0; i < set->faceCount; ++i) {
        const Face f = readFace(faces[i]);
        if (f.n < 3) continue;
        double newell[3] = {0, 0, 0};
        for (int32_t j = 0; j < f.n; ++j) {
            const double* u = f.points + 3 * j;
            const double* v = f.points + 3 * ((j + 1) % f.n);
            newell[0] += (u[1] - v[1]) * (u[2] + v[2]);
            newell[1] += (u[2] - v[2]) * (u[0] + v[0]);
            newell[2] += (u[0] - v[0]) * (u[1] + v[1]);
        }
        const double sign = dot3(newell, f.normal) < 0 ? -1.0 : 1.0;
        double sum = 0;
        for (int32_t j = 1; j + 1 < f.n; ++j) sum += solidAngle(p, f.points, f.points + 3 * j, f.points + 3 * (j + 1));
        total += sign * sum;
    }
    return total / (4.0 * std::numbers::pi);
}

int32_t byWinding(const double* p, const avFaceSet* set, const double* const* faces)
{
    const double w = windingNumber(p, set, faces);
    if (w > 0.75) return 1;
    if (w < 0.25) return 0;
    return -2;
}

// One axis of the parity test: 1 or 0 decided, -2 not; on a face: -1 with
// *face. *final when the answer ends the call.
int32_t parityAlong(int k, const double* p, double e, avFaceSet* set, const double* const* faces, double* const* boxes,
                    double** frames, Scratch& s, const double** face, bool* final)
{
    const int c1 = kFirst[k], c2 = kSecond[k];
    int32_t insideAhead = 0, insideBehind = 0, outlineAhead = 0, outlineBehind = 0, planeAhead = 0, planeBehind = 0;
    *final = false;
    const Candidates tested = candidates(k, p, e, set, faces, boxes);
    for (int32_t c = 0; c < tested.count; ++c) {
        const int32_t i = tested.at(c);
        const double* box = boxes[i];
        if (box[c1 + 3] < p[c1] - e || box[c1] > p[c1] + e || box[c2 + 3] < p[c2] - e || box[c2] > p[c2] + e) continue;
        const Face f = readFace(faces[i]);
        if (f.n < 3) continue;
        const double* n = f.normal;
        const double toFace[3] = {f.points[0] - p[0], f.points[1] - p[1], f.points[2] - p[2]};
        const double d = dot3(toFace, n);
        if (std::fabs(n[k]) <= kParallel) {
            if (std::fabs(d) > e) continue;
            const int32_t r = inPlane(f, p, set->frameStore, frames[i], s);
            if (r == -1 || r == 2) {
                *face = faces[i];
                *final = true;
                return -1;
            }
            ++planeAhead;
            ++planeBehind;
            continue;
        }
        const int32_t m = std::min(f.n, s.capacity);
        for (int32_t j = 0; j < m; ++j) {
            s.points2[2 * j] = f.points[3 * j + c1];
            s.points2[2 * j + 1] = f.points[3 * j + c2];
        }
        const double box2[4] = {box[c1], box[c2], box[c1 + 3], box[c2 + 3]};
        const double q[2] = {p[c1], p[c2]};
        int32_t r = 1;
        {
            StatusKeeper keep;
            m_a6lcp2(q, s.points2, m, box2, &r);
        }
        if (r == 1) continue;
        const double t = d / n[k];
        if (std::fabs(t) <= e) {
            // The projection squeezes a face steep to the axis: whether the
            // point is on it is asked in the face's own plane.
            const int32_t own = inPlane(f, p, set->frameStore, frames[i], s);
            if (own == 1) continue;
            *face = faces[i];
            *final = true;
            return -1;
        }
        if (r == -1) ++(t > 0 ? insideAhead : insideBehind);
        else ++(t > 0 ? outlineAhead : outlineBehind);
    }
    const bool cleanAhead = outlineAhead == 0 && planeAhead == 0;
    const bool cleanBehind = outlineBehind == 0 && planeBehind == 0;
    if (cleanAhead && cleanBehind) {
        if (insideAhead % 2 == insideBehind % 2) {
            *final = true;
            return insideAhead % 2;
        }
        return -2;
    }
    if (cleanAhead) return insideAhead % 2;
    if (cleanBehind) return insideBehind % 2;
    return -2;
}

// The nearest-crossing vote of axis k: 1 inside, 0 outside, -2 none; -1
// on a face (*face).
int32_t nearestAlong(int k, const double* p, double e, avFaceSet* set, const double* const* faces, double* const* boxes,
                     double** frames, Scratch& s, double* distances, double* components, const double** face)
{
    int32_t top = 0;
    distances[0] = kLargest;
    components[0] = 0;
    const int o1 = kFirst[k], o2 = kSecond[k];
    const Candidates tested = candidates(k, p, e, set, faces, boxes);
    for (int32_t c = 0; c < tested.count; ++c) {
        const int32_t i = tested.at(c);
        const double* box = boxes[i];
        bool far = false;
        for (int a = 0; a < 3; ++a)
            if (box[a + 3] < p[a] - e) far = true;
        if (far || box[o1] > p[o1] + e || box[o2] > p[o2] + e) continue;
        const Face f = readFace(faces[i]);
        if (f.n < 3) continue;
        const double* n = f.normal;
        const double* last = f.points + 3 * (f.n - 1);
        const double d0 = (p[0] - last[0]) * n[0] + (p[1] - last[1]) * n[1] + (p[2] - last[2]) * n[2];
        const double d1 = d0 + kRayLength * n[k];
        if (std::fabs(d0) <= e && std::fabs(d1) <= e) {
            const int32_t r = inPlane(f, p, set->frameStore, frames[i], s);
            if (r == -1 || r == 2) {
                *face = faces[i];
                return -1;
            }
            continue;
        }
        if (std::fabs(n[k]) <= kParallel * 1e-6) continue;  // parallel off the plane
        const double t = -d0 / n[k];
        if (t < -e) continue;
        double x[3] = {p[0], p[1], p[2]};
        x[k] += t;
        const int32_t r = inPlane(f, x, set->frameStore, frames[i], s);
        if (r == 1) continue;
        if (t <= e) {
            *face = faces[i];
            return -1;
        }
        if (r == -1) {
            if (t < distances[top]) ++top, distances[top] = t, components[top] = n[k];
        } else if (std::fabs(t - distances[top]) <= e && components[top] * n[k] < 0) {
            if (top > 0) --top;
        } else if (t < distances[top]) {
            ++top, distances[top] = t, components[top] = n[k];
        }
    }
    if (top == 0) return 0;
    if (components[top] > 0) return 1;
    if (components[top] < 0) return 0;
    return -2;
}

}  // namespace

FaceBoxIndex::FaceBoxIndex(const avFaceSet* set, const double* const* faces, double* const* boxes)
{
    outer_ = g_scope;
    // Too few faces to be worth a grid.
    if (set->faceCount < 64) return;
    const double reach = 4 * eps() + 1e-300;
    // An enclosing index of these very tables serves: a caller that keeps
    // them unchanged across several routines has them gridded once.
    if (const Grids* x = g_index;
        x && x->set == set && x->faces == faces && x->boxes == boxes && x->count == set->faceCount && x->reach == reach)
        return;
    try {
        grids_ = new Grids{set, faces, boxes, set->faceCount, reach, {}};
    } catch (const std::bad_alloc&) {
        return;
    }
    g_scope = this;
    g_index = grids_;
}

FaceBoxIndex::~FaceBoxIndex()
{
    if (!grids_) return;
    delete grids_;
    g_scope = outer_;
    g_index = outer_ ? outer_->grids_ : nullptr;
}

}  // namespace kv::booleans::faces

using namespace kv::booleans::faces;

namespace {
// The grids the callers opened, innermost last.
thread_local std::vector<std::unique_ptr<FaceBoxIndex>> g_opened;
}  // namespace

extern "C" KV_EXPORT int32_t avFaceGridOpen(const avFaceSet* set, const double* const* faces, double* const* boxes)
{
    try {
        g_opened.push_back(std::make_unique<FaceBoxIndex>(set, faces, boxes));
    } catch (const std::bad_alloc&) {
        // Without the grid the tests scan, with the same answers.
        g_opened.push_back(nullptr);
    }
    return 0;
}

extern "C" KV_EXPORT void avFaceGridClose(void)
{
    if (!g_opened.empty()) g_opened.pop_back();
}

extern "C" KV_EXPORT int32_t avvcptNearest(const double* point, avFaceSet* set, const double* const* faces,
                                           double* const* boxes, double** frames, int32_t* cls, const double** face)
{
    const double e = eps();
    kv::WorkLevel level("avvcpt");
    Scratch s;
    double* distances = nullptr;
    double* components = nullptr;
    if (takeScratch(set, s) != 0 || m_adgwbd(set->faceCount + 1, &distances) != 0 ||
        m_adgwbd(set->faceCount + 1, &components) != 0)
        return kv::fail(20);
    int32_t inside = 0, outside = 0;
    for (const int k : {2, 1, 0}) {
        const double* on = nullptr;
        const int32_t v = nearestAlong(k, point, e, set, faces, boxes, frames, s, distances, components, &on);
        if (v == -1) {
            *cls = -1;
            *face = on;
            return 0;
        }
        if (v == 1) ++inside;
        else if (v == 0) ++outside;
    }
    if (outside > 0 && inside == 0) *cls = 0;
    else if (inside > 0 && outside == 0) *cls = 1;
    else *cls = -2;
    return 0;
}

extern "C" KV_EXPORT int32_t avvcpt(const double* point, avFaceSet* set, const double* const* faces,
                                    double* const* boxes, double** frames, int32_t* cls, const double** face)
{
    if (set->faceCount <= 0) {
        *cls = 0;
        return 0;
    }
    const double e = eps();
    std::array<int32_t, 3> results{-2, -2, -2};
    {
        kv::WorkLevel level("avvcpt");
        Scratch s;
        if (takeScratch(set, s) != 0) return kv::fail(20);
        for (int a = 0; a < 3; ++a) {
            const int k = 2 - a;
            bool final = false;
            const double* on = nullptr;
            const int32_t r = parityAlong(k, point, e, set, faces, boxes, frames, s, &on, &final);
            if (final) {
                *cls = r;
                if (r == -1) *face = on;
                return 0;
            }
            results[size_t(a)] = r;
        }
    }
    if (results[0] == results[1] && results[1] == results[2] && results[0] != -2) {
        *cls = results[0];
        return 0;
    }
    // The axes disagree, or none decided: the nearest crossing, and where
    // its votes are mixed the winding number.
    int32_t r = -2;
    const double* on = nullptr;
    if (const int32_t st = avvcptNearest(point, set, faces, boxes, frames, &r, &on); st != 0) return st;
    if (r == -2) r = byWinding(point, set, faces);
    *cls = r;
    if (r == -1) *face = on;
    return 0;
}
