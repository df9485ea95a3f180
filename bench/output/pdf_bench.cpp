// One PDF page of 100 JPEG records of 200 KB each, written into a memory
// sink, beside a bare write of the same JPEG bytes to the same kind of sink:
// the difference is the writer's own cost (frame walks, placeholders,
// number formatting, patches).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "output/pdf.h"

namespace {

// Builds a PDF page of 100 placed images in memory and compares it with writing the same image
// bytes straight to a sink. record() makes one JPEG-coded element on first use, before the timing,
// and both benchmarks use it for every image. A pass of the PDF benchmark has a fixed order: open
// on the sink, begin the page, place the images, end the page, close.
constexpr int kImages = 100;
constexpr size_t kBytes = 200 * 1024;

// A JPEG-coded record: SOI, an application segment, a frame, filler data, EOI.
const std::vector<double>& record()
{
    static const std::vector<double> r = [] {
        std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
        jpeg.resize(jpeg.size() + 14, 0x4A);
        const uint8_t sof[] = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x02, 0x00, 0x03, 0x00, 0x03,
                               0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00};
        jpeg.insert(jpeg.end(), sof, sof + sizeof sof);
        // Filler stops 2 bytes short of kBytes, so the end marker brings the stream to exactly
        // 204,800 bytes.
        for (size_t i = jpeg.size(); i < kBytes - 2; ++i) jpeg.push_back(static_cast<uint8_t>(i * 31));
        jpeg.push_back(0xFF), jpeg.push_back(0xD9);
        // The 56 bytes before the JPEG data hold the element head at 0, the image header at 8 and
        // the JPEG length at 48; what is not written stays zero.
        std::vector<uint8_t> b(56, 0);
        const int32_t info[5] = {40, 768, 512, 0x00180001, -1};
        std::memcpy(b.data() + 8, info, 20);
        const auto n = static_cast<int32_t>(jpeg.size());
        std::memcpy(b.data() + 48, &n, 4);
        b.insert(b.end(), jpeg.begin(), jpeg.end());
        std::vector<double> words((b.size() + 7) / 8, 0.0);
        std::memcpy(words.data(), b.data(), b.size());
        // The count excludes the first double: 56 + 204,800 bytes are 25,607 doubles, so 25,606 is
        // stored.
        const int32_t head[2] = {110, static_cast<int32_t>(words.size() - 1)};
        std::memcpy(words.data(), head, 8);
        return words;
    }();
    return r;
}

void BM_PdfPageOfJpegRecords(benchmark::State& state)
{
    const std::vector<double>& r = record();
    const int32_t whole[4] = {-1, -1, 2, 2};
    for (auto _ : state) {
        kv::output::MemorySink sink;
        // Room for all images plus 64 KB is reserved up front, here and in the bare write, to keep
        // buffer growth out of the comparison.
        sink.bytes.reserve(kImages * kBytes + 65536);
        brPdfOpen(sink.sink());
        brPdfBeginPage(420, 297);
        for (int i = 0; i < kImages; ++i) {
            // The images tile the 420 x 297 page as 10 x 10 cells of 42 x 29.7: i = 37 falls in
            // column 7, row 3, at 294, 89.1.
            const double at[6] = {42.0 * (i % 10), 29.7 * (i / 10), 42, 0, 0, 29.7};
            brPdfPlaceImage(r.data(), static_cast<int32_t>(r.size()), 0, whole, at);
        }
        brPdfEndPage();
        brPdfClose();
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * kImages * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_PdfPageOfJpegRecords)->Unit(benchmark::kMillisecond);

void BM_BareWriteOfTheSameBytes(benchmark::State& state)
{
    const std::vector<double>& r = record();
    // Skips the 56 leading bytes, so only the JPEG stream itself is written.
    const auto* jpeg = reinterpret_cast<const uint8_t*>(r.data()) + 56;
    for (auto _ : state) {
        kv::output::MemorySink sink;
        sink.bytes.reserve(kImages * kBytes + 65536);
        for (int i = 0; i < kImages; ++i) sink.sink()->write(sink.sink()->context, jpeg, kBytes);
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * kImages * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_BareWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
