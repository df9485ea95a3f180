// Bands at size: a ruled solid between two 10,000-point sections and a
// solid given a width of a 100 x 100-face surface, each written as faces,
// beside a plain loop writing the same quads as faces 25. Rates are quads
// (faces of the loop) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwad/stacks.h"

namespace {

using Words = std::vector<double>;
constexpr int32_t kSection = 10000;
constexpr int32_t kSide = 100;

void engine()
{
    m_adinit();
    agResetEngine();
    agStartSolidGenerators();
    agStartBandGenerators();
    agOptions.ints[1] = 1;
}

// Returns a vector of the header alone, with n the number of words that the caller must append
// after it.
Words hdr(int32_t c, size_t n) { return {kv::db::makeHeader(c, static_cast<int32_t>(n))}; }

// Face 26 around a closed 10,000-point polyline at height z.
Words section(double z, double r)
{
    Words p;
    // Stops one step short of the full turn: the first point is not repeated at the end, and the
    // closing edge is implied.
    for (int32_t k = 0; k < kSection; ++k) {
        const double t = 2 * M_PI * k / kSection;
        p.insert(p.end(), {r * std::cos(t), r * std::sin(t), z});
    }
    // The extra word is the point header: 30,000 coordinates make a count of 30,001 and an element
    // of 30,002 words with its own header.
    Words e = hdr(26, p.size() + 1);
    e.push_back(kv::db::makeHeader(8, static_cast<int32_t>(p.size())));
    e.insert(e.end(), p.begin(), p.end());
    return e;
}

Words ruled()
{
    const Words a = section(0, 1), b = section(1, 0.8);
    // The two sections are nested whole, headers included, so the count is 2 x 30,002 = 60,004.
    Words e = hdr(31, a.size() + b.size());
    e.insert(e.end(), a.begin(), a.end());
    e.insert(e.end(), b.begin(), b.end());
    return e;
}

// Depends on the grid indices alone, so faces that meet at a corner get identical coordinates, and
// BM_WidthQuadLoop samples the same sheet as plate().
double height(int32_t i, int32_t j) { return 0.1 * std::sin(0.1 * i) * std::cos(0.1 * j); }

// A polyface of 100 x 100 faces 25 over a gently waved sheet, given widths.
Words plate()
{
    Words faces;
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i) {
            // 16 words follow: the point header, 12 coordinates and the three closing values,
            // which makes 17 for a face and 170,000 for the sheet.
            faces.push_back(kv::db::makeHeader(25, 16));
            faces.push_back(kv::db::makeHeader(8, 12));
            const int32_t c[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            for (const auto& q : c) faces.insert(faces.end(), {double(q[0]), double(q[1]), height(q[0], q[1])});
            faces.insert(faces.end(), {0, 0, 1});
        }
    Words poly = hdr(38, faces.size());
    poly.insert(poly.end(), faces.begin(), faces.end());
    // The two extra words are the widths appended after the nested polyface.
    Words e = hdr(106, poly.size() + 2);
    e.insert(e.end(), poly.begin(), poly.end());
    e.insert(e.end(), {0.5, 0.0});
    return e;
}

void run(benchmark::State& state, const Words& e, AgGen g, int64_t quads, int32_t room)
{
    // Allocated once and reused, so the loop does not time the allocation; room is its length in
    // doubles and is passed on to the generator as well.
    Words out(static_cast<size_t>(room));
    for (auto _ : state) {
        int32_t written = 0;
        if (g(e.data(), out.data(), room, &written) != 0) return state.SkipWithError("generator failed");
        benchmark::DoNotOptimize(out.data());
    }
    // quads is the caller's figure and is not checked against what the generator wrote, so it must
    // be kept in step with the input's size.
    state.SetItemsProcessed(state.iterations() * quads);
}

void BM_RuledSections(benchmark::State& state)
{
    engine();
    // One quad for each edge of the closed section, hence kSection.
    run(state, ruled(), agslvn, kSection, 2000000);
}
BENCHMARK(BM_RuledSections)->Unit(benchmark::kMillisecond);

void BM_WidthSurface(benchmark::State& state)
{
    engine();
    // Two sheets of 10,000 quads and 100 along each of the four sides: 20,400.
    run(state, plate(), agsgsp, 2 * kSide * kSide + 4 * kSide, 2000000);
}
BENCHMARK(BM_WidthSurface)->Unit(benchmark::kMillisecond);

// The floor: n quads of a grid of two-point columns written as faces 25.
void quadLoop(benchmark::State& state, const Words& grid, int64_t columns, int64_t rows)
{
    const int64_t quads = (rows - 1) * (columns - 1);
    // Each quad takes 2 headers, 12 coordinates and 3 normal components, 17 words in all.
    Words out(static_cast<size_t>(quads * 17 + 1));
    for (auto _ : state) {
        double* o = out.data();
        for (int64_t j = 0; j + 1 < rows; ++j)
            for (int64_t i = 0; i + 1 < columns; ++i) {
                const double* a = grid.data() + 3 * (j * columns + i);
                // Goes round the cell rather than row by row, so that corners 0 and 2, and 1 and
                // 3, are the diagonals used below.
                const double* corner[4] = {a, a + 3, a + 3 + 3 * columns, a + 3 * columns};
                *o++ = kv::db::makeHeader(25, 16);
                *o++ = kv::db::makeHeader(8, 12);
                for (const double* p : corner) o[0] = p[0], o[1] = p[1], o[2] = p[2], o += 3;
                // The cross product of the diagonals gives a normal even when the four corners are
                // not in one plane. For a unit square u = (1, 1, 0) and v = (-1, 1, 0) give (0, 0,
                // 2), scaled to (0, 0, 1).
                const double u[3] = {corner[2][0] - a[0], corner[2][1] - a[1], corner[2][2] - a[2]};
                const double v[3] = {corner[3][0] - corner[1][0], corner[3][1] - corner[1][1],
                                     corner[3][2] - corner[1][2]};
                double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
                const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                // A quad without area keeps its zero normal instead of being divided by zero.
                if (l > 0) n[0] /= l, n[1] /= l, n[2] /= l;
                o[0] = n[0], o[1] = n[1], o[2] = n[2], o += 3;
            }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the buffer as read, so the stores cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * quads);
}

void BM_RuledQuadLoop(benchmark::State& state)
{
    Words grid;
    // Here the first point is repeated at the end of each row, since quadLoop does not wrap round:
    // 10,001 columns give the 10,000 quads.
    for (const double z : {0.0, 1.0})
        for (int32_t k = 0; k <= kSection; ++k) {
            const double t = 2 * M_PI * k / kSection, r = z == 0 ? 1 : 0.8;
            grid.insert(grid.end(), {r * std::cos(t), r * std::sin(t), z});
        }
    quadLoop(state, grid, kSection + 1, 2);
}
BENCHMARK(BM_RuledQuadLoop)->Unit(benchmark::kMillisecond);

void BM_WidthQuadLoop(benchmark::State& state)
{
    // Top and bottom sheets, each 101 x 101 points.
    Words grid;
    for (const double dz : {0.5, 0.0})
        for (int32_t j = 0; j <= kSide; ++j)
            for (int32_t i = 0; i <= kSide; ++i) grid.insert(grid.end(), {double(i), double(j), height(i, j) + dz});
    // Both sheets go in as a single grid of 202 rows, so the strip between them counts too: 201 x
    // 100 = 20,100 quads.
    quadLoop(state, grid, kSide + 1, 2 * (kSide + 1));
}
BENCHMARK(BM_WidthQuadLoop)->Unit(benchmark::kMillisecond);

}  // namespace
