// Fuzz entry point: arbitrary bytes as a GDSII image through the record
// loop with a small growing value array, then the structure table and its
// listing, and every structure's elements through their converters (3D and
// 2D). Damage gives a status, never a crash or a read past the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hlwad/stacks.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    // A copy exactly as long as the input, so that any overread shows.
    std::vector<unsigned char> image(data, data + size);
    const int32_t n = static_cast<int32_t>(size);
    std::vector<int32_t> values(4);
    int64_t sum = 0;
    for (int32_t pos = 0; pos < n;) {
        const int32_t saved = pos;
        int32_t type = 0, kind = 0, count = 0, length = 0;
        const char* text = nullptr;
        const int32_t r = blRecRead(image.data(), n, &pos, &type, &kind, values.data(),
                                    static_cast<int32_t>(values.size()), &count, &text, &length);
        if (r == 5) {
            values.resize(values.size() * 2);
            pos = saved;
            continue;
        }
        if (r != 0) break;
        for (int32_t i = 0; i < length; ++i) sum += text[i];
        if (kind != kGdsNoValues)
            for (int32_t i = 0; i < count; ++i) sum += values[static_cast<size_t>(i)];
    }

    m_adinit();
    std::vector<int32_t> table(64);
    int32_t total = 0, top = 0, structures = 0;
    // The vector is no take of the work level: a table past 64 words fails with 10.
    if (blStructTable(image.data(), static_cast<int64_t>(size), table.data(), 64, &total, &top, &structures) == 0) {
        std::vector<int32_t> depth(static_cast<size_t>(total)), uses(depth), offsets(depth);
        int32_t rows = 0;
        blStructWalk(table.data(), top, depth.data(), uses.data(), offsets.data(), total, &rows);
        std::vector<double> out(4000);
        for (const int32_t dimension : {3, 2}) {
            blDimensionSet(dimension);
            for (int32_t entry = 0; entry < total; entry += table[static_cast<size_t>(entry) + 1]) {
                int32_t pos = table[static_cast<size_t>(entry) + 4];
                pos += static_cast<int32_t>(blUint16(image.data() + pos));
                for (int32_t guard = 0; guard < 100000; ++guard) {
                    int32_t length = 0, layer = 0, datatype = 0;
                    if (blElement(image.data(), n, &pos, out.data(), 4000, &length, &layer, &datatype) != 0) break;
                    for (int32_t i = 0; i < length; ++i) sum += static_cast<int64_t>(out[static_cast<size_t>(i)] != 0);
                }
            }
        }
        blDimensionSet(3);
    }
    return sum == 42 ? 0 : 0;
}
