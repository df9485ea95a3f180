// Fuzz entry point: arbitrary element words through the picture dispatcher
// in every mode, with the drawing's internal files served from the input.
// Byte 0 chooses the mode (bits 0-1), the element's kind (bits 2-4: -1 to
// -5, or its own) and the capacity (bits 5-7); bytes 1-2 the element's byte
// count n, its bytes follow, and the rest is the content of every internal
// file. The element's header is set to code 110 and its count. The
// destination is an exact-size heap block, and what comes out must lie
// inside it; the same element is also coded in its own buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/piccode.h"

namespace {

const uint8_t* fileBytes = nullptr;
size_t fileSize = 0;

int32_t create(const char*, int32_t, int32_t* number)
{
    *number = 1;
    return 0;
}
int32_t read(int32_t, int32_t* buffer, int32_t capacity, int32_t* size)
{
    *size = static_cast<int32_t>((fileSize + 3) / 4);
    if (*size > capacity) return 1;
    std::memset(buffer, 0, static_cast<size_t>(*size) * 4);
    if (fileSize) std::memcpy(buffer, fileBytes, fileSize);
    return 0;
}
int32_t write(int32_t, const int32_t*, int32_t) { return 0; }
const kv::output::PictureFiles kFiles{create, read, write};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 400000) return 0;
    const size_t n = data[1] | size_t{data[2]} << 8;
    if (n < 48 || 3 + n > size) return 0;
    fileBytes = data + 3 + n;
    fileSize = size - 3 - n;
    kv::output::setPictureFiles(&kFiles);

    std::vector<double> element(1 + (n + 7) / 8, 0.0);
    std::memcpy(element.data(), data + 3, n);
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    auto* header = reinterpret_cast<uint8_t*>(element.data() + 1);
    const int32_t choice = (data[0] >> 2) & 7;
    if (choice < 5) {
        const int32_t kind = -1 - choice;
        std::memcpy(header + 16, &kind, 4);
    }
    // Sides a drawing could hold: larger claims only cost the run its memory.
    int32_t width, height;
    std::memcpy(&width, header + 4, 4);
    std::memcpy(&height, header + 8, 4);
    if (width > 2048 || height > 2048 || height < -2048) return 0;
    const int32_t mode = data[0] & 3;
    const int32_t capacity = 8 + (data[0] >> 5) * 512;

    std::vector<double> out(static_cast<size_t>(capacity), 0.0);
    int32_t words = -1;
    const int32_t st = bixtob(mode, element.data(), out.data(), capacity, &words);
    if (st == 0 && words != -1 && (words < 1 || words > capacity)) std::abort();
    if (st != 0 && words != 0) std::abort();

    std::vector<double> own(std::max<size_t>(element.size(), size_t(capacity)), 0.0);
    std::memcpy(own.data(), element.data(), element.size() * 8);
    words = -1;
    const int32_t again = bixtob(mode, own.data(), own.data(), int32_t(own.size()), &words);
    if (again == 0 && words != -1 && (words < 1 || words > int32_t(own.size()))) std::abort();
    kv::output::setPictureFiles(nullptr);
    return 0;
}
