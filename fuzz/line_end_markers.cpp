// Fuzz entry point: line-end markers on elements as drawings deliver them.
// Bytes 0-23 are the two marker records (start, end), byte 24 picks the
// element code (segments, polylines, arcs, Beziers, 2D and 3D), byte 25 the
// view scale and the engine's curve level, byte 26 the output room; the rest
// are the element's words, its count made to match. The same bytes then feed
// the old-form terminators as a 2D point list, and the dimension value texts
// with those bytes as their format text. Every buffer is exactly its
// size, so a read or write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"

namespace {

bool setup()
{
    m_adinit();
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
#ifdef KV_KIND_TABLES
    a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
    return true;
}

constexpr int32_t kCodes[] = {5, 6, 11, 16, 10005, 10006, 10011, 10016, 13};
constexpr double kScales[] = {1.0, 0.1, 0.01, 0.0, -1.0, 1e-300};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    (void)ready;
    if (size < 27 || size > 64000) return 0;
    float markers[6];
    std::memcpy(markers, data, sizeof markers);
    const int32_t code = kCodes[data[24] % (sizeof kCodes / sizeof kCodes[0])];
    agSetRealOption(111, kScales[data[25] % (sizeof kScales / sizeof kScales[0])]);
    agSetIntOption(8, data[25] / 16 % 3);
    AgArrowGroupMode = data[25] & 8 ? 1 : 0;
    const int32_t room = data[26];
    const size_t words = (size - 27) / 8;
    std::vector<double> element(words + 1);
    element[0] = kv::db::makeHeader(code, static_cast<int32_t>(words));
    if (words) std::memcpy(element.data() + 1, data + 27, words * 8);
    std::vector<double> out(static_cast<size_t>(room) + 1);
    int32_t written = 0;
    agarrow(element.data(), markers, out.data(), room, &written);
    if (written < 0 || written > room) __builtin_trap();

    const int32_t type = static_cast<int8_t>(data[24]) % 20;
    float ab[2];
    std::memcpy(ab, data + 16, sizeof ab);
    std::vector<double> points(element.begin() + 1, element.end());
    const int32_t count = static_cast<int32_t>(points.size() / 2);
    agOldTerminators(data[25] & 1 ? 1 : 3, points.data(), count, type, ab[0], ab[1], out.data(), room, &written);

    // The format text exactly as long as its block says.
    std::vector<double> block(1 + words);
    block[0] = kv::db::intPair(0, static_cast<int32_t>(8 * words));
    if (words) std::memcpy(block.data() + 1, data + 27, words * 8);
    AgValueTextRef = data[26] & 1 ? block.data() : nullptr;
    double value = 0;
    std::memcpy(&value, data + 16, sizeof value);
    std::vector<int32_t> text(static_cast<size_t>(room / 4) + 1);
    int32_t length = 0;
    agSetIntOption(32, data[24] % 4), agSetIntOption(31, data[24] / 4 % 2), agSetIntOption(30, data[24] / 8 % 2);
    agDimValueText(value, data[0] % 5, static_cast<int8_t>(data[1]) % 12, text.data(), room / 4 + 1, &length);
    agDimValueTextW(value, data[0] % 5, static_cast<int8_t>(data[1]) % 12, text.data(), room / 4 + 1, &length);
    AgValueTextRef = nullptr;
    return 0;
}
