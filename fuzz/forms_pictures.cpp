// Fuzz entry point: a picture of the window database as the image lists take
// it, a packed DIB after the element's header word: its size is checked
// against what was read, and a 1-, 4- or 8-bit picture is widened to 24 bits.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    const std::vector<uint8_t> copy(data, data + size);  // exactly what was read, nothing behind it
    const size_t packed = bxPackedDibSize(copy.data(), copy.size());
    if (packed > copy.size()) __builtin_trap();
    std::vector<uint8_t> wide;
    if (bxDibTo24(copy.data(), copy.size(), &wide) && bxPackedDibSize(wide.data(), wide.size()) != wide.size())
        __builtin_trap();
    return 0;
}
