// Fuzz entry point: the highlight items of a window's saved contents as a
// drawing's screen gives them back (an element key and its words, each a
// marker and a list), put back into the highlight lists with a scratch
// drawing current. Input: the window (byte 0), then items [key i32, count
// u8, count 8-byte words], each in a buffer of exactly its size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "view/highlight.h"

namespace {

std::string gDir;

void removeFolder()
{
    std::remove((gDir + "/h.mst").c_str());
    std::remove((gDir + "/h.wrk").c_str());
    rmdir(gDir.c_str());
}

bool setUp()
{
    m_adinit();
    fuzzsupport::quietDebugOutput();
    gDir = fuzzsupport::scratchFolder("kvfuzz-highlight-XXXXXX");
    std::atexit(removeFolder);
    m_a2sdbver(1);
    int32_t master = 0, work = 0, id = 0, previous = 0, first = 0;
    if (m_aicopn0((gDir + "/h.mst").c_str(), "OI", "INTO", &master) != 0) return false;
    if (m_aicopn0((gDir + "/h.wrk").c_str(), "OI", "INTO", &work) != 0) return false;
    if (m_a2init(&id, master, work) != 0 || m_a2open(id, "M", 0) != 0) return false;
    m_a2xvcb(id, &previous);
    return m_a4cwk(&first) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size < 1 || size > (1u << 16)) return 0;
    kvview::highlightReset();
    const int32_t w = data[0] % 102;
    size_t at = 1;
    while (at + 5 <= size) {
        int32_t key = 0;
        std::memcpy(&key, data + at, 4);
        const size_t count = data[at + 4];
        at += 5;
        const size_t bytes = std::min(count * 8, size - at);
        std::vector<double> words(bytes / 8);
        if (!words.empty()) std::memcpy(words.data(), data + at, words.size() * 8);
        aoSetHighlight(w, key, words.data(), static_cast<int32_t>(words.size()));
        at += bytes;
    }
    // The lists hold whole pairs.
    int32_t pairs[4096], n = 0;
    for (const int32_t list : {0, w})
        if (aoHighlightList(list, pairs, 4096, &n) == 0 && n % 2 != 0) __builtin_trap();
    return 0;
}
