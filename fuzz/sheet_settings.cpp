// Fuzz entry point: settings words from a settings file handed to the sheet
// settings loaders. The input is a run of 8-byte words (tag and count in the
// header words); it is copied into an exact-size block so that a read past
// the last word is caught by the sanitizers. The exchange reader double
// touches every payload word it is given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/sheetsettings.h"
#include "qvf/api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16) return 0;
    const size_t n = size / 8;
    std::vector<int64_t> words(n);
    if (n > 0) std::memcpy(words.data(), data, n * 8);
    QvfApi q = kv::qvf::api();
    q.ceReadMemory = [](const double* stream, int32_t count) {
        // Unsigned: the words are the input's, and their sum may wrap.
        uint64_t sum = 0;
        for (int32_t i = 0; i < count; ++i) {
            uint64_t w = 0;
            std::memcpy(&w, stream + i, sizeof w);
            sum += w;
        }
        return int32_t{sum == 42 ? 1 : 0};
    };
    kv::lateTable<QvfApi>().install(&q);
    cwsEnvLoad(words.data(), static_cast<int32_t>(n));
    cwssavTwin(words.data(), static_cast<int32_t>(n));
    kv::lateTable<QvfApi>().install(nullptr);
    return 0;
}
