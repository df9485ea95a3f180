// Entries 106, 121 and 127 of "NORIXCOL" as the display reads and writes them.
#pragma once

#include <cstdint>

namespace kvview {

// Entry index (RGB 0-255) of the colour table; while the table has none,
// the display's own copy (fixed start values, a written entry read back).
void colourEntry(int32_t index, int32_t* rgb);
void setColourEntry(int32_t index, const int32_t* rgb);

}  // namespace kvview
