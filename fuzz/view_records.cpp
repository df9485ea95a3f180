// Fuzz entry point: a run of view records from a settings file, decoded one
// by one and opened against the window core's neutral entries. The buffer is
// exactly the input's whole units, so a read past a record is caught by the
// sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "shell/viewrecord.h"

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
    for (int32_t at = 0; at < n;) {
        int32_t head[2] = {};
        std::memcpy(head, units.data() + at, 8);
        if (head[1] < 0 || head[1] > n - at - 1) break;
        std::vector<int64_t> one(units.begin() + at, units.begin() + at + head[1] + 1);
        ViewRecordFields fields;
        if (b1DecodeViewRecord(one.data(), static_cast<int32_t>(one.size()), fields) &&
            (fields.tolerance <= 0.0001 || fields.limitBoxes.size() > one.size()))
            __builtin_trap();
        at += head[1] + 1;
    }
    b1OpenViewsFromRecords(1, 0, 0, units.data(), n);
    return 0;
}
