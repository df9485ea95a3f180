// The frame of a picked face: bwFaceFrame over a snap stream of 10,000
// faces (one element each, the picked one last) beside a plain loop of the
// same plane tests (normal of the first three vertices, the point against
// the plane) over the same vertices held in an array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "hlwa6/plane.h"
#include "hlwad/stacks.h"
#include "view/planecreate.h"
#include "view/services.h"
#include "view/table.h"

namespace {

constexpr int32_t kFaces = 10000;
std::vector<double> gStream;
std::vector<double> gPlain;

double header(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

// Face k: a square at height k; the point lies on the last one only.
void build()
{
    gStream.clear();
    gPlain.clear();
    for (int32_t k = 0; k < kFaces; ++k) {
        const double z = k;
        const double v[12] = {0, 0, z, 1000, 0, z, 1000, 1000, z, 0, 1000, z};
        std::vector<double> r{header(144, 15), header(k + 1, 26), 0.0, 0.0};
        r.resize(16, 0.0);
        r.push_back(header(26, 13));
        r.push_back(header(8, 12));
        r.insert(r.end(), v, v + 12);
        r[0] = header(144, static_cast<int32_t>(r.size()) - 1);
        gStream.insert(gStream.end(), r.begin(), r.end());
        gPlain.insert(gPlain.end(), v, v + 12);
    }
}

bool start()
{
    m_adinit();
    kv::view::resetAll();
    build();
    ViewServices s{};
    s.snapStream = [](const double** words, int32_t* length) {
        *words = gStream.data();
        *length = static_cast<int32_t>(gStream.size());
    };
    awSetViewServices(&s);
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 400;
    desc.height = 300;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1001});
    return awRegisterWin(1, &desc) == 0;
}

void BM_FaceFrame(benchmark::State& state)
{
    if (!start()) {
        state.SkipWithError("no window");
        return;
    }
    // The picked key's record is found by walking the stream; its face is the last.
    const double point[3] = {500, 500, kFaces - 1};
    double frame[12];
    for (auto _ : state) {
        for (int32_t key = kFaces - 99; key <= kFaces; ++key) {
            bwFaceFrame(1, point, key, frame);
            benchmark::DoNotOptimize(frame);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FaceFrame);

void BM_PlainPlaneTests(benchmark::State& state)
{
    build();
    const double point[3] = {500, 500, kFaces - 1};
    for (auto _ : state) {
        for (int32_t key = kFaces - 99; key <= kFaces; ++key) {
            // The same walk to the key's face and its plane test.
            int32_t side = 1;
            for (int32_t k = 0; k < key; ++k) {
                if (k + 1 != key) continue;
                const double* v = &gPlain[12 * static_cast<size_t>(k)];
                double n[3];
                if (m_a6pnr3(v, 3, n) != 0) continue;
                const double plane[6] = {v[0], v[1], v[2], n[0], n[1], n[2]};
                m_a6pcnp(plane, point, &side);
            }
            benchmark::DoNotOptimize(side);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PlainPlaneTests);

}  // namespace

BENCHMARK_MAIN();
