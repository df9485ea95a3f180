// Fuzz entry point: the element class table of an arbitrary stream. The
// first byte picks the table's capacity (small ones fill up); the rest is
// the stream. Every entry must name a word inside the stream, and the walk
// must end.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "transform/classwalk.h"
#include "word_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::WordInput input;
    if (!kvfuzz::readWordInput(data, size, input)) return 0;
    const int32_t capacity = (input.which & 1) ? 1 + input.which / 2 : kClassTableEntries;
    std::vector<int32_t> levels(static_cast<size_t>(capacity)), positions(levels.size()), kinds(levels.size());
    int32_t count = -1;
    const int32_t st = bqClassWalk(input.in.data(), input.words, levels.data(), positions.data(), kinds.data(),
                                   capacity, &count);
    if (st != 0) {
        if (count != -1) std::abort();
        return 0;
    }
    if (count < 0 || count >= capacity) std::abort();
    for (int32_t i = 0; i < count; ++i)
        if (positions[static_cast<size_t>(i)] < 0 || positions[static_cast<size_t>(i)] >= input.words) std::abort();
    return 0;
}
