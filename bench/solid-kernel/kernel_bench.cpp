// Kernel routines on large inputs:
//  - a8zc3zx over 10,000 face pairs of a random scene of boxes (each face of
//    a box against a face of another box whose view boxes overlap), in a
//    parallel and in a perspective pass;
//  - a8TouchPolyPoly on 1,000,000 pairs of 2D segments, and CGAL's
//    do_intersect on the same pairs;
//  - a8mnrm on a closed mesh of 100,000 triangles (a torus of 250 x 200
//    quads, split in two), every other face turned inside out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include "db/stream.h"
#include "hlwad/stacks.h"
#include "solid/contact.h"
#include "solid/occlusion.h"
#include "solid/solidtables.h"

namespace {

using Words = std::vector<double>;
using K = CGAL::Exact_predicates_inexact_constructions_kernel;

// ---- occlusion -----------------------------------------------------------------

struct Face {
    // rec is the face record handed to the kernel, box holds the least x, y, z followed by the
    // greatest x, y, z, and plane is what a8RecNormal derives from rec.
    Words rec;
    double box[6];
    double plane[6];
};

// Writes an outer header, an inner header, the points and the normal. Each count covers the words
// after its own header: four points give 12 for the inner one and 1 + 12 + 3 = 16 for the outer
// one, 17 words in all.
Face makeFace(const std::vector<std::array<double, 3>>& pts, std::array<double, 3> n)
{
    Face f;
    f.rec.push_back(kv::db::makeHeader(25, static_cast<int32_t>(3 * pts.size() + 4)));
    f.rec.push_back(kv::db::makeHeader(8, static_cast<int32_t>(3 * pts.size())));
    for (auto& p : pts) f.rec.insert(f.rec.end(), p.begin(), p.end());
    f.rec.insert(f.rec.end(), n.begin(), n.end());
    // The limits start inverted, so the first point replaces all six; without points the box would
    // stay inverted.
    for (int c = 0; c < 3; ++c) f.box[c] = 1e300, f.box[c + 3] = -1e300;
    for (auto& p : pts)
        for (int c = 0; c < 3; ++c) f.box[c] = std::min(f.box[c], p[c]), f.box[c + 3] = std::max(f.box[c + 3], p[c]);
    // This reads the record, so it must follow the last insertion.
    a8RecNormal(f.rec.data(), f.plane);
    return f;
}

// The six faces of a box, outward normals.
void boxFaces(double x, double y, double z, double dx, double dy, double dz, std::vector<Face>& out)
{
    // Exactly six faces are appended per box, which scene() relies on to tell from a face's index
    // which box it belongs to.
    const double X = x + dx, Y = y + dy, Z = z + dz;
    out.push_back(makeFace({{x, y, Z}, {X, y, Z}, {X, Y, Z}, {x, Y, Z}}, {0, 0, 1}));
    out.push_back(makeFace({{x, y, z}, {x, Y, z}, {X, Y, z}, {X, y, z}}, {0, 0, -1}));
    out.push_back(makeFace({{x, y, z}, {X, y, z}, {X, y, Z}, {x, y, Z}}, {0, -1, 0}));
    out.push_back(makeFace({{x, Y, z}, {x, Y, Z}, {X, Y, Z}, {X, Y, z}}, {0, 1, 0}));
    out.push_back(makeFace({{x, y, z}, {x, y, Z}, {x, Y, Z}, {x, Y, z}}, {-1, 0, 0}));
    out.push_back(makeFace({{X, y, z}, {X, Y, z}, {X, Y, Z}, {X, y, Z}}, {1, 0, 0}));
}

// pairs holds indices into faces. A pair is ordered: (i, j) and (j, i) are separate cases, since
// occlusion() passes the two faces in different roles.
struct Scene {
    std::vector<Face> faces;
    std::vector<std::pair<int, int>> pairs;
};

// 400 axis-aligned boxes seen from above; the pairs are faces of two boxes
// whose view boxes overlap. depth moves the scene in front of the eye for
// the perspective pass.
const Scene& scene(double depth)
{
    // There is one cached scene per sign of depth, so 0 uses slot 0 and -200 uses slot 1. A
    // further depth of the same sign would get the scene already built for the first one.
    static Scene scenes[2];
    Scene& s = scenes[depth < 0 ? 1 : 0];
    if (!s.faces.empty()) return s;
    // The fixed seed gives repeated runs of one build the same boxes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 100), size(2, 12);
    for (int i = 0; i < 400; ++i) {
        const double rx = size(rng), ry = size(rng), rz = size(rng);
        // Box bases lie within 25 units above depth and boxes are at most 12 high, so with depth
        // -200 the whole scene lies between z = -200 and z = -163.
        boxFaces(pos(rng), pos(rng), depth + pos(rng) / 4, rx, ry, rz, s.faces);
    }
    const int n = static_cast<int>(s.faces.size());
    // Both loops test the limit, so the search ends as soon as 10,000 pairs are found.
    for (int i = 0; i < n && s.pairs.size() < 10000; ++i)
        for (int j = 0; j < n && s.pairs.size() < 10000; ++j) {
            // Integer division gives the box number: faces 7 and 11 both give 1 and are skipped as
            // faces of one box.
            if (i / 6 == j / 6) continue;
            const double* a = s.faces[i].box;
            const double* b = s.faces[j].box;
            // Only x and y are compared, as the boxes are seen along z; boxes that merely touch
            // count as overlapping.
            if (a[0] <= b[3] && b[0] <= a[3] && a[1] <= b[4] && b[1] <= a[4]) s.pairs.emplace_back(i, j);
        }
    return s;
}

void occlusion(benchmark::State& state, int mode)
{
    m_adinit();
    const Scene& s = scene(mode == 1 ? 0 : -200);
    a8SetHiddenViewState(mode, 50);
    // One buffer serves every pair, which keeps allocation out of the timing. Its size must match
    // the 4096 passed as capacity below.
    Words out(4096);
    int64_t changed = 0;
    for (auto _ : state) {
        for (const auto& [i, j] : s.pairs) {
            const Face& f = s.faces[i];
            const Face& g = s.faces[j];
            int32_t written = 0, ch = 0, hidden = 0;
            a8zc3zx(f.rec.data(), static_cast<int32_t>(f.rec.size()), f.plane, g.rec.data(), g.box, g.plane,
                    out.data(), 4096, &written, &ch, &hidden);
            changed += ch;
        }
    }
    // Sets the view state to 1, 1 again, so that a later user does not start with this run's mode.
    a8SetHiddenViewState(1, 1);
    state.counters["pairs"] = static_cast<double>(s.pairs.size());
    // The sum runs over all iterations, so the division gives the changes of one pass over the
    // pairs.
    state.counters["changed"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
    m_adterm();
}
void BM_OcclusionParallel(benchmark::State& state) { occlusion(state, 1); }
void BM_OcclusionPerspective(benchmark::State& state) { occlusion(state, 2); }
BENCHMARK(BM_OcclusionParallel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcclusionPerspective)->Unit(benchmark::kMillisecond);

// ---- segment pairs -----------------------------------------------------------------

const std::vector<double>& segments()
{
    // Two million segments of four doubles each, about 64 MB, are built once and shared by both
    // benchmarks, so they judge the same pairs.
    static const std::vector<double> d = [] {
        std::vector<double> v;
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> c(0, 100), step(-5, 5);
        for (int i = 0; i < 2000000; ++i) {
            const double x = c(rng), y = c(rng);
            v.insert(v.end(), {x, y, x + step(rng), y + step(rng)});
        }
        return v;
    }();
    return d;
}

void BM_TouchPolyPoly(benchmark::State& state)
{
    m_adinit();
    const auto& s = segments();
    // A header word followed by x, y of the start and x, y of the end. The header never changes,
    // so only the four coordinates are copied for each pair.
    double a[5], b[5];
    a[0] = b[0] = kv::db::makeHeader(10006, 4);
    int64_t hits = 0;
    for (auto _ : state) {
        // Resetting here makes the counter the hits of one pass, whatever the number of
        // iterations.
        hits = 0;
        // A pair takes eight doubles: the second one starts at i = 8, with its first segment in 8
        // to 11 and its second in 12 to 15.
        for (size_t i = 0; i + 8 <= s.size(); i += 8) {
            std::copy(&s[i], &s[i] + 4, a + 1);
            std::copy(&s[i + 4], &s[i + 4] + 4, b + 1);
            int32_t touch = 0;
            a8TouchPolyPoly(a, b, &touch);
            hits += touch;
        }
    }
    state.counters["touching"] = static_cast<double>(hits);
    m_adterm();
}
BENCHMARK(BM_TouchPolyPoly)->Unit(benchmark::kMillisecond);

void BM_CgalDoIntersect(benchmark::State& state)
{
    const auto& s = segments();
    std::vector<K::Segment_2> segs;
    // The CGAL segments are made before the timed loop, so it measures only the intersection
    // tests. Segments 2p and 2p + 1 form pair p, as in BM_TouchPolyPoly, which makes the two
    // touching counters comparable.
    for (size_t i = 0; i + 4 <= s.size(); i += 4) segs.emplace_back(K::Point_2(s[i], s[i + 1]), K::Point_2(s[i + 2], s[i + 3]));
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t i = 0; i + 1 < segs.size(); i += 2) hits += CGAL::do_intersect(segs[i], segs[i + 1]) ? 1 : 0;
    }
    state.counters["touching"] = static_cast<double>(hits);
}
BENCHMARK(BM_CgalDoIntersect)->Unit(benchmark::kMillisecond);

