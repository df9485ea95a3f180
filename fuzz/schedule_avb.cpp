// Fuzz entry point: a viewpoint file read into a viewpoint list, as the
// schedule reads one a drawing or the user names, with a list capacity
// from the first byte (small ones resample).
#include <cstddef>
#include <cstdint>

#include "dbkernel_support.h"
#include "hlwad/stacks.h"
#include "schedule/viewpointfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16) return 0;
    static const bool ready = [] {
        fuzzsupport::quietDebugOutput();
        m_adinit();
        return true;
    }();
    (void)ready;
    CkViewpointList list;
    const int32_t max = 1 + data[0] % 60;
    if (ckParseViewpoints(data + 1, size - 1, max, &list) == 0) {
        // Every offset names an eye/target element inside the stream.
        for (const int32_t o : list.offsets)
            if (o < 0 || static_cast<size_t>(o) + 7 > list.stream.size()) __builtin_trap();
    }
    return 0;
}
