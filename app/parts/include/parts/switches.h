// The parts switches of tool commands 112 and 221, each an ON/OFF panel.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// 0 while fittings get their second outline in the 3D views, 1 while not
// (the display's fitHidePlanIn3D, kept in environment record 20022).
KV_EXPORT int32_t abFittingOutlineOff(void);
// Tool 112 on sub-window 297: each change redraws the door and window
// placements at once. *window and *event hand back an event that ended the
// panel (event -1: cancelled or closed). 0; 1 (*result 1) the panel not
// shown; 2 (*result 2) the input wait failed.
KV_EXPORT int32_t abFittingOutlinePanel(int32_t* window, int32_t* event, int32_t* result);
// Tool 221 on sub-window 282, captioned "部品登録時の部品化": the make-into-
// part switch, the drawing marked changed when it ends changed. 0; code
// times 1000 + 1 the panel not shown, + 2 the input wait failed.
KV_EXPORT int32_t abMakeIntoPartPanel(int32_t* window, int32_t* event);

KV_END_C

namespace kv::parts {
// The event wait of the switches (tests); null: the point input.
using SwitchWait = int32_t (*)(int32_t* window, int32_t* event, double* point);
void setSwitchWait(SwitchWait wait);
}  // namespace kv::parts
