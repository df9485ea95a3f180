// 100 frames of 1920 x 1080 written as MJPEG by the AVI writer beside bare
// libjpeg encodes of the same frames at the same quality and sampling: the
// difference is the writer's own cost (the frame copy, the chunks, the
// index and the file).
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "output/avi.h"
#include "window/process_host.h"

namespace {

// Compares the AVI writer with bare libjpeg on identical frames. frames() draws all 100 once and
// keeps them in memory, about 622 MB, and both benchmarks call it before their loop so that the
// drawing is not timed. Each pass of the writer opens, fills and closes a whole file at the same
// path; the other benchmark sets up a fresh compressor for each frame and throws the result away.
constexpr int32_t kWidth = 1920, kHeight = 1080, kFrames = 100, kQuality = 85;
// Rows are rounded up to a multiple of 4 bytes; 1920 * 3 = 5760 already is one.
constexpr size_t kStride = (kWidth * 3 + 3) / 4 * 4;

// A walk through a plan: background, grid lines and a patch that moves a
// little each frame.
const std::vector<std::vector<uint8_t>>& frames()
{
    static const std::vector<std::vector<uint8_t>> all = [] {
        std::vector<std::vector<uint8_t>> f(kFrames, std::vector<uint8_t>(kStride * kHeight));
        for (int32_t k = 0; k < kFrames; ++k)
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    uint8_t* p = f[k].data() + size_t(y) * kStride + size_t(x) * 3;
                    // The grid moves one pixel left per frame, the patch four to the right: from x
                    // 601 to 1099 in frame 0 to x 997 to 1495 in frame 99, still inside the
                    // picture.
                    const bool grid = (x + k) % 64 == 0 || (y + k) % 64 == 0;
                    const bool patch = x > 600 + 4 * k && x < 1100 + 4 * k && y > 300 && y < 700;
                    p[0] = grid ? 40 : patch ? uint8_t(x ^ y) : 235;
                    p[1] = grid ? 40 : patch ? uint8_t(x + k) : 240;
                    p[2] = grid ? 200 : patch ? uint8_t(y) : 245;
                }
        return f;
    }();
    return all;
}

std::string scratch()
{
    // mkdtemp writes the final name into its argument, so name is a local array and not a literal.
    static const std::string folder = [] {
        char name[] = "/tmp/kv-avi-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        return std::string(name);
    }();
    return folder + "/walk.avi";
}

void writerMjpeg(benchmark::State& state)
{
    frames();
    biSetJpegQuality(kQuality);
    // This counts frames, 100 per pass, and is reported as items.
    int64_t bytes = 0;
    for (auto _ : state) {
        kv::output::AwAviWriter w;
        if (!w.openAviWith(kv::output::AviCodec::mjpeg, nullptr, kWidth, kHeight, scratch().c_str(), 1, 24, true))
            std::abort();
        for (const auto& f : frames()) {
            // The whole frame is copied in one piece, so the writer's buffer must have the same
            // stride and row order as frames().
            std::memcpy(w.frameBits(), f.data(), f.size());
            if (!w.writeFrame()) std::abort();
        }
        if (!w.closeAvi()) std::abort();
        bytes += kFrames;
    }
    state.SetItemsProcessed(bytes);
}
BENCHMARK(writerMjpeg)->Unit(benchmark::kMillisecond);

void bareLibjpeg(benchmark::State& state)
{
    frames();
    int64_t n = 0;
    for (auto _ : state) {
        for (const auto& f : frames()) {
            jpeg_compress_struct info;
            jpeg_error_mgr error;
            info.err = jpeg_std_error(&error);
            jpeg_create_compress(&info);
            // With a null buffer and size 0, libjpeg allocates the output itself.
            // jpeg_destroy_compress does not release it, hence the free below.
            unsigned char* out = nullptr;
            unsigned long size = 0;
            jpeg_mem_dest(&info, &out, &size);
            info.image_width = kWidth, info.image_height = kHeight;
            // The colour space has to be set before jpeg_set_defaults, which derives its settings
            // from it.
            info.input_components = 3, info.in_color_space = JCS_EXT_BGR;
            jpeg_set_defaults(&info);
            jpeg_set_quality(&info, kQuality, TRUE);
            // jpeg_set_defaults also sets the sampling factors, so this must come after it. A
            // factor of 2 both ways for the first component halves the chroma in each direction.
            info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 2;
            jpeg_start_compress(&info, TRUE);
            while (info.next_scanline < info.image_height) {
                // The frames are stored bottom up while JPEG starts at the top, so scanline 0
                // reads row 1079.
                auto* row = const_cast<uint8_t*>(f.data() + (kHeight - 1 - info.next_scanline) * kStride);
                jpeg_write_scanlines(&info, &row, 1);
            }
            jpeg_finish_compress(&info);
            jpeg_destroy_compress(&info);
            benchmark::DoNotOptimize(size);
            free(out);
        }
        n += kFrames;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(bareLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
