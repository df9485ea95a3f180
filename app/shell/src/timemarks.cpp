/*
 * Measures the ticks between calls, passing them with a label to the output or adding them to a
 * total, and holds the coordinate mode number.
 */
#include "shell/timemarks.h"

#include <cstdio>

#include "hlwaz/diag.h"
#include "kvui/window.h"

namespace {

int32_t gCoordMode = 0;

// Differences of the wrapping 32-bit clock stay right across the wrap.
int32_t elapsed(int32_t mark, uint32_t now) { return int32_t(now - uint32_t(mark)); }

}  // namespace

extern "C" {

void b1TimeMark(int32_t write, int32_t* mark, const char* label)
{
    const uint32_t now = kvui::getTickCount();
    if (write == 1) {
        char text[32];
        std::snprintf(text, sizeof text, "%d  ｍ秒", elapsed(*mark, now));
        m_azcout(label, text);
    }
    *mark = int32_t(now);
}

void b1TimeAdd(int32_t* mark, int32_t* total)
{
    // One reading serves both the sum and the new mark, so no ticks fall between two calls.
    const uint32_t now = kvui::getTickCount();
    *total += elapsed(*mark, now);
    *mark = int32_t(now);
}

int32_t b1CoordMode(void) { return gCoordMode; }

void b1SetCoordMode(int32_t mode) { gCoordMode = mode; }

}  // extern "C"
