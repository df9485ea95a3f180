// Fuzz entry point: a span of settings records from an environment file or a
// drawing's settings, handed to the view commands' three readers (default
// grid, input and cursor-overlay settings, window settings in both modes)
// and, as a session's run of window records, to the shell's re-creation
// with the window core's neutral entries. The buffer is exactly the input's
// whole units, so a read past the span is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "shell/viewrecord.h"
#include "view/sessionrec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        return true;
    }();
    (void)ready;
    if (size > (1u << 20)) return 0;
    std::vector<int64_t> units(size / 8);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 8);
    const int32_t n = static_cast<int32_t>(units.size());
    awLoadGridSettings(units.data(), n);
    bwLoadInputSettings(units.data(), n);
    awLoadWinSettings(0, units.data(), n);
    awLoadWinSettings(1, units.data(), n);
    b1OpenViewsFromRecords(0, 0, 0, units.data(), n);
    return 0;
}
