// What values show and what elements measure, in a drawing of the program
// (the start-up bindings, a new drawing with its plan and axonometric
// windows): ARGIDAT of 100,000 MDOUBLE values, one to an attribute record,
// beside snprintf("%.2f") of the same doubles; and bvgdet of a polyhedron
// of 10,000 faces (a strip of quads) filed in the current cell beside a
// plain loop of a8clvoTwin over the same faces, in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "attributes/display.h"
#include "attributes/items.h"
#include "attributes/values.h"
#include "hlwa4/record.h"
#include "kvbench/griddrawing.h"
#include "kvtest/streambuilder.h"
#include "layers/lists.h"
#include "solid/measure.h"

namespace {

constexpr int32_t kValues = 100000;
constexpr int32_t kFaces = 10000;

struct Values {
    int32_t item = 0;
    std::vector<int32_t> records;
    std::vector<double> doubles;
};

Values& values()
{
    static Values v = [] {
        Values out;
        if (!kvbench::GridDrawing::of(1).ready()) std::abort();
        if (artpvl("寸法", 4, 3, &out.item) != 0 || out.item <= 0) std::abort();
        for (int32_t i = 0; i < kValues; ++i) {
            int32_t record = 0;
            if (m_a4cd(&record) != 0) std::abort();
            m_a4pci1(record, 3);
            const double d = 1000.0 * std::sin(i) + i * 0.37;
            if (arpvlp(record, 1, out.item, 0, &d, 8) != 0) std::abort();
            out.records.push_back(record);
            out.doubles.push_back(d);
        }
        return out;
    }();
    return v;
}

// A closed strip of quads around a box column, kFaces faces in all but the
// two caps: the polyhedron and its faces one by one.
struct Solid {
    std::vector<double> stream;
    std::vector<std::vector<double>> faces;
    int32_t key = 0;
};

Solid& solid()
{
    static Solid s = [] {
        Solid out;
        if (!kvbench::GridDrawing::of(1).ready()) std::abort();
        const int32_t rows = kFaces / 4;
        const double h = 10.0, w = 1000.0;
        kvtest::StreamBuilder b;
        b.group(39, [&](kvtest::StreamBuilder& p) {
            for (int32_t r = 0; r < rows; ++r) {
                const double z0 = r * h, z1 = z0 + h;
                const double c[4][2] = {{0, 0}, {w, 0}, {w, w}, {0, w}};
                const double n[4][3] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
                for (int k = 0; k < 4; ++k) {
                    const double* a = c[k];
                    const double* e = c[(k + 1) % 4];
                    std::vector<double> pts = {a[0], a[1], z0, e[0], e[1], z0, e[0], e[1], z1, a[0], a[1], z1};
                    p.faceN(25, 8, pts, {n[k][0], n[k][1], n[k][2]});
                    out.faces.push_back(kvtest::StreamBuilder().faceN(25, 8, pts, {n[k][0], n[k][1], n[k][2]}).build());
                }
            }
        });
        out.stream = b.build();
        int32_t figure = 0;
        if (b0AddCurCellFigure(out.stream.data(), int32_t(out.stream.size()), &figure) != 0) std::abort();
        out.key = m_a4gokk(figure);
        return out;
    }();
    return s;
}

void BM_ArgidatDoubles(benchmark::State& state)
{
    Values& v = values();
    char text[64];
    for (auto _ : state) {
        for (const int32_t record : v.records) {
            int32_t length = 0;
            if (ARGIDAT(record, v.item, 1, text, sizeof text, &length) != 0 || length <= 0) std::abort();
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
}

void BM_SnprintfDoubles(benchmark::State& state)
{
    Values& v = values();
    char text[64];
    for (auto _ : state) {
        for (const double d : v.doubles) {
            const int n = std::snprintf(text, sizeof text, "%.2f", d);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kValues);
}

void BM_BvgdetPolyhedron(benchmark::State& state)
{
    Solid& s = solid();
    for (auto _ : state) {
        double length = 0, area = 0, third = 0, volume = 0, p1 = 0, p2 = 0, list[1];
        int32_t count = 0;
        if (bvgdet(0, s.key, &length, &area, &third, &volume, &p1, &p2, list, 0, &count) != 0) std::abort();
        // The four sides of the column: 4 x 1000 x 25,000.
        if (std::fabs(area - 1.0e8) > 1.0) std::abort();
        benchmark::DoNotOptimize(area);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFaces);
}

void BM_TwinLoopOverFaces(benchmark::State& state)
{
    Solid& s = solid();
    for (auto _ : state) {
        double total = 0;
        for (const std::vector<double>& f : s.faces) {
            double volume = 0, area = 0, length = 0;
            a8clvoTwin(f.data(), int32_t(f.size()), &volume, &area, &length);
            total += area;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFaces);
}

}  // namespace

BENCHMARK(BM_ArgidatDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BvgdetPolyhedron)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwinLoopOverFaces)->Unit(benchmark::kMillisecond);
