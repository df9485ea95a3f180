// The generators at size: a sphere of 200 steps a half circle written as
// faces and drawn into a display list, and a parallel sweep of a 100-point
// profile along a 10,000-point path written as faces, each beside a plain
// loop writing the same quads as faces 25; the paired mesh writer's faces of
// a 1000 x 1000 grid beside the same loop, and a 1000 x 1000 ring grid drawn
// by the ring writer beside bare glDrawElements strips of it. Rates are
// quads per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../graphics-render/render_canvas.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/meshout.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwa6/pointgroup.h"

namespace {

using Words = std::vector<double>;
constexpr int32_t kSteps = 200;                          // a half circle
// 400 steps round the full turn by 200 from pole to pole give 80,000 quads.
constexpr int64_t kSphereQuads = 2 * kSteps * kSteps;     // triangles at the poles counted as quads
constexpr int32_t kProfile = 100, kPath = 10000;
// The points span one quad fewer each way: 99 by 9,999 gives 989,901 quads. The braces widen the
// product to 64 bits.
constexpr int64_t kSweepQuads = int64_t{kProfile - 1} * (kPath - 1);
constexpr uint32_t kList = 610;

// Called before a benchmark sets options of its own; the drawing benchmarks set ints[6] only after
// it.
void engine()
{
    m_adinit();
    agResetEngine();
    agStartSolidGenerators();
    agOptions.ints[1] = 1;
}

Words sphere()
{
    // The header's length, 11, counts the words after it, so a parameter added here must raise it
    // too. The last word carries the step count negated.
    return {kv::db::makeHeader(128, 11), 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, -double(kSteps)};
}

// The profile is an open arc: its last point lies at 99 * 0.06 = 5.94 radians, short of a full
// turn. The path is a straight line leaning slightly towards x.
Words sweep()
{
    // Word 0 holds the place of the outer header, whose length is known only once both polylines
    // are appended. It ends up as 30,302: 301 words of profile and 30,001 of path, their own
    // headers included.
    Words e{0};
    e.push_back(kv::db::makeHeader(6, 3 * kProfile));
    for (int32_t i = 0; i < kProfile; ++i) e.insert(e.end(), {std::cos(i * 0.06), std::sin(i * 0.06), 0.0});
    e.push_back(kv::db::makeHeader(6, 3 * kPath));
    for (int32_t j = 0; j < kPath; ++j) e.insert(e.end(), {0.001 * j, 0.0, 0.01 * j});
    e[0] = kv::db::makeHeader(28, static_cast<int32_t>(e.size() - 1));
    return e;
}

// The item count comes from the caller's quads, not from what g wrote, so a change to the shape's
// steps must reach the constant as well. The buffer is allocated before the loop and its cost
// stays out of the timing.
void run(benchmark::State& state, const Words& e, AgGen g, int64_t quads, int32_t room)
{
    Words out(static_cast<size_t>(room));
    for (auto _ : state) {
        int32_t written = 0;
        if (g(e.data(), out.data(), room, &written) != 0) return state.SkipWithError("generator failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * quads);
}

void BM_SphereFaces(benchmark::State& state)
{
    engine();
    // At 17 words a quad, 80,000 quads need 1,360,000 words, which the room of 2,000,000 covers.
    run(state, sphere(), agsphe, kSphereQuads, 2000000);
}
BENCHMARK(BM_SphereFaces)->Unit(benchmark::kMillisecond);

void BM_SphereDrawing(benchmark::State& state)
{
    // The canvas is declared first so that its GL context outlives the list calls below, including
    // the final delete.
    kvbench::RenderCanvas c("SolidgenBench", 64);
    if (!c.rc) return state.SkipWithError("no GL context");
    engine();
    agOptions.ints[6] = 1;
    const Words e = sphere();
    // The shape goes into the display list here, so the buffer is a token 16 words against the
    // 2,000,000 of the face benchmark.
    Words out(16);
    for (auto _ : state) {
        // GL_COMPILE records without executing, so the time is that of building the list, not of
        // rasterising it. The direct draw flag is raised only between the list's start and end.
        kvui::gl::newList(kList, GL_COMPILE);
        *GlDirectDraw() = 1;
        int32_t written = 0;
        agsphe(e.data(), out.data(), 16, &written);
        *GlDirectDraw() = 0;
        kvui::gl::endList();
        // Waits for GL to finish, so that work still queued is charged to the pass that issued it.
        glFinish();
    }
    // Every pass records under the same name and replaces the list before it, so one delete is
    // enough.
    kvui::gl::deleteLists(kList, 1);
    state.SetItemsProcessed(state.iterations() * kSphereQuads);
}
BENCHMARK(BM_SphereDrawing)->Unit(benchmark::kMillisecond);

void BM_SweepFaces(benchmark::State& state)
{
    engine();
    // 989,901 quads of 17 words are 16,828,317, within the 18,000,000 given.
    run(state, sweep(), agsmv, kSweepQuads, 18000000);
}
// A fixed count of three passes replaces the library's own choice of how many to run.
BENCHMARK(BM_SweepFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: quads of a grid written as faces 25 with their normals.
void quadLoop(benchmark::State& state, int64_t rows, int64_t columns, const Words& grid)
{
    const int64_t quads = (rows - 1) * (columns - 1);
    // A quad takes 17 words: two headers, twelve coordinates and a normal of three. The outer
    // header's length, 16, leaves out only itself.
    Words out(static_cast<size_t>(quads * 17 + 1));
    for (auto _ : state) {
        double* o = out.data();
        for (int64_t j = 0; j + 1 < rows; ++j)
            for (int64_t i = 0; i + 1 < columns; ++i) {
                const double* a = grid.data() + 3 * (j * columns + i);
                // The corners go round the quad: this point, the next column, the diagonal point,
                // the next row. Swapping the last two would make the outline cross itself and
                // spoil the diagonals used for the normal.
                const double* corner[4] = {a, a + 3, a + 3 + 3 * columns, a + 3 * columns};
                *o++ = kv::db::makeHeader(25, 16);
                *o++ = kv::db::makeHeader(8, 12);
                for (const double* p : corner) o[0] = p[0], o[1] = p[1], o[2] = p[2], o += 3;
                // The normal is the cross product of the two diagonals, which also works where two
                // neighbouring corners coincide, as at a sphere's pole. For a unit square in xy, u
                // = (1, 1, 0) and v = (-1, 1, 0) give (0, 0, 2), scaled to (0, 0, 1).
                const double u[3] = {corner[2][0] - a[0], corner[2][1] - a[1], corner[2][2] - a[2]};
                const double v[3] = {corner[3][0] - corner[1][0], corner[3][1] - corner[1][1],
                                     corner[3][2] - corner[1][2]};
                double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // A quad without area keeps a zero normal rather than dividing by zero.
                if (l > 0) n[0] /= l, n[1] /= l, n[2] /= l;
                o[0] = n[0], o[1] = n[1], o[2] = n[2], o += 3;
            }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the buffer as read, so that the stores of a pass are not
        // dropped as dead.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}

void BM_SphereQuadLoop(benchmark::State& state)
{
    // One more point than steps each way: 401 by 201 points give 400 * 200 quads, the same as
    // kSphereQuads.
    const int64_t rows = 2 * kSteps + 1, columns = kSteps + 1;
    Words grid(static_cast<size_t>(3 * rows * columns));
    for (int64_t j = 0; j < rows; ++j)
        for (int64_t i = 0; i < columns; ++i) {
            // t runs a full turn over the rows, so the last row falls on the first again; p runs
            // from pole to pole along the columns.
            const double t = M_PI * j / kSteps, p = M_PI * i / kSteps;
            double* g = grid.data() + 3 * (j * columns + i);
            g[0] = std::sin(p) * std::cos(t), g[1] = std::sin(p) * std::sin(t), g[2] = std::cos(p);
        }
    quadLoop(state, rows, columns, grid);
}
BENCHMARK(BM_SphereQuadLoop)->Unit(benchmark::kMillisecond);

void BM_SweepQuadLoop(benchmark::State& state)
{
    Words grid(static_cast<size_t>(3 * int64_t{kPath} * kProfile));
    for (int64_t j = 0; j < kPath; ++j)
        for (int64_t i = 0; i < kProfile; ++i) {
            double* g = grid.data() + 3 * (j * kProfile + i);
            // Each point is the profile point plus the path point, with the constants of sweep();
            // the two must change together for the rates to stay comparable.
            g[0] = std::cos(i * 0.06) + 0.001 * j, g[1] = std::sin(i * 0.06), g[2] = 0.01 * j;
        }
    quadLoop(state, kPath, kProfile, grid);
}
BENCHMARK(BM_SweepQuadLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// Points a side, not quads: a grid has 999 * 999 = 998,001 quads.
constexpr int64_t kGrid = 1000;

// A 1000 x 1000 grid: a wavy sheet (rows along y), or rings of a profile
// turned about z with their unit normals.
Words sheet()
{
    Words g(static_cast<size_t>(3 * kGrid * kGrid));
    for (int64_t j = 0; j < kGrid; ++j)
        for (int64_t i = 0; i < kGrid; ++i) {
            double* p = g.data() + 3 * (j * kGrid + i);
            p[0] = double(i), p[1] = double(j), p[2] = std::sin(0.01 * i) * std::cos(0.01 * j);
        }
    return g;
}
// Fills the points, their normals and the step between neighbouring rings. The step is derived
// from the same angle and z axis as the points, so that the three agree. The caller provides room
// for twelve doubles in step.
void rings(Words& points, Words& normals, double* step)
{
    points.resize(static_cast<size_t>(3 * kGrid * kGrid));
    normals.resize(points.size());
    const double axis[6] = {0, 0, 0, 0, 0, 1};
    // Dividing by 999 rather than 1000 brings the last ring back onto the first, which closes the
    // surface without a wrap in the index.
    const double turn = 2 * M_PI / (kGrid - 1);
    for (int64_t j = 0; j < kGrid; ++j)
        for (int64_t i = 0; i < kGrid; ++i) {
            const double a = turn * j, t = M_PI * i / (kGrid - 1);
            double* p = points.data() + 3 * (j * kGrid + i);
            double* n = normals.data() + 3 * (j * kGrid + i);
            n[0] = std::sin(t) * std::cos(a), n[1] = std::sin(t) * std::sin(a), n[2] = std::cos(t);
            // The surface is a sphere of radius 2 about the origin, so a point is simply twice its
            // unit normal.
            p[0] = 2 * n[0], p[1] = 2 * n[1], p[2] = 2 * n[2];
        }
    m_a6bgrm(axis, turn, step);
}

void BM_PairedWriterFaces(benchmark::State& state)
{
    engine();
    const Words g = sheet();
    // 998,001 quads of 17 words need 16,966,017.
    const int32_t room = 18000000;
    Words out(static_cast<size_t>(room));
    for (auto _ : state) {
        int32_t written = 0;
        if (agMeshOutPaired(g.data(), nullptr, nullptr, kGrid, kGrid, 1, 1, out.data(), room, &written) != 0)
            return state.SkipWithError("writer failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (kGrid - 1) * (kGrid - 1));
}
BENCHMARK(BM_PairedWriterFaces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridQuadLoop(benchmark::State& state)
{
    // The sheet is built as the argument, before the timed loop starts, and is the one the paired
    // writer gets.
    quadLoop(state, kGrid, kGrid, sheet());
}
BENCHMARK(BM_GridQuadLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RingGridDrawing(benchmark::State& state)
{
    kvbench::RenderCanvas c("SolidgenRings", 64);
    if (!c.rc) return state.SkipWithError("no GL context");
    engine();
    agOptions.ints[6] = 1;
    Words points, normals;
    double step[12];
    rings(points, normals, step);
    // The size counts doubles, not points: 1000 points make 3000. Size and kind are passed by
    // address with a count of 1, as lists of a single piece.
    const int32_t size = static_cast<int32_t>(3 * kGrid), kind = 1;
    for (auto _ : state) {
        kvui::gl::newList(kList, GL_COMPILE);
        *GlDirectDraw() = 1;
        int32_t written = 0;
        // No output buffer is passed, since the strips go to the display list.
        agamsrtv(points.data(), normals.data(), nullptr, size, static_cast<int32_t>(points.size()), &size, &kind, 1,
                 step, nullptr, 0, &written);
        *GlDirectDraw() = 0;
        kvui::gl::endList();
        glFinish();
    }
    kvui::gl::deleteLists(kList, 1);
    state.SetItemsProcessed(state.iterations() * (kGrid - 1) * (kGrid - 1));
}
BENCHMARK(BM_RingGridDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same strips drawn from the same arrays.
void BM_RingGridBareStrips(benchmark::State& state)
{
    kvbench::RenderCanvas c("SolidgenStrips", 64);
    if (!c.rc) return state.SkipWithError("no GL context");
    Words points, normals;
    double step[12];
    rings(points, normals, step);
    std::vector<uint32_t> index(static_cast<size_t>(2 * kGrid));
    for (auto _ : state) {
        kvui::gl::newList(kList, GL_COMPILE);
        // Client state and array pointers take effect at once and are not recorded in a display
        // list; only the draws below are.
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_DOUBLE, 0, points.data());
        glNormalPointer(GL_DOUBLE, 0, normals.data());
        for (int64_t j = 0; j + 1 < kGrid; ++j) {
            for (int64_t i = 0; i < kGrid; ++i) {
                // Indices alternate between ring j and the next: the first strip starts 0, 1000,
                // 1, 1001. Its 2000 indices make 999 quads.
                index[size_t(2 * i)] = uint32_t(j * kGrid + i);
                index[size_t(2 * i + 1)] = uint32_t((j + 1) * kGrid + i);
            }
            // While a list is compiled, the indices and vertices are read during this call, so the
            // one index buffer can be refilled for the next strip.
            glDrawElements(GL_QUAD_STRIP, static_cast<GLsizei>(2 * kGrid), GL_UNSIGNED_INT, index.data());
        }
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        kvui::gl::endList();
        glFinish();
    }
    kvui::gl::deleteLists(kList, 1);
    state.SetItemsProcessed(state.iterations() * (kGrid - 1) * (kGrid - 1));
}
BENCHMARK(BM_RingGridBareStrips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
