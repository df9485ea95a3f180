// The screen information of a drawing (ScreenInfo): where its record tree
// hangs, and the screen restore when a drawing has been opened.
//
// The path from the drawing: the named set "ＣＡＤ環境", its first member,
// word 8 the environment record, its word 4 the version record (integer
// field 1 the version, 6 current), its word 8 the ScreenRoot whose words 1-8
// link the eight blocks.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kScreenVersion = 6;

struct ScreenPath {
    int32_t set = 0, member = 0, environment = 0, version = 0, root = 0;
};
// Follows the path as far as it goes; true when the version record was reached.
bool b1FindScreenPath(ScreenPath& path);
// The screen-restore switch (environment item 1, default 1).
int32_t& b1ScreenRestoreSwitch();

extern "C" {
// Brings back the current drawing's screen when it lies in slot 1 and no
// view window is open, or loads the KANKYOU environment when it has none.
// 0 restored, default loaded or nothing to do; else the failing step's code
// (800, 600, 100, 500, 700, 400, 200; 900 the default load) plus the
// routine's own code, also in azerr.
KV_EXPORT int32_t b1RestoreScreenInfo(void);
KV_EXPORT int32_t b1RestoreScreen(void);  // alias
// Opens the schedule window and refreshes it. 0.
KV_EXPORT int32_t b1ShowSchedule(void);
// Tool 102: the drawing's settings (unless Shift and Ctrl are held), then
// the screen restore with the drag display off. The restore's result.
KV_EXPORT int32_t b1DrawingEnvTool(void);
// After a drawing was opened into slot 1 with no view window open: tool 102
// when the drawing has screen information or the KANKYOU file is there to
// give it the default windows; else nothing. Tool 102's result, or 0.
KV_EXPORT int32_t b1ScreenAfterOpen(void);
}
