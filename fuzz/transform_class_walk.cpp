// Fuzz entry point: the element class table of an arbitrary stream, and the
// transform editor's readers over it. The first byte picks the table's
// capacity (small ones fill up); the rest is the stream. Every entry must
// name a word inside the stream, and the walk must end. With the full table,
// the guide figures of the listed elements stay inside their output, and
// the context of an enclosed element and what follows its edit read and
// write nothing outside the stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hlwad/stacks.h"
#include "transform/classwalk.h"
#include "transform/context.h"
#include "transform/guides.h"
#include "word_input.h"

namespace {

void guidesAndContext(const kvfuzz::WordInput& input, int32_t count)
{
    m_adinit();
    BqClassTable& t = bqClassTable;
    constexpr int32_t kOut = 256;
    std::vector<double> out(kOut + 1, 0.0);
    for (int32_t i = 0; i < std::min(count, 64); ++i) {
        int32_t written = -1;
        bqaddz(input.in.data(), input.words, t.words[i], out.data(), kOut, &written);
        if (written < 0 || written > kOut) std::abort();
    }
    // The first enclosed element, edited in a copy with room to spare.
    for (int32_t i = 0; i < count; ++i) {
        if (t.levels[i] <= 1) continue;
        std::vector<double> stream(input.in);
        stream.resize(stream.size() + 64, 0.0);
        int32_t length = input.words, entry = -1;
        BqContext c;
        bqhctx(stream.data(), t.words[i], &entry, &c);
        const double displacement[3] = {1, 2, 3};
        bqhcont(input.in.data(), stream.data(), static_cast<int32_t>(stream.size()), &length, t.words[i], displacement,
                3);
        if (length < 0 || length > static_cast<int32_t>(stream.size())) std::abort();
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::WordInput input;
    if (!kvfuzz::readWordInput(data, size, input)) return 0;
    const int32_t capacity = (input.which & 1) ? 1 + input.which / 2 : kClassTableEntries;
    BqClassTable& t = bqClassTable;
    std::vector<int32_t> small(static_cast<size_t>(capacity) * 3);
    int32_t* levels = capacity == kClassTableEntries ? t.levels : small.data();
    int32_t* positions = capacity == kClassTableEntries ? t.words : small.data() + capacity;
    int32_t* kinds = capacity == kClassTableEntries ? t.kinds : small.data() + 2 * capacity;
    int32_t count = -1;
    const int32_t st = bqClassWalk(input.in.data(), input.words, levels, positions, kinds, capacity, &count);
    if (st != 0) {
        if (count != -1) std::abort();
        return 0;
    }
    if (count < 0 || count >= capacity) std::abort();
    for (int32_t i = 0; i < count; ++i)
        if (positions[static_cast<size_t>(i)] < 0 || positions[static_cast<size_t>(i)] >= input.words) std::abort();
    if (capacity == kClassTableEntries) {
        t.count = count;
        std::fill(t.pickIds, t.pickIds + count, 0);
        std::fill(t.slots, t.slots + count, -1);
        guidesAndContext(input, count);
        t.count = 0;
    }
    return 0;
}
