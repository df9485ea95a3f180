// Fuzz entry point: the stored values the layer deletes edit. Byte 0 picks
// the walk: a "表示対象" value (5-word entries), a "Temporary表示対象" value
// (2n + 2-word entries), "表示対象(KER)" ids, or an attribute record's item
// entries; the rest is int32 words, word 0 the id or item looked for. A
// value is only ever shortened by whole entries, and a damaged one is left
// as it was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "layers/attrusers.h"
#include "layers/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > (1u << 20)) return 0;
    const uint8_t which = data[0] % 4;
    std::vector<int32_t> words((size - 1) / 4);
    std::memcpy(words.data(), data + 1, words.size() * 4);
    const int32_t key = words[0];
    std::vector<int32_t> value(words.begin() + 1, words.end());
    const std::vector<int32_t> before = value;
    using namespace kv::layers;
    int32_t r = kTargetAbsent;
    switch (which) {
    case 0:
        r = dropTargetEntry(value, key);
        if (r == kTargetRemoved && value.size() + kTargetWords != before.size()) __builtin_trap();
        break;
    case 1:
        r = dropTemporaryEntry(value, key);
        if (r == kTargetRemoved && (value.size() >= before.size() || (before.size() - value.size()) % 2 != 0))
            __builtin_trap();
        break;
    case 2: {
        const int32_t ids[2] = {key, key ^ 1};
        r = dropKerIds(value, ids, 2);
        for (const int32_t w : value)
            if (w == ids[0] || w == ids[1]) __builtin_trap();
        break;
    }
    default:
        if (attrItemOccurrences(value, key) < 0) __builtin_trap();
        return 0;
    }
    if (r != kTargetRemoved && value != before) __builtin_trap();
    return 0;
}
