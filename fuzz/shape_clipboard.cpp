// Fuzz entry point: the check a clipboard block passes before the exchange
// reader sees it, and the kind read from a block that passed. The input is
// the block's bytes; only whole words are taken, as the paste takes them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shape/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t words = size / 8;
    if (words > 1 << 20) return 0;
    std::vector<double> block(words);
    if (words > 0) std::memcpy(block.data(), data, words * 8);
    const int32_t n = static_cast<int32_t>(words);
    if (b0ClipStreamCheck(block.data(), n) == 0) {
        volatile int32_t kind = ceStreamKind(block.data(), n);
        (void)kind;
    }
    return 0;
}
