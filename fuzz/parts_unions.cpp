// Fuzz entry point: a projected display stream of arbitrary words through
// the screen-dependent union filter. Headers, counts, nesting and the
// union's point come from the input; the filter must stay within the input
// and the output's capacity and leave its union stack empty after a
// failure.
//
// Input: byte 0 the display scale's selector (0 gives scale 0), byte 1 the
// expand flag (bit 0) and the output capacity's share (the other bits), the
// rest 8-byte words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "graphics/viewproject.h"
#include "hlwad/stacks.h"
#include "parts/unions.h"
#include "scratch_drawing.h"

namespace {

bool setUp()
{
    fuzzsupport::quietDebugOutput();
    m_adinit();
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size < 2) return 0;
    const double scale = data[0] == 0 ? 0.0 : data[0] / 16.0;
    aeExpandTextFlag = data[1] & 1;
    std::vector<double> in((size - 2) / 8);
    if (!in.empty()) std::memcpy(in.data(), data + 2, in.size() * 8);
    const auto capacity = int32_t(std::max<size_t>(1, in.size() * ((data[1] >> 1) + 1) / 64 + 4));
    std::vector<double> out(size_t(capacity) + 1, 0.0);
    const double guard = 12345.5;
    out.back() = guard;
    int32_t written = -1;
    const int32_t r = abScreenUnionFilter(0, scale, in.data(), int32_t(in.size()), out.data(), capacity, &written);
    if (out.back() != guard) __builtin_trap();
    if (r == 0 && (written < 0 || written > capacity)) __builtin_trap();
    abScreenUnionReset();
    return 0;
}
