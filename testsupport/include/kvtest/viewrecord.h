// Test helper: the fixed part of a view record (environment tag 20036, 79
// units of 8 bytes) holding a ViewRecordFields, as the shell's decoder
// (b1DecodeViewRecord) reads it. Header only; the caller needs the shell's
// include directory.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "shell/viewrecord.h"

namespace kvtest {

inline std::vector<int64_t> encodeViewRecord(const ViewRecordFields& v)
{
    std::vector<int64_t> units(79, 0);
    char* b = reinterpret_cast<char*>(units.data());
    auto put = [&](size_t at, const void* from, size_t bytes) { std::memcpy(b + at, from, bytes); };
    const int32_t head[2] = {20036, 78};
    put(0, head, 8);
    put(8, &v.func, 4);
    put(12, v.options.data(), 36);
    put(48, v.displayInts.data(), 12);
    put(64, v.pixelRect.data(), 16);
    put(80, v.extents.data(), 32);
    put(112, v.frame.data(), 96);
    put(208, v.target.data(), 24);
    put(232, v.depth.data(), 16);
    put(248, v.range.data(), 16);
    put(264, &v.distance, 8);
    put(272, &v.level, 8);
    put(280, &v.scale, 8);
    put(288, v.workFrame.data(), 96);
    put(384, v.gridFrame.data(), 96);
    put(480, v.currentWorkFrame.data(), 96);
    put(576, v.grid.data(), 40);
    put(616, &v.gridMode, 4);
    put(620, &v.gridSwitch, 4);
    put(624, &v.maximised, 4);
    put(628, &v.state, 4);
    return units;
}

}  // namespace kvtest
