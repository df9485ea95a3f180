// Test helper: checks the solids the generators write, and builds the
// sweep, revolution and sphere elements they read.
//
// checkSolid walks a primitive stream (polyfaces 38, polyhedra 39 and sets
// 35 entered), collects the faces 25 and 26 of point kinds 8, 9, 14 and 15
// and the quads of two-row meshes 53,
// pairs their directed edges (an edge a->b with an edge b->a, ends within
// 1e-9; faces so joined make one part), sums the faces' areas and the signed volume by the divergence theorem (fan
// triangles about each face's first vertex) and tests every stored normal against the vertex order (Newell's normal
// pointing its way).
//
//     const SolidReport r = kvtest::checkSolid(out.data(), written);
//     EXPECT_TRUE(r.closed);
//     EXPECT_NEAR(r.volume, 1.0, 1e-9);
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kvtest/streambuilder.h"

namespace kvtest {

struct SolidReport {
    int32_t faces = 0;
    int32_t edges = 0;
    int32_t unpaired = 0;     // edges without an opposite
    int32_t multiPaired = 0;  // edges with more than one opposite
    int32_t badNormals = 0;   // stored normals against the vertex order
    int32_t damaged = 0;      // records that run past their container or the stream
    bool closed = false;      // faces found, every edge exactly one opposite
    double volume = 0;
    double area = 0;    // the faces' areas summed
    int32_t parts = 0;  // groups of faces joined by shared edges
};

namespace solidcheck_detail {

using P3 = std::array<double, 3>;

inline int32_t lowOf(const double* w) {
    int32_t v[2];
    std::memcpy(v, w, 8);
    return v[0];
}
inline int32_t highOf(const double* w) {
    int32_t v[2];
    std::memcpy(v, w, 8);
    return v[1];
}
inline int32_t strideOf(int32_t kind) {
    switch (kind) {
    case 8: return 3;
    case 9: return 6;
    case 14: return 5;
    case 15: return 8;
    default: return 0;
    }
}

struct Edge {
    P3 a, b;
    int32_t face;
};

inline bool near(const P3& p, const P3& q) {
    return std::fabs(p[0] - q[0]) <= 1e-9 && std::fabs(p[1] - q[1]) <= 1e-9 && std::fabs(p[2] - q[2]) <= 1e-9;
}

inline void face(const double* f, int32_t words, std::vector<Edge>& edges, SolidReport& r) {
    const int32_t code = lowOf(f);
    if (words < 2) return;
    const int32_t stride = strideOf(lowOf(f + 1));
    const int32_t values = highOf(f + 1);
    const int32_t tail = code == 25 ? 3 : 0;
    if (stride == 0 || values < 0 || 1 + values + tail > words - 1) return;
    std::vector<P3> v;
    for (int32_t k = 0; k + stride <= values; k += stride) v.push_back({f[2 + k], f[3 + k], f[4 + k]});
    if (v.size() >= 2 && v.front() == v.back()) v.pop_back();
    if (v.size() < 3) return;
    ++r.faces;
    P3 n{0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i) {
        const P3& p = v[i];
        const P3& q = v[(i + 1) % v.size()];
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
        edges.push_back({p, q, r.faces - 1});
    }
    r.area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        const P3& a = v[0];
        const P3& b = v[i];
        const P3& c = v[i + 1];
        r.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
    }
    if (tail) {
        const double* s = f + 2 + values;
        if (n[0] * s[0] + n[1] * s[1] + n[2] * s[2] <= 0) ++r.badNormals;
    }
}

// A mesh 53 of two rows of m points: the quads a(j), a(j+1), b(j+1), b(j),
// points repeated within a quad taken once.
inline void mesh(const double* m, int32_t words, std::vector<Edge>& edges, SolidReport& r)
{
    const int32_t per = highOf(m + 1);
    if (per < 2 || 3 + 6 * int64_t{per} > words) return;
    const double* a = m + 3;
    const double* b = a + 3 * per;
    for (int32_t j = 0; j + 1 < per; ++j) {
        std::vector<P3> q;
        for (const double* p : {a + 3 * j, a + 3 * (j + 1), b + 3 * (j + 1), b + 3 * j}) {
            const P3 v{p[0], p[1], p[2]};
            if (q.empty() || !near(q.back(), v)) q.push_back(v);
        }
        if (q.size() > 1 && near(q.front(), q.back())) q.pop_back();
        if (q.size() < 3) continue;
        std::vector<double> f{0.0, 0.0};
        const int32_t head[2] = {26, 0}, kind[2] = {8, int32_t(3 * q.size())};
        std::memcpy(&f[0], head, 8);
        std::memcpy(&f[1], kind, 8);
        for (const P3& v : q) f.insert(f.end(), v.begin(), v.end());
        face(f.data(), int32_t(f.size()), edges, r);
    }
}

inline void walk(const double* s, int64_t end, std::vector<Edge>& edges, SolidReport& r) {
    for (int64_t p = 0; p < end;) {
        const int32_t count = highOf(s + p);
        if (count < 0 || p + count + 1 > end) {
            ++r.damaged;
            return;
        }
        const int32_t code = lowOf(s + p);
        if (code == 35 || code == 38 || code == 39) {
            walk(s + p + 1, count, edges, r);
        } else if (code == 25 || code == 26) {
            face(s + p, count + 1, edges, r);
        } else if (code == 53 && count >= 2 && lowOf(s + p + 1) == 2) {
            mesh(s + p, count + 1, edges, r);
        }
        p += int64_t{count} + 1;
    }
}

inline int32_t root(std::vector<int32_t>& up, int32_t i)
{
    while (up[size_t(i)] != i) i = up[size_t(i)] = up[size_t(up[size_t(i)])];
    return i;
}

}  // namespace solidcheck_detail

