// Fuzz entry point: a PNG file read into a picture element. The bytes are
// written to a file named .png and read with a buffer of a capacity the
// first byte chooses; a bitmap that is taken must be the 24-bit (or, with
// alpha, 32-bit) one its size query announced, all of it within the words
// reported.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"
#include "forms/imageread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 200000) return 0;
    static const std::string path = kvfuzz::workPath("kv_fuzz_png_" + std::to_string(getpid()) + ".png");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    int32_t w = 0, h = 0, b = 0, r = 0, d = 0;
    const bool sized = biImageInfo(path.c_str(), nullptr, &w, &h, &b, &r, &d) == 0;
    // At most 4 MB of picture, so that a wide header cannot make the replay slow.
    const int32_t wanted = sized && d > 0 && d < (1 << 22) ? d / 8 + 2 : 4;
    const int32_t capacity = data[0] == 0 ? 4 : data[0] == 1 ? wanted : std::min(wanted, static_cast<int32_t>(data[0]));
    std::vector<double> element(static_cast<size_t>(capacity), 0.0);
    int32_t words = 0;
    if (biReadImage(path.c_str(), element.data(), capacity, &words) == 0) {
        if (!sized || words < 1 || words > capacity) std::abort();
        int32_t header[3];
        std::memcpy(header, element.data() + 1, sizeof header);
        uint16_t bits = 0;
        std::memcpy(&bits, reinterpret_cast<const char*>(element.data() + 1) + 14, sizeof bits);
        if (header[0] != 40 || header[1] != w || header[2] != h || (b != 24 && b != 32) || bits != b) std::abort();
        if (int64_t{words - 1} * 8 < 40 + int64_t{r} * h) std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
