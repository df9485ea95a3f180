// What the figure command line's sources share.
#pragma once
#include <stdint.h>
#include "figgen/services.h"

namespace kv::figgen {
// The default of every generator slot: refused as an unknown number.
int32_t refusedGenerator(const ApGenCall* call);
// The grid planes' settings per kind back to their start.
void gridPlaneReset();
// The input programs' indexes forgotten (found again by name).
void inputProgramsReset();
// The distance texts' template back to "【%.2f】".
void distanceTemplateReset();
// Window 290's layout forgotten (built anew when next shown).
void paramPanelLayoutReset();
}  // namespace kv::figgen
