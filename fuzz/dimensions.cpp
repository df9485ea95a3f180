// Fuzz entry point: dimension elements as drawings deliver them, as
// arbitrary words through the 3D dimension generators (linear, angle,
// diameter and radius) and the value refresh. Byte 0 picks the
// engine's options (value texts kept as elements or not, colours and widths
// ignored, terminators off, box modes, group mode), byte 1 the output room;
// the rest are the element's words, its count made to match. Every buffer is
// exactly its size, so a read or write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "hlwad/stacks.h"

namespace {

bool setup()
{
    m_adinit();
#ifdef KV_KIND_TABLES
    a7ReadTypeTables(KV_KIND_TABLES, -1);
#endif
    return true;
}

}  // namespace

// A TrueType value text starts fontconfig, which keeps its configuration for
// the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    (void)ready;
    if (size < 2 || size > 64000) return 0;
    const uint8_t o = data[0];
    agSetIntOption(16, 1);
    agSetIntOption(35, o & 1);
    agSetIntOption(36, (o >> 1) & 7);
    agSetIntOption(29, (o >> 4) & 1);
    agSetIntOption(12, (o >> 5) % 3);
    AgDimGroupMode = o >> 7;
    const int32_t room = data[1] * 8;
    const size_t words = (size - 2) / 8;
    std::vector<double> element(words + 1);
    element[0] = kv::db::makeHeader(140, static_cast<int32_t>(words));
    if (words) std::memcpy(element.data() + 1, data + 2, words * 8);
    std::vector<double> out(static_cast<size_t>(room));
    int32_t written = 0;
    if (agDimLinear(element.data(), out.data(), room, &written) == 0 && (written < 0 || written > room)) __builtin_trap();
    for (int32_t code : {142, 143}) {
        element[0] = kv::db::makeHeader(code, static_cast<int32_t>(words));
        if (agDimCircle(element.data(), out.data(), room, &written) == 0 && (written < 0 || written > room))
            __builtin_trap();
    }
    element[0] = kv::db::makeHeader(141, static_cast<int32_t>(words));
    if (aghsua(element.data(), out.data(), room, &written) == 0 && (written < 0 || written > room)) __builtin_trap();
    // The refresh writes into the element: a copy each.
    std::vector<double> copy = element;
    agDimCircleValue(copy.data());
    copy = element;
    copy[0] = kv::db::makeHeader(141, static_cast<int32_t>(words));
    agDimAngleValue(copy.data());
    copy = element;
    copy[0] = kv::db::makeHeader(140, static_cast<int32_t>(words));
    agDimSegLengths(copy.data());
    agSetIntOption(12, 0);
    AgDimGroupMode = 0;
    return 0;
}
