// Fuzz entry point: the words of a coded picture element decoded. The bytes
// after the first become the element's words, its header set to code 110
// and their count, its kind -1 or -4 as the first byte chooses; the element
// is decoded into a buffer of a capacity the first byte also chooses, and
// what comes out must lie inside that capacity.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/jpegpic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + 56 || size > 400000) return 0;
    std::vector<double> element(1 + (size - 1 + 7) / 8, 0.0);
    std::memcpy(element.data(), data + 1, size - 1);
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    const int32_t kind = (data[0] & 1) ? -4 : -1;
    std::memcpy(reinterpret_cast<uint8_t*>(element.data() + 1) + 16, &kind, 4);
    const int32_t capacity = 8 + (data[0] >> 1) * 512;
    std::vector<double> out(static_cast<size_t>(capacity), 0.0);
    int32_t words = 0;
    const int32_t n = static_cast<int32_t>(element.size());
    const int32_t status = kind == -1 ? biJpegToBmp2(element.data(), n, out.data(), capacity, &words)
                                      : biJpegToBmp(element.data(), n, out.data(), capacity, &words);
    if (status == 0 && (words < 6 || words > capacity)) std::abort();
    return 0;
}
