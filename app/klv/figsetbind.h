// The figure settings bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the shell's session records of the figure settings, the marker
// length of the point test, the converters of old texts and dimension
// lines, the figure dimension mode, and the figure settings' own text
// measure.
void bindFigureSettings();
}  // namespace klvstart
