// Fuzz entry point: element streams as stored figures deliver them, as
// arbitrary words, through the dimension-marker conversion of the data
// version step 19 to 20 in both directions (sets walked into, extensions,
// unions flattened). The stream is exact-size so that any access past it is
// caught by the sanitizers; the length reported must never grow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/dbversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 800000) return 0;
    const std::vector<double> input = [&] {
        std::vector<double> s(size / 8);
        std::memcpy(s.data(), data, s.size() * 8);
        return s;
    }();
    const int32_t n = static_cast<int32_t>(input.size());
    for (const int32_t direction : {0, 1}) {
        for (const float scale : {0.0f, 50.0f}) {
            std::vector<double> s = input;
            int32_t length = n, changed = 0;
            b1DimMarkerConv(direction, 0, scale, s.data(), &length, &changed);
            if (length < 0 || length > n || (changed != 0 && changed != 1)) std::abort();
        }
    }
    return 0;
}