// ---- face orientation ------------------------------------------------------------------

Words torus()
{
    const int nu = 250, nv = 200;
    const double R = 100, r = 30;
    auto at = [&](int i, int j) {
        // The modulo closes the mesh: at(250, j) computes from the same numbers as at(0, j), so
        // vertices on the seam have identical coordinates rather than ones a rounding error apart.
        const double u = 2 * M_PI * (i % nu) / nu, v = 2 * M_PI * (j % nv) / nv;
        return std::array<double, 3>{(R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u),
                                     r * std::sin(v)};
    };
    Words s;
    s.push_back(0);  // the polyhedron's header, set below
    int k = 0;
    auto tri = [&](std::array<double, 3> a, std::array<double, 3> b, std::array<double, 3> c) {
        // Swapping two corners reverses the winding. It hits every second call, which is the
        // second triangle of each quad; the corners are passed by value, so the caller's points
        // stay as they are.
        if (k++ % 2) std::swap(b, c);
        // The 10 counts the inner header and nine coordinates, so a triangle takes 11 words with
        // its own header.
        s.push_back(kv::db::makeHeader(26, 10));
        s.push_back(kv::db::makeHeader(8, 9));
        s.insert(s.end(), a.begin(), a.end());
        s.insert(s.end(), b.begin(), b.end());
        s.insert(s.end(), c.begin(), c.end());
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            // Both triangles use the diagonal from (i, j) to (i + 1, j + 1), so neighbours meet
            // edge to edge.
            tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    // The total is known only now: 100,000 triangles of 11 words give a count of 1,100,000, which
    // leaves out this header itself.
    s[0] = kv::db::makeHeader(39, static_cast<int32_t>(s.size() - 1));
    return s;
}

void BM_OrientMesh(benchmark::State& state)
{
    m_adinit();
    static const Words mesh = torus();
    Words out(mesh.size());
    int32_t status = 0;
    // The mesh is const and the result goes to out, so the input keeps its inverted faces.
    for (auto _ : state) status = a8mnrm(mesh.data(), static_cast<int32_t>(mesh.size()), out.data());
    state.counters["faces"] = 100000;
    state.counters["status"] = status;
    m_adterm();
}
BENCHMARK(BM_OrientMesh)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
