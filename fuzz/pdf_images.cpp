// Fuzz entry point: picture records of arbitrary words placed on a PDF page
// and written as image objects into a memory sink, with a clipping path of
// arbitrary points. Each record is an exact-size heap block, so a read past
// its words is caught by the sanitizers.
//
// Input: byte 0 the record count (1 + b % 4) and its high bits the options
// (0x10 the header word made a picture's, 0x20 the compression made plain,
// 0x40 made JPEG, 0x80 the last record also drawn as a clipping path); the
// rest cut into that many equal records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "output/pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 16)) return 0;
    const size_t count = 1 + data[0] % 4;
    const uint8_t options = data[0];
    const size_t each = (size - 1) / count;
    std::vector<std::vector<double>> records;
    for (size_t i = 0; i < count; ++i) {
        std::vector<double> words((each + 7) / 8, 0.0);
        if (!words.empty()) std::memcpy(words.data(), data + 1 + i * each, each);
        if (words.size() >= 6) {
            if (options & 0x10) {
                const int32_t head[2] = {110, static_cast<int32_t>(words.size() - 1)};
                std::memcpy(words.data(), head, 8);
            }
            const int32_t compression = options & 0x20 ? 0 : -1;
            if (options & 0x60) std::memcpy(reinterpret_cast<uint8_t*>(words.data()) + 24, &compression, 4);
        }
        records.push_back(std::move(words));
    }
    kv::output::MemorySink sink;
    if (brPdfOpen(sink.sink()) != 0) return 0;
    if (brPdfBeginPage(420, 297) == 0) {
        const int32_t whole[4] = {-1, -1, 2, 2};
        const double at[6] = {0, 223, 140, 0, 0, 74};
        for (const auto& r : records) brPdfPlaceImage(r.data(), static_cast<int32_t>(r.size()), 0, whole, at);
        const auto& last = records.back();
        if ((options & 0x80) && last.size() >= 3) brPdfClipPath(last.data(), static_cast<int32_t>(last.size() / 3));
        brPdfEndPage();
    }
    brPdfClose();
    return 0;
}
