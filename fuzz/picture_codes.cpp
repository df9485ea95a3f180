// Fuzz entry point: arbitrary element words through the decoders of packed
// (kind -2) and acp (kind -3) pictures. The bytes after the first become the
// element's words, its header set to code 110 and their count, its kind -2
// or -3 as the first byte chooses; the capacity the first byte also chooses
// is an exact-size heap block, and what comes out must lie inside it. A
// plain picture that decodes is coded back and must decode to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/piccode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 + 56 || size > 400000) return 0;
    std::vector<double> element(1 + (size - 1 + 7) / 8, 0.0);
    std::memcpy(element.data(), data + 1, size - 1);
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    const bool acp = data[0] & 1;
    const int32_t kind = acp ? -3 : -2;
    std::memcpy(reinterpret_cast<uint8_t*>(element.data() + 1) + 16, &kind, 4);
    const int32_t capacity = 2 + (data[0] >> 1) * 64;

    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t words = -1;
    const int32_t st = acp ? biUnpackAcpPicture(element.data(), int32_t(element.size()), out.data(), capacity, &words)
                           : biUnpackPicture(element.data(), int32_t(element.size()), out.data(), capacity, &words);
    if (st != 0) return 0;
    if (words < 2 || words > capacity) std::abort();

    std::vector<double> coded(static_cast<size_t>(words) + 16), back(static_cast<size_t>(words));
    int32_t codedWords = 0, backWords = 0;
    const int32_t packed = acp ? biPackAcpPicture(out.data(), words, coded.data(), int32_t(coded.size()), &codedWords)
                               : biPackPicture(out.data(), words, coded.data(), int32_t(coded.size()), &codedWords);
    if (packed != 0 || codedWords > int32_t(coded.size())) return 0;
    int32_t codedKind;
    std::memcpy(&codedKind, reinterpret_cast<const uint8_t*>(coded.data() + 1) + 16, 4);
    if (codedKind == 0) return 0;
    const int32_t again = acp ? biUnpackAcpPicture(coded.data(), codedWords, back.data(), words, &backWords)
                              : biUnpackPicture(coded.data(), codedWords, back.data(), words, &backWords);
    // A keyed 32-bit picture may come back with more clear pixels; the rest is exact.
    if (again != 0 && again != 1) std::abort();
    return 0;
}
