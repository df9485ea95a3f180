// Fuzz entry point: a display journal as it comes back from the undo
// database, run through the three compaction passes in the step hook's order,
// and the display settings records. The first byte chooses the reader; the
// rest is int32 words in a buffer of exactly their size, so a read past a
// record is caught by the sanitizers. A pass that succeeds must leave a
// journal whose frame checks and which is no longer than it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "view/dispjournal.h"
#include "view/memlimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t which = data[0];
    std::vector<int32_t> words((size - 1) / 4);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 4);
    int32_t n = static_cast<int32_t>(words.size());
    if (which % 2 == 1) {
        // Settings records: count in 8-byte words.
        aoFitSwitchRestore(words.data(), n / 2);
        return 0;
    }
    aoJournalCheck(words.data(), n);
    int32_t (*const passes[])(int32_t*, int32_t, int32_t*) = {kvview::compactLists, kvview::compactEntries,
                                                              kvview::compactGroups};
    for (auto pass : passes) {
        int32_t next = -1;
        if (pass(words.data(), n, &next) != 0) return 0;
        if (next < 0 || next > n || aoJournalCheck(words.data(), next) != 0) __builtin_trap();
        n = next;
    }
    return 0;
}
