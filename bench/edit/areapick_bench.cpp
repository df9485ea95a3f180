// The area pick's box search over 100000 index boxes of a plan window beside
// a Boost.Geometry R-tree query of the same boxes (built once, outside the
// timing); the exact test over 5000 polylines served by a stand-in of the
// display expansion; and one drag step of 20 elements outlined by boxes
// (rotation of the outline and the angle at the cursor).
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "db/coordsys.h"
#include "db/helpers.h"
#include "db/stream.h"
#include "db/transform.h"
#include "edit/edithooks.h"
#include "edit/editinput.h"
#include "edit/outline.h"
#include "hlwad/stacks.h"
#include "hlwa6/pointgroup.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/transform.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Point = bg::model::point<float, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Value = std::pair<Box, int32_t>;

constexpr int32_t kBoxes = 100000;
constexpr int32_t kPolylines = 5000;
constexpr float kWorld = 10000.0f;

// The data shared by the benchmarks. buildIndex refills the boxes, the tree and the query together
// so that they describe the same scene, and the number of boxes tells the callers which scene is
// in place.
struct Scene {
    std::vector<std::array<float, 4>> boxes;
    bgi::rtree<Value, bgi::quadratic<16>> tree;
    double model[6] = {};  // the query rectangle as two model points
    // The same rectangle as model, but in the view coordinates in which the tree holds its boxes.
    Box query;
    // Filled by BgetExact and read by its display hook, where element number 1 is at position 0.
    std::vector<std::vector<double>> polylines;
};

Scene& scene()
{
    static Scene s;
    return s;
}

// Registers window 1 and makes it the current one. Each benchmark calls this first, and the flag
// makes the later calls do nothing.
void openWindow()
{
    static bool done = false;
    if (done) return;
    done = true;
    m_adinit();
    ViewWinDesc desc;
    // A number cast to a handle, with no window created behind it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    desc.width = 800;
    desc.height = 600;
    awRegisterWin(1, &desc);
    awCurWin = 1;
    kv::view::table().viewScale[0] = 1.0;
}

// An index of n boxes (temporary element numbers) in window 1.
void buildIndex(int32_t n)
{
    Scene& s = scene();
    // The fixed seed gives the same boxes at each build. The draws are made in a set order, since
    // a braced list is evaluated from left to right.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(0, kWorld), size(1, 40);
    s.boxes.clear();
    std::vector<Value> values;
    // Two key sets are made, one for the window and one for its elements. The aoIdx calls take the
    // number as alkga gave it, while alkput takes that number less 1.
    KeySetNo window = 0, elements = 0;
    alkga(&window);
    aoIdxCreate(window, 1);
    alkga(&elements);
    aoIdxCreate(elements, 2);
    // The puts of the element records must stay between this call and aoIdxBulkEnd.
    aoIdxBulkBegin(elements);
    for (int32_t i = 0; i < n; ++i) {
        const float x = at(random), y = at(random);
        const std::array<float, 4> b = {x, y, x + size(random), y + size(random)};
        s.boxes.push_back(b);
        // The record begins with the negative element number as its key. The six floats of the
        // box, low corner then high corner with z = 0, are copied bytewise into words 1 to 6, and
        // the rest stay zero.
        int32_t rec[11] = {-(i + 1)};
        const float box[6] = {b[0], b[1], 0, b[2], b[3], 0};
        std::memcpy(rec + 1, box, sizeof box);
        alkput(elements - 1, rec[0], rec, "TO");
        // The tree gets the same box under the positive number, so both searches run over equal
        // data.
        values.emplace_back(Box(Point(b[0], b[1]), Point(b[2], b[3])), i + 1);
    }
    aoIdxBulkEnd(elements);
    // The last word carries the number of the element set, which links the record in the window's
    // set to the elements.
    const int32_t cell[5] = {500, 4, 2, 0, elements};
    alkput(window - 1, 500, cell, "TO");
    aoIdxWinSetPut(1, window);
    aoIdxWinSizePut(1, 5 * n);
    s.tree = bgi::rtree<Value, bgi::quadratic<16>>(values.begin(), values.end());
    // A query of 1% of the area.
    const double view[6] = {4000, 4000, 0, 5000, 5000, 0};
    // b0bgetBox is given model points, so the view rectangle from 4,000 to 5,000 is converted once
    // here, outside the timing.
    awViewToModel(1, view, 2, a7CurrentCoordSystem(), s.model);
    s.query = Box(Point(4000, 4000), Point(5000, 5000));
}

void BgetBoxIndex(benchmark::State& state)
{
    openWindow();
    // BgetExact leaves an index of 5,000 boxes, so the size is checked and the large scene is
    // built only when it is not in place.
    if (scene().boxes.size() != kBoxes) buildIndex(kBoxes);
    std::vector<int32_t> out(kBoxes);
    for (auto _ : state) {
        int32_t n = 0;
        b0bgetBox(2, 1, scene().model, out.data(), kBoxes, &n);
        benchmark::DoNotOptimize(n);
        // The number of hits is shown beside the time, so the result can be compared with that of
        // the tree.
        state.counters["found"] = n;
    }
}
BENCHMARK(BgetBoxIndex)->Unit(benchmark::kMicrosecond);

