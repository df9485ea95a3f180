// Fuzz entry point: the display-attribute override records as they come back
// from the undo database (journal kinds 19, 20 and 21, and the removal record
// of kind 4), and the override records interned from an element stream. The
// first byte chooses the reader and the kind; the rest is words in a buffer of
// exactly their size, so a read past a record is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "view/attrset.h"
#include "view/keyremove.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t which = data[0];
    kvview::attrSetReset();
    if (which % 4 == 0) {
        // An element stream of 8-byte words.
        std::vector<double> stream((size - 1) / 8);
        if (!stream.empty()) std::memcpy(stream.data(), data + 1, stream.size() * 8);
        int32_t slot = 0;
        if (aoAttrSetIntern(&slot, stream.data(), int32_t(stream.size())) == 0) {
            double set[10];
            int32_t words = 0;
            if (slot < 1 || aoAttrSetRead(slot, set, 10, &words) != 0 || words < 1 || words > 10) __builtin_trap();
        }
        return 0;
    }
    std::vector<int32_t> words((size - 1) / 4);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 4);
    const int32_t n = int32_t(words.size());
    if (which % 4 == 3) {
        int32_t kind = 4;
        aoDelKeysReplay(&kind, words.data(), n);
        return 0;
    }
    int32_t kind = which % 4 == 1 ? 19 : (which & 4) != 0 ? 20 : 21;
    aoAttrSetReplay(&kind, words.data(), n);
    return 0;
}
