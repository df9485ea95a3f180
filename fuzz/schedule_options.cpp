// Fuzz entry point: a task figure's option element as a drawing stores it,
// decoded with the defaults of its layout version. The words sit in an
// exact-size block, so a count or version that reads past the element is
// caught by the sanitizers; every decoded element is encoded again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "schedule/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8 * 64) return 0;
    const size_t n = size / 8;
    std::vector<double> words(n);
    if (n > 0) std::memcpy(words.data(), data, 8 * n);
    ckOptionParams params;
    int32_t version = 0, figure = 0;
    if (ckDecodeOption(n > 0 ? words.data() : nullptr, static_cast<int32_t>(n), &params, &version, &figure) != 0)
        return 0;
    std::array<double, kCkOptionWords> again{};
    ckEncodeOption(&params, figure, again.data());
    (void)ckOptionMode(&params);
    return 0;
}
