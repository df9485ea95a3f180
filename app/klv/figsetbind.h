// The figure settings bound into the tables at start-up.
#pragma once
#include <cstdint>

namespace klvstart {
// Fills the shell's session records of the figure settings, the marker
// length of the point test, the converters of old texts and dimension
// lines, the figure dimension mode, and the figure settings' own text
// measure.
void bindFigureSettings();
// The tools of the figure settings: 117 the ON/OFF switch, 118 the fitting
// text options, 234 the line-end marker settings; window and event are the
// point input's words. The dialog's result.
int32_t figureSettingsTool(int32_t sub, int32_t* window, int32_t* event);
}  // namespace klvstart
