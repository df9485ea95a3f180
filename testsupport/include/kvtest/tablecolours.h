// A colour table "HYOCOL" for tests and check programs of the screen toolkit,
// whose panes name that table: the real tables come from the window database
// through the colour subsystem. Entry 0 the panel face, 1 black text, 3 and 4
// the light and dark edges of bevels, then distinct plain colours.
#pragma once
#include <cstdint>

namespace kvtest {

inline constexpr int32_t kTableColours[16][3] = {
    {192, 192, 192}, {0, 0, 0},     {255, 255, 255}, {255, 255, 255}, {128, 128, 128}, {0, 0, 128},
    {0, 128, 0},     {128, 0, 0},   {0, 0, 255},     {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {0, 255, 255},   {255, 0, 255}, {224, 224, 224}, {64, 64, 64},
};

// The colour of an entry as a pixel value 0xRRGGBB.
inline uint32_t tableColourPixel(int32_t entry) {
    const int32_t* c = kTableColours[entry];
    return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]);
}

}  // namespace kvtest
