// A plan drawing of 100,000 wall segments drawn by the print vector renderer
// onto an A3 page surface at 300 dpi (4960 x 3507), beside cairo stroking the
// same segments at the same pen width on an image surface of the same size:
// one stroke per segment as the renderer draws them, aliased and
// antialiased. The page is not cleared between iterations; each run reports
// the share of the page inked, to show both drew the same lines.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "db/stream.h"
#include "hlwad/stacks.h"
#include "kvui/gdi.h"
#include "output/printrender.h"
#include "output/printsettings.h"
#include "view/overlay.h"
#include "view/table.h"
#include "window/tables.h"

namespace {

constexpr int kWidth = 4960, kHeight = 3507;
constexpr int kSegments = 100000;
constexpr float kPenMm = 0.35f;  // 4 pixels at 420 mm over 4960
constexpr double kPenPx = static_cast<int>(kPenMm * kWidth / 420.0);

struct Segment {
    double x0, y0, x1, y1;  // view coordinates: the page centre at 0, y up
};

// Walls of rooms: horizontal and vertical runs of 20 to 400 pixels, a few
// diagonals, all inside the page.
const std::vector<Segment>& plan()
{
    static const std::vector<Segment> s = [] {
        std::mt19937 rng(183);
        std::uniform_real_distribution<double> x(-kWidth / 2.0 + 450, kWidth / 2.0 - 450);
        std::uniform_real_distribution<double> y(-kHeight / 2.0 + 450, kHeight / 2.0 - 450);
        std::uniform_real_distribution<double> len(20, 400);
        std::vector<Segment> out;
        out.reserve(kSegments);
        for (int i = 0; i < kSegments; ++i) {
            const double x0 = x(rng), y0 = y(rng), l = len(rng);
            switch (i % 10) {
            case 9: out.push_back({x0, y0, x0 + 0.7 * l, y0 + 0.7 * l}); break;
            default: out.push_back(i % 2 ? Segment{x0, y0, x0 + l, y0} : Segment{x0, y0, x0, y0 + l}); break;
            }
        }
        return out;
    }();
    return s;
}

std::vector<double> planStream()
{
    std::vector<double> w;
    w.push_back(kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::Colour), 2));  // colour black
    w.push_back(0.0);
    w.push_back(0.0);
    w.push_back(kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::LineWidth), 1));  // pen width in mm
    double width = 0;
    std::memcpy(&width, &kPenMm, 4);
    w.push_back(width);
    for (const Segment& g : plan()) {
        w.push_back(kv::db::makeHeader(kv::db::to2DCode(kv::db::EC::Segment), 4));
        w.insert(w.end(), {g.x0, g.y0, g.x1, g.y1});
    }
    return w;
}

void BM_PrintRendererPlanPage(benchmark::State& state)
{
    m_adinit();
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.drawingSlot = 1;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1001});
    if (awRegisterWin(1, &desc) != 0) {
        state.SkipWithError("no view window");
        return;
    }
    mySetScreenPixels(kWidth, kHeight);
    mySetScreenSizeMm(420, 420.0 * kHeight / kWidth);
    outputWin = 1;
    const double band[4] = {-kWidth / 2.0, -kHeight / 2.0, kWidth / 2.0, kHeight / 2.0};
    std::memcpy(bandBox, band, sizeof band);
    kvui::Surface page(kWidth, kHeight, 0xFFFFFF);
    outputDC = kvui::CreateSurfaceDC(&page);
    brOutputMode = 1;
    brSheetScaleRatio = 1;
    const std::vector<double> stream = planStream();
    for (auto _ : state) {
        awResetPrintState();
        if (awdcrt(1, stream.data(), static_cast<int32_t>(stream.size())) != 0) {
            state.SkipWithError("the renderer failed");
            break;
        }
        benchmark::DoNotOptimize(page.at(kWidth / 2, kHeight / 2));
    }
    if (awAttr.widthPx != static_cast<int32_t>(kPenPx)) state.SkipWithError("pen width differs from cairo's");
    int64_t inked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) inked += (page.at(x, y) & 0xFFFFFF) != 0xFFFFFF;
    state.counters["inked"] = static_cast<double>(inked) / (static_cast<double>(kWidth) * kHeight);
    awResetPrintState();
    kvui::DeleteDC(outputDC);
    outputDC = nullptr;
    brOutputMode = 0;
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_PrintRendererPlanPage)->Unit(benchmark::kMillisecond);

void strokeWithCairo(benchmark::State& state, bool antialiased)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, kPenPx);
    cairo_set_antialias(cr, antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // Pixel (x + W/2, H/2 - y), as the renderer maps the band.
    const auto px = [](double x) { return x + kWidth / 2.0; };
    const auto py = [](double y) { return kHeight / 2.0 - y; };
    const std::vector<Segment>& segments = plan();
    for (auto _ : state) {
        for (const Segment& g : segments) {
            cairo_move_to(cr, px(g.x0), py(g.y0));
            cairo_line_to(cr, px(g.x1), py(g.y1));
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    int64_t inked = 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < kWidth; ++x) inked += (row[x] & 0xFFFFFF) != 0xFFFFFF;
    }
    state.counters["inked"] = static_cast<double>(inked) / (static_cast<double>(kWidth) * kHeight);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_CairoStrokeAliased(benchmark::State& state) { strokeWithCairo(state, false); }
BENCHMARK(BM_CairoStrokeAliased)->Unit(benchmark::kMillisecond);

void BM_CairoStrokeAntialiased(benchmark::State& state) { strokeWithCairo(state, true); }
BENCHMARK(BM_CairoStrokeAntialiased)->Unit(benchmark::kMillisecond);

}  // namespace
