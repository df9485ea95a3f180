// Millisecond time marks on the debug channel, and the status bar's
// coordinate read-out mode.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// write 1: "<label> = <now - mark>  ｍ秒" on the debug channel; mark = now.
KV_EXPORT void b1TimeMark(int32_t write, int32_t* mark, const char* label);
// total += now - mark; mark = now.
KV_EXPORT void b1TimeAdd(int32_t* mark, int32_t* total);
// 0 three values, 1 none, 2 two values.
KV_EXPORT int32_t b1CoordMode(void);
KV_EXPORT void b1SetCoordMode(int32_t mode);
}
