// The finish of a vertex drag on a polyface of 4998 faces (a 50 x 50 grid
// in the xz plane, triangles but for the two quadrilaterals at the dragged
// corner, which the drag warps): the repair, the write-back through the
// change buffer and the walk of the class table; beside a bare
// agpchkEntry of the warped figure and CGAL's triangulate_faces of the same
// faces (as quadrilaterals, on a copy of the mesh each time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/faces.h"
#include "hlwad/stacks.h"
#include "input/feedback.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/faceeditors.h"
#include "transform/highlight.h"
#include "transform/state.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>

namespace {

constexpr int kCells = 50;
constexpr double kStep = 100;

double header(int32_t code, int32_t count)
{
    double w;
    std::memcpy(&w, &code, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &count, 4);
    return w;
}

struct V {
    double x, z;
};

void putFace(std::vector<double>& s, const std::vector<V>& pts)
{
    const int32_t values = static_cast<int32_t>(3 * (pts.size() + 1));
    s.push_back(header(25, values + 4));
    s.push_back(header(8, values));
    for (size_t i = 0; i <= pts.size(); ++i) s.insert(s.end(), {pts[i % pts.size()].x, 0.0, pts[i % pts.size()].z});
    s.insert(s.end(), {0.0, -1.0, 0.0});
}

// The polyface of the grid; quads: every cell as one quadrilateral.
std::vector<double> grid(bool quads)
{
    std::vector<double> s{0.0};
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const V a{i * kStep, j * kStep}, b{(i + 1) * kStep, j * kStep}, c{(i + 1) * kStep, (j + 1) * kStep},
                d{i * kStep, (j + 1) * kStep};
            if (quads || (j == 0 && i < 2)) {
                putFace(s, {a, b, c, d});
            } else {
                putFace(s, {a, b, c});
                putFace(s, {a, c, d});
            }
        }
    s[0] = header(38, static_cast<int32_t>(s.size()) - 1);
    return s;
}

struct Scripted {
    int32_t source, event;
    double x, y;
    bool hit;
};
std::vector<Scripted> gScript;
size_t gNext = 0;

int32_t nextEvent(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    const Scripted e = gNext < gScript.size() ? gScript[gNext++] : Scripted{0, 999, 0, 0, false};
    *source = e.source;
    *event = e.event;
    point[0] = e.x, point[1] = e.y, point[2] = 0;
    if (count) *count = 0;
    if (e.hit && keys && count && capacity > 0) keys[0] = bqClassTable.pickIds[0], *count = 1;
    return 0;
}

const BqInput kInput{
    nextEvent,
    [](int32_t* s, int32_t* e, double* p) { return nextEvent(s, e, p, nullptr, 0, nullptr); },
    [](int32_t* s, int32_t* e, int32_t* keys, int32_t capacity, int32_t* count) {
        double p[3];
        return nextEvent(s, e, p, keys, capacity, count);
    },
    [](int32_t* down) { *down = 1; },
    [](int32_t* value) { *value = 0; },
    [](int32_t, const double*, double, int32_t* apart) { *apart = 1; },
    [](int32_t, double* n) { n[0] = 0, n[1] = 0, n[2] = 1; },
    [](int32_t*, int32_t*, double*) { return int32_t{1}; },
    [](int32_t, int32_t*, double*, int32_t, int32_t, const int32_t*, const int32_t*, int32_t, int32_t* changed) {
        *changed = 0;
    },
};

const BqDisplay kQuiet{
    [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
        if (n > capacity) return int32_t{1};
        std::memcpy(out, in, sizeof(double) * size_t(n));
        *written = n;
        return int32_t{0};
    },
    [](const double*, int32_t, int32_t* id) { return *id = 1, int32_t{0}; },
    [](const double*, int32_t, int32_t* id) { return *id = 1, int32_t{0}; },
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](const int32_t*, int32_t) {},
    [](int32_t* shape) { *shape = 0; },
    [](int32_t) {},
    [](int32_t) {},
};

// bqh039 on the grid: a press on the corner (100, 0, 0) with the vertex
// snap, one move and the release 5 off the grid's plane.
void DragFinish(benchmark::State& state)
{
    m_adinit();
    bqSetInput(&kInput);
    bqSetDisplay(&kQuiet);
    const std::vector<double> figure = grid(false);
    const size_t room = figure.size() + 4000;
    std::vector<double> stream(room), restore(room), undo(room);
    for (auto _ : state) {
        std::copy(figure.begin(), figure.end(), stream.begin());
        BqEditState& st = bqEditState;
        st.stream = stream.data();
        st.restoreCopy = restore.data();
        st.undoCopy = undo.data();
        st.streamLength = static_cast<int32_t>(figure.size());
        st.streamCapacity = static_cast<int32_t>(room);
        BqClassTable& t = bqClassTable;
        bqClassWalk(stream.data(), st.streamLength, t.levels, t.words, t.kinds, kClassTableEntries, &t.count);
        for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 0, t.slots[i] = -1;
        gScript = {{-1, 1, 100, 0, true}, {-1, 10, 100, 3, false}, {-1, 4, 100, 5, false}};
        gNext = 0;
        aqSetLastSnapKind(1);
        int32_t source = 0, event = -1, picked = 0;
        double point[3] = {};
        benchmark::DoNotOptimize(
            bqh039(stream.data(), st.streamCapacity, &st.streamLength, 0, 0, &source, &event, point, &picked));
    }
    state.counters["words"] = bqEditState.streamLength;
    aqSetLastSnapKind(0);
    bqSetInput(nullptr);
    bqSetDisplay(nullptr);
}
BENCHMARK(DragFinish)->Unit(benchmark::kMillisecond);

// The repair alone on the warped grid.
void BareRepair(benchmark::State& state)
{
    m_adinit();
    std::vector<double> figure = grid(false);
    // The corner (100, 0, 0) of the two quadrilaterals moved 5 off the plane.
    for (size_t i = 1; i + 2 < 60; ++i)
        if (figure[i] == 100 && figure[i + 1] == 0 && figure[i + 2] == 0) figure[i + 1] = 5;
    std::vector<double> work(figure.size() + 4000);
    int32_t option = 0;
    agGetIntOption(18, &option);
    agSetIntOption(18, 2);
    for (auto _ : state) {
        std::copy(figure.begin(), figure.end(), work.begin());
        int32_t length = static_cast<int32_t>(figure.size());
        benchmark::DoNotOptimize(agpchkEntry(work.data(), static_cast<int32_t>(work.size()), &length));
    }
    agSetIntOption(18, option);
}
BENCHMARK(BareRepair)->Unit(benchmark::kMillisecond);

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<K::Point_3>;

// CGAL's triangulation of the 2500 quadrilaterals of the grid (a copy of
// the mesh each time, the copy measured too).
void CgalTriangulateFaces(benchmark::State& state)
{
    Mesh mesh;
    std::vector<Mesh::Vertex_index> v;
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i) v.push_back(mesh.add_vertex(K::Point_3(i * kStep, 0, j * kStep)));
    auto at = [&](int i, int j) { return v[size_t(j * (kCells + 1) + i)]; };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) mesh.add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    for (auto _ : state) {
        Mesh copy = mesh;
        benchmark::DoNotOptimize(CGAL::Polygon_mesh_processing::triangulate_faces(copy));
    }
}
BENCHMARK(CgalTriangulateFaces)->Unit(benchmark::kMillisecond);

}  // namespace
