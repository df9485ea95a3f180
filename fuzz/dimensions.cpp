// Fuzz entry point: dimension elements as drawings deliver them, as
// arbitrary words through the 3D and 2D dimension generators (linear,
// angle, diameter and radius), the old-form ones, the value refresh, and the
// solids by height and light symbols that share their element streams. Byte 0 picks the
// engine's options (value texts kept as elements or not, colours and widths
// ignored, terminators off, box modes, group mode), byte 1 the output room;
// the rest are the element's words, its count made to match. Every buffer is
// exactly its size, so a read or write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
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

    const int32_t n = static_cast<int32_t>(words) + 1;
    auto checked = [&](int32_t st) {
        if (st == 0 && (written < 0 || written > room)) __builtin_trap();
    };
    using Gen = int32_t (*)(const double*, int32_t, double*, int32_t, int32_t*);
    const std::pair<int32_t, Gen> counted[] = {{10140, agDimLinear2d},    {10141, agfhsa},
                                               {147, agDimOldLinear},     {151, aghvgl},
                                               {152, agDimOldDiameter},   {10147, agDimOldLinear2d},
                                               {10151, agDimOldAngle2d},  {10152, agDimOldDiameter2d}};
    for (const auto& [code, gen] : counted) {
        element[0] = kv::db::makeHeader(code, static_cast<int32_t>(words));
        written = 0;
        checked(gen(element.data(), n, out.data(), room, &written));
    }
    for (int32_t code : {10142, 10143}) {
        element[0] = kv::db::makeHeader(code, static_cast<int32_t>(words));
        checked(agDimCircle2d(element.data(), out.data(), room, &written));
        copy = element;
        agDimCircleValue2d(copy.data());
    }
    copy = element;
    copy[0] = kv::db::makeHeader(10140, static_cast<int32_t>(words));
    agDimSegLengths2d(copy.data());
    // The solids are written as their records (no sweep generator here);
    // the light's bodies meet empty generator entries and fail with 1.
    agSetIntOption(0, 1);
    element[0] = kv::db::makeHeader(108, static_cast<int32_t>(words));
    checked(aghir(element.data(), out.data(), room, &written));
    element[0] = kv::db::makeHeader(109, static_cast<int32_t>(words));
    checked(aghbr(element.data(), out.data(), room, &written));
    agSetIntOption(0, 0);
    element[0] = kv::db::makeHeader(111, static_cast<int32_t>(words));
    checked(agLightSymbol(element.data(), out.data(), room, &written));
    agSetIntOption(12, 0);
    AgDimGroupMode = 0;
    return 0;
}
