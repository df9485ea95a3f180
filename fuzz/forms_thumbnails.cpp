// Fuzz entry point: an element stream drawn as a one-bit outline thumbnail
// (the figure-processing mode's operands), and lines of any coordinates
// rasterised into a small grid. The first eight bytes steer: thumbnail width
// and height, projection kind, box mode and four line coordinates.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "forms/images.h"
#include "hlwad/stacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
#ifdef KV_KIND_TABLES
        a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
        return true;
    }();
    (void)ready;
    if (size < 8 || size > 1 << 16) return 0;
    const int32_t width = 1 + data[0] % 96, height = 1 + data[1] % 96;
    const int32_t projection = 1 + data[2] % 3, boxMode = data[3] & 1;
    std::vector<double> stream((size - 8) / 8);
    if (!stream.empty()) std::memcpy(stream.data(), data + 8, stream.size() * 8);
    const double frame[13] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 100};
    double box[4] = {-1, -1, 1, 1};
    std::vector<uint16_t> image(static_cast<size_t>((width * height + 15) / 16));
    bized2(stream.data(), static_cast<int32_t>(stream.size()), projection, frame, boxMode, box, width, height,
           image.data());
    bized2Iso(stream.data(), static_cast<int32_t>(stream.size()), box, width, height, image.data());
    std::vector<uint8_t> grid(static_cast<size_t>(width * height));
    int32_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = static_cast<int8_t>(data[4 + i]) * (i % 2 ? 1000003 : 7);
    bxRasterLine(grid.data(), width, height, c[0], c[1], c[2], c[3]);
    return 0;
}