inline SolidReport checkSolid(const double* stream, int32_t words) {
    using namespace solidcheck_detail;
    SolidReport r;
    std::vector<Edge> edges;
    walk(stream, words, edges, r);
    r.edges = static_cast<int32_t>(edges.size());
    std::vector<int32_t> up(size_t(r.faces));
    for (int32_t f = 0; f < r.faces; ++f) up[size_t(f)] = f;
    std::vector<size_t> byStart(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) byStart[i] = i;
    std::sort(byStart.begin(), byStart.end(), [&](size_t x, size_t y) { return edges[x].a[0] < edges[y].a[0]; });
    for (const Edge& e : edges) {
        // Opposites start where e ends.
        auto it = std::lower_bound(byStart.begin(), byStart.end(), e.b[0] - 1e-9,
                                   [&](size_t i, double x) { return edges[i].a[0] < x; });
        int32_t found = 0;
        for (; it != byStart.end() && edges[*it].a[0] <= e.b[0] + 1e-9; ++it)
            if (near(edges[*it].a, e.b) && near(edges[*it].b, e.a)) {
                ++found;
                up[size_t(root(up, e.face))] = root(up, edges[*it].face);
            }
        if (found == 0) ++r.unpaired;
        if (found > 1) ++r.multiPaired;
    }
    r.closed = r.faces > 0 && r.unpaired == 0 && r.multiPaired == 0;
    for (int32_t f = 0; f < r.faces; ++f)
        if (root(up, f) == f) ++r.parts;
    return r;
}

// ---- the elements the generators read ----

// A sweep (28, 32 and the other sweep codes): the profile element, then the
// path element, each added by its filler.
template <class Profile, class Path>
StreamBuilder& sweepElement(StreamBuilder& b, int32_t code, Profile&& profile, Path&& path) {
    return b.group(code, [&](StreamBuilder& s) {
        profile(s);
        path(s);
    });
}

// A revolution (29, 33): the profile element, the axis A to B, the sweep
// angle in radians and the chord factor.
template <class Profile>
StreamBuilder& revolutionElement(StreamBuilder& b, int32_t code, Profile&& profile, const StreamBuilder::Point& a,
                                 const StreamBuilder::Point& to, double angle, double factor = 0) {
    return b.group(code, [&](StreamBuilder& s) {
        profile(s);
        s.raw({a[0], a[1], a[2], to[0], to[1], to[2], angle, factor});
    });
}

// A sphere (128): reference point, centre, radius, unit axis, chord factor.
inline StreamBuilder& sphereElement(StreamBuilder& b, const StreamBuilder::Point& reference,
                                    const StreamBuilder::Point& centre, double radius,
                                    const StreamBuilder::Point& axis, double factor = 0) {
    return b.record(128, {reference[0], reference[1], reference[2], centre[0], centre[1], centre[2], radius,
                          axis[0], axis[1], axis[2], factor});
}

}  // namespace kvtest
