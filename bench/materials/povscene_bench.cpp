// The POV-Ray scene of a large model: cvWritePovScene of the axonometric
// window of the grid drawing (the program's own bindings, headless) after
// its segments are replaced by 8,334 boxes of 6 faces each, 100,008
// triangles; beside it a plain fprintf of the same vertices and triangle
// indices, the least any writer of that scene costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kvbench/griddrawing.h"
#include "materials/pov.h"

namespace {

constexpr int32_t kBoxes = 8334;
constexpr int32_t kTriangles = kBoxes * 12;

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, sizeof w);
    return w;
}

// Box k of a 92-wide grid: its six faces with their normals.
std::vector<double> box(int32_t k)
{
    const double x0 = (k % 92) * 300.0, y0 = (k / 92) * 300.0, z0 = 0, x1 = x0 + 200, y1 = y0 + 200, z1 = 250;
    const double q[6][4][3] = {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}},
                               {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
                               {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
                               {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},
                               {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
                               {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}};
    const double n[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    std::vector<double> s = {ints(35, 6 * 17)};
    for (int f = 0; f < 6; ++f) {
        s.push_back(ints(25, 16));
        s.push_back(ints(8, 12));
        for (const auto& p : q[f]) s.insert(s.end(), p, p + 3);
        s.insert(s.end(), n[f], n[f] + 3);
    }
    return s;
}

// The drawing with its boxes filed once; null when it cannot be made.
kvbench::GridDrawing* boxes(benchmark::State& state)
{
    kvbench::GridDrawing& d = kvbench::GridDrawing::of(1);
    if (!d.ready()) {
        state.SkipWithError("the drawing could not be made");
        return nullptr;
    }
    static bool filed = false, ok = false;
    if (!filed) {
        filed = true;
        d.deleteAll();
        ok = true;
        for (int32_t k = 0; k < kBoxes && ok; ++k) {
            std::vector<double> s = box(k);
            int32_t figure = 0;
            ok = b0AddCurCellFigure(s.data(), static_cast<int32_t>(s.size()), &figure) == 0;
        }
        d.fit();
    }
    if (!ok) state.SkipWithError("a box was refused");
    return ok ? &d : nullptr;
}

std::string scenePath(const char* name)
{
    return std::filesystem::temp_directory_path().string() + "/kv_povscene_bench_" + name + ".pov";
}

void BM_WritePovScene(benchmark::State& state)
{
    if (!boxes(state)) return;
    const std::string path = scenePath("scene");
    for (auto _ : state) {
        if (cvWritePovScene(kvbench::GridDrawing::kAxonometric, path.c_str(), -1) != 0) {
            state.SkipWithError("the scene was not written");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_WritePovScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainFprintf(benchmark::State& state)
{
    const std::string path = scenePath("plain");
    std::vector<double> faces;
    for (int32_t k = 0; k < kBoxes; ++k) {
        const std::vector<double> s = box(k);
        faces.insert(faces.end(), s.begin(), s.end());
    }
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("no file");
            return;
        }
        // Each quad as two triangles of their own vertices, as the writer does.
        std::fprintf(f, "mesh2 { vertex_vectors { %d", kTriangles * 3);
        for (size_t b = 0; b < faces.size(); b += 1 + 6 * 17)
            for (int fq = 0; fq < 6; ++fq) {
                const double* p = &faces[b + 1 + size_t(fq) * 17 + 2];
                for (const int i : {0, 1, 2, 0, 2, 3})
                    std::fprintf(f, ",\n<%.9g, %.9g, %.9g>", p[3 * i], p[3 * i + 1], p[3 * i + 2]);
            }
        std::fprintf(f, " }\nface_indices { %d", kTriangles);
        for (int32_t t = 0; t < kTriangles; ++t) std::fprintf(f, ",\n<%d, %d, %d>", 3 * t, 3 * t + 1, 3 * t + 2);
        std::fprintf(f, " } }\n");
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_PlainFprintf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
