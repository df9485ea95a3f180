// Fuzz entry point: the property entries of a schedule data record, walked
// as the schedule reads them from a drawing. The words sit in an exact-size
// block, and every entry found is copied out, so that a length that runs
// past the record is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "schedule/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 * 4096) return 0;
    const size_t n = size / 4;
    std::vector<int32_t> words(n);
    if (n > 0) std::memcpy(words.data(), data, 4 * n);
    for (int32_t kind = 0; kind <= 7; ++kind) {
        int32_t position = 0, length = 0;
        if (ckFindEntryInWords(words.data(), static_cast<int32_t>(n), kind, &position, &length) != 0 || length < 0)
            continue;
        // The content: ceil(length / 4) words after the kind and length words.
        std::vector<char> content(static_cast<size_t>(length));
        if (length > 0) std::memcpy(content.data(), words.data() + position + 1, static_cast<size_t>(length));
    }
    return 0;
}
