// The screen toolkit's third part: a 64 x 64 outline thumbnail of a stream of
// 100,000 segments, and a 1,000-row list field scrolled by a page and painted
// again, headless.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/images.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/pool.h"
#include "hlwad/stacks.h"
#include "toolkit_setup.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

namespace {

// Times two drawing paths on synthetic data: rasterising a stream of doubles into a one-bit image,
// and repainting a pane after its list field's scroll offset moves. The first hands a prepared
// stream to bized2 and counts the set bits. The second defines a window, patches the field's pool
// entry directly to turn it into a long list, then alternates between writing a new offset and
// redrawing. The offset has to be in the pool before the redraw.
void ThumbnailOf100000Segments(benchmark::State& state) {
    m_adinit();
#ifdef KV_KIND_TABLES
    if (a7ReadTypeTables(KV_KIND_TABLES, -1) != 0) {
        state.SkipWithError("no element-kind tables");
        return;
    }
#endif
    std::vector<double> stream;
    // Each segment takes a header and six coordinates, so 7 x 100,000 doubles are reserved.
    stream.reserve(700000);
    for (int i = 0; i < 100000; ++i) {
        // Radii run from 10 to 106 while the angle makes about 16 turns; i = 0 goes from (10, 0,
        // 0) to about (11.4, 6.2, 1).
        const double a = i * 0.001, r = 10 + (i % 97);
        stream.push_back(kv::db::makeHeader(6, 6));
        for (double v : {r * std::cos(a), r * std::sin(a), 0.0, (r + 3) * std::cos(a + 0.5), (r + 3) * std::sin(a + 0.5), 1.0})
            stream.push_back(v);
    }
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // One bit per pixel: 4,096 pixels in 256 words.
    uint16_t image[64 * 64 / 16];
    int64_t set = 0;
    for (auto _ : state) {
        double box[4];
        bized2(stream.data(), static_cast<int32_t>(stream.size()), 1, frame, 1, box, 64, 64, image);
        for (uint16_t w : image) set += __builtin_popcount(w);
    }
    // The bits are summed over all iterations, so the division gives pixels per thumbnail.
    state.counters["pixels"] = static_cast<double>(set) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(ThumbnailOf100000Segments)->Unit(benchmark::kMillisecond);

void ScrollAListByAPageAndRepaint(benchmark::State& state) {
    kvbench::Toolkit toolkit;
    // A list field of 1,000 rows of 20 pixels and three columns, 400 pixels
    // of it in view, with a text in every cell.
    constexpr int32_t kRows = 1000, kRowHeight = 20, kView = 400;
    bxDefineWindow(40, 10, 40, 320, kView);
    bxSetWindowStyle(40, 3, 0, 1, 0, 0);
    bxDefinePane(40, 1, 1, 0, 0, 320, kView);
    bxDefineField(40, 1, 1, 0, 0, 300, kView, kView / kRowHeight, 3, 0, 0, 100, kRowHeight, 1);
    int32_t field = 0;
    bxFieldEntryId(40, 1, 1, &field);
    WindowPool& pool = bxWindowPool();
    std::vector<int32_t> heights(1 + kRows, kRowHeight);
    // Word 0 holds the row count and the 1,000 heights follow, which is why 1 + kRows words are
    // put.
    heights[0] = kRows;
    int32_t heightsRecord = 0;
    bxPoolTake(&heightsRecord);
    bxPoolPutN(pool.descriptor.data(), pool.area.data(), heightsRecord, 1, 1 + kRows, heights.data());
    bxPoolPut(pool.descriptor.data(), pool.area.data(), field, 6, 2);
    bxPoolPut(pool.descriptor.data(), pool.area.data(), field, 7, kRows);
    bxPoolPut(pool.descriptor.data(), pool.area.data(), field, 9, heightsRecord);
    // Rows 1, 8, 15 and so on to 995 get texts: 143 rows, 429 cells.
    for (int32_t r = 1; r <= kRows; r += 7)
        for (int32_t c = 1; c <= 3; ++c) {
            char text[8];
            const int n = std::snprintf(text, sizeof text, "%d", r * 3 + c);
            bxddef(40, 1, 1, r, c, text, n, 1);
        }
    bxhdsp(40);
    int32_t record[3] = {kRows, kView / kRowHeight, 0};
    for (auto _ : state) {
        // Steps the top row by a page of 20 and wraps once it would pass 980: 0, 20, ... 980, then
        // 0 again. At 980 the offset is 19,600 pixels, which leaves exactly one 400-pixel view.
        record[2] = record[2] + record[1] > record[0] - record[1] ? 0 : record[2] + record[1];
        bxPoolPut(pool.descriptor.data(), pool.area.data(), field, 14, record[2] * kRowHeight);
        bxRedrawPane(40, 1);
    }
}
BENCHMARK(ScrollAListByAPageAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

