// Picture maps: the text pixel maps the shipped pictures are written in, read
// by the builders of the window database and of the menu database.
//
// Lines beginning with ';' are comments; "colour C R G B" gives character C
// a colour; every other line is a row of pixels, one character each, top row
// first, all rows as long as the first. A line "bits 1" asks for a picture
// of one bit a pixel: near-white pixels are 1, all others 0.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv::buildsupport {

struct PixelMap {
    int32_t width = 0, height = 0;
    int32_t bits = 24;         // 1 when the map asks for it
    std::vector<uint8_t> rgb;  // red, green, blue a pixel, top row first
};

// false with *error ("N: what", N the line; or "no pixels").
bool readPixelMap(const std::string& text, PixelMap* map, std::string* error);

// The rows of a 24-bit DIB: bottom row first, blue, green, red, each row
// padded to 4 bytes.
std::vector<uint8_t> dibRows(const PixelMap& map);

// The rows of a 1-bit DIB (palette 0 black, 1 white): bottom row first, the
// leftmost pixel in the high bit, each row padded to 4 bytes.
std::vector<uint8_t> dibRows1(const PixelMap& map);

}  // namespace kv::buildsupport
