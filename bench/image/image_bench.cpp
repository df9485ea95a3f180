// A 4000 x 3000 picture: its JPEG decoded by biReadImage and by TurboJPEG,
// coded at quality 95 by biBitmap2Jpeg and by TurboJPEG, and its PNG decoded
// by biReadImage and by bare libpng.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/imageread.h"
#include "forms/images.h"
#include "kvimage/codec.h"

namespace {

// At 3 bytes a pixel this is 36,000,000 bytes of pixels.
constexpr int kWidth = 4000, kHeight = 3000;

// A smooth picture with some detail, as a photograph has.
const kvimage::Bytes& picture()
{
    // Built on first use and then shared, so the coders and decoders work from one picture.
    static const kvimage::Bytes dib = [] {
        kvimage::Bytes d = kvimage::newDib(kWidth, kHeight, 24);
        const size_t stride = static_cast<size_t>(kvimage::rowBytes(kWidth, 24));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The pixels start after the 40-byte bitmap header, as 24-bit pictures have no
                // palette. A row is 12,000 bytes, already a multiple of 4, so x = 2, y = 1 lies at
                // 40 + 12000 + 6 = 12046.
                uint8_t* p = d.data() + 40 + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
                // Both ramps end at 249 and so fit a byte without wrapping, while the XOR gives
                // fine detail from 0 to 63. At x = 100, y = 50 the bytes are 6, 4 and 22.
                p[0] = static_cast<uint8_t>(x / 16), p[1] = static_cast<uint8_t>(y / 12),
                p[2] = static_cast<uint8_t>((x ^ y) & 0x3F);
            }
        return d;
    }();
    return dib;
}

// The process number keeps two runs at the same time from overwriting each other's file. The
// caller removes the file.
std::string fileOf(const char* ext, const kvimage::Bytes& bytes)
{
    const std::string path = "/tmp/kvimage_bench_" + std::to_string(getpid()) + ext;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// Coded once and kept, so the file benchmark and the in-memory one decode the same bytes.
const kvimage::Bytes& jpegBytes()
{
    static const kvimage::Bytes j = [] {
        kvimage::Bytes out;
        kvimage::encodeJpeg(picture().data(), picture().size(), 95, &out);
        return out;
    }();
    return j;
}
const kvimage::Bytes& pngBytes()
{
    static const kvimage::Bytes p = [] {
        kvimage::Bytes out;
        kvimage::encodePng(picture().data(), picture().size(), {}, &out);
        return out;
    }();
    return p;
}

void ReadJpegFile(benchmark::State& state)
{
    const std::string path = fileOf(".jpg", jpegBytes());
    // The element is counted in doubles. The division rounds down, and the 16 spare words make up
    // for that and leave room for words beside the picture.
    std::vector<double> element(static_cast<size_t>(picture().size() / 8 + 16));
    for (auto _ : state) {
        int32_t words = 0;
        // The file is read again by its path on each pass, so the time holds file access as well
        // as decoding; TurboJpegDecompress starts from memory.
        if (biReadImage(path.c_str(), element.data(), static_cast<int32_t>(element.size()), &words) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(element.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(ReadJpegFile)->Unit(benchmark::kMillisecond);

void TurboJpegDecompress(benchmark::State& state)
{
    tjhandle tj = tjInitDecompress();
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        const kvimage::Bytes& j = jpegBytes();
        // Pitch 0 means rows without padding, which fits a 12,000-byte row. BGR and bottom-up give
        // the pixel and row order of a bitmap.
        if (tjDecompress2(tj, j.data(), j.size(), out.data(), kWidth, 0, kHeight, TJPF_BGR, TJFLAG_BOTTOMUP) != 0)
            state.SkipWithError("decompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(tj);
}
BENCHMARK(TurboJpegDecompress)->Unit(benchmark::kMillisecond);

void CodeJpegElement(benchmark::State& state)
{
    // One head word, then the picture rounded up to whole doubles: 41 bytes would take 6 words.
    std::vector<double> element(1 + (picture().size() + 7) / 8);
    // The second half of the head is the number of words after it, hence the size less one.
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    std::memcpy(element.data() + 1, picture().data(), picture().size());
    // biBitmap2Jpeg is told no capacity, so the buffer is made as large as the uncoded picture.
    std::vector<uint8_t> out(picture().size());
    for (auto _ : state) {
        int32_t n = 0;
        if (biBitmap2Jpeg(element.data(), 95, out.data(), &n) != 0) state.SkipWithError("code failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(CodeJpegElement)->Unit(benchmark::kMillisecond);

void TurboJpegCompress(benchmark::State& state)
{
    tjhandle tj = tjInitCompress();
    const uint8_t* rows = picture().data() + 40;
    for (auto _ : state) {
        // A null pointer makes TurboJPEG allocate the output itself. It must be freed on each
        // pass, so allocation and release are part of the time.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // 4:4:4 keeps colour at full resolution. The quality equals that of CodeJpegElement.
        if (tjCompress2(tj, rows, kWidth, 0, kHeight, TJPF_BGR, &jpeg, &size, TJSAMP_444, 95, TJFLAG_BOTTOMUP) != 0)
            state.SkipWithError("compress failed");
        tjFree(jpeg);
    }
    tjDestroy(tj);
}
BENCHMARK(TurboJpegCompress)->Unit(benchmark::kMillisecond);

void ReadPngFile(benchmark::State& state)
{
    const std::string path = fileOf(".png", pngBytes());
    std::vector<double> element(static_cast<size_t>(picture().size() / 8 + 16));
    for (auto _ : state) {
        int32_t words = 0;
        if (biReadImage(path.c_str(), element.data(), static_cast<int32_t>(element.size()), &words) != 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(element.data());
    }
    std::remove(path.c_str());
}
BENCHMARK(ReadPngFile)->Unit(benchmark::kMillisecond);

void BareLibpngDecode(benchmark::State& state)
{
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        // libpng's simplified interface needs a zeroed structure with its version set before the
        // read begins.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const kvimage::Bytes& p = pngBytes();
        if (!png_image_begin_read_from_memory(&image, p.data(), p.size())) state.SkipWithError("begin failed");
        // This must follow the begin call, which fills in the file's own format; setting it here
        // asks for BGR output instead.
        image.format = PNG_FORMAT_BGR;
        // The negative stride stores the bottom row first, as in a bitmap.
        if (!png_image_finish_read(&image, nullptr, out.data(), -static_cast<png_int_32>(kWidth * 3), nullptr))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BareLibpngDecode)->Unit(benchmark::kMillisecond);

}  // namespace