void BgetBoxRTree(benchmark::State& state)
{
    openWindow();
    if (scene().boxes.size() != kBoxes) buildIndex(kBoxes);
    std::vector<Value> out;
    for (auto _ : state) {
        // Clearing keeps the memory of the vector, so later iterations do not pay for its growth
        // again.
        out.clear();
        scene().tree.query(bgi::intersects(scene().query), std::back_inserter(out));
        benchmark::DoNotOptimize(out.data());
        state.counters["found"] = static_cast<double>(out.size());
    }
}
BENCHMARK(BgetBoxRTree)->Unit(benchmark::kMicrosecond);

void BgetExact(benchmark::State& state)
{
    openWindow();
    // 5000 polylines of 8 points, each boxed in the index.
    Scene& s = scene();
    // The scene and the hook are set up when the polylines are first needed, and a repeated call
    // of the benchmark finds them ready.
    if (s.polylines.size() != kPolylines) {
        buildIndex(kPolylines);
        s.polylines.clear();
        for (int32_t i = 0; i < kPolylines; ++i) {
            const auto& b = s.boxes[static_cast<size_t>(i)];
            // The header announces 16 words, the x and y of 8 points, so a polyline takes 17 words
            // with it.
            std::vector<double> p = {kv::db::ElementHeader{10006, 0, 16}.word()};
            for (int k = 0; k < 8; ++k) {
                // The points go from the left side at k = 0 to the right side at k = 7 and
                // alternate between top and bottom, so each polyline fills its index box exactly.
                p.push_back(b[0] + (b[2] - b[0]) * k / 7.0);
                p.push_back(k % 2 ? b[1] : b[3]);
            }
            s.polylines.push_back(std::move(p));
        }
        kv::edit::EditBoxHooks e = kv::edit::editBoxHooks();
        // Serves the polyline from memory in place of a real expansion, so the timing covers the
        // search and the exact test but no drawing access. A buffer that is too small gets the
        // result 1 before anything is copied.
        e.aozdpxSame = [](int32_t, int32_t number, double* buffer, int32_t capacity, int32_t* words, int32_t* st) {
            *st = 0;
            const auto& p = scene().polylines[static_cast<size_t>(number - 1)];
            if (static_cast<int32_t>(p.size()) > capacity) return int32_t{1};
            std::copy(p.begin(), p.end(), buffer);
            *words = static_cast<int32_t>(p.size());
            return int32_t{0};
        };
        kv::edit::setEditBoxHooks(&e);
    }
    // Four corners as x and y pairs, from (0, 0) to (5000, 5000), which is a quarter of the area.
    const double square[8] = {0, 0, kWorld / 2, 0, kWorld / 2, kWorld / 2, 0, kWorld / 2};
    std::vector<int32_t> out(kPolylines);
    for (auto _ : state) {
        int32_t n = 0;
        b0bget(1, 1, square, 4, out.data(), kPolylines, &n);
        benchmark::DoNotOptimize(n);
        state.counters["found"] = n;
    }
}
BENCHMARK(BgetExact)->Unit(benchmark::kMillisecond);

void DragStep20(benchmark::State& state)
{
    // The outline of 20 elements by boxes, turned at every move.
    std::vector<double> outline(20 * kBoxOutlineWords), moved(outline.size());
    int32_t words = 0;
    for (int i = 0; i < 20; ++i) {
        const double box[6] = {i * 10.0, 0, 0, i * 10.0 + 5, 5, 5};
        int32_t w = 0;
        // Each box is written behind the previous one, and the capacity passed shrinks by the
        // words already used.
        a7BoxToLines(3, box, outline.data() + words, static_cast<int32_t>(outline.size()) - words, &w);
        words += w;
    }
    // The origin at (100, 2.5, 2.5), followed by the three unit axes. Seen along z from there, the
    // anchor lies along x and the cursor along y, so the turn is about 90 degrees.
    const double frame[12] = {100, 2.5, 2.5, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double anchor[3] = {150, 2.5, 0};
    double cursor[3] = {100, 50, 0};
    for (auto _ : state) {
        // The cursor moves a little at each pass, so the angle and the matrix have to be computed
        // anew.
        cursor[0] += 1e-3;
        double axis[6], angle = 0, m[12];
        b0AxisAngle(frame, 3, anchor, cursor, axis, &angle);
        // The angle is converted from degrees to radians here, so 90 is passed on as about 1.571.
        m_a6bgrm(axis, angle * 3.14159265358979323846 / 180, m);
        // The turned copy goes to a second array. The outline itself stays unturned, so each step
        // applies the whole angle and rotations do not add up.
        a7TransformRows(m, outline.data(), words, moved.data());
        benchmark::DoNotOptimize(moved.data());
    }
}
BENCHMARK(DragStep20)->Unit(benchmark::kMicrosecond);

}  // namespace
