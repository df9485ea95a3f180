// What the drawing-version steps ask of the figure kernel and of the
// drawing: the line-end markers' conversion between the older and the newer
// layout and whether a record is placed in a sheet's cell. The real routines
// by default; tests put their own in to count conversions or place a record.
#pragma once
#include <cstdint>

namespace kv::shell {

struct ShellVersionHooks {
    // The marker at `marker` rewritten in the newer (older) layout; 0.
    int32_t (*agMarkerToNew)(int32_t kind, float size1, float size2, void* marker);
    int32_t (*agMarkerToOld)(int32_t kind, float size1, float size2, void* marker);
    // 1 when record is placed in a sheet's cell, else 0.
    int32_t (*b1CellPlace)(int32_t record);
};

const ShellVersionHooks& versionHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// shell's reset does).
void setVersionHooks(const ShellVersionHooks* hooks);

}  // namespace kv::shell
