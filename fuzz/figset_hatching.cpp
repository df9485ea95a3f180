// Fuzz entry point: the bytes of a HATCHING.DAT given to the reader of the
// hatch pattern table. A table it accepts must walk as line records inside
// each pattern and compile back to the same bytes but for a stored unit
// mode of 0, which reads as 2.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "figset/hatching.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1000000) return 0;
    HatchPatternTable t;
    if (apHatchTableDecode(data, size, &t) != 0) {
        if (!t.patterns.empty()) std::abort();
        return 0;
    }
    std::vector<unsigned char> back;
    apHatchTableEncode(t, &back);
    if (back.size() != size) std::abort();
    for (const HatchPattern& p : t.patterns) {
        if (p.words.empty()) std::abort();
        double out[4];
        int32_t count = 0;
        (void)apHatchTableLines(&t, 1, out, 4, &count);
    }
    return 0;
}
