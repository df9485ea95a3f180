// Fuzz entry point: the transform mode's whole-element conversions and the
// least-count check on arbitrary words. The first byte picks a capacity
// for the outputs (small ones run out); the rest is the words, whose first
// element lies inside them as the class walk hands an element over (its
// count is cut to the words). Outputs are exactly their capacity, so a write
// past one is caught by the sanitizers; a result's length must lie within
// it, and the expansion options and the attribute stack must be as before.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "hlwad/stacks.h"
#include "transform/convert.h"
#include "transform/editors.h"
#include "word_input.h"

namespace {

bool setup()
{
    m_adinit();
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

void check(const char* routine, int32_t status, int32_t written, int32_t capacity)
{
    if (status == 0 && (written < 1 || written > capacity)) {
        std::fprintf(stderr, "%s: %d words for a capacity of %d\n", routine, written, capacity);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    kvfuzz::WordInput input;
    if (!ready || !kvfuzz::readWordInput(data, size, input)) return 0;
    std::vector<double>& in = input.in;
    int32_t head[2];
    std::memcpy(head, in.data(), 8);
    head[1] = std::clamp(head[1], 0, input.words - 1);
    std::memcpy(in.data(), head, 8);

    const int32_t capacity = (input.which & 0x80) ? 1 + (input.which & 0x7f) : 20000;
    std::vector<double> out(static_cast<size_t>(capacity));
    double base = 0;
    agGetRealOption(101, &base);
    int32_t options[2] = {};
    agGetIntOption(6, &options[0]);
    agGetIntOption(26, &options[1]);
    const int32_t depth = a7AttrDepth();

    (void)kv::transform::bqHoldsLeastCount(head[0], head[1]);
    double extra = 0;
    bqcExtraWord(in.data(), head[1], &extra);
    int32_t written = -1;
    const int32_t polyline = bqToPolyline(in.data(), out.data(), capacity, &written);
    check("bqToPolyline", polyline, written, capacity);
    written = -1;
    const int32_t arc = bqc010(in.data(), 0, out.data(), capacity, &written);
    check("bqc010", arc, written, capacity);
    written = -1;
    const int32_t bezier = bqc017(in.data(), out.data(), capacity, &written);
    check("bqc017", bezier, written, capacity);
    // The element at a word the selector names, in the whole stream.
    const int32_t index = input.words > 1 ? (input.which & 0x7f) % input.words : 0;
    written = -1;
    const int32_t decomposed = bqagpg(in.data(), input.words, index, out.data(), capacity, &written);
    check("bqagpg", decomposed, written, capacity);

    double after = 0;
    int32_t now[2] = {};
    agGetRealOption(101, &after);
    agGetIntOption(6, &now[0]);
    agGetIntOption(26, &now[1]);
    if (after != base || now[0] != options[0] || now[1] != options[1] || a7AttrDepth() != depth) std::abort();
    return 0;
}
