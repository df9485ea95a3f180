// Fuzz entry point: the handle points and the plain copy of arbitrary words.
// The first byte picks the capacities (small ones fill up); the rest are the
// words. Every handle offset must name a point inside the words, and the
// copy must stay inside its output.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "transform/highlight.h"
#include "word_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::WordInput input;
    if (!kvfuzz::readWordInput(data, size, input)) return 0;
    const int32_t capacity = 1 + (input.which & 0x3f) * 16;
    std::vector<int32_t> offsets(static_cast<size_t>(capacity) + 1, -7);
    int32_t found = -1;
    if (bqHandlePoints(input.in.data(), input.words, offsets.data(), capacity, &found) == 0) {
        if (found < 0 || found > capacity) std::abort();
        for (int32_t i = 0; i < found; ++i)
            if (offsets[static_cast<size_t>(i)] < 1 || offsets[static_cast<size_t>(i)] + 1 >= input.words) std::abort();
    }
    if (offsets[static_cast<size_t>(capacity)] != -7) std::abort();

    const int32_t room = (input.which & 0x80) ? input.words / 2 : input.words + 8;
    std::vector<double> out(static_cast<size_t>(room) + 1, -7.0);
    int32_t written = -1;
    if (bqPlainPoints(input.in.data(), input.words, out.data(), room, &written) == 0 && (written < 0 || written > room))
        std::abort();
    if (out[static_cast<size_t>(room)] != -7.0) std::abort();
    return 0;
}
