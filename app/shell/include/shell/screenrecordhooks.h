// What the screen information's save and restore ask of the database layer
// and of the drawing: the ranged lookup's mode and select keys, and the
// removal of a drawing's screen information. The real routines by default;
// tests put their own in to see the order of the calls.
#pragma once
#include <cstdint>

namespace kv::shell {

struct ShellScreenRecordHooks {
    void (*b4SetRangedMode)(int32_t mode);
    int32_t (*b4RangedMode)();
    // The select keys, count first as the window layouts keep them.
    void (*b4SetSelectKeys)(int32_t count, const int32_t* keys);
    // 0 when the drawing's screen information was removed.
    int32_t (*b1DeleteScreenInfo)();
};

const ShellScreenRecordHooks& screenRecordHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// shell's reset does).
void setScreenRecordHooks(const ShellScreenRecordHooks* hooks);

}  // namespace kv::shell
